// Runs one level of the starter pack headless: the real level layer and
// board on a scene, touches through the engine's touch dispatcher at cell
// centres, frames at 1/60 s. The page around the layer is a recorder, so a
// test sees what the layer asked of it (revive offer, result, energy...).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "board/CBoxSprite.h"
#include "board/CDataCenter.h"
#include "board/CGameMap.h"
#include "board/CGameRect.h"
#include "data/CFileManager.h"
#include "data/Table.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Clock.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDelegate.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Scene.h"
#include "pages/level/MainPage.h"
#include "play/CBossNode.h"
#include "play/CGameLayer.h"
#include "play/ILevelPage.h"
#include "play/PlayContext.h"
#include "play/PlayServices.h"
#include "player/CProtectNum.h"
#include "player/CUserDataCenter.h"
#include "tests/support/HeadlessTest.h"
#include "ui/MainStage.h"
#include "ui/UILayer.h"

namespace playtest {

// Records what the level layer asks of its page.
class RecordingPage : public eng::Node, public ILevelPage {
public:
    // The returned page is autoreleased, so it has to be added to a scene before the pool drains.
    // Its three anchor nodes are children of the page, and the raw pointers to them are good only
    // while the page lives.
    static RecordingPage* create() {
        auto* p = new RecordingPage();
        p->init();
        p->autorelease();
        p->aim = eng::Node::create();
        p->addChild(p->aim);
        p->aim->setPosition(540, 1100);
        p->step = eng::Node::create();
        p->addChild(p->step);
        p->step->setPosition(120, 1150);
        p->energy = eng::Node::create();
        p->addChild(p->energy);
        p->energy->setPosition(50, 55);
        return p;
    }
    eng::Node* getAimNode() override { return aim; }
    eng::Node* getStepNode() override { return step; }
    eng::Node* getEnergyNode() override { return energy; }
    void updateStep() override { ++stepUpdates; }
    // The score goes straight back to the layer. During CGameLayer::create the page has no layer
    // pointer yet, so a call made then does nothing.
    void updateScore() override {
        if (layer) layer->updateScoreBar();
    }
    // Only the latest value is kept, here and in updateHp; a test that needs the course of the
    // values has to sample them from onFrame.
    void updateEnergy(float percent) override { energyPercent = percent; }
    void updateHp(int h, int m) override { hp = h, hpMax = m; }
    void updateToolsNum() override {}
    void initGameTools() override {
        // The counter is zeroed before the layer is asked to update, so the update works from 0.
        // With no layer set, only the counter changes.
        PlayServices::saveNum(NUM_ENERGY, 0);
        if (layer) layer->updateEnergy();
    }
    // Added at order 100, above the page's own anchor nodes.
    void addLayer(eng::Node* node, int tag) override { addChild(node, 100, tag); }
    void removeAllTouchArea() override { ++touchAreasRemoved; }
    void createCompletePage() override { ++completePages; }
    void createFuhuoPage() override {
        // Counted before the callback runs, so a callback that reads fuhuoPages already sees the
        // current offer included.
        ++fuhuoPages;
        if (onFuhuo) onFuhuo();
    }
    void showAdsPage() override { ++adsPages; }
    void showWatchVideo() override { ++watchVideo; }

