// Dialog pages on the game's own stage, headless: the map placeholder or a
// level in play underneath, presses through the engine's touch dispatcher at
// block centres, the back key, and pictures of the screen for a person to
// look at (written into the build folder's play-shots/).
#pragma once

#include <string>
#include <vector>

#include "LevelHarness.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/PngWriter.h"
#include "models/SoundEffectManager.h"
#include "models/UIData.h"
#include "pages/dialogs/DialogLook.h"
#include "pages/level/LeaveLevel.h"
#include "pages/map/GameMainPage.h"
#include "ui/CSceneManager.h"

namespace playtest {

class DialogHarness {
public:
    DialogHarness() {
        KITE_GAME_LIB::SoundEffectManager* sound = KITE_GAME_LIB::SoundEffectManager::getInstance();
        sound->soundClosed = false;
        sound->musicClosed = false;
        CSceneManager* scenes = CSceneManager::sharedSceneManager();
        scenes->m_eCurSceneTag = scenes->m_ePreSceneTag = SCENE_NONE;
        scenes->m_bOpenNextLevel = scenes->m_bReopenLevel = 0;
        KITE_GAME_LIB::setLeaveLevelHandler([this](KITE_GAME_LIB::MainPage* page) {
            ++leaves;
            if (page) page->removeFromParent();
        });
    }
    ~DialogHarness() { KITE_GAME_LIB::setLeaveLevelHandler({}); }

    // The stage with the world map (its placeholder) shown and current.
    KITE_GAME_LIB::GameMainPage* openMap() {
        eng::Director::getInstance()->runWithScene(KITE_GAME_LIB::MainStage::create());
        map = KITE_GAME_LIB::GameMainPage::create();
        KITE_GAME_LIB::UILayer::getCurrent()->popup(map, 0);
        CSceneManager::sharedSceneManager()->enterPage(SCENE_MAP);
        h.frames(2);
        return map;
    }
    // The stage goes (as when the map gives way to a level); player data,
    // sound state and the audio device stay.
    void closeStage() {
        eng::Director* d = eng::Director::getInstance();
        d->reset();
        d->setRenderer(nullptr);
        d->resume();
        d->setDesignResolutionSize(720, 1280);
        map = nullptr;
    }
    // Level n in play on the in-level page (its tutorial done).
    bool openLevel(int n, unsigned seed = 3) {
        h.withPage = true;
        h.start(n, seed, [&] { PlayServices::saveUser(UD_TEACH_PENDING_BASE + n, 0); });
        if (!h.layer() || !h.ready()) return false;
        h.frames(5);
        return true;
    }
    // Shows `page` over whatever is on top and runs its opening.
    template <class T>
    T* show(T* page, int z = 20) {
        if (auto* top = h.top<KITE_GAME_LIB::UIPage>()) top->popup(page, z);
        else KITE_GAME_LIB::UILayer::getCurrent()->popup(page, z);
        h.frames(40);
        return page;
    }
    void press(KITE_GAME_LIB::UIPage* page, int block) {
        const eng::Vec2 at = LevelHarness::blockCentreOf(page, block);
        h.touchDown(at);
        h.touchUp(at);
        h.frames(2);
    }
    void back() {
        eng::Director::getInstance()->getKeypadDispatcher()->dispatchBack();
        h.frames(2);
    }
    static int tag() { return CSceneManager::sharedSceneManager()->m_eCurSceneTag; }
    static bool touchable(KITE_GAME_LIB::UIPage* page, int block) {
        const auto& a = page->getTouchAreas();
        return std::find(a.begin(), a.end(), block) != a.end();
    }
    static bool visible(KITE_GAME_LIB::UIPage* page, int block) {
        eng::Node* n = page->getNodeIn(block);
        return n && n->isVisible();
    }
    bool onStage(KITE_GAME_LIB::UIPage* page) const {
        for (auto* p : h.pages())
            if (p == page) return true;
        return false;
    }
    static eng::SilentAudioBackend* audio() {
        return dynamic_cast<eng::SilentAudioBackend*>(eng::AudioEngine::getInstance()->backend());
    }

    // Every caption and button text of the page inside its block, and no two
    // of the page's live touch areas overlapping: what a player needs to read
    // and press the page. Empty when it holds.
    static std::string layoutFaults(KITE_GAME_LIB::UIPage* page) {
        std::string out;
        KITE_GAME_LIB::UIData* ui = KITE_GAME_LIB::UIData::getInstance();
        const int form = page->getUIId();
        for (int b = 0; b < ui->getBlockCount(form); ++b) {
            eng::Node* holder = page->getNodeIn(b);
            if (!holder || !holder->isVisible()) continue;
            const eng::Size box = ui->getBlockSize(form, b);
            for (eng::Node* c : holder->getChildren()) {
                if (c->getTag() != KITE_GAME_LIB::DialogLook::kCaptionTag) continue;
                const eng::Size s = c->getContentSize();
                const float w = s.width * std::abs(c->getScaleX()), hgt = s.height * std::abs(c->getScaleY());
                const eng::Vec2 p = c->getPosition();
                if (std::abs(p.x) + w / 2 > box.width / 2 + 1 || std::abs(p.y) + hgt / 2 > box.height / 2 + 1)
                    out += " text of block " + std::to_string(b) + " does not fit;";
            }
        }
        const auto& areas = page->getTouchAreas();
        for (size_t i = 0; i < areas.size(); ++i)
            for (size_t j = i + 1; j < areas.size(); ++j) {
                const eng::Rect r = ui->getBlockRectOpenGL(form, areas[i]), q = ui->getBlockRectOpenGL(form, areas[j]);
                if (!(r.maxX() <= q.minX() || q.maxX() <= r.minX() || r.maxY() <= q.minY() || q.maxY() <= r.minY()))
                    out += " blocks " + std::to_string(areas[i]) + " and " + std::to_string(areas[j]) + " overlap;";
            }
        return out;
    }

    // The screen as a PNG in play-shots/ (the tests run in the build folder).
    bool shot(const std::string& name) {
        eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
        if (!scene) return false;
        eng::OffscreenRenderer r(720, 1280);
        if (!r.isValid()) return false;
        r.beginFrame(eng::Color4B(0, 0, 0, 255));
        scene->visit(r, eng::AffineTransform::identity());
        r.endFrame();
        std::filesystem::create_directories("play-shots");
        return eng::PngWriter::writeLastFrame(r, "play-shots/" + name);
    }

    LevelHarness h;
    KITE_GAME_LIB::GameMainPage* map = nullptr;
    int leaves = 0;
};

}  // namespace playtest
