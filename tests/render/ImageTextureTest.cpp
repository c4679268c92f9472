// Picture decoding and the texture cache.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "RenderSupport.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "engine/sprite/Sprite.h"
#include "tests/support/LogCapture.h"

using namespace eng;

namespace {

// Reads the whole file untranslated. A file that can't be opened gives an empty vector instead of
// an error, so a caller notices only when the decode of its bytes fails.
std::vector<uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A 6x4 picture: left half red, right half blue, opaque.
Image twoColours() {
    return rt::makeImage(6, 4, [](int x, int) { return x < 3 ? Color4B(255, 0, 0, 255) : Color4B(0, 0, 255, 255); });
}

// Gives a test its own folder of small pictures and puts it on the file search path, so tests can
// write "pics/two.png". The texture cache is one instance for the whole process; TearDown has to
// empty it, or textures and counts from one test would show up in the next.
class PictureFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test binaries running at the same time out of each other's folder.
        // Tests within one process reuse the name, which works because TearDown deletes the
        // folder.
        dir = std::filesystem::temp_directory_path() / ("render_pictures_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "pics");
        // A failed ASSERT here makes googletest skip the test body, so no test runs against half a
        // set of pictures.
        ASSERT_TRUE(twoColours().saveToFile((dir / "pics" / "two.png").string()));
        // JPEG through SDL2_image's own encoder.
        Image src = twoColours();
        // The surface borrows src's pixels and does not copy them, so src has to outlive it. The
        // row pitch is 6 pixels of 4 bytes, 24.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(src.getData().data(), 6, 4, 32, 24, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(IMG_SaveJPG(s, (dir / "pics" / "two.jpg").string().c_str(), 100), 0) << IMG_GetError();
        SDL_FreeSurface(s);
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before a test reads it.
        std::ofstream((dir / "pics" / "broken.png").string()) << "not a picture at all";
        FileUtils::getInstance()->addSearchPath(dir.string(), true);
    }
    void TearDown() override {
        TextureCache::getInstance()->removeAllTextures();
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
};

}  // namespace

TEST_F(PictureFiles, PngAndJpegDecodeFromBytesToRgba) {
    for (const char* name : {"two.png", "two.jpg"}) {
        SCOPED_TRACE(name);
        Image image;
        ASSERT_TRUE(image.initWithImageData(readBytes((dir / "pics" / name).string())));
        ASSERT_EQ(image.getWidth(), 6);
        ASSERT_EQ(image.getHeight(), 4);
        const auto& px = image.getData();
        // Rows are packed without padding: 6 * 4 pixels of 4 bytes make 96. The index sum in
        // pixel() depends on that.
        ASSERT_EQ(px.size(), 6u * 4u * 4u);
        // JPEG is lossy: compare with a tolerance.
        auto pixel = [&](int x, int y) {
            // Pixel (5, 3) starts at (3 * 6 + 5) * 4 = 92, the last four of the 96 bytes.
            const uint8_t* p = &px[(size_t(y) * 6 + x) * 4];
            return Color4B(p[0], p[1], p[2], p[3]);
        };
        // The two corners lie as far as possible from the red and blue seam at x = 3, where JPEG
        // smears colours the most.
        EXPECT_TRUE(rt::near(pixel(0, 0), Color4B(255, 0, 0, 255), 40)) << rt::str(pixel(0, 0));
        EXPECT_TRUE(rt::near(pixel(5, 3), Color4B(0, 0, 255, 255), 40)) << rt::str(pixel(5, 3));
        // Alpha is compared exactly even for the JPEG: the format stores none, so the decoder has
        // to fill in 255 itself.
        EXPECT_EQ(pixel(5, 3).a, 255);
    }
}

TEST_F(PictureFiles, BadInputIsRefusedWithoutAnImage) {
    Image image;
    // Starts with the first four bytes of the PNG signature, then departs from it and ends one
    // byte short of its eight. A decoder that looked only at the start would take it for a PNG.
    const uint8_t junk[] = {0x89, 'P', 'N', 'G', 1, 2, 3};
    EXPECT_FALSE(image.initWithImageData(junk, sizeof junk));
    EXPECT_FALSE(image.isValid());
    EXPECT_FALSE(image.initWithImageData(nullptr, 0));
    EXPECT_FALSE(image.initWithImageFile("pics/broken.png"));
    EXPECT_FALSE(image.initWithImageFile("pics/nowhere.png"));
    // 2 x 2 pixels of 4 bytes need 16, so this buffer is one byte short.
    EXPECT_FALSE(image.initWithRawData(2, 2, std::vector<uint8_t>(15)));
    EXPECT_FALSE(image.isValid());
}

