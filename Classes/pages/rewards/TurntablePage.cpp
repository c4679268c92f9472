/*
 * Runs the prize wheel from the press of the button to the payout. spin queues all moves of the
 * reel at once, each delayed by the length of those before it; after each move doLogic drops the
 * tile that left and adds a freshly drawn one on the right. Near the end it sets a timer for
 * getPrizeItem, which reads the centre tile, charges the spin and replaces this page with the
 * receive page. m_bSpinning and m_bPaid lock the buttons meanwhile, and a one-second tick keeps
 * count and cool-down current.
 */
#include "pages/rewards/TurntablePage.h"

#include <cstdio>

#include "bridge/SmsHelper.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/text/Label.h"
#include "models/UIData.h"
#include "pages/PageHelpers.h"
#include "pages/rewards/ReceivePage.h"
#include "pages/rewards/RewardWidgets.h"
#include "pages/rewards/TurntableItemPage.h"
#include "play/PlayFx.h"
#include "player/CUserDataCenter.h"
#include "player/RewardRules.h"
#include "sound/CMusic.h"

namespace KITE_GAME_LIB {

namespace {

constexpr int kReelBlock = 2;
constexpr int kInfoBlock = 3;
constexpr int kSpinBlock = 4;
constexpr int kCloseBlock = 5;
constexpr int kSpinsBlock = 6;
constexpr int kFreeBlock = 7;
constexpr const char* kTickKey = "TurntablePage.refresh";
constexpr int kCaptionTag = 5;  // kept when the count under it is drawn again

// The window the reel is seen through: what lies outside the reel block is
// not drawn.
class ReelWindow : public eng::Node {
public:
    static ReelWindow* create(eng::Size size) {
        auto* n = new ReelWindow();
        n->init();
        n->autorelease();
        n->m_size = size;
        return n;
    }
    void visit(eng::Renderer& renderer, const eng::AffineTransform& parentToWorld) override {
        const eng::AffineTransform toWorld = parentToWorld * getNodeToParentTransform();
        const eng::Vec2 a = toWorld.apply({-m_size.width / 2, -m_size.height / 2});
        const eng::Vec2 b = toWorld.apply({m_size.width / 2, m_size.height / 2});
        // The clip is set in world coordinates from two opposite corners; min and abs keep the
        // rectangle valid if a negative scale swaps them. It is cleared after the children are
        // drawn, or it would cut off whatever is drawn next.
        renderer.setClipRect(
            eng::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)));
        eng::Node::visit(renderer, parentToWorld);
        renderer.clearClipRect();
    }

private:
    eng::Size m_size;
};

}  // namespace

TurntablePage* TurntablePage::instance = nullptr;
int TurntablePage::s_nVideosReported = 0;

TurntablePage* TurntablePage::create() { return autoreleased(new TurntablePage()); }

TurntablePage::TurntablePage() : UIPage(kForm, false) { instance = this; }

TurntablePage::~TurntablePage() {
    // A newer wheel page may have taken the pointer over already, and its entry must survive the
    // end of this one.
    if (instance == this) instance = nullptr;
}

void TurntablePage::getFreeCallBack() {
    // An answer that comes after the wheel has closed is dropped and not counted.
    if (!instance) return;
    ++s_nVideosReported;
    SmsHelper::track("zhuangpan", "true", "--");
}

bool TurntablePage::canSpin() const {
    int m = 0, s = 0;
    // A page spins once at most: m_bPaid is never reset, so another spin needs a new page.
    return !m_bSpinning && !m_bPaid && CUserDataCenter::sharedUserDataCenter()->getIntData(UD_TURNTABLE_LEFT) >= 1 &&
           !rewards::wheelCoolDownLeft(m, s);
}

