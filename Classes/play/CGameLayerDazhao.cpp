// Energy, the ultimate skill and its rage look.
#include <algorithm>

#include "board/CGameMap.h"
#include "bridge/SmsHelper.h"
#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteBatchNode.h"
#include "play/CGameLayer.h"
#include "play/ILevelPage.h"
#include "play/PlayContext.h"
#include "play/PlayFx.h"
#include "play/PlayServices.h"
#include "tutorial/CTeachLayer.h"

namespace {
// Tags by which removeDazhaoLook finds the rings and the upper particles again among the layer's
// children.
constexpr int kRingsTag = 1234;
constexpr int kUpperParticlesTag = 323;
// A decoration added straight to the layer has to carry one of these tags, or it stays on screen
// when rage ends.
const int kDecorTags[4] = {321, 323, 1234, 324};
// The drain per second after a revive when no quick fill set one: the
// bottle empties in about ten seconds.
constexpr int kDefaultDrainParts = 10;
}  // namespace

// The page gets a percentage: 30 energy of a maximum of 120 is sent as 25. The maximum is held at
// 1 or more so that the division stays valid.
void CGameLayer::updateEnergy() {
    const int max = std::max(1, PlayContext::effectiveEnergyMax());
    if (m_pPage) m_pPage->updateEnergy(PlayServices::num(NUM_ENERGY) * 100.f / float(max));
}

// Energy is not credited here but spark by spark in xiaoCallBack, when each one lands. Nothing is
// launched once the level has left END_PLAYING, or on a level that gains no energy.
void CGameLayer::createXiaoXingxing(eng::Vec2 point) {
    if (!PlayRules::levelGainsEnergy(level()) || m_nEndState != PlayRules::END_PLAYING) return;
    // Base flight time grows with the distance: 0 points give 0.2 s, 570 points give 0.7 s.
    const float t = point.distance(eng::Vec2(50, 55)) * 0.5f / 570.f + 0.2f;
    const int combo = PlayServices::num(NUM_COMBO);
    // Sparks grow with the combo, from 0.35 at combo 0 to 0.44 at 9, then stay at 0.45.
    const float scale = combo <= 9 ? 0.35f + 0.01f * combo : 0.45f;
    eng::Node* bottle = m_pPage ? m_pPage->getEnergyNode() : nullptr;
    eng::Vec2 dest(50, 55);
    if (bottle && bottle->getParent()) dest = bottle->getParent()->convertToWorldSpace(bottle->getPosition());
    dest = convertToNodeSpace(dest);
    const int count = PlayContext::control(12);
    for (int i = 0; i < count; ++i) {
        // The energy travels on a carrier of its own: the particle effect
        // may end (or be missing) before the spark arrives.
        eng::Node* spark = eng::Node::create();
        // The carrier draws nothing itself; without cascading, its fade-in would not reach the
        // particle child.
        spark->setCascadeOpacityEnabled(true);
        if (eng::Node* look = PlayFx::particle("lizi/dazhaolizi.plist")) spark->addChild(look);
        spark->setPosition(convertToNodeSpace(point) + eng::Vec2(float(PlayServices::randNum(0, 50) - 25),
                                                                 float(PlayServices::randNum(0, 50) - 25)));
        spark->setScale(scale);
        spark->setOpacity(0);
        addChild(spark, 30);
        const float wait = PlayServices::randNum(25, 50) / 100.f;
        // The random part shifts the base time by about -0.2 to +0.2 s, so 0.7 s becomes 0.5 to
        // 0.9 s. The floor matters for a start close to the bottle, where the sum can reach zero.
        const float fly = std::max(0.05f, t + PlayServices::randNum(0, 40) / 100.f - 0.2f);
        spark->runAction(eng::FadeIn::create(wait + 0.2f));
        spark->runAction(eng::Sequence::create(eng::DelayTime::create(wait), eng::MoveTo::create(fly, dest),
                                               eng::CallFuncN::create([this](eng::Node* n) { xiaoCallBack(n); })));
    }
}

// The gain uses the combo at landing, which may differ from the one at launch. Clamping to the
// maximum lets several sparks land on a full bottle without overfilling it.
void CGameLayer::xiaoCallBack(eng::Node* particle) {
    const int gain =
        PlayRules::energyPerParticle(PlayContext::control(10), PlayContext::control(11), PlayServices::num(NUM_COMBO));
    PlayServices::saveNum(
        NUM_ENERGY, PlayRules::clampEnergy(PlayServices::num(NUM_ENERGY) + gain, PlayContext::effectiveEnergyMax()));
    updateEnergy();
    if (particle) particle->removeFromParent();
}