TEST_F(PictureFiles, CacheKeysFilesByFullPathAndLoadsOnce) {
    TextureCache* cache = TextureCache::getInstance();
    Texture2D* a = cache->addImage("pics/two.png");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getPixelsWide(), 6);
    EXPECT_EQ(cache->addImage("pics/two.png"), a);
    // The absolute path and the one found through the search path have to lead to the same entry,
    // hence the comparison of pointers and not of pixels.
    EXPECT_EQ(cache->addImage((dir / "pics" / "two.png").string()), a);
    EXPECT_EQ(cache->getTextureForKey("pics/two.png"), a);
    EXPECT_NE(cache->addImage("pics/two.jpg"), nullptr);
    EXPECT_EQ(cache->addImage("pics/broken.png"), nullptr);
    EXPECT_EQ(cache->addImage("pics/nowhere.png"), nullptr);
    // Only the PNG and the JPEG count: repeated requests add nothing, and the two failed loads
    // leave no entry behind.
    EXPECT_EQ(cache->getTextureCount(), 2u);
}

TEST_F(PictureFiles, DecodedImageUnderAKeyAndRemoval) {
    TextureCache* cache = TextureCache::getInstance();
    // No file of this name exists in the fixture's folder; the key is just a label for an image
    // that is already decoded.
    Texture2D* t = cache->addImage("promo/banner", twoColours());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(cache->getTextureForKey("promo/banner"), t);
    // An existing key wins; a replacement needs a removal first.
    EXPECT_EQ(cache->addImage("promo/banner", rt::solidImage(2, 2, Color4B())), t);
    // Still 6 wide, so the 2 x 2 image offered under the same key was dropped and did not
    // overwrite the texture.
    EXPECT_EQ(t->getPixelsWide(), 6);
    EXPECT_EQ(cache->addImage("promo/empty", Image()), nullptr);

    cache->removeTextureForKey("promo/banner");
    EXPECT_EQ(cache->getTextureForKey("promo/banner"), nullptr);
    Texture2D* again = cache->addImage("promo/banner", rt::solidImage(2, 2, Color4B()));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getPixelsWide(), 2);
}

TEST_F(PictureFiles, UnusedTexturesGoButOnesInUseStay) {
    TextureCache* cache = TextureCache::getInstance();
    Texture2D* used = cache->addImage("pics/two.png");
    cache->addImage("pics/two.jpg");
    Sprite* sprite = Sprite::createWithTexture(used);
    // Keeps the sprite, and with it the sprite's hold on the texture, alive until the release at
    // the end of the test.
    sprite->retain();
    cache->removeUnusedTextures();
    EXPECT_EQ(cache->getTextureForKey("pics/two.png"), used);
    EXPECT_EQ(cache->getTextureForKey("pics/two.jpg"), nullptr);
    // Removed from the cache while a sprite holds it: the sprite keeps it alive.
    cache->removeTexture(used);
    EXPECT_EQ(cache->getTextureCount(), 0u);
    EXPECT_EQ(sprite->getTexture()->getPixelsWide(), 6);
    sprite->release();
}

TEST_F(PictureFiles, PreloadedPicturesAreTheSameTexturesAndFaultsAreStillReported) {
    // Decoded without a preload, for comparison.
    TextureCache* cache = TextureCache::getInstance();
    // Copies of the pixels, not pointers to textures, because the cache is emptied before the
    // comparison.
    std::vector<std::vector<uint8_t>> plain;
    for (const char* name : {"pics/two.png", "pics/two.jpg"}) {
        Texture2D* t = cache->addImage(name);
        ASSERT_NE(t, nullptr) << name;
        plain.push_back(t->getImage().getData());
    }
    // Without this the later addImage calls would return the textures already cached and never
    // touch the preloaded ones.
    cache->removeAllTextures();

    testsupport::LogCapture log;
    // Mixes good pictures, a damaged one, a missing one and a repeated name, so one call covers
    // them all.
    cache->preload({"pics/two.png", "pics/two.jpg", "pics/broken.png", "pics/missing.png", "pics/two.png"});
    EXPECT_TRUE(log.lines.empty());  // faults are addImage's to report
    const char* names[] = {"pics/two.png", "pics/two.jpg"};
    for (int i = 0; i < 2; ++i) {
        Texture2D* t = cache->addImage(names[i]);
        ASSERT_NE(t, nullptr) << names[i];
        EXPECT_EQ(t->getImage().getData(), plain[size_t(i)]) << names[i];
        EXPECT_EQ(cache->addImage(names[i]), t);  // one entry, as without a preload
    }
    EXPECT_EQ(cache->addImage("pics/broken.png"), nullptr);
    EXPECT_EQ(cache->addImage("pics/missing.png"), nullptr);
    EXPECT_TRUE(log.contains("broken.png")) << "a damaged picture is reported when it is asked for";
    EXPECT_TRUE(log.contains("missing.png"));
    // A preload nobody asked for is dropped with the textures.
    cache->preload({"pics/two.png"});
    cache->removeAllTextures();
    EXPECT_EQ(cache->getTextureCount(), 0u);
}