    // Set by LevelHarness::start() once the layer exists; null until then, which is why the
    // methods above test it.
    CGameLayer* layer = nullptr;
    eng::Node* aim = nullptr;
    eng::Node* step = nullptr;
    eng::Node* energy = nullptr;
    int stepUpdates = 0, completePages = 0, fuhuoPages = 0, adsPages = 0, watchVideo = 0, touchAreasRemoved = 0;
    float energyPercent = 0.f;
    // -1 means updateHp was never called, which keeps that case apart from a reported 0.
    int hp = -1, hpMax = -1;
    std::function<void()> onFuhuo;
};

// Hands the dispatcher's touches to the level layer, as the in-level page does.
class LayerTouches : public eng::TouchDelegate {
public:
    // Stays null until start() takes its path without the page; until then touches are declined
    // and the other events ignored.
    CGameLayer* layer = nullptr;
    // Passes on the layer's own answer, so a touch the layer refuses is refused here too.
    bool onTouchBegan(eng::Touch* t) override { return layer ? layer->touchBegan(t->getLocation()) : false; }
    void onTouchMoved(eng::Touch* t) override {
        if (layer) layer->touchMoved(t->getLocation());
    }
    void onTouchEnded(eng::Touch* t) override {
        if (layer) layer->touchEnded(t->getLocation());
    }
    // A cancelled touch ends like a lifted finger, so the layer isn't left with a touch that began
    // and never finished.
    void onTouchCancelled(eng::Touch* t) override { onTouchEnded(t); }
};

// Two board cells, rows and columns counted from 1 to 9: the piece at (r1, c1) is pressed and
// dragged to (r2, c2).
struct Move {
    int r1, c1, r2, c2;
};

// Use in order: construct, set withPage if the real page is wanted, start(), ready(), then touches
// followed by settle() or frames(). Nothing advances by itself: touches are handed over at once,
// and time passes only when frames are stepped. The accessors that go through the layer need
// start() to have run.
class LevelHarness {
public:
    LevelHarness() {
        // The process id keeps test processes running side by side apart, and the counter keeps
        // harnesses within one process apart, so no two share saved data.
        static int counter = 0;
        data_ = std::filesystem::temp_directory_path() /
                ("tilegame-play-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(data_);
        headless_.emplace(testsupport::HeadlessOptions{/*assets=*/true, /*silentAudio=*/true, /*runScene=*/false});
        // The path is switched before UserDefault is dropped, so the instance made next comes up
        // with the new, empty directory in place.
        eng::FileUtils::getInstance()->setWritablePath(data_.string() + "/");
        eng::UserDefault::destroyInstance();
        // These singletons outlive a harness. Clearing them keeps the saves, tables and counters
        // of an earlier level in the same process from leaking into this one.
        CUserDataCenter::sharedUserDataCenter()->clearCache();
        Table::resetForTesting();
        CFileManager::sharedFileManager()->m_dazhaoInfo.clear();
        CDataCenter::sharedDataCenter()->dataInit();
        CProtectNum::sharedProtectNum()->clearAll();
        eng::Clock::getInstance()->setFixed(1767225600.0);  // 2026-01-01
    }
    ~LevelHarness() {
        // The dispatcher was given the address of a member of this object, so it must let go of it
        // before the object dies, and while the engine is still up.
        eng::Director::getInstance()->getTouchDispatcher()->removeDelegate(&touches_);
        headless_.reset();
        // The error_code overload reports a failed delete instead of throwing, which would end the
        // process if it left this destructor.
        std::error_code ec;
        std::filesystem::remove_all(data_, ec);
    }

    // Sets up level n as the start dialog does and shows the layer. `before`
    // runs after the level's data is read and before the layer exists.
    void start(int level, unsigned seed, const std::function<void()>& before = {}) {
        // Seeded before the level data is read, so random draws from there on repeat for the same
        // level and seed.
        eng::Random::getInstance()->seed(seed);
        PlayServices::saveNum(NUM_LEVEL, level);
        CFileManager* fm = CFileManager::sharedFileManager();
        // Tools picked before an earlier level would otherwise still be selected for this one.
        for (auto& b : fm->m_beforeTools) b = 0;
        fm->getLevelData(level);
        if (before) before();
        if (withPage) {
            // The game's own stage and in-level page; touches reach the layer
            // through the page, as on the device.
            scene_ = KITE_GAME_LIB::MainStage::create();
            eng::Director::getInstance()->runWithScene(scene_);
            mainPage_ = KITE_GAME_LIB::MainPage::create();
            KITE_GAME_LIB::UILayer::getCurrent()->popup(mainPage_, 0);
            // The page gets one frame before its layer is asked for.
            frames(1);
            layer_ = mainPage_->getGameLayer();
            // Leaves page_ null and touches_ unregistered on this path; registering it as well
            // would give the layer a second route for the same touch.
            return;
        }
        scene_ = eng::Scene::create();
        eng::Director::getInstance()->runWithScene(scene_);
        page_ = RecordingPage::create();
        scene_->addChild(page_, 1);
        layer_ = CGameLayer::create(page_);
        // Can only be set now, because the layer needs the page to be created. Callbacks made
        // inside CGameLayer::create therefore see a null layer.
        page_->layer = layer_;
        scene_->addChild(layer_, 0);
        touches_.layer = layer_;
        eng::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(&touches_, 0, true);
        frames(1);
    }

    // Runs frames until the ready-go animation has ended and input is open.
    bool ready(int maxFrames = 60 * 20) {
        // The state is tested before a frame is stepped, so an already open level costs no frames.
        // The default limit is 1200 frames, 20 seconds of game time.
        for (int i = 0; i < maxFrames; ++i) {
            if (layer_->isPlaying() && layer_->isGateOpen()) return true;
            frames(1);
        }
        return false;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            eng::Director::getInstance()->stepFrame(1.f / 60.f);
            ++frame_;
            // Runs after the frame and after the count, so frame() inside the callback already
            // includes the frame just stepped.
            if (onFrame) onFrame();
        }
    }

