// The base of every screen and dialog. A page is laid out by a UI form: one
// container node per block (tag and z = block number) holding the block's
// look (tag 0) and nodes appended by page code (tag 1 or the page's own
// tags). The page plays the blocks' openings and its own whole-page opening,
// then hands over to the subclass through onOpShowReady / onAllOpShowReady.
// Touches are resolved to block numbers through the touch-area list.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/input/TouchDelegate.h"
#include "engine/scene/Node.h"
#include "text/String.h"

namespace eng {
class Touch;
}  // namespace eng

namespace KITE_GAME_LIB {

class UIPage : public eng::Node, public eng::TouchDelegate {
public:
    using CloseCallback = void (*)(void* context);

    // An autoreleased plain page on form `uiId`.
    static UIPage* create(int uiId, bool noBackground = false);

    // --- openings --------------------------------------------------------
    virtual void doOpLogic(float dt);
    virtual void doScaleOpLogic(float dt);
    virtual void onOpShowReady();
    virtual void onDefaultOpReady();
    virtual void onAllOpShowReady() {}
    virtual void fillMoneyBlocks() {}
    virtual eng::Vec2 getDiamondPos() { return {0, 0}; }
    virtual void initBlocks();

    // --- appended content ----------------------------------------------------
    virtual void addString(int block, int number, int colour, int align, int fontSize);
    virtual void addString(int block, const String& text, int colour, int align, int fontSize);
    virtual void addSingleLineString(int block, int number, int colour, int align, int size);
    virtual void addSingleLineString(int block, const String& text, int colour, int align, int size);
    virtual void addAniEffect(int block, int animType, int action, int align, bool mirrored, float scale);

    // --- page flow --------------------------------------------------------
    virtual void popup(UIPage* page, int z);
    virtual void showEffectPage(UIPage* page, int z);
    virtual void onPopUpClose() { setTouchEnable(true); }
    virtual void onConfirmCallbackPre(bool) { setTouchEnable(true); }
    virtual void onConfirmCallback(int, int, bool) {}
    virtual void showConfirmPage(int a, int b, int textId);
    virtual void showConfirmPage(int a, int b, const String& text);

    // --- touch --------------------------------------------------------------
    virtual void setTouchEnable(bool enable);
    bool onTouchBegan(eng::Touch* touch) override;
    void onTouchMoved(eng::Touch* touch) override;
    void onTouchEnded(eng::Touch* touch) override;
    void onTouchCancelled(eng::Touch* touch) override;
    virtual bool handleSingleTouchBegan(eng::Touch* touch, bool claimed);
    virtual void handleSingleTouchMoved(eng::Touch* touch);
    virtual void handleSingleTouchEnded(eng::Touch* touch);
    virtual void onTouchEventHappen(eng::Vec2 point, int block) {
        (void)point;
        (void)block;
    }
    virtual void onMoveEventHappen(eng::Vec2 previous, eng::Vec2 current, int block) {
        (void)previous;
        (void)current;
        (void)block;
    }
    virtual void onReleaseEventHappen(eng::Vec2 point, int block) {
        (void)point;
        (void)block;
    }
    // The back key; pages that take part in the page-tag protocol override it.
    virtual void keyBackClicked() {}

    // --- node life cycle ----------------------------------------------------
    void onEnter() override;
    void onExit() override;
    void visit(eng::Renderer& renderer, const eng::AffineTransform& parentToWorld) override;

    // --- non-virtual helpers ------------------------------------------------
    void replaceBy(UIPage* next, int z);
    void transferCloseCallback(UIPage* next);
    static void publicOnCloseCallback(void* page);
    static void publicOnConfirmCallback(void* record, bool ok);

