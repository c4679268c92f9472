/*
 * Turns a UI form into a live page: onEnter makes one box node per block and fills it with its
 * look, at once or after the block's show delay. The block looks and the optional page-wide
 * opening finish independently; whichever ends last makes the page ready, which sets its touch
 * state and runs the ready hooks. Touches are matched against the ordered touchAreas list, and the
 * pressed block's look follows its number in blockStatus. Pages stack through the root layer, and
 * a popup reports back to its opener when it leaves the scene.
 */
#include "ui/UIPage.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "anim/AniPlayer.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/text/Label.h"
#include "engine/text/LabelAtlas.h"
#include "models/I18NEngine.h"
#include "models/ScenesHelper.h"
#include "models/UIData.h"
#include "text/FontLib.h"
#include "text/ImageNumber.h"
#include "text/ImageNumberHelper.h"
#include "ui/BlockLooks.h"
#include "ui/CSceneManager.h"
#include "ui/UILayer.h"

namespace KITE_GAME_LIB {

namespace {

constexpr const char* kOpLogicKey = "UIPage.doOpLogic";
constexpr const char* kScaleOpKey = "UIPage.doScaleOpLogic";

// The standard bounce-out easing curve, 0 → 1.
float bounceOut(float t) {
    // Four parabolas that meet at 1: at t = 1 the last one gets 1 - 2.625/2.75 = 0.04545, and
    // 7.5625 * 0.04545² + 0.984375 = 1.
    if (t < 1.f / 2.75f) return 7.5625f * t * t;
    if (t < 2.f / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

// Context of one pending yes/no question. showConfirmPage makes it with a retained page, and
// publicOnConfirmCallback hands a and b back unchanged, releases the page and deletes the record,
// so a record can be answered just once.
struct ConfirmRecord {
    UIPage* page;
    int a, b;
};

}  // namespace

UIPage* UIPage::create(int uiId, bool noBackground) {
    auto* page = new UIPage(uiId, noBackground);
    if (!page->init()) {
        delete page;
        return nullptr;
    }
    page->autorelease();
    return page;
}

UIPage::UIPage(int id, bool noBackground) : uiId(id) {
    // The page's origin is the centre of the window, and its blocks are placed relative to it.
    // touchPoint and showEffectPage rely on this.
    eng::Size win = eng::Director::getInstance()->getWinSize();
    setPosition(win.width / 2, win.height / 2);
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    // The form is asked about its black background only when the caller has not ruled one out. The
    // flag later controls the dimming in visit and is also passed on when touches are registered.
    if (!noBackground) modal = UIData::getInstance()->isUIBlackBG(uiId);
}

UIPage::~UIPage() {
    // A page destroyed without leaving the scene must not stay registered.
    if (touchEnabled) eng::Director::getInstance()->getTouchDispatcher()->removeDelegate(this);
    // The back-key listener captures this, so it has to go before the page's memory does.
    if (backKeyRegistered_) eng::Director::getInstance()->getKeypadDispatcher()->removeBackListener(this);
}

// ---------------------------------------------------------------------------
// Openings

void UIPage::onEnter() {
    // The opening state is reset before the blocks are built. Readiness cannot arrive during this
    // call: even with no delayed block, onOpShowReady waits for the first doOpLogic tick.
    eng::Node::onEnter();
    // A page added again (after it was removed) opens and becomes ready anew.
    opFrame = 0;
    opShown = false;
    readyDone_ = false;
    openingTime = 0.f;
    initBlocks();
    schedule([this](float dt) { doOpLogic(dt); }, kOpLogicKey);

    int type = UIData::getInstance()->getUIDefaultOpEffectType(uiId);
    // A positive type in the form forces a page opening. With type 0 or less, a flag set
    // beforehand by a subclass still counts, and the page then waits for onDefaultOpReady().
    if (type > 0) hasPageOpening = true;
    if (hasPageOpening) {
        if (type == 1) {
            openingTime = 0.f;
            setScale(0.7f);
            schedule([this](float dt) { doScaleOpLogic(dt); }, kScaleOpKey);
        } else if (type == 2) {
            setScale(1.64f, 0.53f);
            auto* seq = eng::Sequence::create(
                eng::ScaleTo::create(0.28f, 0.81f, 1.25f), eng::ScaleTo::create(0.02f, 0.81f, 1.26f),
                eng::ScaleTo::create(0.07f, 0.86f, 1.34f), eng::ScaleTo::create(0.23f, 1.18f, 0.9f),
                eng::ScaleTo::create(0.2f, 1.0f, 1.0f), eng::CallFunc::create([this] { onDefaultOpReady(); }), nullptr);
            // The steps add up to 0.28 + 0.02 + 0.07 + 0.23 + 0.2 = 0.8 s; at speed 2.5 the
            // opening takes 0.32 s and ends at scale 1.
            runAction(eng::Speed::create(seq, 2.5f));
        }
        // Any other type: a subclass runs its own opening and calls
        // onDefaultOpReady() itself.
    }
    pageOpeningDone = !hasPageOpening;
}

void UIPage::initBlocks() {
    UIData* ui = UIData::getInstance();
    pendingOpBlocks.clear();
    // Requested before the loop so that decoding is already under way when the looks below need
    // their pictures.
    preloadFormPictures(uiId);
    int count = ui->getBlockCount(uiId);
    for (int i = 0; i < count; ++i) {
        if (getChildByTag(i)) continue;  // re-entering the scene keeps the built blocks
        eng::Node* box = eng::Node::create();
        box->setCascadeOpacityEnabled(true);
        box->setCascadeColorEnabled(true);
        eng::Vec2 c = ui->getBlockCenter(uiId, i);
        box->setPosition(c);
        box->setScaleX(ui->getBlockScaleX(uiId, i));
        box->setScaleY(ui->getBlockScaleY(uiId, i));
        // The block number is both z order and tag: higher blocks draw over lower ones, and
        // getNodeIn finds a box by this tag.
        addChild(box, i, i);
        // A delay below 1 gets its look now; the others stay as empty boxes until doOpLogic
        // reaches their frame.
        if (ui->getBlockShowDelay(uiId, i) < 1) addBaseNode(i, createOpToNormalBlock(uiId, i));
        else pendingOpBlocks.push_back(i);
        box->setVisible(!ui->isDefaultHideBlock(uiId, i));
        // A status recorded earlier survives a second entry, in step with the box that is kept
        // above.
        if (!blockStatus.count(i)) blockStatus[i] = 0;
    }
}

void UIPage::doOpLogic(float) {
    // Ticks are counted from 1, so a block with delay 3 gets its look on the third tick after
    // onEnter.
    ++opFrame;
    UIData* ui = UIData::getInstance();
    for (auto it = pendingOpBlocks.begin(); it != pendingOpBlocks.end();) {
        if (ui->getBlockShowDelay(uiId, *it) <= opFrame) {
            // The number is copied first because erase invalidates the iterator it is read from.
            int block = *it;
            it = pendingOpBlocks.erase(it);
            addBaseNode(block, createOpToNormalBlock(uiId, block));
        } else {
            ++it;
        }
    }
    if (pendingOpBlocks.empty()) {
        unschedule(kOpLogicKey);
        onOpShowReady();
    }
}

void UIPage::doScaleOpLogic(float dt) {
    // Clamping keeps a long frame from running past the curve. Halfway, at 0.15 s, bounceOut(0.5)
    // = 0.765625 and the scale is 0.7 + 0.3 * 0.765625, about 0.93.
    openingTime = std::min(openingTime + dt, 0.3f);
    setScale(0.7f + 0.3f * bounceOut(openingTime / 0.3f));
    if (openingTime >= 0.3f) {
        unschedule(kScaleOpKey);
        // Sets exactly 1, free of rounding left by the formula, before the page is reported open.
        setScale(1.f);
        onDefaultOpReady();
    }
}

// Runs when the last delayed block has its look. It puts every box back to the form's default
// visibility, so changes a subclass makes during the opening are lost; those made in
// onAllOpShowReady stay.
void UIPage::onOpShowReady() {
    UIData* ui = UIData::getInstance();
    int count = ui->getBlockCount(uiId);
    for (int i = count - 1; i >= 0; --i)
        if (eng::Node* box = getChildByTag(i)) box->setVisible(!ui->isDefaultHideBlock(uiId, i));
    opShown = true;
    if (pageOpeningDone) finishReadyOnce();
}

// The page-wide half of readiness. If the blocks are still appearing, only the flag is set and
// onOpShowReady finishes later.
void UIPage::onDefaultOpReady() {
    pageOpeningDone = true;
    if (opShown) finishReadyOnce();
}

void UIPage::finishReadyOnce() {
    // Keeps the hooks to one run per entry, even if onDefaultOpReady is called again; onEnter
    // clears the flag.
    if (readyDone_) return;
    readyDone_ = true;
    // Touches are set before the hooks run, so a hook may switch them off again, for instance by
    // opening a popup.
    setTouchEnable(touchOnReady);
    onAllOpShowReady();
    if (readyCallback) readyCallback();
}

// ---------------------------------------------------------------------------
// Drawing: the modal dimming is drawn before the page and its children, over
// the whole window whatever the page's own scale, and always black at alpha
// 128: it is not a child, so the page's opacity (and its parents') does not
// fade it.

void UIPage::visit(eng::Renderer& renderer, const eng::AffineTransform& parentToWorld) {
    // The corners are in window coordinates and do not go through parentToWorld. With this
    // blending, what lies beneath keeps 127/255 of its brightness, about half. A hidden page does
    // not dim.
    if (modal && isVisible()) {
        const eng::Size win = eng::Director::getInstance()->getWinSize();
        const eng::Color4B dim(0, 0, 0, 128);
        const eng::Vertex v[4] = {{{0, 0}, {0, 0}, dim},
                                  {{win.width, 0}, {0, 0}, dim},
                                  {{win.width, win.height}, {0, 0}, dim},
                                  {{0, win.height}, {0, 0}, dim}};
        static const int indices[6] = {0, 1, 2, 0, 2, 3};
        renderer.drawTriangles(nullptr, v, 4, indices, 6, {eng::BlendFactor::One, eng::BlendFactor::OneMinusSrcAlpha});
    }
    eng::Node::visit(renderer, parentToWorld);
}

// ---------------------------------------------------------------------------
// Leaving the scene

void UIPage::onExit() {
    // Leaving the scene is what counts as closing, whoever removed the page. Touches and the back
    // key are let go before the opener hears of it, so the opener's handler finds this page
    // already inactive.
    eng::Node::onExit();
    setTouchEnable(false);
    unregisterBackKey();
    if (closeCallback) {
        CloseCallback cb = closeCallback;
        void* ctx = closeContext;
        closeCallback = nullptr;  // once: a page re-added later does not call it again
        closeContext = nullptr;
        cb(ctx);
    }
}

// ---------------------------------------------------------------------------
// Block nodes

eng::Node* UIPage::getNodeIn(int block, bool) const { return getChildByTag(block); }

// Within a box, tag 0 is the block's look and tag 1 its appended content; other tags are reached
// through getAppendNodeInWithTag.
eng::Node* UIPage::getNodeBaseIn(int block) const {
    eng::Node* box = getNodeIn(block);
    return box ? box->getChildByTag(0) : nullptr;
}

eng::Node* UIPage::getAppendNodeIn(int block) const {
    eng::Node* box = getNodeIn(block);
    return box ? box->getChildByTag(1) : nullptr;
}

eng::Node* UIPage::getAppendNodeInWithTag(int block, int tag) const {
    eng::Node* box = getNodeIn(block);
    return box ? box->getChildByTag(tag) : nullptr;
}

// z -1 keeps the look beneath appended nodes, which sit at z 0. A null look is ignored and leaves
// the box as it is. An existing look is not removed here, so callers replacing one call
// removeBaseNode first.
void UIPage::addBaseNode(int block, eng::Node* node) {
    eng::Node* box = getNodeIn(block);
    if (box && node) box->addChild(node, -1, 0);
}

void UIPage::removeBaseNode(int block) {
    eng::Node* box = getNodeIn(block);
    if (box) box->removeChildByTag(0);
}

void UIPage::appendNode(int block, eng::Node* node, int align, int tag) {
    eng::Node* box = getNodeIn(block);
    if (!box || !node) return;
    box->addChild(node, 0, tag);
    eng::Vec2 size = [&] {
        eng::Size s = UIData::getInstance()->getBlockSize(uiId, block);
        return eng::Vec2(s.width, s.height);
    }();
    // Alignments 0 to 8 read row by row from top left to bottom right. In a 200 x 100 block, align
    // 2 gives anchor (1, 1) and position (100, 50), so the node's top right corner meets the
    // block's.
    float w = size.x / 2, h = size.y / 2;
    static const struct {
        float ax, ay, px, py;
    } table[9] = {{0, 1, -1, 1},   {0.5f, 1, 0, 1}, {1, 1, 1, 1},     {0, 0.5f, -1, 0}, {0, 0, 0, 0},
                  {1, 0.5f, 1, 0}, {0, 0, -1, -1},  {0.5f, 0, 0, -1}, {1, 0, 1, -1}};
    // The centre, and any number outside the table, leaves the node with the anchor and position
    // it came with.
    if (align < 0 || align > 8 || align == 4) return;
    const auto& a = table[align];
    node->setAnchorPoint({a.ax, a.ay});
    node->setPosition(a.px * w, a.py * h);
}

void UIPage::removeAppendedNodes(int block) {
    // Several nodes can share tag 1, so removal repeats until none is found. The look and nodes
    // under other tags stay.
    eng::Node* box = getNodeIn(block);
    if (!box) return;
    while (eng::Node* n = box->getChildByTag(1)) box->removeChild(n);
}

// Replaces the block's tag 1 content, unlike the text version, which adds beside what is already
// there. That makes it suitable for a counter that is updated repeatedly.
void UIPage::addString(int block, int number, int colour, int align, int fontSize) {
    removeAppendedNodes(block);
    addString(block, String(std::to_string(number)), colour, align, fontSize);
}

void UIPage::addString(int block, const String& text, int, int align, int fontSize) {
    if (text.empty()) return;
    eng::Label* label =
        eng::Label::createWithTTF(text.toUtf8(), "font/walibi-holland.ttf", static_cast<float>(fontSize));
    appendNode(block, label, align, 1);
}

// Adds without clearing; to change a shown number, call removeAppendedNodes first.
void UIPage::addSingleLineString(int block, int number, int colour, int align, int size) {
    addSingleLineString(block, String(std::to_string(number)), colour, align, size);
}

void UIPage::addSingleLineString(int block, const String& text, int colour, int align, int size) {
    if (text.empty()) return;
    appendNode(block, FontLib::getInstance()->create(text, colour, size), align, 1);
}

void UIPage::addAniEffect(int block, int animType, int action, int align, bool mirrored, float scale) {
    Animation* ani = ScenesHelper::getInstance()->getAniByType(animType);
    if (!ani) {
        eng::log("page %d: no animation of type %d for block %d", uiId, animType, block);
        return;
    }
    AniPlayer* player = AniPlayer::create(ani, action, 0x1ef6);
    if (!player) return;
    // A negative x scale flips the animation left to right while keeping its size.
    player->setScaleX(mirrored ? -scale : scale);
    player->setScaleY(scale);
    appendNode(block, player, align, 1);
}

void UIPage::addImageNumber(int block, int imageType, int number, int align, bool twoDigits) {
    char text[24];
    // Two digits is a minimum width: 7 becomes "07" and 123 stays "123".
    std::snprintf(text, sizeof text, twoDigits ? "%02d" : "%d", number);
    // An existing digit node is reused and only its text changes; imageType and align then have no
    // effect. To change those, remove the appended node first.
    eng::Node* existing = getAppendNodeIn(block);
    if (auto* digits = dynamic_cast<ImageNumber*>(existing)) {
        digits->setString(text);
        return;
    }
    if (auto* atlas = dynamic_cast<eng::LabelAtlas*>(existing)) {
        atlas->setString(text);
        return;
    }
    appendNode(block, ImageNumberHelper::createImageNumber(imageType, text), align, 1);
}

// ---------------------------------------------------------------------------
// Visibility and looks

void UIPage::setIsBlockVisible(int block, bool visible) {
    eng::Node* box = getNodeIn(block);
    if (!box) return;
    box->setVisible(visible);
    // Hiding also halts the look's animation and showing resumes it. Frame players and skeletal
    // looks are halted by different calls, hence the two casts; a still frame needs neither.
    eng::Node* base = box->getChildByTag(0);
    if (auto* player = dynamic_cast<AniPlayer*>(base)) {
        if (visible) player->scheduleUpdate();
        else player->unscheduleUpdate();
    } else if (auto* skel = dynamic_cast<eng::SkeletonAnimation*>(base)) {
        if (visible) skel->resume();
        else skel->pause();
    }
}

// Hit testing ignores visibility, so a closed block must leave touchAreas as well as disappear.
// Removing before inserting avoids a second entry on repeated calls, and the front position lets
// the block win over overlapping ones.
void UIPage::setIsFunctionOpen(int block, bool open) {
    setIsBlockVisible(block, open);
    removeTouchArea(block);
    if (open) setHighPriorityTouchArea(1, block);
}

void UIPage::showBlockOp2NormalEffect(int block) {
    eng::Node* box = getNodeIn(block);
    if (!box) return;
    box->setVisible(true);
    // The old look goes first, otherwise two children would carry tag 0 and later lookups could
    // find the wrong one.
    removeBaseNode(block);
    addBaseNode(block, createOpToNormalBlock(uiId, block));
}

// Affects frame-animation looks only; a skeletal look or a still frame is left alone.
void UIPage::setIsBlockAniHold(int block, bool hold) {
    if (auto* player = dynamic_cast<AniPlayer*>(getNodeBaseIn(block))) player->setIsLoop(!hold);
}

void UIPage::replaceBase(int block, eng::Node* base) {
    eng::Node* box = getNodeIn(block);
    if (!box) return;
    removeBaseNode(block);
    // A block whose form gives no such look ends up with an empty box.
    if (!base) return;
    // The new look takes over the box's current opacity, so a swap during a fade does not start
    // from full opacity.
    base->setOpacity(box->getOpacity());
    addBaseNode(block, base);
}

int UIPage::getBlockStatus(int block) const {
    auto it = blockStatus.find(block);
    return it == blockStatus.end() ? 0 : it->second;
}

// Status 0 is normal, 1 pressed and 2 selected. The meaning of flag depends on it: for 1 it picks
// the selected look over the normal one, for 2 it says whether the look loops, and for 0 it is
// ignored. Looks are rebuilt only when leaving or returning to 0.
void UIPage::setBlockSelectedStatus(int block, int status, bool flag) {
    int current = getBlockStatus(block);
    eng::Node* box = getNodeIn(block);
    if (status == 0) {
        if (current != 0) {
            replaceBase(block, createBlock(uiId, block, false, true));
            auto* player = dynamic_cast<AniPlayer*>(getNodeBaseIn(block));
            // A fresh player on a hidden block is stopped, in keeping with setIsBlockVisible.
            if (box && !box->isVisible() && player) player->unscheduleUpdate();
        }
    } else if (status == 1) {
        if (current == 0) {
            replaceBase(block, createBlock(uiId, block, flag, true));
            // Remembered so that the end of the touch can restore the normal look.
            pressedLookBlocks.push_back(block);
        }
    } else if (status == 2) {
        if (current == 0) {
            replaceBase(block, createBlock(uiId, block, true, flag));
        } else {
            // Going from pressed to selected keeps the node and restarts it. Dropping the block
            // from the pressed list keeps the end of the touch from undoing the selection.
            if (auto* player = dynamic_cast<AniPlayer*>(getNodeBaseIn(block))) player->resetAsc();
            pressedLookBlocks.erase(std::remove(pressedLookBlocks.begin(), pressedLookBlocks.end(), block),
                                    pressedLookBlocks.end());
        }
    }
    blockStatus[block] = status;
}

// loop matters only when selecting; the normal look is always built looping.
void UIPage::setIsBlockSelected(int block, bool selected, bool loop) {
    setBlockSelectedStatus(block, selected ? 2 : 0, loop);
}

void UIPage::playEffectInBlock(int block) {
    setIsBlockVisible(block, true);
    // Played without looping so that it comes to an end; for a skeletal look the listener below
    // then brings back the normal look.
    setIsBlockSelected(block, true, false);
    if (auto* skel = dynamic_cast<eng::SkeletonAnimation*>(getNodeBaseIn(block))) {
        // The handler is dropped on its first call; the page outlives its blocks.
        skel->setCompleteListener([this, block, skel](int, int) {
            skel->setCompleteListener(nullptr);
            setIsBlockSelected(block, false, true);
        });
    }
}

// ---------------------------------------------------------------------------
// Touch areas

void UIPage::setTouchArea(int count, ...) {
    va_list args;
    va_start(args, count);
    // Appends to the list rather than replacing it. count must match the number of int arguments
    // that follow, since va_arg cannot check it.
    for (int i = 0; i < count; ++i) touchAreas.push_back(va_arg(args, int));
    va_end(args);
}

void UIPage::setHighPriorityTouchArea(int count, ...) {
    va_list args;
    va_start(args, count);
    // Each number goes to the very front, so the last argument ends up first: (2, 5, 6) yields 6,
    // 5, then the earlier entries.
    for (int i = 0; i < count; ++i) touchAreas.insert(touchAreas.begin(), va_arg(args, int));
    va_end(args);
}

void UIPage::setTouchAreas(const std::vector<int>& blocks) {
    touchAreas.insert(touchAreas.end(), blocks.begin(), blocks.end());
}

void UIPage::setSequntialTouchArea(int first, int count) {
    // For example, first 2 and count 3 add blocks 2, 3 and 4.
    for (int i = 0; i < count; ++i) touchAreas.push_back(first + i);
}

void UIPage::removeTouchArea(int block) {
    // Only the first entry is erased; a block listed twice stays touchable.
    auto it = std::find(touchAreas.begin(), touchAreas.end(), block);
    if (it != touchAreas.end()) touchAreas.erase(it);
}

void UIPage::saveAndClearTouchAreas() {
    // There is a single saved list, so a second save overwrites the first.
    savedTouchAreas = touchAreas;
    touchAreas.clear();
}

// Replaces the whole list; areas added since the save are dropped.
void UIPage::restoreTouchAreas() { touchAreas = savedTouchAreas; }

int UIPage::getTouchedBlock(const eng::Vec2& point) const {
    UIData* ui = UIData::getInstance();
    // The first match in list order wins, not the block drawn on top. The point must be in the
    // coordinates touchPoint returns; -1 means that no listed block was hit.
    for (int block : touchAreas)
        if (ui->getBlockRectOpenGL(uiId, block).containsPoint(point)) return block;
    return -1;
}

void UIPage::resetTouchLogic() {
    // Ends the presses as if they had been released, at the points where they began. The loops
    // walk over copies because the hooks and status changes may alter the originals.
    auto pressed = pressedBlocks;
    for (auto& kv : pressed) onReleaseEventHappen(kv.second, kv.first);
    pressedBlocks.clear();
    auto looks = pressedLookBlocks;
    for (int b : looks) setBlockSelectedStatus(b, 0, true);
    pressedLookBlocks.clear();
}

// ---------------------------------------------------------------------------
// Touch handling

void UIPage::setTouchEnable(bool enable) {
    // Prevents a double registration with the dispatcher and a removal without one.
    if (enable == touchEnabled) return;
    auto* dispatcher = eng::Director::getInstance()->getTouchDispatcher();
    if (!enable) {
        // Switching off drops open presses without calling the release hook, unlike
        // resetTouchLogic; only the looks are put back.
        auto looks = pressedLookBlocks;
        for (int b : looks) setBlockSelectedStatus(b, 0, true);
        pressedLookBlocks.clear();
        pressedBlocks.clear();
        dispatcher->removeDelegate(this);
    } else {
        // Priority and modal are read at this moment, so set them before touches are enabled.
        dispatcher->addTargetedDelegate(this, touchPriority, modal);
    }
    touchEnabled = enable;
}

eng::Vec2 UIPage::touchPoint(const eng::Vec2& location) const {
    if (!localTouch) return location;
    eng::Size win = eng::Director::getInstance()->getWinSize();
    // Node space has its origin at the page's centre, while block rectangles count from the
    // window's corner. In an 800 x 480 window the page's own origin becomes (400, 240), so a moved
    // or scaled page still hits its blocks.
    return convertToNodeSpace(location) + eng::Vec2(win.width / 2, win.height / 2);
}

bool UIPage::onTouchBegan(eng::Touch* touch) { return handleSingleTouchBegan(touch, true); }
void UIPage::onTouchMoved(eng::Touch* touch) { handleSingleTouchMoved(touch); }
void UIPage::onTouchEnded(eng::Touch* touch) { handleSingleTouchEnded(touch); }
// A cancelled touch is handled as a lifted one, so the release hook can fire for it too.
void UIPage::onTouchCancelled(eng::Touch* touch) { handleSingleTouchEnded(touch); }

bool UIPage::handleSingleTouchBegan(eng::Touch* touch, bool) {
    eng::Vec2 p = touchPoint(touch->getLocation());
    int block = getTouchedBlock(p);
    // The touch is claimed even when it hits no block, so the page goes on receiving its moves and
    // its end.
    if (block == -1) return true;
    // The press and its look are recorded before the hook runs, so the hook sees the block as
    // pressed.
    pressedBlocks[block] = p;
    if (UIData::getInstance()->isBlockHasSelectedAction(uiId, block)) setBlockSelectedStatus(block, 1, true);
    onTouchEventHappen(p, block);
    return true;
}

void UIPage::handleSingleTouchMoved(eng::Touch* touch) {
    eng::Vec2 prev = touchPoint(touch->getPreviousLocation());
    eng::Vec2 cur = touchPoint(touch->getLocation());
    int over = getTouchedBlock(cur);
    for (auto& kv : pressedBlocks) {
        if (kv.first == over) {
            onMoveEventHappen(prev, cur, kv.first);
            // Stopping right after the hook also means the loop never steps on in a map the hook
            // may have changed.
            break;
        }
    }
}

void UIPage::handleSingleTouchEnded(eng::Touch* touch) {
    eng::Vec2 p = touchPoint(touch->getPreviousLocation());
    int over = getTouchedBlock(p);
    retain();  // the release hook may close this page
    // A release counts only over a block that was pressed: sliding off and lifting elsewhere
    // triggers nothing.
    if (over != -1 && pressedBlocks.count(over)) {
        onReleaseEventHappen(p, over);
        pressedBlocks.erase(over);
        // The hook may have selected the block (status 2); only a block still merely pressed goes
        // back to normal.
        if (getBlockStatus(over) == 1) setBlockSelectedStatus(over, 0, true);
    }
    pressedBlocks.clear();
    // Catches blocks the finger slid off, whose pressed look was not reset above.
    auto looks = pressedLookBlocks;
    for (int b : looks)
        if (getBlockStatus(b) == 1) setBlockSelectedStatus(b, 0, true);
    pressedLookBlocks.clear();
    release();
}

// ---------------------------------------------------------------------------
// Page flow

void UIPage::popup(UIPage* page, int z) {
    if (!page) return;
    // The opener stops taking touches while the popup is up. The callback is stored before the
    // popup is added, and the popup's onExit uses it to reach the opener's onPopUpClose.
    setTouchEnable(false);
    page->closeContext = this;
    page->closeCallback = &UIPage::publicOnCloseCallback;
    if (UILayer* root = UILayer::getCurrent()) root->popup(page, z);
}

void UIPage::showEffectPage(UIPage* page, int z) {
    if (!page) return;
    // The effect page becomes a child of this page, which is already centred; keeping the
    // half-window offset from the constructor would shift it by that much again.
    page->setPosition(0, 0);
    addChild(page, z);
}

// Moves the callback instead of copying it, so the opener is told once, when the last page of a
// chain closes.
void UIPage::transferCloseCallback(UIPage* next) {
    if (!next) return;
    next->closeCallback = closeCallback;
    next->closeContext = closeContext;
    closeCallback = nullptr;
    closeContext = nullptr;
}

void UIPage::replaceBy(UIPage* next, int z) {
    if (!next) return;
    // Must come before removeFromParent, whose onExit would otherwise tell the opener that the
    // popup had closed while its successor is on screen. The removal is last because it may
    // destroy this page.
    transferCloseCallback(next);
    if (UILayer* root = UILayer::getCurrent()) root->popup(next, z);
    removeFromParent();
}

void UIPage::publicOnCloseCallback(void* page) {
    if (page) static_cast<UIPage*>(page)->onPopUpClose();
}

void UIPage::publicOnConfirmCallback(void* record, bool ok) {
    auto* r = static_cast<ConfirmRecord*>(record);
    if (!r) return;
    r->page->onConfirmCallbackPre(ok);
    r->page->onConfirmCallback(r->a, r->b, ok);
    // Balances the retain in showConfirmPage. It follows both hooks because it may free the page.
    r->page->release();
    delete r;
}

void UIPage::showConfirmPage(int a, int b, int textId) {
    showConfirmPage(a, b, I18NEngine::getInstance()->getStr(textId));
}

void UIPage::showConfirmPage(int a, int b, const String& text) {
    UILayer* root = UILayer::getCurrent();
    // Without a root layer nothing can be asked, so the page leaves before switching touches off
    // or making a record.
    if (!root) return;
    setTouchEnable(false);
    retain();  // the record keeps the page alive until the answer arrives
    root->showConfirmPage(text, &UIPage::publicOnConfirmCallback, new ConfirmRecord{this, a, b});
}

// ---------------------------------------------------------------------------
// Back key

void UIPage::registerBackKey() {
    if (backKeyRegistered_) return;
    backKeyRegistered_ = true;
    eng::Director::getInstance()->getKeypadDispatcher()->addBackListener(this, [this] { keyBackClicked(); });
}

void UIPage::registerBackKey(int pageTag) {
    // An existing registration is kept, including its condition; to change the tag, unregister
    // first.
    if (backKeyRegistered_) return;
    backKeyRegistered_ = true;
    eng::Director::getInstance()->getKeypadDispatcher()->addBackListener(
        this, [this] { keyBackClicked(); }, [pageTag] { return isCurrentPageTag(pageTag); });
}

void UIPage::unregisterBackKey() {
    if (!backKeyRegistered_) return;
    backKeyRegistered_ = false;
    eng::Director::getInstance()->getKeypadDispatcher()->removeBackListener(this);
}

void UIPage::takePageTag(int tag) {
    CSceneManager::sharedSceneManager()->enterPage(tag);
    registerBackKey(tag);
}

void UIPage::releasePageTag(int returnTag) {
    // Writing the return tag makes the page registered under it current again; this page then
    // gives up its own listener.
    CSceneManager::sharedSceneManager()->leavePage(returnTag);
    unregisterBackKey();
}

bool UIPage::isCurrentPageTag(int tag) { return CSceneManager::sharedSceneManager()->isCurrent(tag); }

}  // namespace KITE_GAME_LIB