    // Runs frames until the board is idle (gate open, both phases idle), the
    // revive is offered, or the level is won (its ending runs on its own).
    // False after maxFrames.
    bool settle(int maxFrames = 60 * 60) {
        // Returns true without stepping if the board is idle at the call. The default limit is
        // 3600 frames, one minute of game time. True only means that play has stopped; the caller
        // has to check which of the four reasons it was.
        for (int i = 0; i < maxFrames; ++i) {
            if (idle() || layer_->isFinished() || reviveWaiting() || layer_->getEndState() != 0) return true;
            frames(1);
        }
        return false;
    }
    bool idle() const {
        // A phase that is queued but not begun still counts as work, so an open gate alone isn't
        // enough.
        return layer_->isGateOpen() && layer_->getPhase() == PHASE_IDLE && layer_->getPendingPhase() == PHASE_IDLE;
    }
    bool reviveWaiting() const { return layer_->isReviveOffered(); }
    // Runs the win's ending (banner, specials, bonus time) to its result.
    bool finish(int maxFrames = 60 * 240) {
        for (int i = 0; i < maxFrames && !layer_->isFinished(); ++i) frames(1);
        // Read again after the loop, so a level that finishes on the very last allowed frame still
        // counts.
        return layer_->isFinished();
    }

    // Used as a touch point without conversion, so it relies on the map's positions being in the
    // same space as touches.
    eng::Vec2 centre(int r, int c) const { return map()->getPos(r, c); }
    // All three helpers use touch id 1, so down, move and up belong to one finger; a second finger
    // would need another id.
    void touchDown(eng::Vec2 p) { eng::Director::getInstance()->getTouchDispatcher()->touchBegan(1, p); }
    void touchMove(eng::Vec2 p) { eng::Director::getInstance()->getTouchDispatcher()->touchMoved(1, p); }
    void touchUp(eng::Vec2 p) { eng::Director::getInstance()->getTouchDispatcher()->touchEnded(1, p); }
    void tap(int r, int c) {
        touchDown(centre(r, c));
        touchUp(centre(r, c));
    }
    // The whole drag is delivered between two frames. The resulting animation and clearing need
    // settle() or frames() afterwards.
    void swap(const Move& m) {
        touchDown(centre(m.r1, m.c1));
        touchMove(centre(m.r2, m.c2));
        touchUp(centre(m.r2, m.c2));
    }

    CGameMap* map() const { return layer_->getGameMap(); }
    CGameRect* cell(int r, int c) const { return map()->getRect(r, c); }
    // Null both for a position without a cell and for a cell without a piece.
    CBoxSprite* piece(int r, int c) const {
        CGameRect* rc = cell(r, c);
        return rc ? rc->getBoxSprite(LAYER_BOX) : nullptr;
    }
    static int num(int tag) { return PlayServices::num(tag); }