// Only event 2 acts. Below the maximum the press leads to the video offer instead of the skill.
// Starting the skill spends nothing here; dazhaoshuaijianStep takes the energy away.
void CGameLayer::dazhaoTouchEvent(eng::Node*, int event) {
    if (event != 2) return;
    if (PlayServices::num(NUM_ENERGY) < PlayContext::effectiveEnergyMax()) {
        if (m_pPage) m_pPage->showWatchVideo();
        return;
    }
    if (PlayContext::rage()) return;
    stopTishi();
    dazhaokaiqidonghua();
    if (PlayFx::musicSwitchedOn() && PlayFx::musicPlaying()) PlayFx::music("music/dazhaoyinyue.mp3", true);
    PlayFx::sound("music/fadongpeiyin.mp3");
    if (level() == 9 && teachPending()) clearTeachHand();
}

// Rage is set at once, so a second press cannot start the skill again, while the pieces change
// only when the opening animation finishes.
void CGameLayer::dazhaokaiqidonghua() {
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    PlayContext::setRage(true);
    stopTishi();
    eng::Node* fever = PlayFx::armature("fever2", 0, [this](eng::Node* n) {
        n->removeFromParent();
        // Rage may have ended while the animation ran; changing the pieces then would leave them
        // in the rage look with nothing to restore them.
        if (PlayContext::rage()) m_pGameMap->changeBoanu();
        PlayFx::sound("music/fadongyinxiao.mp3");
    });
    fever->setPosition(win.width / 2, win.height * 2.f / 3.f);
    addChild(fever, 30);
    dazhaobeijing();
}

void CGameLayer::dazhaobeijing() {
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    const eng::Vec2 origin = PlayContext::origin();
    // Each piece shows the part of the screen-sized picture that lies under
    // it, clipped to the picture as the board's back tiles are: the pieces
    // at the screen's edges reach past it, and a texture coordinate off the
    // picture is pinned to its edge, which stretched the edge's texels over
    // the rest of their cell.
    auto tile = [&](int r, int c) {
        // Row 0 hangs down from origin.y and rows count downwards, hence the minus signs. With
        // origin.x at -40, column 0 would span -40 to 40 and be cut to 0 to 40, a tile 40 wide.
        // Cells wholly off screen come out empty and are skipped.
        const float x0 = std::max(origin.x + 80.f * c, 0.f), x1 = std::min(origin.x + 80.f * (c + 1), win.width);
        const float top = std::min(origin.y - 80.f * r, win.height), bottom = std::max(origin.y - 80.f * (r + 1), 0.f);
        if (x1 <= x0 || top <= bottom) return;
        // The picture is measured from its top, the scene from its bottom: in a window 800 high, a
        // top edge at 720 reads from picture row 80.
        eng::Sprite* piece = PlayFx::tile(m_pDazhaoBatch, eng::Rect(x0, win.height - top, x1 - x0, top - bottom));
        if (!piece) return;
        piece->setPosition((x0 + x1) / 2, (top + bottom) / 2);
        piece->setOpacity(0);
        eng::Node* holder = m_pDazhaoBatch ? static_cast<eng::Node*>(m_pDazhaoBatch) : this;
        holder->addChild(piece, 0, int(holder->getChildren().size()));
        piece->runAction(eng::FadeIn::create(0.5f));
    };
    // The rows above and below the 11 by 11 board are covered completely; within the board only
    // cells whose land value is 1 get a tile.
    for (int r = -5; r <= -1; ++r)
        for (int c = 0; c <= 10; ++c) tile(r, c);
    for (int r = 11; r <= 13; ++r)
        for (int c = 0; c <= 10; ++c) tile(r, c);
    for (int r = 0; r <= 10; ++r)
        for (int c = 0; c <= 10; ++c)
            if (PlayBoard::landValue(m_pGameMap, r, c) == 1) tile(r, c);

    eng::Node* rings = eng::Node::create();
    rings->setPosition(win.width / 2, 0.3775f * win.height);
    addChild(rings, 4, kRingsTag);
    eng::Sprite* back = PlayFx::sprite("bigPic/dazhao/xbj.png");
    back->setScale(2.25f);
    rings->addChild(back);
    eng::Sprite* ring1 = PlayFx::sprite("bigPic/dazhao/huan1.png");
    ring1->runAction(eng::RepeatForever::create(eng::RotateBy::create(10.f, 360.f)));
    rings->addChild(ring1);
    eng::Sprite* ring2 = PlayFx::sprite("bigPic/dazhao/huan2.png");
    ring2->runAction(eng::RepeatForever::create(eng::RotateBy::create(8.f, 360.f)));
    rings->addChild(ring2);

    if (eng::Node* upper = PlayFx::particle("lizi/dazhaoshangceng.plist")) {
        upper->setPosition(win.width / 2, win.height / 2);
        addChild(upper, 100, kUpperParticlesTag);
    }
}