void TurntablePage::onEnter() {
    UIPage::onEnter();
    setTouchArea(1, kCloseBlock);
    // The nodes are built on the first entry only; the button state and the tick are renewed on
    // each entry, as onExit stops the tick.
    if (!m_pReel) {
        m_pReel = eng::Node::create();
        ReelWindow* window = ReelWindow::create(UIData::getInstance()->getBlockSize(kForm, kReelBlock));
        window->addChild(m_pReel);
        removeBaseNode(kReelBlock);
        addBaseNode(kReelBlock, window);
        // The frame that marks the prize's place, above the tiles.
        eng::Node* marker = rewardSprite("img/rect.png");
        marker->setScale(1.7f);
        if (eng::Node* box = getNodeIn(kReelBlock)) box->addChild(marker, 5, 9);
        // Needs m_pReel in place, because each new tile is added to it at once.
        fillTurntableItem();
        addRewardPanel(this, "Prize wheel");
        if (eng::Label* l = rewardLabel("Spins left today", 26, kPanelText)) {
            l->setPosition(0, 26);
            appendNode(kSpinsBlock, l, 4, kCaptionTag);
        }
        if (eng::Label* l = rewardLabel("FREE", 30, {255, 115, 0})) appendNode(kFreeBlock, l, 4);
        if (eng::Label* l = rewardLabel("SPIN", 40)) appendNode(kSpinBlock, l, 4);
    }
    refreshSpinButton();
    schedule([this](float) { refreshSpinButton(); }, kTickKey, 1.0f);
}

void TurntablePage::onExit() {
    unschedule(kTickKey);
    UIPage::onExit();
}

void TurntablePage::refreshSpinButton() {
    const int left = CUserDataCenter::sharedUserDataCenter()->getIntData(UD_TURNTABLE_LEFT);
    removeAppendedNodes(kSpinsBlock);
    char text[48];
    std::snprintf(text, sizeof text, "%d", left < 0 ? 0 : left);
    if (eng::Label* l = rewardLabel(text, 40, {255, 0, 0})) {
        l->setPosition(0, -20);
        appendNode(kSpinsBlock, l, 4);
    }
    removeAppendedNodes(kInfoBlock);
    // While the reel runs or after the payout only the count is redrawn; going on would open the
    // button again in the middle of a spin.
    if (m_bSpinning || m_bPaid) return;
    int m = 0, s = 0;
    const bool cooling = rewards::wheelCoolDownLeft(m, s);
    const bool open = left >= 1 && !cooling;
    // This runs every second, so the old touch area is taken away before another is set, and a
    // closed button is left with none.
    removeTouchArea(kSpinBlock);
    if (open) setHighPriorityTouchArea(1, kSpinBlock);
    setIsBlockSelected(kSpinBlock, !open, true);
    greyBlock(this, kSpinBlock, !open);
    if (left < 1) std::snprintf(text, sizeof text, "No spins left today");
    else if (cooling) std::snprintf(text, sizeof text, "Next:%02d:%02d", m, s);
    else text[0] = 0;
    if (text[0])
        if (eng::Label* l = rewardLabel(text, 28, kPanelText)) appendNode(kInfoBlock, l, 4);
}

// Draws a prize at random order of the rules and appends its tile. The reel owns the tile; m_tiles
// holds plain pointers in left-to-right order, and the caller must set the position.
void TurntablePage::numFromCanHappen() {
    TurntableItemPage* tile = TurntableItemPage::create(rewards::drawWheelIndex());
    m_pReel->addChild(tile);
    m_tiles.push_back(tile);
}

void TurntablePage::fillTurntableItem() {
    m_reelCentre = UIData::getInstance()->getBlockCenterOpenGL(kForm, kReelBlock);
    // The reel's origin is the block's centre: tiles at -150 .. +450 of it.
    for (int k = 0; k < 5; ++k) {
        numFromCanHappen();
        m_tiles.back()->setPosition(-rewards::kWheelStep + rewards::kWheelStep * k, 0);
    }
}

// The second tile is the centre one: at the start it stands at offset 0, and each move shifts the
// reel one step while doLogic drops one tile from the front. Gives -1 when there are fewer than
// two tiles.
int TurntablePage::centreIndex() const { return m_tiles.size() > 1 ? m_tiles[1]->getItemIndex() : -1; }