    bool movable(int r, int c) const {
        CGameRect* rc = cell(r, c);
        return rc && rc->getBoxSprite(LAYER_BOX) && rc->checkBoxIsCanExchange(true);
    }

    // Swaps the player could make, split into those that clear something
    // (a line of three or a combination of specials) and those that do not.
    void classifySwaps(std::vector<Move>& clearing, std::vector<Move>& idle) const {
        clearing.clear();
        idle.clear();
        // Only the right and the lower neighbour are tried, so each adjacent pair comes up once:
        // at most 2 * 9 * 8 = 144 pairs, not 288.
        for (int r = 1; r <= 9; ++r)
            for (int c = 1; c <= 9; ++c)
                for (auto [dr, dc] : {std::pair{0, 1}, std::pair{1, 0}}) {
                    const int r2 = r + dr, c2 = c + dc;
                    // The bounds are tested first, so the cells of row or column 10 are never
                    // looked up.
                    if (r2 > 9 || c2 > 9 || !movable(r, c) || !movable(r2, c2)) continue;
                    // Both pieces being movable doesn't settle it; the map also has a say on the
                    // pair.
                    if (!map()->checkIsCanExchange(cell(r, c), cell(r2, c2))) continue;
                    (clears({r, c, r2, c2}) ? clearing : idle).push_back({r, c, r2, c2});
                }
    }

    // Both cells must hold a piece, since their styles are read without a test; classifySwaps
    // makes sure of that through movable().
    bool clears(const Move& m) const {
        const int a = piece(m.r1, m.c1)->m_nStyle, b = piece(m.r2, m.c2)->m_nStyle;
        // These style pairs count as clearing whatever the colours: 0 with 2, or two styles of 2
        // and above. Other pairs, such as 0 with 3 or 1 with 2, go on to the line test.
        if ((a == 0 && b == 2) || (a == 2 && b == 0) || (a >= 2 && b >= 2)) return true;
        // The swap is tried on a copy, so the board isn't touched.
        int g[11][11];
        for (int r = 0; r < 11; ++r)
            for (int c = 0; c < 11; ++c) g[r][c] = map()->m_boxArr[r][c];
        std::swap(g[m.r1][m.c1], g[m.r2][m.c2]);
        auto runAt = [&](int r, int c) {
            const int v = g[r][c];
            // Values outside 1 to 6, an empty cell's 0 among them, never form a line, even three
            // in a row.
            if (v < 1 || v > 6) return false;
            // Both counts start at 1 for the cell itself. With 2, 5, 2, 2 in columns 1 to 4,
            // swapping columns 1 and 2 gives 5, 2, 2, 2: from column 2 the run to the right adds
            // two, h is 3 and the swap clears.
            int h = 1, v2 = 1;
            for (int k = c - 1; k >= 1 && g[r][k] == v; --k) ++h;
            for (int k = c + 1; k <= 9 && g[r][k] == v; ++k) ++h;
            for (int k = r - 1; k >= 1 && g[k][c] == v; --k) ++v2;
            for (int k = r + 1; k <= 9 && g[k][c] == v; ++k) ++v2;
            return h >= 3 || v2 >= 3;
        };
        // Either piece can complete a line where it lands, so both ends are tested. Lines
        // elsewhere that don't touch the two cells aren't looked for.
        return runAt(m.r1, m.c1) || runAt(m.r2, m.c2);
    }

