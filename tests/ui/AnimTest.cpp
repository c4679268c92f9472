/*
 * Steps animations built in memory through AniPlayer and FrameBuilder, then checks how pictures
 * reach the texture cache. Data runs from actions to items, from an item to its frame, and from
 * there through frame modules to rectangles cut from an image. The player tests call update() by
 * hand, one tick per call, so each expected value can be counted off from the item delays. Sounds
 * are checked through the silent recorder, which needs the shared SoundEffectManager filled in
 * first. Several tests change shared singletons, so those that do set the values they depend on
 * themselves.
 */
#include <gtest/gtest.h>

#include <memory>

#include "UiTestSupport.h"
#include "anim/AniPlayer.h"
#include "anim/FrameBuilder.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/sprite/Sprite.h"
#include "models/Animation.h"
#include "models/DataCache.h"
#include "models/DataInputStreamEx.h"
#include "models/ScenesHelper.h"
#include "models/SoundEffectManager.h"
#include "tests/support/LogCapture.h"

using namespace KITE_GAME_LIB;

namespace {

// One picture ("uibase.png" of the pack), modules cut from it, frames of one
// piece each, and actions given as lists of (frame, delay, sound).
struct Item {
    // The delay counts updates, not seconds. The sound is an index into the sound manager's
    // effectNames, with -1 for none.
    int frame, delay, sound;
};
// Frame m shows module m alone, so a test can name a picture by its frame number. Players and
// frame builders are handed the bare animation, so the returned pointer has to be held for as long
// as they are in use.
std::unique_ptr<Animation> makeAnimation(const std::vector<std::vector<Item>>& actions) {
    auto a = std::make_unique<Animation>();
    a->images = {"uibase.png"};
    a->modules = {{0, 0, 0, 128, 64}, {0, 128, 0, 128, 64}, {0, 0, 64, 40, 20}};
    for (int m = 0; m < 3; ++m) {
        // The last two numbers are the piece count and the index of the first piece in
        // frameModules.
        a->frames.push_back({-1, -1, 1, m});
        // The offset places the piece's top left corner with y pointing up. For the 128 × 64
        // modules (-64, 32) therefore puts the centre at (0, 0); the 40 × 20 module ends up off
        // centre.
        a->frameModules.push_back({0, m, eng::Vec2(-64, 32), -1, 0, -1, 0});
    }
    for (const auto& act : actions) {
        // The action stores the index of its first item, so it must be added before its items are.
        // Two actions of two and one items get the starts 0 and 2.
        a->actions.push_back({0, static_cast<int>(act.size()), static_cast<int>(a->items.size())});
        for (const auto& it : act) a->items.push_back({0, 0, 0, 0, it.delay, it.frame, it.sound});
    }
    return a;
}

}  // namespace

class AnimTest : public uitest::UiTest {};

// Updates 1 and 2 stay inside the item and the third wraps it. The over flag holds for that one
// update only, so nine updates give three wraps and three callbacks.
TEST_F(AnimTest, SingleItemOfDelayThreeWrapsEveryThirdUpdate) {
    auto ani = makeAnimation({{{0, 3, -1}}});
    AniPlayer* p = AniPlayer::create(ani.get(), 0, AniPlayer::kUiEffectFlags);
    ASSERT_NE(p, nullptr);
    int overs = 0;
    p->setOverCallback([&](AniPlayer*) { ++overs; });
    std::vector<bool> over;
    for (int i = 0; i < 9; ++i) {
        p->update(1 / 60.f);
        over.push_back(p->isActionOver());
    }
    EXPECT_EQ(over, (std::vector<bool>{false, false, true, false, false, true, false, false, true}));
    EXPECT_EQ(overs, 3);
    EXPECT_EQ(p->getShownFrame(), 0);
}

