// The root layer of the page framework, tag 2 under the stage. Every page
// lives in its page container (z 1); the foreground container (z 2) holds
// what must stay above every page.
#pragma once

#include <functional>
#include <string>

#include "engine/scene/Layer.h"
#include "text/String.h"
#include "ui/Loadable.h"

namespace eng {
class SkeletonAnimation;
}

namespace KITE_GAME_LIB {

class MainPage;
class UIPage;

class UILayer : public eng::Layer, public Loadable {
public:
    static constexpr int kTag = 2;
    using ConfirmCallback = void (*)(void* context, bool ok);
    // Makes the yes/no dialog page; replaceable so the dialog's page can live
    // with the other dialogs.
    using ConfirmPageFactory = std::function<UIPage*(const String& text, ConfirmCallback cb, void* context)>;
    // Makes the first page shown; the title page is plugged in here.
    using FirstPageFactory = std::function<UIPage*()>;

    static UILayer* create();
    // The root layer of the running scene, or null.
    static UILayer* getCurrent();

    void popup(UIPage* page, int z);
    void addUIForeNode(eng::Node* node, int z);
    eng::SkeletonAnimation* addSpineEffect(const std::string& name, int animation);
    eng::SkeletonAnimation* addSpineEffect(const std::string& name, const std::string& animation);
    void showConfirmPage(const String& text, ConfirmCallback cb, void* context);
    void showReward(int n);

    int getStepCount() override;
    void stepNext(int step) override;
    void onLoadComplete() override {}

    eng::Node* getPageContainer() const { return pageContainer_; }
    eng::Node* getForeContainer() const { return foreContainer_; }

    static void setConfirmPageFactory(ConfirmPageFactory f);
    static void setFirstPageFactory(FirstPageFactory f);
    using RewardPageFactory = std::function<UIPage*(int kind, int count)>;
    static void setRewardPageFactory(RewardPageFactory f);

    // The in-level page while one exists (it sets and clears this itself).
    MainPage* m_pMainPage = nullptr;

    bool init() override;
    void onEnter() override;
    // Start of every frame: the per-frame sound guard starts afresh.
    void update(float dt) override;

protected:
    UILayer() = default;

private:
    eng::Node* pageContainer_ = nullptr;
    eng::Node* foreContainer_ = nullptr;
};

}  // namespace KITE_GAME_LIB