    // The board's invariants after a turn; empty when they hold.
    std::string checkInvariants() const {
        // Meant for a board at rest: an element still busy or shooting is itself reported, ahead
        // of any cell check. The first broken rule is returned and the rest are not examined.
        for (CBoxSprite* e : CDataCenter::sharedDataCenter()->getElements())
            if (e->m_bBusy || e->m_bShooting)
                return "element busy at (" + std::to_string(e->m_nRow) + "," + std::to_string(e->m_nCol) + ")";
        for (int r = 1; r <= 9; ++r)
            for (int c = 1; c <= 9; ++c) {
                CGameRect* rc = cell(r, c);
                const int grid = map()->m_boxArr[r][c];
                // The colour of a cell is held three times, in m_boxArr, in the cell's m_layer and
                // in the piece's m_nValue. If a cell is 3, all three must say 3; a piece drawn as
                // 4 there is reported.
                if (grid != rc->m_layer[LAYER_BOX])
                    return "colour grid " + std::to_string(grid) + " != piece layer " +
                           std::to_string(rc->m_layer[LAYER_BOX]) + " at (" + std::to_string(r) + "," +
                           std::to_string(c) + ")";
                CBoxSprite* p = rc->getBoxSprite(LAYER_BOX);
                // Either both are there or neither is: an element on a layer value of 0 is as
                // wrong as a value without an element.
                if ((p != nullptr) != (rc->m_layer[LAYER_BOX] != 0))
                    return "piece layer and piece element disagree at (" + std::to_string(r) + "," + std::to_string(c) +
                           ")";
                if (p && p->m_nValue != rc->m_layer[LAYER_BOX])
                    return "piece shows " + std::to_string(p->m_nValue) + " on a cell of " +
                           std::to_string(rc->m_layer[LAYER_BOX]);
            }
        for (int tag : {NUM_MOVES, NUM_SCORE, NUM_ENERGY, NUM_AIM_ICE, NUM_AIM_STONE, NUM_AIM_MONSTER, NUM_COMBO})
            if (num(tag) < 0) return "counter " + std::to_string(tag) + " is negative";
        // Relies on the six colour tags being consecutive. -1 is an accepted value here, so only
        // lower ones fail.
        for (int k = 0; k < 6; ++k)
            if (num(NUM_AIM_COLOR1 + k) < -1) return "colour target below -1";
        if (num(NUM_ENERGY) > PlayContext::effectiveEnergyMax()) return "energy above the bottle";
        return {};
    }

    // What keeps the gate closed, for failure messages.
    std::string describeBusy() const {
        // Not a passive report: if an element is busy, it steps the engine by one frame. Call it
        // when a wait has already failed, not in the middle of a measured run.
        std::string out;
        for (CBoxSprite* e : CDataCenter::sharedDataCenter()->getElements())
            if (e->m_bBusy || e->m_bShooting || e->m_bBouncing)
                out += " [" + std::to_string(reinterpret_cast<uintptr_t>(e)) + " layer " + std::to_string(e->m_nLayer) +
                       " value " + std::to_string(e->m_nValue) + " style " + std::to_string(e->m_nStyle) + " at " +
                       std::to_string(e->m_nRow) + "," + std::to_string(e->m_nCol) + (e->m_bBusy ? " busy" : "") +
                       (e->m_bShooting ? " shooting" : "") + (e->m_bBouncing ? " bouncing" : "") + " actions " +
                       std::to_string(e->getNumberOfRunningActions()) + (e->isRunning() ? " running" : " offstage") +
                       (eng::Director::getInstance()->getScheduler()->isTargetPaused(e) ? " PAUSED" : "") +
                       (e->isFalling() ? " falling" : "") + (e->isRemoved() ? " removed" : "") + " pos " +
                       std::to_string(int(e->getPositionX())) + "," + std::to_string(int(e->getPositionY())) + " wp " +
                       std::to_string(e->m_nWaypoint) + "/" + std::to_string(e->m_path.size()) +
                       (e->m_path.empty() ? ""
                                          : " to " + std::to_string(int(e->m_path.back().x)) + "," +
                                                std::to_string(int(e->m_path.back().y))) +
                       " vy " + std::to_string(e->m_fVy) + "]";
        if (CBossNode* b = PlayContext::boss())
            if (b->isBusy()) out += " [boss busy]";
        out += " [specials fired " + std::to_string(layer_->getSpecialFirings()) + ", bonus " +
               std::to_string(layer_->getBonusState()) + "]";
        // Null when the map has no special to choose; the entry is then left out.
        if (CGameRect* sp = map()->chooseSpecialRect())
            out += " [next special at " + std::to_string(sp->m_nRow) + "," + std::to_string(sp->m_nCol) + " layers " +
                   std::to_string(sp->m_layer[1]) + "," + std::to_string(sp->m_layer[2]) + "," +
                   std::to_string(sp->m_layer[3]) + "," + std::to_string(sp->m_layer[4]) + " style " +
                   std::to_string(sp->getBoxSprite(3) ? sp->getBoxSprite(3)->m_nStyle : -1) + "]";
        for (CBoxSprite* e : CDataCenter::sharedDataCenter()->getElements())
            if (e->m_bBusy) {
                // Height before and after one stepped frame tells an element that is still moving
                // from one that is stuck; the frame numbers show whether the director advanced at
                // all.
                const float y0 = e->getPositionY();
                const unsigned f0 = eng::Director::getInstance()->getTotalFrames();
                // Goes to the director directly, so frame_ doesn't count this frame and onFrame
                // isn't called for it.
                eng::Director::getInstance()->stepFrame(1.f / 60.f);
                out += " [a frame moved " + std::to_string(e->getPositionY() - y0) + " frames " + std::to_string(f0) +
                       "->" + std::to_string(eng::Director::getInstance()->getTotalFrames()) + "]";
                // One element is enough, and the stepped frame may have changed the list being
                // walked, so the loop must not go on.
                break;
            }
        out += " [entries " + std::to_string(eng::Director::getInstance()->getScheduler()->entryCount()) + "]";
        return out.empty() ? " nothing" : out;
    }