// The shown frame is read before each update, so item 0 is seen twice and item 1 once in every
// round of three. Item 1 is entered by the second and the fifth update, and each entry requests
// its sound.
TEST_F(AnimTest, ItemsShowForTheirDelaysAndSoundsPlayOnChange) {
    SoundEffectManager* sem = SoundEffectManager::getInstance();
    sem->effectNames = {"sounds/a.ogg"};
    sem->effectCount = 1;
    sem->soundClosed = false;
    auto ani = makeAnimation({{{0, 2, -1}, {1, 1, 0}}});
    AniPlayer* p = AniPlayer::create(ani.get(), 0, AniPlayer::kUiEffectFlags);
    std::vector<int> shown;
    for (int i = 0; i < 6; ++i) {
        shown.push_back(p->getShownFrame());
        p->update(1 / 60.f);
    }
    EXPECT_EQ(shown, (std::vector<int>{0, 0, 1, 0, 0, 1}));
    EXPECT_EQ(audio->playedEffects().size(), 2u);  // item 1 was entered twice
}

TEST_F(AnimTest, NonLoopingPlayerHoldsItsLastItemAndStopsReporting) {
    auto ani = makeAnimation({{{0, 1, -1}, {1, 1, -1}, {2, 1, -1}}});
    AniPlayer* p = AniPlayer::create(ani.get(), 0, AniPlayer::kUiEffectFlags);
    p->setIsLoop(false);
    int overs = 0;
    p->setOverCallback([&](AniPlayer*) { ++overs; });
    // A looping player would wrap three times in these ten updates. Without the loop it stays on
    // item 2 and the callback is never called.
    for (int i = 0; i < 10; ++i) p->update(1 / 60.f);
    EXPECT_EQ(p->getItem(), 2);
    EXPECT_TRUE(p->isLastFrame());
    EXPECT_EQ(overs, 0);
    p->setIsLoop(true);
    // The player is still at the end of its last item, so a single update wraps it to item 0 and
    // reports.
    p->update(1 / 60.f);
    EXPECT_EQ(overs, 1);
    EXPECT_EQ(p->getItem(), 0);
}

TEST_F(AnimTest, PendingActionSwitchesAtTheNextUpdateAndBadActionsAreIgnored) {
    auto ani = makeAnimation({{{0, 5, -1}}, {{2, 5, -1}}});
    AniPlayer* p = AniPlayer::create(ani.get(), 0, AniPlayer::kUiEffectFlags);
    // There are only actions 0 and 1, so 7 is out of range and the current action stays.
    p->setActionId(7);
    EXPECT_EQ(p->getActionId(), 0);
    // A pending action is only noted here; the update below makes the switch, so the id still
    // reads 0 in between.
    p->setPendingAction(1);
    EXPECT_EQ(p->getActionId(), 0);
    p->update(1 / 60.f);
    EXPECT_EQ(p->getActionId(), 1);
    EXPECT_EQ(p->getShownFrame(), 2);
    p->setASC2End(true);
    p->update(1 / 60.f);
    // A delay of 5 gives the ticks 0 to 4, so 4 is the item's last tick.
    EXPECT_EQ(p->getTick(), 4) << "held at the end";
}

// Turned by a quarter, the 40 × 20 piece covers 20 × 40. Its centre is then half of that from the
// stored corner: 10 + 10 = 20 across and -5 - 20 = -25 down.
TEST_F(AnimTest, QuarterTurnedPieceIsCentredAndTurned) {
    auto ani = makeAnimation({});
    // module 2 is 40 × 20; placed at (10, 5) in frame space (stored as (10, -5)).
    ani->frameModules[2] = {3, 2, eng::Vec2(10, -5), -1, 0, -1, 0};
    eng::Node* frame = FrameBuilder::createFrame(*ani, 2);
    ASSERT_NE(frame, nullptr);
    eng::Node* piece = frame->getChildByTag(0);
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->getPosition(), eng::Vec2(20, -25));
    EXPECT_FLOAT_EQ(piece->getRotation(), 90.f);
}

TEST_F(AnimTest, MirroredPieceWithEffectTakesItsScaleColourAndBlend) {
    auto ani = makeAnimation({});
    // The colour is packed as alpha, red, green, blue: 0x80 becomes the opacity and FF0000 pure
    // red.
    ani->effects.push_back({30, 1.5f, 0.5f, 0x80FF0000u});
    // Transform 5 is a mirror plus a half turn, to which the effect's 30 degrees are added. The
    // sixth value selects effect 0, where -1 means no effect.
    ani->frameModules[0] = {5, 0, eng::Vec2(-64, 32), -1, 0, 0, 0};
    eng::Node* frame = FrameBuilder::createFrame(*ani, 0);
    auto* s = dynamic_cast<eng::Sprite*>(frame->getChildByTag(0));
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->isFlippedX());
    EXPECT_FLOAT_EQ(s->getRotation(), 180.f + 30.f);
    EXPECT_FLOAT_EQ(s->getScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(s->getScaleY(), 0.5f);
    EXPECT_EQ(s->getOpacity(), 0x80);
    EXPECT_EQ(s->getColor(), eng::Color3B(255, 0, 0));
}