// A step left by the last quick fill is reused for draining. Without one, a tenth of the maximum
// goes per call, so 200 loses 20 each time.
void CGameLayer::dazhaoshuaijianStep(float) {
    int step = m_nEnergyStep;
    if (step <= 0) step = std::max(1, PlayContext::effectiveEnergyMax() / kDefaultDrainParts);
    PlayServices::changeNum(NUM_ENERGY, -step);
    updateEnergy();
    if (PlayServices::num(NUM_ENERGY) >= 1) return;
    PlayServices::saveNum(NUM_ENERGY, 0);
    unschedule("dazhaoshuaijianStep");
    m_bDrainRunning = false;
    // Ending restores the pieces, so it happens at once only when no turn is running or pending.
    const bool idle = m_bIsCanTouch && PlayContext::phase() == PHASE_IDLE && PlayContext::pendingPhase() == 0;
    if (idle) endDazhao(eng::Vec2(240, 400), true);
    else m_bDazhaoEndPending = true;  // ends with the next end of a cascade
}

// Callable with energy left, so it stops the drain itself and drops a pending end, which keeps the
// ending from running twice. Unanimated, everything is restored immediately; animated, rage goes
// off now and the rest waits for dazhaojieshudonghuaFinish.
void CGameLayer::endDazhao(const eng::Vec2& at, bool animated) {
    stopTishi();
    unschedule("dazhaoshuaijianStep");
    m_bDrainRunning = false;
    m_bDazhaoEndPending = false;
    PlayContext::setRage(false);
    if (!animated) {
        m_pGameMap->changeputong();
        removeDazhaoLook();
        PlayFx::music(bossLevel() ? "music/bossyinyue.mp3" : "music/game_music.mp3", true);
        return;
    }
    eng::Node* fever = PlayFx::armature("fever2", 0, [this](eng::Node* n) { dazhaojieshudonghuaFinish(n); });
    fever->setPosition(at);
    addChild(fever, 30);
    PlayFx::sound("music/jieshuyinxiao.mp3");
    PlayFx::sound("music/jieshudazhaopeiyin.mp3");
}

void CGameLayer::removeDazhaoLook() {
    // The lookup returns one node at a time, so it repeats until no child with that tag is left.
    for (int tag : kDecorTags)
        while (eng::Node* n = getChildByTag(tag)) n->removeFromParent();
    // Tiles remove themselves after their fade, not inside this loop, so the child list is not
    // altered while it is being walked.
    if (m_pDazhaoBatch)
        for (eng::Node* tile : m_pDazhaoBatch->getChildren())
            tile->runAction(eng::Sequence::create(eng::FadeOut::create(0.5f), eng::RemoveSelf::create()));
}

void CGameLayer::dazhaojieshudonghuaFinish(eng::Node* armature) {
    if (armature) armature->removeFromParent();
    PlayContext::setRage(false);
    m_pGameMap->changeputong();
    removeDazhaoLook();
    // The level 9 tutorial moves on only after the animated ending; the immediate one never gets
    // here.
    if (level() == 9 && teachPending() && m_pTeachLayer) m_pTeachLayer->next();
    PlayFx::music(bossLevel() ? "music/bossyinyue.mp3" : "music/game_music.mp3", true);
}

void CGameLayer::chongmandazhao() {
    const int max = PlayContext::effectiveEnergyMax();
    // Aims at about 60 calls: 600 missing gives 10 per call. Under 60 missing, the whole-number
    // division gives 0, which fullEnemyStep raises to 1. The value stays set after the fill and
    // becomes the drain step.
    m_nEnergyStep = (max - PlayServices::num(NUM_ENERGY)) / 60;
    m_bFillRunning = true;
    schedule([this](float dt) { fullEnemyStep(dt); }, "fullEnemyStep");
}

void CGameLayer::watchVideoCallBack() {
    KITE_GAME_LIB::SmsHelper::track("dazhao", "true", "--");
    chongmandazhao();
}

void CGameLayer::fullEnemyStep(float) {
    m_nEnergyStep = std::max(1, m_nEnergyStep);
    const int max = PlayContext::effectiveEnergyMax();
    int energy = PlayServices::num(NUM_ENERGY) + m_nEnergyStep;
    // The last step is cut to the maximum: 595 plus 10 is stored as 600, and the timer ends.
    if (energy >= max) {
        energy = max;
        unschedule("fullEnemyStep");
        m_bFillRunning = false;
        resume();
    }
    PlayServices::saveNum(NUM_ENERGY, energy);
    updateEnergy();
}

// The point comes in world coordinates, as with the sparks, and the blast removes itself when its
// animation is over.
void CGameLayer::quanxiaodonghua(eng::Vec2 point) {
    eng::Node* blast = PlayFx::armature("quanpingbao", 0, [](eng::Node* n) { n->removeFromParent(); });
    blast->setPosition(convertToNodeSpace(point));
    addChild(blast, 30);
}
