/*
 * Builds and runs the scrolling level map: it stacks the tile maps, places level buttons and
 * effects from their objects, and keeps the header, tips, gift chest and prize wheel current.
 * onOpShowReady builds everything on the first show, after which scheduled callbacks refresh the
 * changing parts from the user data. Dialogs go through popup, which blocks scrolling until
 * onPopUpClose lifts the block, and a release on the map is converted by the scroll offset into a
 * level rectangle. Level rectangles, level items and level numbers share one order, so index k
 * stands for level k + 1 throughout.
 */
#include "pages/map/GameMainPage.h"

#include <algorithm>
#include <cstdio>

#include "board/CDataCenter.h"
#include "bridge/SmsHelper.h"
#include "effects/CacheHelper.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/LayerColor.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/sprite/ProgressTimer.h"
#include "engine/sprite/Sprite.h"
#include "engine/text/Label.h"
#include "engine/tilemap/TMXTiledMap.h"
#include "models/SoundEffectManager.h"
#include "models/UIData.h"
#include "pages/PageHelpers.h"
#include "pages/level/GameMainLevelPage.h"
#include "pages/level/MainPage.h"
#include "pages/map/LevelItem.h"
#include "pages/map/MapSeams.h"
#include "pages/results/RelifePage.h"
#include "pages/rewards/DailyTaskPage.h"
#include "pages/rewards/GameShopPage.h"
#include "pages/rewards/ReceivePage.h"
#include "pages/rewards/RewardPage.h"
#include "pages/rewards/RewardWidgets.h"
#include "pages/rewards/StarRewardPage.h"
#include "pages/rewards/TurntablePage.h"
#include "pages/start/GameStartPage.h"
#include "player/CProtectNum.h"
#include "player/CTools.h"
#include "player/CUserDataCenter.h"
#include "promo/Promotion.h"
#include "promo/PromotionButton.h"
#include "sound/CMusic.h"
#include "ui/CSceneManager.h"
#include "ui/UILayer.h"