TEST_F(AnimTest, FrameChangeKeepsPiecesOfTheSameModule) {
    auto ani = makeAnimation({});
    // Frame 3 has two pieces, starting at index 3 of frameModules: the two added below, showing
    // modules 0 and 2.
    ani->frames.push_back({-1, -1, 2, 3});
    ani->frameModules.push_back({0, 0, eng::Vec2(0, 0), -1, 0, -1, 0});
    ani->frameModules.push_back({0, 2, eng::Vec2(0, 0), -1, 0, -1, 0});
    eng::Node* node = FrameBuilder::createFrame(*ani, 0);
    eng::Node* kept = node->getChildByTag(0);
    // Piece 0 shows module 0 in both frames, so its node is reused and only moved. With offset (0,
    // 0) the centre of the 128 × 64 piece lies at (64, -32).
    FrameBuilder::updateFrame(*ani, node, 0, 3);
    EXPECT_EQ(node->getChildByTag(0), kept);
    EXPECT_EQ(kept->getPosition(), eng::Vec2(64, -32));
    ASSERT_NE(node->getChildByTag(1), nullptr);
    // Frame 1 shows module 1 in piece 0, which needs a new node, and has no second piece, so that
    // one is removed.
    FrameBuilder::updateFrame(*ani, node, 3, 1);
    EXPECT_NE(node->getChildByTag(0), kept);
    EXPECT_EQ(node->getChildByTag(1), nullptr);
}

// The container holds a PNG without its signature and end chunk; the cache
// puts both back, so the picture decodes to the stored size.
TEST_F(AnimTest, PictureContainerIsReadInPlaceOfTheNamedExtension) {
    eng::Texture2D* t = DataCache::getInstance()->addImage("vfs/uibase.png", "test:uibase");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getPixelsWide(), 512);
    EXPECT_EQ(t->getPixelsHigh(), 512);
    // The second argument is the cache key; asking again under the same key returns the very same
    // texture.
    EXPECT_EQ(DataCache::getInstance()->addImage("vfs/uibase.png", "test:uibase"), t);
    EXPECT_EQ(DataCache::getInstance()->addImage("vfs/none.png", "test:none"), nullptr);
}

// Packed pictures decoded ahead give the textures a plain read gives;
// missing ones are left to the read that needs them, which reports them.
TEST_F(AnimTest, PreloadedPackedPicturesAreTheSameTextures) {
    DataCache* cache = DataCache::getInstance();
    eng::TextureCache* textures = eng::TextureCache::getInstance();
    std::vector<uint8_t> plainPage;
    {
        eng::Texture2D* t = cache->addImage("vfs/uistars.png", "test:plain");
        ASSERT_NE(t, nullptr);
        // The pixels are copied out before the key is removed, so the comparison below does not
        // depend on this texture still existing. The separate key keeps this read from answering
        // the later request.
        plainPage = t->getImage().getData();
        textures->removeTextureForKey("test:plain");
    }
    {
        testsupport::LogCapture log;
        cache->preloadPictures({"vfs/uistars.png", "vfs/no-such-picture.png"});
        cache->preloadSpinePictures("effects", "effects/backgroud.ja");
        EXPECT_TRUE(log.lines.empty());
    }
    eng::Texture2D* page = cache->addImage("vfs/uistars.png", "vfs/uistars.png");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getImage().getData(), plainPage);
    // The skeleton's atlas page comes from its preload, as the skeleton asks for it.
    eng::Texture2D* atlasPage = cache->addImage("effects/backgroud.png", "effects/backgroud.png");
    ASSERT_NE(atlasPage, nullptr);
    EXPECT_GT(atlasPage->getPixelsWide(), 0);
    testsupport::LogCapture log;
    EXPECT_EQ(cache->addImage("vfs/no-such-picture.png", "vfs/no-such-picture.png"), nullptr);
    EXPECT_TRUE(log.contains("no-such-picture")) << "a missing picture is reported when it is asked for";
    textures->removeTextureForKey("vfs/uistars.png");
    textures->removeTextureForKey("effects/backgroud.png");
}

