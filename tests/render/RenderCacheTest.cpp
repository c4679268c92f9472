// A cached subtree looks as it does drawn directly, on the software target
// and on GL ES, and is drawn again exactly when its look changes.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <memory>

#include "RenderSupport.h"
#include "engine/core/Director.h"
#include "engine/render/GlesSurface.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/RenderCache.h"
#include "engine/scene/Scene.h"
#include "engine/sprite/Sprite.h"
#include "tests/support/FrameCompare.h"

using namespace eng;

namespace {

// A board-like layer: a full-screen background, turned tiles with soft
// (half-transparent) borders overlapping each other, and a faded tile.
Texture2D* tileTexture() {
    return rt::newTexture(rt::makeImage(80, 80, [](int x, int y) {
        const int edge = std::min(std::min(x, y), std::min(79 - x, 79 - y));
        const uint8_t a = edge < 6 ? uint8_t(40 * edge + 20) : 255;
        return Color4B(uint8_t(60 + x * 2), uint8_t(200 - y * 2), uint8_t((x * y) % 255), a);
    }));
}

struct Board {
    Scene* scene = nullptr;
    RenderCache* cache = nullptr;
    Sprite* tile = nullptr;
};

// Without a background the cache's picture is transparent between the tiles
// (as the board's edges are) and its soft borders blend over what lies below.
Board buildBoard(Texture2D* background, Texture2D* tile) {
    Board b;
    b.scene = Scene::create();
    b.cache = RenderCache::create(Rect(0, 0, 720, 1280));
    b.scene->addChild(b.cache);
    Sprite* back = Sprite::createWithTexture(background);
    back->setScale(720.f / 16.f, 1280.f / 16.f);
    back->setPosition(Vec2(360, 640));
    if (background->getPixelsWide() == 16) {
        b.cache->addChild(back, -1);
    } else {
        // Under the cache, so that the cache itself is transparent.
        back->setScale(720.f / float(background->getPixelsWide()), 1280.f / float(background->getPixelsHigh()));
        b.scene->addChild(back, -1);
    }
    for (int r = 0; r < 9; ++r) {
        for (int c = 0; c < 9; ++c) {
            Sprite* s = Sprite::createWithTexture(tile);
            s->setPosition(Vec2(40.f + c * 78.f, 300.f + r * 78.f));
            s->setRotation(float((r + c) % 4) * 90.f);
            if ((r * 9 + c) % 7 == 0) s->setOpacity(140);
            b.cache->addChild(s, 3);
            b.tile = s;
        }
    }
    // Drawn above the cache, as the pieces are.
    Sprite* piece = Sprite::createWithTexture(tile);
    piece->setPosition(Vec2(360, 640));
    b.scene->addChild(piece, 5);
    return b;
}

class RenderCacheTest : public testsupport::HeadlessTest {
protected:
    RenderCacheTest() : HeadlessTest({/*assets=*/false, /*silentAudio=*/false, /*runScene=*/false}) {}
    void setUpTest() override {
        HeadlessTest::setUpTest();
        background = rt::newTexture(rt::makeImage(
            16, 16, [](int x, int y) { return Color4B(uint8_t(20 + 10 * x), uint8_t(40 + 8 * y), 90, 255); }));
        tile = tileTexture();
    }
    void tearDownTest() override {
        RenderCache::setCachingEverywhere(true);
        HeadlessTest::tearDownTest();
        background->release();
        tile->release();
    }
    rt::Frame frame(Renderer& r, Scene* scene) {
        Director* d = Director::getInstance();
        d->setRenderer(&r);
        d->setClearColor(Color4B(0, 0, 0, 255));
        if (d->getRunningScene() != scene) d->runWithScene(scene);
        d->stepFrame(0.f);
        return rt::grab(r);
    }
    Texture2D* background = nullptr;
    Texture2D* tile = nullptr;
};

}  // namespace

TEST_F(RenderCacheTest, CachedLooksLikeDrawnOnSoftwareAndGles) {
    auto soft = std::make_unique<OffscreenRenderer>(720, 1280);
    auto gles = GlesSurface::createHeadless(720, 1280);
    ASSERT_TRUE(gles) << "no GL ES 2 context through EGL";
    Texture2D* under = rt::newTexture(rt::makeImage(
        32, 32, [](int x, int y) { return Color4B(uint8_t(200 - 5 * x), uint8_t(60 + 6 * y), 160, 255); }));
    for (Renderer* r : {static_cast<Renderer*>(soft.get()), static_cast<Renderer*>(gles.get())})
        for (Texture2D* back : {background, under}) {
            SCOPED_TRACE(std::string(r == soft.get() ? "software" : "GL ES") +
                         (back == background ? ", background cached" : ", transparent cache"));
            Board b = buildBoard(back, tile);
            const rt::Frame cached = frame(*r, b.scene);
            EXPECT_EQ(b.cache->redrawCount(), 1);
            RenderCache::setCachingEverywhere(false);
            const rt::Frame direct = frame(*r, b.scene);
            RenderCache::setCachingEverywhere(true);
            const rt::FrameDifference d = rt::compareFrames(cached, direct);
            // Only rounding: the soft borders are blended twice in 8 bits (into
            // the picture, then the picture over the frame), a few levels at most.
            // Drawing the premultiplied picture as straight alpha, the classic
            // fault, is off by tens of levels on every border (mean above 5).
            EXPECT_LE(d.maxDifference, 6) << d.describe();
            EXPECT_LT(d.meanDifference, 0.5) << d.describe();
            Director::getInstance()->reset();
        }
    under->release();
}