    eng::Node* getNodeIn(int block, bool = false) const;
    eng::Node* getNodeBaseIn(int block) const;
    eng::Node* getAppendNodeIn(int block) const;
    eng::Node* getAppendNodeInWithTag(int block, int tag) const;
    void addBaseNode(int block, eng::Node* node);
    void removeBaseNode(int block);
    void appendNode(int block, eng::Node* node, int align, int tag = 1);
    void removeAppendedNodes(int block);
    void addImageNumber(int block, int imageType, int number, int align, bool twoDigits);

    void setIsBlockVisible(int block, bool visible);
    void setIsFunctionOpen(int block, bool open);
    void showBlockOp2NormalEffect(int block);
    void setIsBlockAniHold(int block, bool hold);
    void setIsBlockSelected(int block, bool selected, bool loop);
    void setBlockSelectedStatus(int block, int status, bool flag);
    int getBlockStatus(int block) const;
    void playEffectInBlock(int block);

    void setTouchArea(int count, ...);
    void setHighPriorityTouchArea(int count, ...);
    void setTouchAreas(const std::vector<int>& blocks);  // appends, like setTouchArea
    void setSequntialTouchArea(int first, int count);
    void removeTouchArea(int block);
    void saveAndClearTouchAreas();
    void restoreTouchAreas();
    int getTouchedBlock(const eng::Vec2& point) const;
    void resetTouchLogic();

    // Back key: pages that take part register in onOpShowReady and
    // unregister when they leave. Registered with its page tag, a page is
    // offered the key only while that tag is current, so the key reaches the
    // current page however the pages registered; without a tag it is offered
    // the key whenever it is the most recent listener.
    void registerBackKey();
    void registerBackKey(int pageTag);
    void unregisterBackKey();
    // The page-tag protocol in one call each: becoming the current page
    // (previous <- current, current <- tag, back key registered), and leaving
    // it for the page returned to (previous <- current, current <- tag, back
    // key unregistered).
    void takePageTag(int tag);
    void releasePageTag(int returnTag);
    // Whether the back key is this page's to handle: current equals tag.
    static bool isCurrentPageTag(int tag);

    int getUIId() const { return uiId; }
    bool isOpShown() const { return opShown; }
    bool isPageOpeningDone() const { return pageOpeningDone; }
    bool isTouchEnabled() const { return touchEnabled; }
    bool isModal() const { return modal; }
    const std::vector<int>& getTouchAreas() const { return touchAreas; }
    const std::vector<int>& getPressedLookBlocks() const { return pressedLookBlocks; }
    void setReadyCallback(std::function<void()> cb) { readyCallback = std::move(cb); }
    void setTouchOnReady(bool v) { touchOnReady = v; }
    void setTouchPriority(int p) { touchPriority = p; }
    void setLocalTouch(bool v) { localTouch = v; }
    void setCloseCallback(CloseCallback cb, void* context) {
        closeCallback = cb;
        closeContext = context;
    }

    ~UIPage() override;

protected:
    UIPage(int uiId, bool noBackground);
    // The point used to test blocks: localTouch pages measure in their own
    // space, shifted back to screen coordinates.
    eng::Vec2 touchPoint(const eng::Vec2& location) const;
    void replaceBase(int block, eng::Node* base);
    void finishReadyOnce();

    int uiId;
    int opFrame = 0;
    std::vector<int> pendingOpBlocks;
    bool opShown = false;
    CloseCallback closeCallback = nullptr;
    void* closeContext = nullptr;
    std::map<int, int> blockStatus;
    std::vector<int> pressedLookBlocks;
    std::map<int, eng::Vec2> pressedBlocks;
    bool touchOnReady = true;
    int touchPriority = 0;
    bool localTouch = false;
    bool hasPageOpening = false;
    bool pageOpeningDone = false;
    float openingTime = 0.f;
    bool touchEnabled = false;
    std::vector<int> touchAreas;
    std::vector<int> savedTouchAreas;
    bool modal = false;
    std::function<void()> readyCallback;

private:
    bool backKeyRegistered_ = false;
    bool readyDone_ = false;
};

}  // namespace KITE_GAME_LIB
