/*
 * Offers one booster type at two gem prices or for a video, and puts what was gained straight into
 * the player's stock. The price of one, read from the goods table on entry, decides which two of
 * the six price buttons are open. A purchase runs through buy(), while a finished video comes back
 * through a static callback that finds the page by a static pointer, so that pointer must be
 * cleared as soon as the page leaves the scene. Both ways then refresh the level's stock display
 * and close the page.
 */
#include "pages/rewards/BuyItemPage.h"

#include <cstdio>

#include "engine/base/Log.h"
#include "engine/text/Label.h"
#include "models/GameData.h"
#include "pages/PageHelpers.h"
#include "pages/level/MainPage.h"
#include "pages/rewards/GameShopPage.h"
#include "pages/rewards/RewardWidgets.h"
#include "player/CUserDataCenter.h"
#include "ui/CSceneManager.h"
#include "ui/UILayer.h"

namespace KITE_GAME_LIB {

// Not an owner: it is set by the constructor and cleared on exit or destruction, so the video
// callback cannot reach a dead page.
BuyItemPage* BuyItemPage::s_pPage = nullptr;
int BuyItemPage::s_nBooster = 0;

namespace {

constexpr int kBoosters = 5;

// Without a current root layer or a level page there is no stock display to bring up to date, and
// the call does nothing.
void refreshLevelStock() {
    UILayer* root = UILayer::getCurrent();
    if (root && root->m_pMainPage) root->m_pMainPage->updateToolsNum();
}

}  // namespace

BuyItemPage* BuyItemPage::create(int booster) {
    s_nBooster = booster;
    return autoreleased(new BuyItemPage(booster));
}

BuyItemPage::BuyItemPage(int booster) : UIPage(kForm, false), m_nBooster(booster) {
    // A number outside 0..4 becomes -1, which the other methods read as no offer: the page still
    // opens and closes, but shows no price buttons and grants nothing.
    if (m_nBooster < 0 || m_nBooster >= kBoosters) {
        eng::logLevel(eng::LogLevel::Warn, "booster offer: no booster %d; nothing is offered", booster);
        m_nBooster = -1;
    }
    s_pPage = this;
}

BuyItemPage::~BuyItemPage() {
    // Compared first, because a newer offer may have taken the pointer already and must keep it.
    if (s_pPage == this) s_pPage = nullptr;
}

// Goods numbers start at 2, so booster 0 is goods 2 and booster 4 is goods 6; for other numbers
// the result is null and the caller adds no picture.
const char* BuyItemPage::getDaojuIcon(int goods) {
    static const char* pictures[kBoosters] = {"img/chuizi.png", "img/qicaixuan.png", "img/random_color_item.png",
                                              "img/jiaohuan.png", "img/5moves.png"};
    return goods >= 2 && goods < 2 + kBoosters ? pictures[goods - 2] : nullptr;
}

const char* BuyItemPage::getDaojuDesc(int goods) {
    static const char* texts[kBoosters] = {"Remove \nelements in \nspecified grid",
                                           "Random the \norder of all \nthe elements",
                                           "Form cross \nremove in \nspecified grid",
                                           "Move one \nelement without \nreducing moves", "Gives you 5 \nmore moves"};
    return goods >= 2 && goods < 2 + kBoosters ? texts[goods - 2] : "";
}

// Each supported price has its own pair of buttons, three blocks apart: 7 gives blocks 7 and 10. A
// price outside 5, 7 and 9 leaves both at -1, so a new price in the table needs a new pair here.
void BuyItemPage::priceBlocks(int priceOfOne, int& one, int& three) {
    one = three = -1;
    if (priceOfOne == 5) one = 6, three = 9;
    else if (priceOfOne == 7) one = 7, three = 10;
    else if (priceOfOne == 9) one = 8, three = 11;
}

void BuyItemPage::onEnter() {
    UIPage::onEnter();
    takePageTag(SCENE_BUY_ITEM);
    setTouchArea(2, 2, 12);
    addRewardPanel(this, "");
    if (m_nBooster >= 0) {
        const int goods = m_nBooster + 2;
        m_nPriceOne = GameData::getInstance()->getGoodsValue(goods, 1);
        m_nPriceThree = GameData::getInstance()->getGoodsValue(goods, 7);
        int one = -1, three = -1;
        priceBlocks(m_nPriceOne, one, three);
        if (one < 0)
            eng::logLevel(eng::LogLevel::Warn, "booster offer: booster %d costs %d, no price buttons for it",
                          m_nBooster, m_nPriceOne);
        char text[32];
        const int prices[2] = {m_nPriceOne, m_nPriceThree};
        const int blocks[2] = {one, three};
        // Must come after both prices are read, since the open pair is derived from m_nPriceOne,
        // which is 0 until then.
        applyPriceButtons();
        for (int k = 0; k < 2; ++k) {
            if (blocks[k] < 0) continue;
            std::snprintf(text, sizeof text, "%d", prices[k]);
            if (eng::Label* l = rewardLabel(text, 36)) {
                l->setPosition(22, 0);
                appendNode(blocks[k], l, 4);
            }
            eng::Node* gem = rewardSprite("img/zuan.png");
            gem->setScale(0.6f);
            gem->setPosition(-30, 0);
            appendNode(blocks[k], gem, 4);
        }
        if (const char* picture = getDaojuIcon(goods)) appendNode(4, rewardSprite(picture), 4);
        if (eng::Label* l = rewardLabel(getDaojuDesc(goods), 34, kPanelText)) appendNode(5, l, 4);
    }
    char text[32];
    std::snprintf(text, sizeof text, "%d", CUserDataCenter::sharedUserDataCenter()->getIntData(UD_DIAMOND));
    if (eng::Label* l = rewardLabel(text, 40)) {
        l->setPosition(20, 0);
        appendNode(3, l, 4);
    }
    eng::Node* gem = rewardSprite("img/zuan.png");
    gem->setScale(0.7f);
    gem->setPosition(-40, 0);
    appendNode(3, gem, 4);
    if (eng::Label* l = rewardLabel("BUY 1", 26, kPanelText)) appendNode(14, l, 4);
    if (eng::Label* l = rewardLabel("BUY 3", 26, kPanelText)) {
        l->setPosition(280, 0);
        appendNode(14, l, 4);
    }
    if (eng::Label* l = rewardLabel("FREE", 26, kPanelText)) appendNode(15, l, 4);
    if (eng::Label* l = rewardLabel("GET", 34)) appendNode(13, l, 4);
}

// Only the pair of the booster's price is there, and a pressed button stays
// off for the rest of this showing.
void BuyItemPage::applyPriceButtons() {
    int one = -1, three = -1;
    if (m_nBooster >= 0) priceBlocks(m_nPriceOne, one, three);
    // Blocks 6 to 11 are exactly the price buttons. At a price of 9 only 8 and 11 open, and with
    // no pair both values are -1, which matches no block.
    for (int b = 6; b <= 11; ++b) setIsFunctionOpen(b, (b == one || b == three) && !m_bUsed[b]);
}

void BuyItemPage::onOpShowReady() {
    UIPage::onOpShowReady();
    // Repeated here because the openings show the form's blocks again, including the pairs that do
    // not belong to this price.
    applyPriceButtons();
}

void BuyItemPage::onExit() {
    if (s_pPage == this) s_pPage = nullptr;  // a video ending later pays nothing
    releaseTagIfCurrent(SCENE_BUY_ITEM, SCENE_GAME);
    UIPage::onExit();
}

void BuyItemPage::buy(int block, int count, int price) {
    // The block is marked as used before anything is paid, so a second press while the page is
    // closing cannot charge twice. The range test also keeps the index inside m_bUsed.
    if (block < 6 || block > 11 || m_bUsed[block]) return;
    m_bUsed[block] = true;
    setIsFunctionOpen(block, false);
    CUserDataCenter* ud = CUserDataCenter::sharedUserDataCenter();
    if (m_nBooster < 0) return;
    // A price below 1 means there is no valid price, so it is never treated as free; it leads to
    // the shop just as a short balance does. With 8 gems and a price of 9 nothing is changed.
    if (price < 1 || ud->getIntData(UD_DIAMOND) < price) {
        replaceBy(GameShopPage::create(), 0);
        return;
    }
    ud->changeData(UD_TOOL_BASE + m_nBooster, count, true);
    ud->changeData(UD_DIAMOND, -price, true);
    refreshLevelStock();
    closePage(this);
}

void BuyItemPage::onWatchVideoCallBack() {
    BuyItemPage* page = s_pPage;
    // A closed offer or one without a valid booster pays nothing. The booster goes to the page
    // that is open when the video ends.
    if (!page || page->m_nBooster < 0) return;
    CUserDataCenter::sharedUserDataCenter()->changeData(UD_TOOL_BASE + page->m_nBooster, 1, true);
    refreshLevelStock();
    closePage(page);
}

void BuyItemPage::onReleaseEventHappen(eng::Vec2, int block) {
    if (block >= 6 && block <= 8) buy(block, 1, m_nPriceOne);
    else if (block >= 9 && block <= 11) buy(block, 3, m_nPriceThree);
    else if (block == 12) requestRewardVideo(5);
    else if (block == 2) closePage(this);
}

void BuyItemPage::keyBackClicked() {
    // While another page holds the tag, the back key belongs to that page.
    if (!isCurrentPageTag(SCENE_BUY_ITEM)) return;
    unregisterBackKey();
    closePage(this);
}

}  // namespace KITE_GAME_LIB