TEST_F(AnimTest, PiecesOfAdditiveImagesBlendAdditively) {
    // A scene index whose only content is one blend entry.
    std::vector<uint8_t> b = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};  // type classes, no classes, no scenes
    // One entry, then the name's length: "uieffect.png" has 12 characters. Both are two-byte
    // numbers, high byte first.
    b.insert(b.end(), {0, 1, 0, 12});
    const std::string image = "uieffect.png";
    b.insert(b.end(), image.begin(), image.end());
    b.push_back(1);
    DataInputStreamEx in(b, "blend test");
    ScenesHelper::getInstance()->read(in);
    auto ani = makeAnimation({});
    ani->images = {"uieffect.png"};
    eng::Node* frame = FrameBuilder::createFrame(*ani, 0);
    auto* s = dynamic_cast<eng::Sprite*>(frame->getChildByTag(0));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getBlendFunc(), eng::BlendFunc::additive());
    // Only the image name changes, which shows that the blend is looked up by name when a frame is
    // built.
    ani->images = {"uibase.png"};
    frame = FrameBuilder::createFrame(*ani, 0);
    EXPECT_NE(static_cast<eng::Sprite*>(frame->getChildByTag(0))->getBlendFunc(), eng::BlendFunc::additive());
    ScenesHelper::getInstance()->load("Scene/scene.config");  // back to the pack's index
}

TEST_F(AnimTest, ACopyOfASilencedPlayerStartsSilent) {
    SoundEffectManager* sem = SoundEffectManager::getInstance();
    sem->effectNames = {"sounds/a.ogg"};
    sem->effectCount = 1;
    sem->soundClosed = false;
    auto ani = makeAnimation({{{0, 1, -1}}, {{1, 1, 0}, {2, 1, 0}}});  // action 1 sounds on every item
    AniPlayer* quiet = AniPlayer::create(ani.get(), 0, AniPlayer::kUiEffectFlags);
    quiet->setSoundOn(false);
    audio->clearRequests();
    AniPlayer* copy = AniPlayer::create(quiet, 1, false);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getActionId(), 1);
    // With a delay of 1 this update enters the second item, which would request sound 0 if the
    // copy were audible.
    copy->update(1 / 60.f);
    EXPECT_TRUE(audio->playedEffects().empty()) << "the copy took the silence of its original";
}

// The flip is kept apart from the scale and applied as a sign to whatever scale is set later, so
// clearing it gives back the positive value.
TEST_F(AnimTest, FlipSurvivesLaterScaleChanges) {
    auto ani = makeAnimation({{{0, 1, -1}}});
    AniPlayer* p = AniPlayer::create(ani.get(), 0, AniPlayer::kUiEffectFlags);
    p->setFlipX(true);
    EXPECT_FLOAT_EQ(p->getScaleX(), -1.f);
    p->setScale(2.f);
    EXPECT_FLOAT_EQ(p->getScaleX(), -2.f);
    EXPECT_FLOAT_EQ(p->getScaleY(), 2.f);
    p->setScaleX(0.5f);
    EXPECT_FLOAT_EQ(p->getScaleX(), -0.5f);
    p->setScale(3.f, 1.5f);
    EXPECT_FLOAT_EQ(p->getScaleX(), -3.f);
    EXPECT_TRUE(p->isFlipX());
    p->setFlipX(false);
    EXPECT_FLOAT_EQ(p->getScaleX(), 3.f);
    p->setScale(1.2f);
    EXPECT_FLOAT_EQ(p->getScaleX(), 1.2f);
    // A player mirrored by its scale alone (as an appended effect is) stays so.
    AniPlayer* mirrored = AniPlayer::create(ani.get(), 0, AniPlayer::kUiEffectFlags);
    mirrored->setScaleX(-1.5f);
    EXPECT_FLOAT_EQ(mirrored->getScaleX(), -1.5f);
}
