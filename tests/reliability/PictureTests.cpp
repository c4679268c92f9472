// Pictures from outside data: only PNG and JPEG, told apart by their first
// bytes, sizes checked in the header before any pixel memory is taken, and
// data that ends inside a chunk failing the decode instead of spinning.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/Image.h"

using eng::Image;

namespace {

struct Warnings {
    std::vector<std::string> lines;
    Warnings() {
        eng::setLogSink([this](eng::LogLevel level, const std::string& line) {
            if (level >= eng::LogLevel::Warn) lines.push_back(line);
        });
    }
    ~Warnings() { eng::setLogSink(nullptr); }
    bool any(const std::string& part) const {
        for (const auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
};

std::vector<uint8_t> encode(int w, int h, bool jpeg) {
    std::vector<uint8_t> rgba(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &rgba[(size_t(y) * w + x) * 4];
            p[0] = uint8_t(x * 255 / (w - 1));
            p[1] = uint8_t(y * 255 / (h - 1));
            p[2] = 128;
            p[3] = 255;
        }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    std::vector<uint8_t> out(1 << 20);
    SDL_RWops* rw = SDL_RWFromMem(out.data(), int(out.size()));
    const int rc = jpeg ? IMG_SaveJPG_RW(s, rw, 0, 90) : IMG_SavePNG_RW(s, rw, 0);
    out.resize(rc == 0 ? size_t(SDL_RWtell(rw)) : 0);
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    return out;
}

uint32_t crc(const uint8_t* p, size_t n) { return uint32_t(::crc32(0L, p, uInt(n))); }

void put32(std::vector<uint8_t>& v, uint32_t x) {
    for (int s = 24; s >= 0; s -= 8) v.push_back(uint8_t(x >> s));
}

// Signature and an IHDR chunk of the given size (8-bit RGBA).
std::vector<uint8_t> pngHeader(uint32_t w, uint32_t h) {
    std::vector<uint8_t> v = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    put32(v, 13);
    const size_t start = v.size();
    for (char c : std::string("IHDR")) v.push_back(uint8_t(c));
    put32(v, w);
    put32(v, h);
    v.insert(v.end(), {8, 6, 0, 0, 0});
    put32(v, crc(v.data() + start, v.size() - start));
    return v;
}

}  // namespace

TEST(Picture, PngAndJpegDecodeWithTheirSizeAndColours) {
    for (bool jpeg : {false, true}) {
        SCOPED_TRACE(jpeg ? "jpeg" : "png");
        const std::vector<uint8_t> file = encode(33, 17, jpeg);
        ASSERT_FALSE(file.empty());
        Image image;
        ASSERT_TRUE(image.initWithImageData(file));
        EXPECT_EQ(image.getWidth(), 33);
        EXPECT_EQ(image.getHeight(), 17);
        const uint8_t* last = &image.getData()[(size_t(16) * 33 + 32) * 4];
        EXPECT_NEAR(last[0], 255, 12);
        EXPECT_NEAR(last[1], 255, 12);
        EXPECT_NEAR(last[2], 128, 12);
        EXPECT_EQ(last[3], 255);
    }
}

TEST(Picture, ChunkRunningPastTheEndFailsInsteadOfSpinning) {
    // A whole header, then an IDAT chunk that claims far more bytes than follow.
    std::vector<uint8_t> file = pngHeader(64, 64);
    put32(file, 0x7FFF0000u);
    for (char c : std::string("IDAT")) file.push_back(uint8_t(c));
    file.insert(file.end(), {0x78, 0x9C, 0x01, 0x02});
    Warnings w;
    Image image;
    EXPECT_FALSE(image.initWithImageData(file));
    EXPECT_FALSE(image.isValid());
    EXPECT_TRUE(w.any("cannot decode PNG")) << (w.lines.empty() ? "" : w.lines.back());

    // A good file cut at every length up to its end: never a hang, never a
    // picture from half a file.
    const std::vector<uint8_t> good = encode(20, 20, false);
    for (size_t n = 0; n + 1 < good.size(); n += 7) {
        Image cut;
        EXPECT_FALSE(cut.initWithImageData(good.data(), n)) << n << " of " << good.size() << " bytes";
    }
}

// The bytes of a literal, embedded NULs included (no count to get wrong).
template <size_t N>
std::string bytesOf(const char (&literal)[N]) {
    return std::string(literal, N - 1);
}

TEST(Picture, OtherFormatsAreRefusedByTheirFirstBytes) {
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        // 23 bytes of a portable pixmap claiming 60000 x 60000 (10 GB of pixels).
        {"pnm", "P6\n60000 60000\n255\n\xff\xff\xff\xff"},
        {"gif", bytesOf("GIF89a\x60\xea\x60\xea\x00\x00\x00,\x00\x00\x00\x00\x60\xea\x60\xea\x00\x02")},
        {"bmp", bytesOf("BM\x36\x00\x00\x00\x00\x00\x00\x00\x36\x00\x00\x00\x28\x00\x00\x00\x10\x27\x00\x00\x10\x27")},
        {"tga",
         bytesOf("\x00\x00\x02\x00\x00\x00\x00\x00\x00\x00\x00\x00\x60\xea\x60\xea\x20\x00\x00\x00\x00\x00\x00")},
        {"text", "not a picture at all..."},
        {"jpeg magic, then nothing", "\xff\xd8\xff"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Warnings w;
        Image image;
        EXPECT_FALSE(image.initWithImageData(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size()));
        EXPECT_TRUE(image.getData().empty());
        ASSERT_FALSE(w.lines.empty());
    }
    Warnings w;
    Image image;
    const std::string pnm = cases[0].bytes;
    image.initWithImageData(reinterpret_cast<const uint8_t*>(pnm.data()), pnm.size());
    EXPECT_TRUE(w.any("neither PNG nor JPEG"));
}

TEST(Picture, SizesAreCheckedInTheHeaderBeforeDecoding) {
    struct Case {
        uint32_t w, h;
        const char* message;
    } cases[] = {
        {8193, 10, "larger than 8192 x 8192"},
        {10, 100000, "larger than 8192 x 8192"},
        {0x7FFFFFFF, 0x7FFFFFFF, "cannot decode PNG"},
        // Within the limit, but a few bytes cannot hold 8000 x 8000 pixels.
        {8000, 8000, "cannot fit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        std::vector<uint8_t> file = pngHeader(c.w, c.h);
        put32(file, 2);
        for (char ch : std::string("IDAT")) file.push_back(uint8_t(ch));
        file.insert(file.end(), {0x78, 0x9C, 0, 0, 0, 0});
        Warnings w;
        Image image;
        EXPECT_FALSE(image.initWithImageData(file));
        EXPECT_TRUE(w.any(c.message)) << (w.lines.empty() ? "" : w.lines.back());
    }
}