    // The centre of a block of the in-level page, in screen points.
    eng::Vec2 blockCentre(int block) const {
        // Needs withPage, as mainPage_ is null otherwise. The node's position is in its parent's
        // space, so the parent does the conversion.
        eng::Node* n = mainPage_->getNodeIn(block);
        return n->getParent()->convertToWorldSpace(n->getPosition());
    }
    // The same for a block of another page, such as one taken from pages() or top().
    static eng::Vec2 blockCentreOf(KITE_GAME_LIB::UIPage* page, int block) {
        eng::Node* n = page->getNodeIn(block);
        return n->getParent()->convertToWorldSpace(n->getPosition());
    }
    // Down and up come with no frame between them; whatever the press sets off needs frames() to
    // play out.
    void press(int block) {
        touchDown(blockCentre(block));
        touchUp(blockCentre(block));
    }
    // The pages open above the in-level page, bottom to top.
    std::vector<KITE_GAME_LIB::UIPage*> pages() const {
        std::vector<KITE_GAME_LIB::UIPage*> out;
        // Children of the container that aren't pages are skipped.
        for (eng::Node* n : KITE_GAME_LIB::UILayer::getCurrent()->getPageContainer()->getChildren())
            if (auto* p = dynamic_cast<KITE_GAME_LIB::UIPage*>(n)) out.push_back(p);
        return out;
    }
    // Null when no page is open and also when the uppermost page is of another type; pages below
    // it aren't searched.
    template <class T>
    T* top() const {
        auto all = pages();
        return all.empty() ? nullptr : dynamic_cast<T*>(all.back());
    }

    // Read once, inside start(), so set it before. It decides which accessor is usable: mainPage()
    // with it, page() without it.
    bool withPage = false;
    KITE_GAME_LIB::MainPage* mainPage() const { return mainPage_; }
    CGameLayer* layer() const { return layer_; }
    RecordingPage* page() const { return page_; }
    eng::Scene* scene() const { return scene_; }
    long frame() const { return frame_; }
    std::function<void()> onFrame;

private:
    std::filesystem::path data_;
    // Optional so that the engine comes up only after the data directory exists, and can be shut
    // down in the destructor before that directory is deleted.
    std::optional<testsupport::Headless> headless_;
    // This and the next three pointers are borrowed from the engine's scene tree; the harness
    // never deletes them.
    eng::Scene* scene_ = nullptr;
    RecordingPage* page_ = nullptr;
    KITE_GAME_LIB::MainPage* mainPage_ = nullptr;
    CGameLayer* layer_ = nullptr;
    LayerTouches touches_;
    long frame_ = 0;
};

}  // namespace playtest