void TurntablePage::spin() {
    if (!canSpin()) return;
    SmsHelper::track("zhuangpan", "click", "--");
    m_bSpinning = true;
    setIsBlockSelected(kSpinBlock, true, true);
    greyBlock(this, kSpinBlock, true);
    removeTouchArea(kSpinBlock);
    // Once the reel runs the prize is owed: the page stays until it is paid.
    removeTouchArea(kCloseBlock);
    removeAppendedNodes(kInfoBlock);
    m_nSpeed = 0;
    m_fStartDelay = 0.f;
    m_nScheduledMoves = 0;
    m_nFinishedMoves = 0;
    // The counters above must be zero before this loop, since repeatRunAction derives each move's
    // delay and length from them.
    for (int i = 0; i < rewards::kWheelMoves; ++i) repeatRunAction();
    // The spin does not wait for the video; it only records that it was seen.
    requestRewardVideo(4);
}

// Queues one step to the left. The length starts at 0.20 s and drops by 0.01 per move to 0.10 s at
// the eleventh, then grows again by 0.01: 0.20, 0.19 ... 0.10, 0.11. m_fStartDelay sums the
// lengths, so the moves follow one another although all are started together.
void TurntablePage::repeatRunAction() {
    const float d = 0.2f + 0.01f * m_nSpeed;
    m_pReel->runAction(eng::Sequence::create(eng::DelayTime::create(m_fStartDelay),
                                             eng::MoveBy::create(d, eng::Vec2(-rewards::kWheelStep, 0)),
                                             eng::CallFunc::create([this] { doLogic(); }), nullptr));
    m_fStartDelay += d;
    m_nSpeed += m_nScheduledMoves <= 9 ? -1 : 1;
    ++m_nScheduledMoves;
}

void TurntablePage::doLogic() {
    ++m_nFinishedMoves;
    if (!m_tiles.empty()) {
        // By now this tile stands two steps left of the centre. It leaves the reel before its
        // pointer is erased, so the list keeps no entry for a removed tile.
        m_tiles.front()->removeFromParent();
        m_tiles.erase(m_tiles.begin());
    }
    numFromCanHappen();
    CMusic::getTarget()->PlayEffect("sounds/item_scroll_sticker_01.wav", false);
    // Tiles are placed in the reel's own space, which has moved left by one step per finished
    // move. With a step of 150, the first new tile goes to 600 and is seen at 450, the right end
    // of the row.
    m_tiles.back()->setPosition(rewards::kWheelStep * 3 + rewards::kWheelStep * m_nFinishedMoves, 0);
    // The half second starts when the last move is about to begin, so that move has to end within
    // it for the centre tile to be the one at rest.
    if (m_nFinishedMoves == rewards::kWheelMoves - 1) PlayFx::after(this, 0.5f, [this](eng::Node*) { getPrizeItem(); });
}

void TurntablePage::getPrizeItem() {
    if (m_bPaid) return;
    // Set first, so that a second call cannot pay again. The spin is charged here at the payout,
    // not when the reel starts.
    m_bPaid = true;
    m_bSpinning = false;
    const int index = centreIndex();
    const rewards::Reward prize = rewards::wheelPrize(index);
    eng::log("prize wheel: tile %d, reward kind %d x%d", index, prize.kind, prize.count);
    rewards::startWheelCoolDown();
    CUserDataCenter::sharedUserDataCenter()->changeData(UD_TURNTABLE_LEFT, -1, true);
    replaceBy(ReceivePage::create(prize.kind, prize.count), 0);
}

void TurntablePage::onReleaseEventHappen(eng::Vec2, int block) {
    // The close button is refused during a spin here as well as by its removed touch area.
    if (block == kSpinBlock) spin();
    else if (block == kCloseBlock && !m_bSpinning) closePage(this);
}

}  // namespace KITE_GAME_LIB
