// The world map (UI form 0, page tag 2): six tile maps one above the other
// in a vertical scroll view, one LevelItem per level, the player's icon on
// the level it stands on, and the frame of buttons around it (lives, gems,
// sign-in, daily tasks, star rewards, settings, shop, prize wheel, map
// gift). The hub every result page returns to; it turns the result pages'
// open-next-level and reopen-level flags into the level start dialog.
#pragma once

#include <vector>

#include "engine/scroll/ScrollView.h"
#include "ui/UIPage.h"

namespace eng {
class Label;
class ProgressTimer;
class SkeletonAnimation;
class Sprite;
}  // namespace eng

namespace KITE_GAME_LIB {

class GameMainPage : public UIPage, public eng::ScrollViewDelegate {
public:
    static constexpr int kForm = 0;
    static constexpr int kTileMaps = 6;
    static constexpr int kLastLevel = 120;
    static GameMainPage* create();
    // The live map page, or null (other pages refresh its tips through it).
    static GameMainPage* current();
    ~GameMainPage() override;

    void onOpShowReady() override;
    void onTouchEventHappen(eng::Vec2 point, int block) override;
    void onReleaseEventHappen(eng::Vec2 point, int block) override;
    void popup(UIPage* page, int z) override;
    void onPopUpClose() override;
    void keyBackClicked() override;
    void onExit() override;
    void scrollViewDidScroll(eng::ScrollView* view) override;

    void initBaseInfo();
    void initTileMap();
    void updateStarBar(bool charging);
    void updateVideoCount();
    void updateVideoTime(float dt);
    void fitSpinLabel();
    void onShowTip();
    // onShowTip on the live map page, if there is one.
    static void showTipOnMap();
    void repeatFunc();
    // Starting a level from the level start dialog: the map gives way to the
    // in-level page.
    void playCurtain();
    void showAds();
    void OpenURL(eng::Node* sender);
    eng::Node* getTileMap() const { return m_pContainer; }
    // The tips' attention animations (sign-in, daily tasks, star rewards).
    void doScaleOpLogic(float dt) override;
    void doScaleOpLogic1(float dt);
    void doScaleOpLogic2(float dt);

    // --- for the scenario runner and the tests --------------------------------
    eng::ScrollView* getScrollView() const { return m_pScrollView; }
    const std::vector<eng::Rect>& getLevelRects() const { return m_levelRects; }
    eng::Sprite* getPlayerIcon() const { return m_pPlayerIcon; }
    bool isPopupOpen() const { return m_bPopupOpen; }
    bool isTileVisible(int index) const;  // 1..6
    int getLevelCount() const { return static_cast<int>(m_levelRects.size()); }
    // The level whose button the icon stands on (its item's tag), or 0.
    int getIconLevel() const;
    // Centre of a level's touch rectangle on the screen now.
    bool levelScreenPoint(int level, eng::Vec2& out) const;
    // Scrolls so that the level's rectangle is on the screen, clear of the
    // frame's buttons.
    void scrollLevelIntoView(int level);
    // Each level's button, by level (null when the map has no such level).
    eng::Node* getLevelItem(int level) const;

protected:
    GameMainPage();

private:
    void applyCulling();
    void refreshHeader(float dt);
    void openLevelDialog(int level);
    void openMapGift();
    void runAttention(eng::Node* node);
    void tipStep(int marker, int base, bool show);

    eng::Node* m_pContainer = nullptr;
    eng::ScrollView* m_pScrollView = nullptr;
    eng::Vec2 m_minOffset;
    float m_fTouchDownY = 0.f;
    std::vector<eng::Rect> m_levelRects;
    std::vector<eng::Node*> m_levelItems;  // index level - 1, owned by the tile maps
    eng::Sprite* m_pPlayerIcon = nullptr;
    eng::Label* m_pLifeLabel = nullptr;
    eng::Label* m_pLifeTimeLabel = nullptr;
    eng::Label* m_pDiamondLabel = nullptr;
    eng::Label* m_pSpinLabel = nullptr;
    eng::ProgressTimer* m_pGiftBar = nullptr;
    eng::SkeletonAnimation* m_pGiftAnim = nullptr;
    std::vector<UIPage*> m_popped;  // dialogs opened over the map (compared, never dereferenced)
    bool m_bGiftBuilt = false;
    bool m_bPopupOpen = false;
    bool m_bBuilt = false;
    float m_fTileHeight[kTileMaps + 1] = {};
};

}  // namespace KITE_GAME_LIB