namespace KITE_GAME_LIB {

namespace {

// The newest map page, set by the constructor. It is not owned, and it is null while no map
// exists, so static callers have to check it.
GameMainPage* g_livePage = nullptr;

constexpr const char* kFont = "font/walibi-holland.ttf";
constexpr int kIconZ = 10;
constexpr float kIconLift = 70.f;
constexpr float kMapShift = 8.f;  // every tile map sits 8 units left
// Added to the position of each placed object within its tile map. The 8 in x cancels kMapShift,
// so an item ends up at its object's own x in the container.
constexpr float kItemOffsetX = 8.f, kItemOffsetY = 16.f;
constexpr float kTapBottom = 160.f;  // the bar of buttons at the bottom takes these
constexpr float kTapSlack = 10.f;    // a finger that moved more was a drag
// Tag of the countdown label inside block 19; it equals the block number here but is a separate
// value.
constexpr int kSpinLabelTag = 19;
constexpr const char* kHeaderKey = "map.header";
constexpr const char* kWheelKey = "map.wheel";
constexpr const char* kTipKeys[3] = {"map.tip0", "map.tip1", "map.tip2"};
constexpr float kTipInterval = 2.5f;
constexpr float kHeaderBand = 100.f;

CUserDataCenter* ud() { return CUserDataCenter::sharedUserDataCenter(); }

// Turns the number in a map object's "texiao" property into a node. Each number from 1 to 21 has
// an entry in exactly one of the two tables: 4 to 6 and 15 to 18 are skeletal, the rest are
// particles. A new number needs an entry in one table, a nullptr in the other, and a wider range
// check.
eng::Node* makeEffect(int texiao) {
    static const char* const kParticles[22] = {nullptr,
                                               "lizi/guang.plist",
                                               "lizi/water02.plist",
                                               "lizi/water01.plist",
                                               nullptr,
                                               nullptr,
                                               nullptr,
                                               "lizi/water.plist",
                                               "lizi/water.plist",
                                               "lizi/paopao01.plist",
                                               "lizi/paopao01.plist",
                                               "lizi/paopao02.plist",
                                               "lizi/water03.plist",
                                               "lizi/water.plist",
                                               "lizi/fire.plist",
                                               nullptr,
                                               nullptr,
                                               nullptr,
                                               nullptr,
                                               "lizi/water04.plist",
                                               "lizi/leaf.plist",
                                               "lizi/leaf.plist"};
    static const char* const kSkeletal[22] = {nullptr,
                                              nullptr,
                                              nullptr,
                                              nullptr,
                                              "02mogu07",
                                              "03mogu08",
                                              "01mogu06",
                                              nullptr,
                                              nullptr,
                                              nullptr,
                                              nullptr,
                                              nullptr,
                                              nullptr,
                                              nullptr,
                                              nullptr,
                                              "01xianrenzhang09",
                                              "03xianrenzhang11",
                                              "02xianrenzhang10",
                                              "yun12",
                                              nullptr,
                                              nullptr,
                                              nullptr};
    // Keeps a number from the map file inside the 22-entry tables. 0 has no entry in either table
    // and 22 would read past the end; the caller skips the null.
    if (texiao < 1 || texiao > 21) return nullptr;
    if (kParticles[texiao]) return createParticleEffect(kParticles[texiao]);
    return createSpineEffect("backgroud", kSkeletal[texiao], true);
}

// The endless jump of the player's icon.
eng::Action* iconJump() { return eng::RepeatForever::create(eng::JumpBy::create(0.5f, eng::Vec2(0, 0), 10, 1)); }

// One squash-and-stretch pulse that ends at scale 1, so a node whose normal scale is not 1 would
// be left resized. The steps add up to 0.8 s, and at speed 1.5 the pulse takes about 0.53 s, well
// inside kTipInterval.
eng::Action* attention() {
    auto* seq =
        eng::Sequence::create(eng::ScaleTo::create(0.28f, 0.81f, 1.25f), eng::ScaleTo::create(0.02f, 0.81f, 1.26f),
                              eng::ScaleTo::create(0.07f, 0.86f, 1.34f), eng::ScaleTo::create(0.23f, 1.18f, 0.9f),
                              eng::ScaleTo::create(0.2f, 1.f, 1.f), nullptr);
    return eng::Speed::create(seq, 1.5f);
}

eng::Label* headerLabel(const std::string& text, float size) {
    eng::Label* l = eng::Label::createWithTTF(text, kFont, size);
    if (l) l->setTextColor(eng::Color4B(255, 255, 255, 255));
    return l;
}

// The side buttons stay where they are while the map scrolls under them, so
// mushrooms, ponds and sparkles pass behind their texts: each text sits on a
// dark plate of its own, sized to it and kept under it.
constexpr int kPlateTag = 40;
constexpr float kPlatePadX = 7.f, kPlatePadY = 1.f;

// Replaces the plate on every call, so it has to be called again whenever the label's text, scale
// or position changes. Two labels in the same parent need different tags, or the second call
// removes the first one's plate.
void plateUnder(eng::Node* label, int tag = kPlateTag) {
    eng::Node* box = label ? label->getParent() : nullptr;
    if (!box) return;
    if (eng::Node* old = box->getChildByTag(tag)) old->removeFromParent();
    const eng::Size s = label->getContentSize();
    const float w = s.width * label->getScaleX(), h = s.height * label->getScaleY();
    // Checked after the old plate is gone, so a label that is hidden or has no width ends up
    // without a plate instead of keeping a stale one.
    if (w <= 0.f || h <= 0.f || !label->isVisible()) return;
    eng::LayerColor* plate =
        eng::LayerColor::create(eng::Color4B(20, 30, 60, 190), w + 2 * kPlatePadX, h + 2 * kPlatePadY);
    if (!plate) return;
    const eng::Vec2 at = label->getPosition();
    const eng::Vec2 anchor = label->getAnchorPoint();
    // The plate is placed by its lower left corner, so the label's anchor has to be taken out. A
    // 60 x 30 label at (0, -46) with a centred anchor gets a 74 x 32 plate at (-37, -62).
    plate->setPosition(at.x - anchor.x * w - kPlatePadX, at.y - anchor.y * h - kPlatePadY);
    box->addChild(plate, -1, tag);
}

}  // namespace

GameMainPage* GameMainPage::create() { return autoreleased(new GameMainPage()); }
GameMainPage* GameMainPage::current() { return g_livePage; }
void GameMainPage::showTipOnMap() {
    if (g_livePage) g_livePage->onShowTip();
}

// Block 16 is not among the touch areas set here; updateStarBar opens it when a gift is waiting.
GameMainPage::GameMainPage() : UIPage(kForm, false) {
    g_livePage = this;
    setTouchArea(8, 4, 5, 6, 7, 11, 12, 1, 17);
}

GameMainPage::~GameMainPage() {
    // Compared first because a new map page may already have registered itself before this one is
    // destroyed; clearing blindly would lose the new page.
    if (g_livePage == this) g_livePage = nullptr;
}

// ---------------------------------------------------------------------------
// Entering the map

void GameMainPage::onOpShowReady() {
    UIPage::onOpShowReady();
    if (m_bBuilt) return;  // a page shown again keeps what it built
    m_bBuilt = true;
    CSceneManager* scenes = CSceneManager::sharedSceneManager();
    CProtectNum* counters = CProtectNum::sharedProtectNum();
    // After level 5 the rating page comes once, in place of the next level's dialog.
    if (counters->GetNum(NUM_LEVEL) == 5 && ud()->getIntData(UD_COMMENT_SHOWN) == 0) {
        if (UIPage* rating = createRatingPage()) popup(rating, 0);
        // Has to happen before the flag is tested further down, or the next level's dialog would
        // open as well.
        scenes->m_bOpenNextLevel = 0;
        ud()->saveData(UD_COMMENT_SHOWN, 1);
    }
    scenes->enterPage(SCENE_MAP);
    SmsHelper::showAds(1);
    SoundEffectManager* sound = SoundEffectManager::getInstance();
    sound->stopBackgroundMusic();
    if (ud()->getIntData(UD_MUSIC_OFF) == 1) sound->setMusicClosed(true);
    CMusic::getTarget()->PlayMusic("music/game_map_music.mp3", true);

    onShowTip();
    initBaseInfo();
    initTileMap();

    const int level = counters->GetNum(NUM_LEVEL);
    // Both flags are requests left by another page and are cleared before the dialog opens, so
    // returning to the map later does not open it again. The dialogs come after initTileMap
    // because popup can switch off scrolling only once the scroll view exists.
    if (scenes->m_bReopenLevel) {
        scenes->m_bReopenLevel = 0;
        openLevelDialog(level);
    }
    if (scenes->m_bOpenNextLevel && level < kLastLevel) {
        scenes->m_bOpenNextLevel = 0;
        openLevelDialog(level + 1);
    }

    // The promotion picture the title page downloaded, if any.
    if (Promotion::hasPicture()) {
        const eng::Size win = eng::Director::getInstance()->getWinSize();
        // In the page's space, whose origin is the screen's centre.
        if (PromotionButton* button =
                PromotionButton::create(this, Promotion::picturePath(), eng::Vec2(win.width * 0.5f - 70, 100), 110.f,
                                        0.9f, 1.0f, [this] { OpenURL(nullptr); }))
            addChild(button, 40);
    }

    updateStarBar(false);
    // Has to exist before updateVideoCount runs, since that call writes the first countdown into
    // it and fits it to its block.
    m_pSpinLabel = headerLabel("", 25);
    if (m_pSpinLabel) appendNode(19, m_pSpinLabel, 4, kSpinLabelTag);
    updateVideoCount();
}

void GameMainPage::openLevelDialog(int level) {
    // Levels outside 1 to kLastLevel are ignored, so callers may pass a computed number such as
    // level + 1.
    if (level < 1 || level > kLastLevel) return;
    if (UIPage* dialog = GameMainLevelPage::create(this, level)) popup(dialog, 0);
}

// ---------------------------------------------------------------------------
// Header values

void GameMainPage::initBaseInfo() {
    m_pDiamondLabel = headerLabel("0", 40);
    m_pLifeLabel = headerLabel("0", 40);
    const int lives = ud()->getIntData(UD_LIFE);
    // 5 lives count as full, the same value that makes a press on block 12 do nothing but click.
    // refreshHeader overwrites this first text at the end of this method.
    m_pLifeTimeLabel = headerLabel(lives == 5 ? "Full" : "", 30);
    // The counters sit beside their pictures, on a dark band that keeps
    // them readable over every map.
    if (m_pDiamondLabel) {
        appendNode(11, m_pDiamondLabel, 4, 2);
        m_pDiamondLabel->setPosition(-100, 0);
    }
    if (m_pLifeLabel) {
        appendNode(12, m_pLifeLabel, 4, 2);
        m_pLifeLabel->setPosition(-92, 0);
    }
    if (m_pLifeTimeLabel) {
        appendNode(12, m_pLifeTimeLabel, 4, 3);
        m_pLifeTimeLabel->setPosition(116, 0);
    }
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    if (eng::LayerColor* band = eng::LayerColor::create(eng::Color4B(20, 30, 60, 150), win.width, kHeaderBand)) {
        // The layer is placed by its lower left corner: in a 720 x 1280 window it goes to (-360,
        // 540) and reaches the top edge at 640.
        band->setPosition(-win.width / 2, win.height / 2 - kHeaderBand);  // the page's origin is the screen's centre
        addChild(band, 2);
    }
    // What each side button is for.
    static const struct {
        int block;
        const char* text;
    } kCaptions[] = {{4, "Stars"}, {5, "Tasks"}, {6, "Daily"}, {7, "Settings"}, {17, "Wheel"}, {16, "Gift"}};
    for (const auto& c : kCaptions) {
        if (eng::Label* l = headerLabel(c.text, 24)) {
            appendNode(c.block, l, 4, 5);
            l->setPosition(0, c.block == 16 ? -62 : -46);
            l->setColor(eng::Color3B(255, 250, 220));
            plateUnder(l);
        }
    }
    // Called once directly so that the labels do not show their initial "0" until the first
    // scheduled call.
    refreshHeader(0);
    schedule([this](float dt) { refreshHeader(dt); }, kHeaderKey);
    registerBackKey(SCENE_MAP);
}

// Polls the user data, so code that changes diamonds or lives need not tell the map. A label is
// touched only when its text differs, which avoids laying out the same text again, and negative
// values are shown as 0.
void GameMainPage::refreshHeader(float) {
    char text[24];
    std::snprintf(text, sizeof text, "%d", std::max(0, ud()->getIntData(UD_DIAMOND)));
    if (m_pDiamondLabel && m_pDiamondLabel->getString() != text) m_pDiamondLabel->setString(text);
    std::snprintf(text, sizeof text, "%d", std::max(0, ud()->getIntData(UD_LIFE)));
    if (m_pLifeLabel && m_pLifeLabel->getString() != text) m_pLifeLabel->setString(text);
    const std::string timer = livesTimerText();
    if (m_pLifeTimeLabel && m_pLifeTimeLabel->getString() != timer) m_pLifeTimeLabel->setString(timer);
}

// ---------------------------------------------------------------------------
// Building the map

void GameMainPage::initTileMap() {
    // mapLevel is where the player's icon stands, maxLevel the highest unlocked level. They differ
    // by one right after a level is unlocked, and that difference starts the icon's walk. Both are
    // read once, so the save made during the loop does not affect the comparisons.
    const int mapLevel = ud()->getIntData(UD_MAP_LEVEL);
    const int maxLevel = ud()->getIntData(UD_MAX_LEVEL);
    m_pContainer = eng::Node::create();
    m_levelRects.clear();
    m_levelItems.clear();
    float height = 0;
    // Counts level objects across all maps, so a level's number is its place in the reading order,
    // not the value of its "level" property. Reordering objects in a map file renumbers levels,
    // and a map that fails to load lowers the number of those after it.
    int n = 0;
    for (int i = 1; i <= kTileMaps; ++i) {
        char file[48];
        std::snprintf(file, sizeof file, "Background/background%d.tmx", i);
        eng::TMXTiledMap* tiles = eng::TMXTiledMap::create(file);
        if (!tiles) {
            // Logged by the reader; the maps above close the gap.
            m_fTileHeight[i] = 0;
            continue;
        }
        tiles->setPosition(-kMapShift, height);
        if (const eng::TMXObjectGroupInfo* group = tiles->getObjectGroup("object")) {
            for (const eng::Value& value : group->objects) {
                const eng::ValueMap& object = value.asValueMap();
                const float x = eng::objectNumber(object, "x"), y = eng::objectNumber(object, "y");
                const float w = eng::objectNumber(object, "width"), h = eng::objectNumber(object, "height");
                if (object.count("level")) {
                    ++n;
                    // Touch rectangle in container space, twice the object's size and centred on
                    // its x. An object at (100, 50) sized 60 x 40 on a map starting at 1280 gives
                    // (40, 1330, 120, 80).
                    m_levelRects.emplace_back(x - w, y + height, 2 * w, 2 * h);
                    LevelItem* item = LevelItem::create(n);
                    // In the tile map's own space, unlike the rectangle above, because the item
                    // becomes a child of that map and moves with it.
                    item->setPosition(x + kItemOffsetX, y + kItemOffsetY);
                    item->setContentSize(eng::Size(w, h));
                    tiles->addChild(item, 5, n);
                    m_levelItems.push_back(item);
                    if (n == maxLevel) {
                        if (eng::ParticleSystem* ring = createParticleEffect("lizi/guangquan.plist")) {
                            ring->setPosition(-4, -4);
                            item->addChild(ring, 1);
                        }
                        if (eng::ParticleSystem* stars = createParticleEffect("lizi/smallstar.plist")) {
                            stars->setPosition(-4, -4);
                            item->addChild(stars, 1);
                        }
                    }
                    // The icon is a child of the tile map that holds its level and keeps that
                    // parent even when it walks on to the next map.
                    if (n == mapLevel) {
                        m_pPlayerIcon = eng::Sprite::create("img/player_icon.png");
                        if (m_pPlayerIcon) {
                            m_pPlayerIcon->setPosition(item->getPosition() + eng::Vec2(0, kIconLift));
                            m_pPlayerIcon->runAction(iconJump());
                            tiles->addChild(m_pPlayerIcon, kIconZ);
                        }
                    }
                    // The level before this one was read earlier in the loop, so its icon already
                    // exists here, unless no button had the number mapLevel.
                    if (n == maxLevel && n - 1 == mapLevel) {
                        // A level was just unlocked: the icon walks there.
                        ud()->saveData(UD_MAP_LEVEL, n);
                        if (m_pPlayerIcon && m_pPlayerIcon->getParent()) {
                            // Ends the endless jump, which would otherwise keep moving the icon
                            // while MoveTo does. repeatFunc starts it again 2.5 s later, after the
                            // delay, the walk and the pause.
                            m_pPlayerIcon->stopAllActions();
                            // The new level may lie on the next tile map: walk in
                            // the icon's own map's space.
                            const eng::Vec2 target = item->getPosition() + eng::Vec2(0, kIconLift) +
                                                     eng::Vec2(0, height - m_pPlayerIcon->getParent()->getPositionY());
                            m_pPlayerIcon->runAction(
                                eng::Sequence::create(eng::DelayTime::create(1.0f), eng::MoveTo::create(1.0f, target),
                                                      eng::DelayTime::create(0.5f),
                                                      eng::CallFunc::create([this] { repeatFunc(); }), nullptr));
                        }
                        // Uses the same threshold as updateStarBar, which keeps the chest closed
                        // below level 8. One gift is added per newly unlocked level.
                        if (maxLevel > 7) ud()->changeData(UD_MAP_GIFT, 1, true);
                    }
                } else if (object.count("texiao")) {
                    if (eng::Node* fx = makeEffect(object.at("texiao").asInt())) {
                        fx->setPosition(x + kItemOffsetX, y + kItemOffsetY);
                        tiles->addChild(fx, 4);
                    }
                }
            }
        } else {
            eng::logLevel(eng::LogLevel::Warn, "map: %s has no object group \"object\" (no levels on it)", file);
        }
        // Lower maps are drawn in front of higher ones, so an icon that walks up past its own
        // map's edge is not covered by the next map. The tag i is how applyCulling and
        // isTileVisible find the map.
        m_pContainer->addChild(tiles, 8 - i, i);
        m_fTileHeight[i] = tiles->getContentSize().height;
        // Cut to whole units so that the next map starts on an integer position; a height of
        // 1280.5 lets the two overlap by half a unit instead of leaving a seam.
        height += static_cast<float>(static_cast<int>(tiles->getContentSize().height));
    }
    if (n != kLastLevel)
        eng::logLevel(eng::LogLevel::Warn, "map: %d level buttons on the map (expected %d)", n, kLastLevel);

    const eng::Size view = UIData::getInstance()->getBlockSize(uiId, 1);
    m_pScrollView = eng::ScrollView::create(view, m_pContainer);
    m_pScrollView->setDirection(eng::ScrollView::Direction::Vertical);
    // Set by hand because the container is a plain node that does not grow with its children.
    m_pScrollView->setContentSize(eng::Size(720, height));
    m_pScrollView->setClippingToBounds(false);  // it covers the whole screen
    // Asked after the pages, so a dialog on top keeps its touches.
    m_pScrollView->setTouchPriority(1);
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    // Lowest allowed offset: a 720 x 1280 window over a map 5120 high gives (0, -3840). It has to
    // be set before the delegate is, since scrollViewDidScroll clamps against it.
    m_minOffset = eng::Vec2(win.width, win.height) - eng::Vec2(720, height);
    m_pScrollView->setDelegate(this);
    appendNode(1, m_pScrollView, 6, 1);

    // Start near the highest unlocked level (two above it), inside the map.
    if (!m_levelRects.empty()) {
        // The index is zero-based, so maxLevel + 1 means level maxLevel + 2: with 5 unlocked it
        // picks index 6, level 7. Near the end of the map it falls back to the last level.
        const size_t index = std::min(static_cast<size_t>(std::max(0, maxLevel + 1)), m_levelRects.size() - 1);
        const eng::Rect& r = m_levelRects[index];
        const float mid = r.origin.y + r.size.height / 2;
        // y is the map height to show at the middle of a 1280-high screen. On a map 5120 high, a
        // level at 300 gives y 640 and offset 0, one at 2000 gives -1360, and one at 5000 is held
        // at 4480, offset -3840. The outer max keeps the range valid on a map shorter than one
        // screen.
        const float top = std::max(640.f, height - 640.f);
        const float y = std::max(640.f, std::min(top, mid));
        m_pScrollView->setContentOffset(eng::Vec2(0, 640 - y));
    }
    // Needed here as well, since with no levels on the map no offset was set above.
    applyCulling();
}

// Runs when the icon's walk is over: it resumes the jump and lets the chest play its charging
// animation for the gift added with the new level.
void GameMainPage::repeatFunc() {
    if (m_pPlayerIcon) m_pPlayerIcon->runAction(iconJump());
    updateStarBar(true);
}

bool GameMainPage::isTileVisible(int index) const {
    eng::Node* tile = m_pContainer ? m_pContainer->getChildByTag(index) : nullptr;
    return tile && tile->isVisible();
}

// Hides tile maps far from the screen, together with their items, effects and the icon. It relies
// only on the current offset, so it may be called at any time after the build.
void GameMainPage::applyCulling() {
    if (!m_pContainer || !m_pScrollView) return;
    const float winH = eng::Director::getInstance()->getWinSize().height;
    const float offsetY = m_pScrollView->getContentOffset().y;
    for (int i = 1; i <= kTileMaps; ++i) {
        eng::Node* tile = m_pContainer->getChildByTag(i);
        if (!tile) continue;
        const float h = tile->getContentSize().height;
        const float bottom = offsetY + tile->getPositionY();
        // The margins are generous because children can reach over a map's edge and vanish with
        // it, as the walking icon would. With window and maps 1280 high and an offset of -3000,
        // the map starting at 1280 has its bottom at -1720 and is hidden, while the one at 2560
        // has -440 and is shown.
        tile->setVisible(bottom > -(200 + h) && bottom < winH + h);
    }
}

void GameMainPage::scrollViewDidScroll(eng::ScrollView* view) {
    const eng::Vec2 o = view->getContentOffset();
    const eng::Vec2 clamped(std::max(m_minOffset.x, std::min(0.f, o.x)), std::max(m_minOffset.y, std::min(0.f, o.y)));
    // Set only when the offset is out of range. If setting it calls this method again, the second
    // pass finds it in range and stops. In a 720-wide window x is held at 0.
    if (clamped.x != o.x || clamped.y != o.y) view->setContentOffset(clamped);
    applyCulling();
}

int GameMainPage::getIconLevel() const {
    // 0 means that the icon stands at no level: it is missing, or it is on its way between two
    // buttons.
    if (!m_pPlayerIcon || !m_pPlayerIcon->getParent()) return 0;
    // The level whose button the icon stands above (it jumps: x decides,
    // and the height within a jump).
    const eng::Vec2 icon = m_pPlayerIcon->getPosition() - eng::Vec2(0, kIconLift);
    const float iconMapY = m_pPlayerIcon->getParent()->getPositionY();
    for (size_t k = 0; k < m_levelItems.size(); ++k) {
        eng::Node* item = m_levelItems[k];
        const float mapY = item->getParent() ? item->getParent()->getPositionY() : 0;
        // Brings the item into the space of the icon's map, since after a walk the two may have
        // different parents.
        const eng::Vec2 p = item->getPosition() + eng::Vec2(0, mapY - iconMapY);
        // The jump lifts the icon by up to 10, so the difference in y runs from 0 to 10; the
        // limits of -1 and 12 leave a little room for rounding.
        if (std::abs(p.x - icon.x) < 1.f && icon.y - p.y > -1.f && icon.y - p.y < 12.f) return static_cast<int>(k) + 1;
    }
    return 0;
}

eng::Node* GameMainPage::getLevelItem(int level) const {
    if (level < 1 || level > static_cast<int>(m_levelItems.size())) return nullptr;
    return m_levelItems[level - 1];
}

// Gives the centre of a level's touch rectangle at the current scroll offset, adding the offset
// that onReleaseEventHappen subtracts. On false, out is left unchanged.
bool GameMainPage::levelScreenPoint(int level, eng::Vec2& out) const {
    if (!m_pScrollView || level < 1 || level > static_cast<int>(m_levelRects.size())) return false;
    const eng::Rect& r = m_levelRects[level - 1];
    out =
        eng::Vec2(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2 + m_pScrollView->getContentOffset().y);
    return true;
}

void GameMainPage::scrollLevelIntoView(int level) {
    if (!m_pScrollView || level < 1 || level > static_cast<int>(m_levelRects.size())) return;
    const eng::Rect& r = m_levelRects[level - 1];
    // Puts the level's centre at height 640: a centre at 1370 gives an offset of -730. Unlike
    // initTileMap, this does not limit the offset for levels near either end; the limits live in
    // scrollViewDidScroll.
    m_pScrollView->setContentOffset(eng::Vec2(0, 640 - (r.origin.y + r.size.height / 2)));
}

// ---------------------------------------------------------------------------
// Touch

void GameMainPage::onTouchEventHappen(eng::Vec2 point, int) { m_fTouchDownY = point.y; }

void GameMainPage::onReleaseEventHappen(eng::Vec2 point, int block) {
    CMusic::getTarget()->PlayEffect("music/click.mp3", true);
    switch (block) {
        case 1: {
            // Compares with the y stored when the finger went down, so only vertical movement
            // counts as a drag: from 700 to 709 is still a tap, to 711 is not.
            if (point.y < kTapBottom || std::abs(m_fTouchDownY - point.y) > kTapSlack) return;
            // With the map scrolled to -1360, a touch at y 700 lies at 2060 on the map, the space
            // in which the rectangles were stored.
            const eng::Vec2 onMap(point.x, point.y - (m_pScrollView ? m_pScrollView->getContentOffset().y : 0));
            // Levels that are still locked are not tested, so a tap on one does nothing. Where
            // rectangles overlap, the lower level wins because the search stops at the first hit.
            const int reachable = std::min(static_cast<int>(m_levelRects.size()), ud()->getIntData(UD_MAX_LEVEL));
            for (int k = 0; k < reachable; ++k) {
                if (m_levelRects[k].containsPoint(onMap)) {
                    openLevelDialog(k + 1);
                    return;
                }
            }
            return;
        }
        case 4:
            popup(StarRewardPage::create(), 0);
            if (starRewardClaimable()) SmsHelper::showAds(2);
            return;
        case 5: popup(DailyTaskPage::create(), 0); return;
        case 6: popup(RewardPage::create(), 0); return;
        case 7: popup(createSettingsPage(), 0); return;
        case 11: popup(GameShopPage::create(), 0); return;
        case 12:
            if (ud()->getIntData(UD_LIFE) != 5) popup(RelifePage::create(), 0);
            return;
        case 16: openMapGift(); return;
        case 17: popup(TurntablePage::create(), 0); return;
        default: return;
    }
}

// Dialogs opened from the map should come through here and not straight through UIPage::popup, or
// scrolling stays on beneath them and onExit does not detach them. Passing null is allowed and
// changes nothing, so the results of create calls can be handed over directly.
void GameMainPage::popup(UIPage* page, int z) {
    if (!page) return;
    // The pointers are not owned and stay in the list after their dialog closes, so they may only
    // be compared, never followed.
    m_popped.push_back(page);
    m_bPopupOpen = true;
    if (m_pScrollView) m_pScrollView->setTouchEnabled(false);
    UIPage::popup(page, z);
}

void GameMainPage::onPopUpClose() {
    UIPage::onPopUpClose();
    // The dialog may have been the prize wheel, so the remaining spins and the cooldown are read
    // again.
    updateVideoCount();
    m_bPopupOpen = false;
    if (m_pScrollView) m_pScrollView->setTouchEnabled(true);
    // A dialog that closed without handing the page tag back leaves the map
    // the page on top all the same (else the back key would be dead).
    CSceneManager* scenes = CSceneManager::sharedSceneManager();
    // SCENE_GAME is left alone so that a level which has taken over keeps its tag.
    if (isRunning() && scenes->m_eCurSceneTag != SCENE_MAP && scenes->m_eCurSceneTag != SCENE_GAME)
        scenes->enterPage(SCENE_MAP);
}

void GameMainPage::keyBackClicked() {
    // While a dialog is open, or another page holds the tag, the key is not the map's to handle.
    if (!isCurrentPageTag(SCENE_MAP) || m_bPopupOpen) return;
    unregisterBackKey();
    replaceBy(GameStartPage::create(), 0);
}

void GameMainPage::onExit() {
    // Dialogs still open would report their closing to a map that may be
    // gone by then.
    if (UILayer* root = UILayer::getCurrent()) {
        // Walks the pages that are attached now and looks each up in m_popped, not the other way
        // round, since entries of closed dialogs may point to pages that no longer exist.
        for (eng::Node* child : root->getPageContainer()->getChildren()) {
            auto* page = dynamic_cast<UIPage*>(child);
            if (page && page != this && std::find(m_popped.begin(), m_popped.end(), page) != m_popped.end())
                page->setCloseCallback(nullptr, nullptr);
        }
    }
    m_popped.clear();
    UIPage::onExit();
    unregisterBackKey();
}

// ---------------------------------------------------------------------------
// Starting a level

void GameMainPage::playCurtain() {
    // Stops further presses on these blocks while the map is being replaced, so a second tap
    // cannot open a dialog on a page that is leaving.
    for (int block : {1, 2, 4, 5, 6, 7, 11, 12}) removeTouchArea(block);
    if (m_pScrollView) m_pScrollView->setTouchEnabled(false);
    retain();  // called from a dialog's handler; the map goes away here
    replaceBy(MainPage::create(), 0);
    release();
}

void GameMainPage::showAds() { SmsHelper::showAds(2); }

void GameMainPage::OpenURL(eng::Node*) {
    const std::string url = eng::UserDefault::getInstance()->getStringForKey("URL", "");
    SmsHelper::openUrl(url);
}

// ---------------------------------------------------------------------------
// Map gift

void GameMainPage::updateStarBar(bool charging) {
    // Puts the chest into one of three states: closed below level 8, empty without a gift, full
    // with at least one. The charging argument matters only for the empty state, where it decides
    // whether the animation is shown.
    const int maxLevel = ud()->getIntData(UD_MAX_LEVEL);
    if (maxLevel < 8) {
        setIsFunctionOpen(16, false);
        setIsBlockVisible(20, false);
        setIsBlockVisible(21, false);
        return;
    }
    // The chest's parts are created at the first call from level 8 on; later calls only change
    // their state. Each part may be missing, hence the null checks below.
    if (!m_bGiftBuilt) {
        m_bGiftBuilt = true;
        setIsBlockVisible(16, true);
        if (eng::Sprite* chest = eng::Sprite::create("img/jiemian_gift002.png")) appendNode(16, chest, 4, 2);
        if (eng::Sprite* fill = eng::Sprite::create("img/jiemian_gift001.png")) {
            m_pGiftBar = eng::ProgressTimer::create(fill);
            if (m_pGiftBar) {
                m_pGiftBar->setType(eng::ProgressTimer::Type::Bar);
                // A midpoint at the bottom with change in y alone makes the bar fill upwards.
                m_pGiftBar->setMidpoint(eng::Vec2(0, 0));
                m_pGiftBar->setBarChangeRate(eng::Vec2(0, 1));
                m_pGiftBar->setContentSize(fill->getContentSize());
                m_pGiftBar->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
                appendNode(16, m_pGiftBar, 4, 3);
                m_pGiftBar->setPosition(0, -2);
            }
        }
        m_pGiftAnim = createSpineEffect("map_gift", "manle", true);
        if (m_pGiftAnim) {
            m_pGiftAnim->setScale(0.8f);
            appendNode(16, m_pGiftAnim, 4, 4);
        }
    }
    if (ud()->getIntData(UD_MAP_GIFT) < 1) {
        removeTouchArea(16);
        setIsBlockVisible(20, false);
        setIsBlockVisible(21, false);
        if (m_pGiftBar) m_pGiftBar->setPercentage(0);
        if (m_pGiftAnim) {
            m_pGiftAnim->setVisible(charging);
            if (charging) m_pGiftAnim->setAnimation(0, "zenjia", false);
        }
    } else {
        setIsFunctionOpen(16, true);
        setIsBlockVisible(20, true);
        setIsBlockVisible(21, true);
        if (m_pGiftBar) m_pGiftBar->setPercentage(100);
        if (m_pGiftAnim) {
            m_pGiftAnim->setVisible(true);
            // Two tracks at once: the full state loops on track 0 while the charging animation
            // plays over it once on track 1.
            m_pGiftAnim->setAnimation(0, "manle", true);
            m_pGiftAnim->setAnimation(1, "zenjia", false);
        }
    }
}

void GameMainPage::openMapGift() {
    if (ud()->getIntData(UD_MAP_GIFT) < 1) return;
    // The gift is taken and the touch area removed before the animation starts, so tapping again
    // while the chest opens cannot spend a second gift.
    ud()->changeData(UD_MAP_GIFT, -1, true);
    removeTouchArea(16);
    if (!m_pGiftAnim) {
        popup(ReceivePage::create(0, 1 + CTools::RandNum(0, 2)), 0);
        // If another gift is left, this opens the chest for touches again.
        updateStarBar(false);
        return;
    }
    // Drops the looping and charging tracks that updateStarBar started, so that the opening plays
    // alone. The listener still checks the track number and reacts to track 0 only.
    m_pGiftAnim->clearTracks();
    m_pGiftAnim->setVisible(true);
    m_pGiftAnim->setAnimation(0, "dakai", false);
    m_pGiftAnim->setCompleteListener([this](int track, int) {
        if (track != 0) return;
        // Once: the chest's next animations are none of this handler's business.
        retain();
        m_pGiftAnim->setCompleteListener(nullptr);
        popup(ReceivePage::create(0, 1 + CTools::RandNum(0, 2)), 0);
        updateStarBar(false);
        scheduleOnce([this](float) { showAds(); }, 1.0f, "map.gift.ads");
        release();
    });
}

// ---------------------------------------------------------------------------
// Prize wheel

void GameMainPage::updateVideoCount() {
    // Called after the build and after each dialog closes. With no spins left it greys the wheel
    // and stops the countdown; otherwise it updates the button at once and then every second, so
    // there is no wait for the first tick.
    const int left = ud()->getIntData(UD_TURNTABLE_LEFT);
    if (left < 1) {
        removeTouchArea(17);
        setIsBlockSelected(17, true, false);
        greyBlock(this, 17, true);
        setIsBlockVisible(19, false);
        unschedule(kWheelKey);
    } else {
        setIsBlockVisible(19, true);
        updateVideoTime(0);
        schedule([this](float dt) { updateVideoTime(dt); }, kWheelKey, 1.0f);
    }
    addString(18, std::max(0, left), -1, 4, 30);
    // The number may have changed its width, so the plate is measured again.
    plateUnder(getAppendNodeIn(18));
}

void GameMainPage::updateVideoTime(float) {
    int minutes = 0, seconds = 0;
    // wheelCooldown fills in both values when it returns true; 4 minutes and 7 seconds are shown
    // as "Next:04:07".
    if (wheelCooldown(minutes, seconds)) {
        removeTouchArea(17);
        setIsBlockSelected(17, true, false);
        if (m_pSpinLabel) {
            char text[24];
            std::snprintf(text, sizeof text, "Next:%02d:%02d", minutes, seconds);
            m_pSpinLabel->setVisible(true);
            m_pSpinLabel->setString(text);
        }
    } else {
        // Ahead of the map's own block, which covers the whole screen.
        setIsFunctionOpen(17, true);
        setIsBlockSelected(17, false, false);
        if (m_pSpinLabel) m_pSpinLabel->setString("");
    }
    // Taken from the block's status after both branches, so the grey look follows the selected
    // state just set.
    greyBlock(this, 17, getBlockStatus(17) != 0);
    // Comes last because the scale and the plate depend on the text set above.
    fitSpinLabel();
}

void GameMainPage::fitSpinLabel() {
    if (!m_pSpinLabel) return;
    // The countdown lies over the inert wheel button, inside the screen: a
    // text wider than its block is scaled down to the block's width.
    const float room = UIData::getInstance()->getBlockSize(uiId, 19).width - 2 * kPlatePadX;
    // The content size does not include the label's scale, so the factor from the previous second
    // does not build up.
    const float w = m_pSpinLabel->getContentSize().width;
    m_pSpinLabel->setScale(w > room && w > 0.f ? room / w : 1.f);
    plateUnder(m_pSpinLabel);
}

// ---------------------------------------------------------------------------
// Tips

void GameMainPage::runAttention(eng::Node* node) {
    if (!node) return;
    // Both calls use the same tag, so a pulse still running is replaced and two never scale the
    // node at once. Other actions on the node are kept.
    node->stopActionByTag(0x7a11);
    eng::Action* a = attention();
    a->setTag(0x7a11);
    node->runAction(a);
}

// Marker is the hint block and base the button it belongs to; the pairs are 13 with 6, 14 with 5
// and 15 with 4. When there is nothing to show it only hides the marker; the timer keeps running
// until onShowTip removes it.
void GameMainPage::tipStep(int marker, int base, bool show) {
    setIsBlockVisible(marker, show);
    if (!show) return;
    runAttention(getNodeIn(marker));
    runAttention(getNodeBaseIn(base));
}

// Each step reads its condition again, so a marker disappears within one interval after the reward
// was claimed, even if nobody calls onShowTip.
void GameMainPage::doScaleOpLogic(float) { tipStep(13, 6, ud()->getIntData(UD_LOGIN_REWARD_READY) != 0); }
void GameMainPage::doScaleOpLogic1(float) { tipStep(14, 5, dailyTaskClaimable()); }
void GameMainPage::doScaleOpLogic2(float) { tipStep(15, 4, starRewardClaimable()); }

void GameMainPage::onShowTip() {
    // The order has to match kTipKeys, the blocks 13 + k and the switch below.
    const bool show[3] = {ud()->getIntData(UD_LOGIN_REWARD_READY) != 0, dailyTaskClaimable(), starRewardClaimable()};
    for (int k = 0; k < 3; ++k) {
        setIsBlockVisible(13 + k, show[k]);
        if (!show[k]) {
            unschedule(kTipKeys[k]);
            continue;
        }
        // A running timer is left as it is; starting it anew on every call would keep pushing back
        // the next pulse.
        if (isScheduled(kTipKeys[k])) continue;
        switch (k) {
            case 0: schedule([this](float dt) { doScaleOpLogic(dt); }, kTipKeys[k], kTipInterval); break;
            case 1: schedule([this](float dt) { doScaleOpLogic1(dt); }, kTipKeys[k], kTipInterval); break;
            default: schedule([this](float dt) { doScaleOpLogic2(dt); }, kTipKeys[k], kTipInterval); break;
        }
    }
}

}  // namespace KITE_GAME_LIB
