/*
 * Runs the dialog that stands between the map and a level: it shows the level's data, sells
 * boosters for the attempt and takes the life. onOpShowReady resets the choice, builds the blocks,
 * opens what the level has unlocked and then loads the level's stars and targets. Chosen boosters
 * are flags in the shared file manager, while GoldNum counts the gems they cost so that refund can
 * return them. A tutorial layer, when present, narrows the taps to its item first and the play
 * button after it.
 */
#include "pages/level/GameMainLevelPage.h"

#include <cstdio>
#include <string>

#include "data/CFileManager.h"
#include "engine/sprite/Sprite.h"
#include "pages/PageHelpers.h"
#include "pages/dialogs/DialogLook.h"
#include "pages/level/TargetPanel.h"
#include "pages/map/GameMainPage.h"
#include "pages/results/RelifePage.h"
#include "pages/rewards/GameShopPage.h"
#include "play/PlayFx.h"
#include "play/PlayRules.h"
#include "play/PlayServices.h"
#include "tutorial/CTeachLayer.h"
#include "ui/CSceneManager.h"

namespace KITE_GAME_LIB {

namespace {
constexpr int kStart = 2, kTargets = 3, kTargetsCaption = 4, kTitle = 5, kItemsCaption = 6, kClose = 7;
constexpr int kStarBlocks[3] = {9, 8, 10};  // first, second, third star
constexpr int kItemTouch[3] = {17, 18, 19};
constexpr int kItemPrice[3] = {24, 25, 26};
constexpr int kItemLock[3] = {16, 14, 15};
constexpr int kItemCaption[3] = {21, 22, 23};
// Used by both priceMark and priceTag, which hang on different blocks, so a lookup in one block
// does not find the other's node.
constexpr int kPriceTag = 45;
// First of three tags, 47 to 49, one for each star slot on the panel.
constexpr int kSlotTag = 47;
constexpr int kSceneMap = SCENE_MAP;

// The "chosen" mark under an item: a tick, the price and a gem.
void priceMark(UIPage* page, int block, int price) {
    eng::Node* holder = page->getNodeIn(block);
    if (!holder) return;
    eng::Node* mark = eng::Node::create();
    eng::Sprite* back = PlayFx::sprite("img/button_green.png");
    back->setScale(140.f / 240.f, 36.f / 90.f);
    mark->addChild(back, 0);
    eng::Sprite* tick = PlayFx::sprite("img/duihao.png");
    tick->setScale(0.55f);
    tick->setPosition(-46, 0);
    mark->addChild(tick, 1);
    mark->addChild(DialogLook::fittedLabel(std::to_string(price), 64, 46, 30), 1, 1);
    eng::Sprite* gem = PlayFx::sprite("img/zuan.png");
    gem->setScale(0.4f);
    gem->setPosition(44, 0);
    mark->addChild(gem, 1);
    // Any earlier mark goes first, so calling this again for a block leaves a single mark.
    if (eng::Node* old = holder->getChildByTag(kPriceTag)) old->removeFromParent();
    holder->addChild(mark, 2, kPriceTag);
}

// The price tag in the corner of an unlocked item's picture.
void priceTag(UIPage* page, int block, int price) {
    eng::Node* holder = page->getNodeIn(block);
    if (!holder) return;
    eng::Node* tag = eng::Node::create();
    eng::Sprite* gem = PlayFx::sprite("img/zuan.png");
    gem->setScale(0.45f);
    gem->setPosition(-14, 0);
    tag->addChild(gem, 0);
    eng::Node* l = DialogLook::fittedLabel(std::to_string(price), 40, 30, 30);
    l->setPosition(14, 0);
    tag->addChild(l, 1);
    tag->setPosition(34, -44);
    holder->addChild(tag, 3, kPriceTag);
}
}  // namespace

int GameMainLevelPage::GoldNum = 0;
int GameMainLevelPage::kickOnce = 0;
// The arrays are indexed at run time, which before C++17 needs these definitions outside the class
// to give them storage.
constexpr int GameMainLevelPage::kPrice[3];
constexpr int GameMainLevelPage::kUnlockLevel[3];

GameMainLevelPage::GameMainLevelPage(GameMainPage* map, int level)
    : UIPage(kForm, false), m_pMapPage(map), m_nLevel(level) {
    setTouchArea(1, kClose);
}

GameMainLevelPage* GameMainLevelPage::create(GameMainPage* map, int level) {
    return autoreleased(new GameMainLevelPage(map, level));
}

// The range test stands before the index, so an item outside 1 to 3 is simply not selected.
bool GameMainLevelPage::isItemSelected(int item) const {
    return item >= 1 && item <= 3 && CFileManager::sharedFileManager()->m_beforeTools[item - 1] != 0;
}

// At level 26 items 1 and 2 pass their levels 8 and 25, while item 3 stops at 29.
bool GameMainLevelPage::isItemUnlocked(int item) const {
    // Nested: an item is only reached once the ones before it are open.
    for (int i = 1; i <= item; ++i)
        if (m_nLevel < kUnlockLevel[i - 1]) return false;
    return item >= 1 && item <= 3;
}

void GameMainLevelPage::onOpShowReady() {
    // 1.
    UIPage::onOpShowReady();
    // The count is static and outlives a dialog. Gems left spent by the back key must not be paid
    // back by this dialog's refund.
    GoldNum = 0;
    CSceneManager::sharedSceneManager()->enterPage(SCENE_LEVEL_START);
    setIsFunctionOpen(kStart, true);
    DialogLook::panel(this);
    DialogLook::closeButton(this, kClose);
    DialogLook::button(this, kStart, DialogLook::Button::Green, "Play");
    DialogLook::caption(this, kItemsCaption, "Boosters for this level", 32, eng::Color3B(120, 40, 80));
    // 2.
    CFileManager* files = CFileManager::sharedFileManager();
    // The flags outlive the dialog too. One left at 1 would make the first tap a deselection,
    // paying out gems and pushing GoldNum below zero.
    for (unsigned char& flag : files->m_beforeTools) flag = 0;
    static const char* kItemPictures[3] = {"img/item1.png", "img/item2.png", "img/item3.png"};
    for (int i = 0; i < 3; ++i) {
        priceMark(this, kItemPrice[i], kPrice[i]);
        char text[32];
        std::snprintf(text, sizeof text, "level %d", kUnlockLevel[i]);
        DialogLook::caption(this, kItemCaption[i], text, 32, eng::Color3B(120, 40, 80));
        DialogLook::picture(this, kItemLock[i], "img/item_lock.png", 1.f);
        DialogLook::picture(this, kItemTouch[i], kItemPictures[i], 1.f);
        priceTag(this, kItemTouch[i], kPrice[i]);
        // Marks stay hidden until toggleItem selects the item; the pictures stay hidden unless the
        // loop below unlocks them.
        setIsBlockVisible(kItemPrice[i], false);
        setIsBlockVisible(kItemTouch[i], false);
    }
    // 3.
    for (int i = 0; i < 3; ++i) {
        // Unlocking is nested, so the first locked item ends the search.
        if (!isItemUnlocked(i + 1)) break;
        setIsBlockVisible(kItemLock[i], false);
        setIsFunctionOpen(kItemTouch[i], true);
        setIsBlockVisible(kItemCaption[i], false);
    }
    // 5. (4 needs the tutorial layer: without it the buttons stay free.)
    createTeachLayer();
    // Has to come after the play button was opened above. It is opened again once the tutorial's
    // item has been tapped.
    if (m_pTeachLayer) {
        removeTouchArea(kClose);
        removeTouchArea(kStart);
    }
    initTargetInfo();
    registerBackKey(SCENE_LEVEL_START);
}

void GameMainLevelPage::createTeachLayer() {
    // The item tutorials of levels 8, 25 and 29: step 1 (CTeachLayer::
    // createTeach(level, 1)) on block 27; null for every other level.
    m_pTeachLayer = CTeachLayer::createForLevelDialog(m_nLevel);
    if (!m_pTeachLayer) return;
    // Without block 27 the page itself takes the layer, so it still has a parent.
    if (eng::Node* host = getNodeIn(27)) host->addChild(m_pTeachLayer, 6);
    else addChild(m_pTeachLayer, 6);
}

void GameMainLevelPage::initTargetInfo() {
    PlayServices::saveNum(NUM_LEVEL, m_nLevel);
    CFileManager* files = CFileManager::sharedFileManager();
    // Must run before the thresholds are read below and before createAim reads the level mode,
    // since both come from the file manager.
    files->getLevelData(m_nLevel);
    char text[32];
    std::snprintf(text, sizeof text, "level %d", m_nLevel);
    DialogLook::caption(this, kTitle, text, 60, eng::Color3B(150, 30, 70));
    const int best = PlayServices::user(UD_BEST_SCORE_BASE + m_nLevel);
    m_nStars = PlayRules::starsFor(best, files->m_starScore);
    eng::Node* panel = getNodeIn(1);
    for (int k = 0; k < 3; ++k) {
        // An empty slot under every star, so the stars still to earn show as such.
        if (panel && !panel->getChildByTag(kSlotTag + k))
            if (eng::Node* star = getNodeIn(kStarBlocks[k])) {
                // The slot hangs on the panel rather than in the star's block, because that block
                // is hidden while the star is not earned.
                eng::Sprite* slot = PlayFx::sprite("img/star" + std::to_string(k + 1) + ".png");
                slot->setColor(eng::Color3B(90, 70, 80));
                slot->setOpacity(110);
                slot->setScale(star->getScaleX() * 90.f / 64.f);
                // The star's position is in its parent's space, so it goes through world space to
                // land at the same spot in the panel's.
                slot->setPosition(
                    panel->convertToNodeSpace(star->getParent()->convertToWorldSpace(star->getPosition())));
                panel->addChild(slot, 0, kSlotTag + k);
            }
        DialogLook::picture(this, kStarBlocks[k], "img/star" + std::to_string(k + 1) + ".png", 1.f);
        // With two stars earned, blocks 9 and 8 show and block 10 hides, leaving its grey slot
        // visible.
        setIsBlockVisible(kStarBlocks[k], k < m_nStars);
    }
    createAim();
}

void GameMainLevelPage::createAim() {
    const int kind = CFileManager::sharedFileManager()->m_nLevelMode;
    TargetPanel::fillCounts(getNodeIn(kTargets), kind);
    DialogLook::caption(this, kTargetsCaption, TargetPanel::describe(kind), 34, eng::Color3B(120, 40, 80));
}

void GameMainLevelPage::refund() {
    if (GoldNum > 0) PlayServices::changeUser(UD_DIAMOND, GoldNum);
    // Zeroing the count makes a second refund pay nothing.
    GoldNum = 0;
}

void GameMainLevelPage::toggleItem(int item) {
    CFileManager* files = CFileManager::sharedFileManager();
    const int i = item - 1;
    const int price = kPrice[i];
    const bool select = files->m_beforeTools[i] == 0;
    // Only selecting needs the balance. With 10 gems, item 1 takes 5, and item 2 at 7 then opens
    // the shop with no flag or gem changed.
    if (select && PlayServices::user(UD_DIAMOND) < price) {
        popup(GameShopPage::create(), 10);
        return;
    }
    files->m_beforeTools[i] = select ? 1 : 0;
    // GoldNum and the balance move by the same amount in opposite directions, so their sum stays
    // the same through a toggle.
    GoldNum += select ? price : -price;
    PlayServices::changeUser(UD_DIAMOND, select ? -price : price);
    setIsBlockVisible(kItemPrice[i], select);
}

void GameMainLevelPage::start() {
    if (PlayServices::user(UD_LIFE) <= 0) {
        // No attempt takes place, so the gems on hold go back before the refill page replaces this
        // one.
        refund();
        replaceBy(RelifePage::create(), 0);
        return;
    }
    // Copied to a local because closePage may let this page go; nothing after it touches a member.
    GameMainPage* map = m_pMapPage;
    closePage(this);
    PlayServices::saveUser(UD_MAP_LEVEL, PlayServices::user(UD_MAX_LEVEL));
    PlayServices::changeUser(UD_LIFE, -1);
    if (map) map->playCurtain();
}

void GameMainLevelPage::onReleaseEventHappen(eng::Vec2, int block) {
    for (int i = 0; i < 3; ++i) {
        if (block != kItemTouch[i]) continue;
        if (m_pTeachLayer) {
            // Only the item the tutorial points at.
            if (kickOnce != 0 || !m_pTeachLayer->dialogAllows(block)) return;
            kickOnce = 1;
            // The tutorial's item is set directly, without toggleItem: no gems are taken and
            // GoldNum stays as it was, so there is nothing to refund for it.
            CFileManager::sharedFileManager()->m_beforeTools[i] = 1;
            removeTouchArea(block);
            // Clearing comes before opening the play button, which is then the one way on.
            saveAndClearTouchAreas();
            setIsFunctionOpen(kStart, true);
            m_pTeachLayer->next();
        } else {
            toggleItem(i + 1);
        }
        return;
    }
    if (block == kStart) {
        // The layer has to advance before start, which closes this page.
        if (m_pTeachLayer) m_pTeachLayer->next();
        start();
    } else if (block == kClose) {
        refund();
        closePage(this);
    }
}

void GameMainLevelPage::keyBackClicked() {
    CSceneManager* scenes = CSceneManager::sharedSceneManager();
    if (!scenes->isCurrent(SCENE_LEVEL_START)) return;
    unregisterBackKey();
    // The gems on hold stay spent: only the close button gives them back.
    if (scenes->m_ePreSceneTag == kSceneMap) closePage(this);
}

void GameMainLevelPage::onExit() {
    CSceneManager* scenes = CSceneManager::sharedSceneManager();
    if (scenes->m_ePreSceneTag == kSceneMap) scenes->leavePage(kSceneMap);
    // The guard is static, so without this the next tutorial dialog would refuse its item tap.
    kickOnce = 0;
    UIPage::onExit();
}

}  // namespace KITE_GAME_LIB