TEST_F(PictureFiles, APictureMadeReadyToDrawOnItsWorkerDrawsItsOwnCurrentPixels) {
    // Where the software filler draws, a preload's worker also makes the
    // filler's copy of the texels; the frame must be the one drawn from a
    // picture decoded when asked, and new pixels must replace that copy.
    OffscreenRenderer soft(64, 64);
    auto draw = [&](Texture2D* t) {
        Sprite* s = Sprite::createWithTexture(t);
        s->retain();
        // The 6 x 4 picture becomes 48 x 32 pixels, so it fits in the 64 x 64 target.
        s->setScale(8.f);
        s->setPosition(Vec2(32, 32));
        soft.setDesignSize(Size(64, 64));
        soft.beginFrame(Color4B(0, 0, 0, 255));
        s->visit(soft, AffineTransform());
        soft.endFrame();
        s->release();
        return rt::grab(soft);
    };
    TextureCache* cache = TextureCache::getInstance();
    const rt::Frame asked = draw(cache->addImage("pics/two.png"));
    cache->removeAllTextures();

    ASSERT_EQ(cache->preload({"pics/two.png"}).size(), 1u);
    Texture2D* ahead = cache->addImage("pics/two.png");
    ASSERT_NE(ahead, nullptr);
    EXPECT_EQ(rt::countDiffering(draw(ahead), asked, 0), 0);
    // Same size as before, so only the texels change and a stale copy would still fit and be drawn
    // unnoticed.
    ahead->updateWithImage(rt::solidImage(6, 4, Color4B(10, 200, 30, 255)));
    const rt::Frame updated = draw(ahead);
    EXPECT_GT(rt::countDiffering(updated, asked, 0), 0) << "the old copy is still drawn";
    EXPECT_TRUE(rt::near(updated.at(32, 32), Color4B(10, 200, 30, 255), 0));
}

TEST_F(PictureFiles, AForkAfterFinishingPreloadsTakesThePictureInTheChild) {
    // Big and noisy, so that its decode is still running when the fork
    // comes unless the preloads were finished first.
    uint32_t noise = 12345;
    // The lambda carries `noise` from pixel to pixel, and the fixed seed gives the same picture in
    // each run. The lowest byte is left out because the low bits of such a generator repeat after
    // few steps.
    Image big = rt::makeImage(1600, 1600, [&](int, int) {
        noise = noise * 1664525u + 1013904223u;
        return Color4B(uint8_t(noise >> 24), uint8_t(noise >> 16), uint8_t(noise >> 8), 255);
    });
    ASSERT_TRUE(big.saveToFile((dir / "pics" / "big.png").string()));
    TextureCache* cache = TextureCache::getInstance();
    ASSERT_EQ(cache->preload({"pics/big.png"}).size(), 1u);
    // Has to come before fork(): the child gets only the thread that called fork, so a decode
    // still running on a worker would never finish there.
    cache->finishPreloads();
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        alarm(10);  // a child waiting for its parent's thread would hang here
        Texture2D* t = cache->addImage("pics/big.png");
        // _exit skips the fixture's TearDown and googletest's own ending, so the child can't
        // delete the folder the parent still uses. The exit code is the child's only report: 0 if
        // size and pixels match, otherwise 1.
        _exit(t && t->getPixelsWide() == 1600 && t->getImage().getData() == big.getData() ? 0 : 1);
    }
    int status = 0;
    // Blocks until the child ends; the child's alarm bounds the wait, and its SIGALRM then shows
    // up below as death by a signal.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status)) << "the child was killed by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
    // The parent takes its own as before.
    Texture2D* t = cache->addImage("pics/big.png");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getImage().getData(), big.getData());
}