TEST_F(RenderCacheTest, DrawsAgainOnlyWhenItsLookChanges) {
    OffscreenRenderer soft(720, 1280);
    Board b = buildBoard(background, tile);
    frame(soft, b.scene);
    frame(soft, b.scene);
    EXPECT_EQ(b.cache->redrawCount(), 1) << "nothing changed";

    struct Change {
        const char* name;
        std::function<void()> apply;
        int redraws;  // after the change
    } changes[] = {
        {"a tile moves", [&] { b.tile->setPosition(b.tile->getPosition() + Vec2(3, 0)); }, 2},
        {"a tile fades", [&] { b.tile->setOpacity(90); }, 3},
        {"a tile turns", [&] { b.tile->setRotation(45.f); }, 4},
        {"a tile hides", [&] { b.tile->setVisible(false); }, 5},
        {"a picture changes", [&] { tile->updateWithImage(rt::solidImage(80, 80, Color4B(1, 2, 3, 255))); }, 6},
        {"a tile goes", [&] { b.tile->removeFromParent(); }, 7},
        {"the whole cache moves", [&] { b.cache->setPosition(Vec2(5, 7)); }, 7},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        c.apply();
        frame(soft, b.scene);
        frame(soft, b.scene);
        EXPECT_EQ(b.cache->redrawCount(), c.redraws);
    }
    // Moving the cache moves its picture.
    const rt::Frame moved = frame(soft, b.scene);
    b.cache->setPosition(Vec2(0, 0));
    const rt::Frame home = frame(soft, b.scene);
    EXPECT_COLOR_NEAR(moved.at(365, 290 + 7), home.at(360, 290));
}

TEST_F(RenderCacheTest, CachesOfSeveralSizesDrawnAgainInTurnLookAsDrawnDirectly) {
    // A level has pictures of two sizes (the board's rows, the stage above),
    // drawn again in turn as their looks change; each must keep showing its
    // own children as they are now.
    OffscreenRenderer soft(720, 1280);
    Board b = buildBoard(background, tile);
    RenderCache* stage = RenderCache::create(Rect(0, 920, 720, 360));
    Sprite* banner = Sprite::createWithTexture(tile);
    banner->setScale(4.f, 1.5f);
    banner->setPosition(Vec2(360, 1100));
    stage->addChild(banner);
    b.scene->addChild(stage, 9);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        b.tile->setOpacity(uint8_t(100 + 60 * round));  // the board's picture is drawn again
        banner->setRotation(float(10 * round));         // and the stage's
        const rt::Frame cached = frame(soft, b.scene);
        RenderCache::setCachingEverywhere(false);
        const rt::Frame direct = frame(soft, b.scene);
        RenderCache::setCachingEverywhere(true);
        const rt::FrameDifference d = rt::compareFrames(cached, direct);
        EXPECT_LE(d.maxDifference, 6) << d.describe();
        EXPECT_LT(d.meanDifference, 0.5) << d.describe();
    }
    EXPECT_EQ(b.cache->redrawCount(), 3);
    EXPECT_EQ(stage->redrawCount(), 3);
}

TEST_F(RenderCacheTest, APreparedCacheDrawsTheSameFramesAsOneMadeAtItsFirstDraw) {
    // The memory made ahead (zeros, partly on a worker thread) must never
    // show: not at the first draw, nor when the picture is drawn again into
    // the memory of the one before. Prepared for a target of another size,
    // the cache makes its picture anew.
    OffscreenRenderer soft(720, 1280);
    OffscreenRenderer small(360, 640);
    Board reference = buildBoard(background, tile);
    std::vector<rt::Frame> expected;
    for (int step = 0; step < 3; ++step) {
        reference.tile->setOpacity(uint8_t(250 - 70 * step));
        expected.push_back(frame(soft, reference.scene));
    }
    Director::getInstance()->reset();
    struct Case {
        const char* name;
        Renderer* preparedFor;
    } cases[] = {{"prepared for the target it is drawn on", &soft}, {"prepared for a smaller target", &small}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Board b = buildBoard(background, tile);
        b.cache->prepare(*c.preparedFor);
        EXPECT_EQ(b.cache->redrawCount(), 0) << "preparing draws nothing";
        for (int step = 0; step < 3; ++step) {
            SCOPED_TRACE("step " + std::to_string(step));
            b.tile->setOpacity(uint8_t(250 - 70 * step));
            const rt::FrameDifference d = rt::compareFrames(frame(soft, b.scene), expected[size_t(step)]);
            EXPECT_EQ(d.maxDifference, 0) << d.describe();
        }
        EXPECT_EQ(b.cache->redrawCount(), 3);
        Director::getInstance()->reset();
    }
}

TEST_F(RenderCacheTest, AForkAfterFinishingPreloadsDrawsAPreparedCacheInTheChild) {
    // The whole screen, so that the worker is still writing the memory when
    // the fork comes unless finishPreloads waited for it.
    OffscreenRenderer soft(720, 1280);
    Board b = buildBoard(background, tile);
    b.cache->prepare(soft);
    TextureCache::getInstance()->finishPreloads();
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        alarm(10);  // a child waiting for its parent's thread would hang here
        frame(soft, b.scene);
        _exit(b.cache->redrawCount() == 1 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status)) << "the child was killed by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
    frame(soft, b.scene);  // and the parent takes its own
    EXPECT_EQ(b.cache->redrawCount(), 1);
}
