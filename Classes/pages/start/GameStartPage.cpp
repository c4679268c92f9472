#include "pages/start/GameStartPage.h"

#include <cstring>
#include <string>
#include <vector>

#include "board/CDataCenter.h"
#include "bridge/SmsHelper.h"
#include "data/CFileManager.h"
#include "effects/CacheHelper.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/TextureCache.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/sprite/Sprite.h"
#include "engine/text/Label.h"
#include "models/ScenesHelper.h"
#include "models/armature/ArmatureLinker.h"
#include "models/particle/ParticleLinker.h"
#include "pages/PageHelpers.h"
#include "pages/level/MainPage.h"
#include "pages/map/GameMainPage.h"
#include "pages/map/MapSeams.h"
#include "player/CProtectNum.h"
#include "player/CUserDataCenter.h"
#include "promo/Promotion.h"
#include "promo/PromotionButton.h"
#include "sound/CMusic.h"
#include "ui/CSceneManager.h"

namespace KITE_GAME_LIB {

namespace {
bool g_preloaded = false;
constexpr const char* kFont = "font/walibi-holland.ttf";
}  // namespace

namespace {

const char* const kBackground = "img/title_bg.png";
const char* const kLogo = "img/title_logo.png";
const char* const kPlayButton = "img/title_play.png";
// The skeletal effect of the meadow's friends either side of the play button.
const char* const kFriendsEffect = "backgroud";
// What preloadPictures started and the page has not yet taken.
std::vector<std::string> g_titlePreloads;

}  // namespace

GameStartPage* GameStartPage::create() { return autoreleased(new GameStartPage()); }

void GameStartPage::preloadPictures() {
    g_titlePreloads = eng::TextureCache::getInstance()->preload({kBackground, kLogo, kPlayButton});
    for (const std::string& key : preloadSpineEffect(kFriendsEffect)) g_titlePreloads.push_back(key);
}
bool GameStartPage::isPreloaded() { return g_preloaded; }

// The first argument is the number of blocks that follow. Block 3, which holds the waiting text,
// is left out.
GameStartPage::GameStartPage() : UIPage(kForm, false) { setTouchArea(8, 1, 2, 4, 5, 6, 7, 8, 9); }

void GameStartPage::onOpShowReady() {
    UIPage::onOpShowReady();
    CSceneManager* scenes = CSceneManager::sharedSceneManager();
    scenes->m_eCurSceneTag = SCENE_START;  // the previous tag stays as it was
    scenes->m_iReturnTag = 0;
    CMusic::getTarget()->PlayMusic("music/menu_music.mp3", true);
    SmsHelper::showAds(1);
    // Blocks 2 and 4 have no function on this page; the rating button (5)
    // is the one the player is offered besides play.
    setIsFunctionOpen(2, false);
    setIsFunctionOpen(4, false);
    decorate();
    // The promotion picture: the cached one, or the new version's download.
    Promotion::refresh([this](bool afterDownload) { showPromotion(afterDownload); });
    registerBackKey(SCENE_START);
}

void GameStartPage::showPromotion(bool afterDownload) {
    // The old button goes first, so the call after a download replaces the cached picture and does
    // not stack a second button on it. If no button can be made, the place stays empty.
    removeChildByTag(PromotionButton::kTag);
    // The page's origin is the screen's centre. Centred between the title
    // and the play button (220 points lower it would cover play), at most
    // 200 points a side.
    if (PromotionButton* button =
            PromotionButton::create(this, Promotion::picturePath(), eng::Vec2(0, 0), 200.f, 0.9f,
                                    afterDownload ? 1.0f : 1.2f, [] { SmsHelper::openUrl(Promotion::url); }))
        addChild(button, 40);
}

void GameStartPage::decorate() {
    if (m_bDecorated) return;
    m_bDecorated = true;
    if (eng::Sprite* back = eng::Sprite::create(kBackground)) {
        back->setPosition(0, 0);  // the page's origin is the screen's centre
        addChild(back, -10);
    }
    if (eng::Sprite* logo = eng::Sprite::create(kLogo)) {
        appendNode(6, logo, 4, 2);
        logo->runAction(eng::RepeatForever::create(
            eng::Sequence::create(eng::EaseSineOut::create(eng::ScaleTo::create(1.2f, 1.04f)),
                                  eng::EaseSineIn::create(eng::ScaleTo::create(1.2f, 1.0f)), nullptr)));
    }
    // The meadow's friends either side of the play button.
    static const struct {
        int block;
        const char* anim;
    } kFriends[] = {{7, "02mogu07"}, {8, "03mogu08"}, {9, "01xianrenzhang09"}, {10, "02xianrenzhang10"}};
    for (const auto& f : kFriends)
        if (eng::SkeletonAnimation* a = createSpineEffect(kFriendsEffect, f.anim, true)) appendNode(f.block, a, 4, 2);
    if (eng::ParticleSystem* sparkle = createParticleEffect("lizi/guang.plist")) {
        appendNode(6, sparkle, 4, 3);
        sparkle->setPosition(230, 90);  // a glint on the logo's corner
    }
    if (eng::Sprite* button = eng::Sprite::create(kPlayButton)) appendNode(1, button, 4, 3);
    if (eng::Label* play = eng::Label::createWithTTF("PLAY", kFont, 54)) {
        play->setTextColor(eng::Color4B(255, 255, 255, 255));
        appendNode(1, play, 4, 2);
        play->setPosition(0, 4);
    }
    if (eng::Label* rate = eng::Label::createWithTTF("Rate us", kFont, 26)) {
        appendNode(5, rate, 4, 2);
        rate->setPosition(0, -50);
    }
    if (eng::Label* wait = eng::Label::createWithTTF("Loading...", kFont, 36)) {
        wait->setTextColor(eng::Color4B(255, 255, 255, 255));
        appendNode(3, wait, 4, 2);
    }
    if (eng::Node* button = getNodeIn(1))
        button->runAction(eng::RepeatForever::create(
            eng::Sequence::create(eng::ScaleTo::create(0.6f, 1.06f), eng::ScaleTo::create(0.6f, 1.0f), nullptr)));
}

void GameStartPage::onReleaseEventHappen(eng::Vec2, int block) {
    CMusic::getTarget()->PlayEffect("music/click.mp3", true);
    // The flag lets one press through only; a second would set the loading timer again.
    if (block == 1 && !m_bPlayPressed) {
        m_bPlayPressed = true;
        SmsHelper::showAds(2);
        setIsBlockVisible(3, true);
        for (int b : {6, 7, 8, 9, 10}) setIsBlockVisible(b, false);
        // The rating button closes as well, so that no rating page opens over a title that is
        // about to be replaced.
        for (int b : {2, 4, 5}) setIsFunctionOpen(b, false);
        removeTouchArea(1);
        // The preload runs in a single call that holds up drawing until it ends. The timer gives
        // the waiting text a chance to appear on screen first.
        scheduleOnce([this](float) { loading(); }, kLoadingDelay, "title.loading");
    } else if (block == 5) {
        if (UIPage* rating = createRatingPage()) popup(rating, 0);
    }
}

// Preloads once per process, then hands over to the next page. The steps of the three loaders run
// in full, one loader after another, before any page is created.
void GameStartPage::loading() {
    if (!g_preloaded) {
        g_preloaded = true;
        ScenesHelper* scenes = ScenesHelper::getInstance();
        for (int i = 0; i < scenes->getStepCount(); ++i) scenes->stepNext(i);
        ParticleLinker* particles = ParticleLinker::getInstance();
        for (int i = 0; i < particles->getStepCount(); ++i) particles->stepNext(i);
        ArmatureLinker* armatures = ArmatureLinker::getInstance();
        for (int i = 0; i < armatures->getStepCount(); ++i) armatures->stepNext(i);
    }
    // replaceBy can drop the last reference to this page while its own method is still running;
    // the extra one keeps it alive until the release at the end.
    retain();  // replaced below
    CDataCenter* dc = CDataCenter::sharedDataCenter();
    if (dc->firstRun) {
        // The very first play goes straight into level 1; once is enough,
        // a later play in the same session goes to the map.
        dc->firstRun = false;
        std::memset(CFileManager::sharedFileManager()->m_beforeTools, 0,
                    sizeof CFileManager::sharedFileManager()->m_beforeTools);
        CProtectNum* counters = CProtectNum::sharedProtectNum();
        counters->SaveNum(NUM_LEVEL, counters->GetNum(NUM_LEVEL) + 1);
        CUserDataCenter* ud = CUserDataCenter::sharedUserDataCenter();
        // Puts the map's level at the highest level reached before the level page is created.
        ud->saveData(UD_MAP_LEVEL, ud->getIntData(UD_MAX_LEVEL));
        const int lives = ud->getIntData(UD_LIFE);
        // Starting the level costs one life, 5 becoming 4. At 0 nothing is taken and the level
        // opens all the same, so the stored value does not go negative here.
        if (lives > 0) ud->saveData(UD_LIFE, lives - 1);
        unregisterBackKey();
        replaceBy(MainPage::create(), 0);
    } else {
        // The back key is given up before the next page is created, so this page's entry is gone
        // by the time its successor sets up.
        unregisterBackKey();
        replaceBy(GameMainPage::create(), 0);
    }
    release();
}

void GameStartPage::keyBackClicked() {
    // Ignored when another page holds the tag, so that back pressed there does not end the game.
    if (!isCurrentPageTag(SCENE_START)) return;
    exitGame();
}

void GameStartPage::onExit() {
    UIPage::onExit();
    // Closed before it was drawn (a level opened straight away): its
    // pictures decoded ahead are not held for nothing.
    if (!m_bDecorated) eng::TextureCache::getInstance()->dropPreloaded(g_titlePreloads);
    g_titlePreloads.clear();
    Promotion::cancelShow();  // a download that ends later shows nothing here
    unregisterBackKey();
}

}  // namespace KITE_GAME_LIB
