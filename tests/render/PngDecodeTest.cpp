// The one-pass PNG path against libpng: the same pixels for every picture
// the path takes, and every picture it is not sure of left to libpng.
#include <gtest/gtest.h>

#include <png.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/render/ImageDecode.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The tables below fill this by position, so a new or moved field means changing their rows too.
struct Form {
    const char* name;
    int colour;     // PNG_COLOR_TYPE_*
    int depth;      // bits per sample
    int filter;     // PNG_FILTER_* (one or all)
    int interlace;  // PNG_INTERLACE_*
    bool alphas;    // a tRNS chunk (palette alphas, or a colour key)
    int width, height;
};

// Samples that are neither flat nor noise, so every filter and every branch
// of the Paeth predictor is taken.
uint8_t sample(int x, int y, int c, int seed) {
    // Scrambles position, channel and seed into 32 bits. Only the top five are used, adding 0 to
    // 31 to a slope that rises by c + 3 per pixel: 3 for the first channel, 6 for the fourth. The
    // result repeats from run to run.
    uint32_t v = uint32_t(x * 7 + y * 13 + c * 29 + seed) * 2654435761u;
    return uint8_t(((x + y) * (c + 3) + (v >> 27)) & 0xFF);
}

// libpng calls this many times for one file, so it appends. The io pointer is the Bytes given to
// png_set_write_fn.
void toBytes(png_structp png, png_bytep data, size_t length) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Writes a picture of the given form with libpng, filled from sample(). An error in libpng gives
// an empty result, which callers have to check for or let the reference decode catch.
Bytes encode(const Form& f) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back to this point, where setjmp then returns non-zero.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, toBytes, nullptr);
    png_set_IHDR(png, info, png_uint_32(f.width), png_uint_32(f.height), f.depth, f.colour, f.interlace,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // With several filters allowed libpng picks one per row, so the "mixed" forms can change
    // filter within one picture.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, f.filter);
    if (f.colour == PNG_COLOR_TYPE_PALETTE) {
        png_color palette[200];
        for (int i = 0; i < 200; ++i) palette[i] = {uint8_t(i * 3), uint8_t(255 - i), uint8_t(i * 7)};
        png_set_PLTE(png, info, palette, 200);
        if (f.alphas) {
            // Covers 90 of the 200 palette entries; by the PNG standard the remaining 110 are
            // opaque, so a decoder must not read past the end of the table.
            png_byte alphas[90];
            for (int i = 0; i < 90; ++i) alphas[i] = uint8_t(i * 11);
            png_set_tRNS(png, info, alphas, 90, nullptr);
        }
    } else if (f.alphas) {
        png_color_16 key{};
        // The mask keeps the key within the sample range: at depth 8 it keeps the low eight bits.
        key.red = key.green = key.blue = key.gray = sample(0, 0, 0, 1) & ((1 << f.depth) - 1);
        png_set_tRNS(png, info, nullptr, 0, &key);
    }
    png_write_info(png, info);
    // PNG stores 16-bit samples with the high byte first; this tells libpng the rows in memory
    // hold the low byte first.
    if (f.depth == 16) png_set_swap(png);
    const int channels = png_get_channels(png, info);
    const int bytesPerSample = f.depth == 16 ? 2 : 1;
    // Bound for the sample values: 200 keeps palette indexes inside the palette, 16 fits a 4-bit
    // sample, and 256 leaves a byte as it is.
    const int max = f.colour == PNG_COLOR_TYPE_PALETTE ? 200 : (f.depth >= 8 ? 256 : 1 << f.depth);
    std::vector<Bytes> rows(size_t(f.height), Bytes(size_t(f.width) * channels * bytesPerSample + 8));
    std::vector<png_bytep> pointers;
    for (int y = 0; y < f.height; ++y) {
        Bytes& row = rows[size_t(y)];
        if (f.depth < 8) {
            // Packed samples, most significant first.
            std::fill(row.begin(), row.end(), 0);
            for (int x = 0; x < f.width; ++x) {
                const int v = sample(x, y, 0, 5) % max;
                // At depth 4, pixel 2 starts at bit 8 and is shifted by 4 into the high half of
                // byte 1; pixel 3 starts at bit 12 and goes unshifted into the low half.
                const int bit = x * f.depth;
                row[size_t(bit / 8)] |= uint8_t(v << (8 - f.depth - bit % 8));
            }
        } else {
            for (int x = 0; x < f.width; ++x)
                for (int c = 0; c < channels; ++c)
                    for (int b = 0; b < bytesPerSample; ++b)
                        row[size_t((x * channels + c) * bytesPerSample + b)] = uint8_t(sample(x, y, c, b) % max);
        }
        // These pointers stay valid until the write below because neither `rows` nor a row in it
        // is resized after its creation.
        pointers.push_back(row.data());
    }
    png_write_image(png, pointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// --- chunk editing -------------------------------------------------------------

struct Chunk {
    std::string type;
    Bytes body;
    // Makes fileOf write a checksum with its lowest bit flipped.
    bool badCrc = false;
};

// Takes a well-formed PNG apart, such as encode's output. Stored checksums are dropped, since
// fileOf works out new ones; an edited body therefore gets a matching checksum unless badCrc is
// set.
std::vector<Chunk> chunksOf(const Bytes& file) {
    std::vector<Chunk> out;
    // Starts after the 8-byte signature. A chunk is 12 bytes plus its body: length, type and
    // checksum take 4 each. IEND has no body and so is exactly 12.
    for (size_t pos = 8; pos + 12 <= file.size();) {
        const uint32_t n = (uint32_t(file[pos]) << 24) | (uint32_t(file[pos + 1]) << 16) |
                           (uint32_t(file[pos + 2]) << 8) | file[pos + 3];
        Chunk c;
        c.type.assign(reinterpret_cast<const char*>(&file[pos + 4]), 4);
        c.body.assign(file.begin() + long(pos + 8), file.begin() + long(pos + 8 + n));
        out.push_back(c);
        pos += 12 + n;
    }
    return out;
}

void put32(Bytes& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(v >> s));
}

Bytes fileOf(const std::vector<Chunk>& chunks) {
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    for (const Chunk& c : chunks) {
        put32(out, uint32_t(c.body.size()));
        Bytes typed(c.type.begin(), c.type.end());
        // The checksum covers type and body but not the length, so the two are joined before crc32
        // runs over them.
        typed.insert(typed.end(), c.body.begin(), c.body.end());
        out.insert(out.end(), typed.begin(), typed.end());
        uint32_t crc = uint32_t(crc32(0L, typed.data(), uInt(typed.size())));
        put32(out, c.badCrc ? crc ^ 1u : crc);
    }
    return out;
}

// All image data in one chunk, or split into pieces of `piece` bytes.
std::vector<Chunk> withDataSplit(std::vector<Chunk> chunks, size_t piece) {
    Bytes data;
    std::vector<Chunk> out;
    size_t at = 0;
    for (size_t i = 0; i < chunks.size(); ++i) {
        if (chunks[i].type == "IDAT") {
            // `out` holds no image data, so its size at the first IDAT is the place where the new
            // pieces have to go back in.
            if (data.empty()) at = out.size();
            data.insert(data.end(), chunks[i].body.begin(), chunks[i].body.end());
        } else {
            out.push_back(chunks[i]);
        }
    }
    std::vector<Chunk> pieces;
    // 20 bytes with a piece of 7 give chunks of 7, 7 and 6. `piece` must not be zero, or the loop
    // would never advance.
    for (size_t from = 0; from < data.size(); from += piece)
        pieces.push_back(
            {"IDAT", Bytes(data.begin() + long(from), data.begin() + long(std::min(data.size(), from + piece)))});
    out.insert(out.begin() + long(at), pieces.begin(), pieces.end());
    return out;
}

struct Result {
    bool ok = false;
    Bytes rgba;
    int width = 0, height = 0;
};

// The reference the other two paths are held to. The error text is dropped; only success, size and
// pixels are compared.
Result viaLibpng(const Bytes& file) {
    Result r;
    std::string error;
    r.ok = eng::ImageDecode::decodePngWithLibpng(file.data(), file.size(), r.rgba, r.width, r.height, error);
    return r;
}

Result viaDecodePng(const Bytes& file) {
    Result r;
    std::string error;
    r.ok = eng::ImageDecode::decodePng(file.data(), file.size(), r.rgba, r.width, r.height, error);
    return r;
}

// This path has no error text to give: false means it leaves the file to libpng, not that the file
// is bad.
Result viaOnePass(const Bytes& file) {
    Result r;
    r.ok = eng::ImageDecode::decodePngOnePass(file.data(), file.size(), r.rgba, r.width, r.height);
    return r;
}

// Also compares size and pixels when both decodes fail, so failed decodes have to leave the same
// output behind. The ASSERT ends only this helper, not the calling test.
void expectSame(const Result& a, const Result& b, const std::string& what) {
    ASSERT_EQ(a.ok, b.ok) << what;
    EXPECT_EQ(a.width, b.width) << what;
    EXPECT_EQ(a.height, b.height) << what;
    // Compared inside EXPECT_TRUE so that a mismatch prints the short message and not both pixel
    // buffers.
    EXPECT_TRUE(a.rgba == b.rgba) << what << ": the pixels differ";
}

}  // namespace

TEST(PngDecode, TheOnePassPathGivesLibpngsPixelsForEveryCommonForm) {
    const int all = PNG_ALL_FILTERS;
    const Form forms[] = {
        {"rgba none", PNG_COLOR_TYPE_RGBA, 8, PNG_FILTER_NONE, 0, false, 37, 9},
        {"rgba sub", PNG_COLOR_TYPE_RGBA, 8, PNG_FILTER_SUB, 0, false, 37, 9},
        {"rgba up", PNG_COLOR_TYPE_RGBA, 8, PNG_FILTER_UP, 0, false, 37, 9},
        {"rgba average", PNG_COLOR_TYPE_RGBA, 8, PNG_FILTER_AVG, 0, false, 37, 9},
        {"rgba paeth", PNG_COLOR_TYPE_RGBA, 8, PNG_FILTER_PAETH, 0, false, 37, 9},
        {"rgba mixed", PNG_COLOR_TYPE_RGBA, 8, all, 0, false, 120, 40},
        {"rgb paeth", PNG_COLOR_TYPE_RGB, 8, PNG_FILTER_PAETH, 0, false, 31, 11},
        {"rgb average", PNG_COLOR_TYPE_RGB, 8, PNG_FILTER_AVG, 0, false, 31, 11},
        {"rgb mixed", PNG_COLOR_TYPE_RGB, 8, all, 0, false, 101, 33},
        {"grey paeth", PNG_COLOR_TYPE_GRAY, 8, PNG_FILTER_PAETH, 0, false, 19, 7},
        {"grey alpha average", PNG_COLOR_TYPE_GRAY_ALPHA, 8, PNG_FILTER_AVG, 0, false, 19, 7},
        {"grey alpha mixed", PNG_COLOR_TYPE_GRAY_ALPHA, 8, all, 0, false, 64, 20},
        {"palette", PNG_COLOR_TYPE_PALETTE, 8, all, 0, false, 50, 12},
        {"palette with alphas", PNG_COLOR_TYPE_PALETTE, 8, PNG_FILTER_SUB, 0, true, 50, 12},
        {"one pixel", PNG_COLOR_TYPE_RGBA, 8, PNG_FILTER_PAETH, 0, false, 1, 1},
        {"one column", PNG_COLOR_TYPE_RGB, 8, PNG_FILTER_PAETH, 0, false, 1, 17},
        {"one row", PNG_COLOR_TYPE_RGB, 8, PNG_FILTER_UP, 0, false, 45, 1},
    };
    for (const Form& f : forms) {
        const Bytes file = encode(f);
        ASSERT_FALSE(file.empty()) << f.name;
        const Result reference = viaLibpng(file);
        ASSERT_TRUE(reference.ok) << f.name;
        expectSame(viaOnePass(file), reference, f.name);
        expectSame(viaDecodePng(file), reference, f.name);
        // The image data in many small chunks reads the same.
        const Bytes split = fileOf(withDataSplit(chunksOf(file), 7));
        expectSame(viaOnePass(split), reference, std::string(f.name) + ", split");
    }
}

TEST(PngDecode, OtherFormsAreLeftToLibpng) {
    const Form forms[] = {
        {"16-bit rgba", PNG_COLOR_TYPE_RGBA, 16, PNG_ALL_FILTERS, 0, false, 23, 9},
        {"interlaced", PNG_COLOR_TYPE_RGBA, 8, PNG_ALL_FILTERS, PNG_INTERLACE_ADAM7, false, 23, 9},
        {"rgb colour key", PNG_COLOR_TYPE_RGB, 8, PNG_FILTER_SUB, 0, true, 23, 9},
        {"grey 4-bit", PNG_COLOR_TYPE_GRAY, 4, PNG_FILTER_NONE, 0, false, 23, 9},
    };
    for (const Form& f : forms) {
        const Bytes file = encode(f);
        const Result reference = viaLibpng(file);
        ASSERT_TRUE(reference.ok) << f.name;
        // The refusal has to be seen on its own: decodePng would give the right pixels below
        // whichever path did the work.
        EXPECT_FALSE(viaOnePass(file).ok) << f.name;
        expectSame(viaDecodePng(file), reference, f.name);
    }
}

TEST(PngDecode, DamagedFilesGiveWhatLibpngGives) {
    const Bytes good = encode({"rgba", PNG_COLOR_TYPE_RGBA, 8, PNG_ALL_FILTERS, 0, false, 60, 30});
    // Pieces of 200 bytes leave several data chunks, so a case can drop one or put something
    // between two of them.
    const std::vector<Chunk> chunks = withDataSplit(chunksOf(good), 200);
    // Works on a copy of the chunks, so one case's damage doesn't carry over into the next.
    auto edited = [&](auto change) {
        std::vector<Chunk> c = chunks;
        change(c);
        return fileOf(c);
    };
    // The return type is spelled out as a reference; a plain lambda would return a copy and the
    // edits would be lost.
    auto firstData = [](std::vector<Chunk>& c) -> Chunk& {
        for (Chunk& k : c)
            if (k.type == "IDAT") return k;
        return c.front();
    };
    struct Case {
        const char* name;
        Bytes file;
        bool onePassDeclines;
    };
    std::vector<Case> cases;
    // 20 bytes end inside the IHDR body, which starts at 16, and 40 inside the header of the next
    // chunk, which starts at 33. Minus 12 removes exactly the IEND chunk; minus 1 only the last
    // byte of its checksum.
    for (size_t cut : {size_t(20), size_t(40), good.size() / 2, good.size() - 12, good.size() - 1})
        cases.push_back({"cut off", Bytes(good.begin(), good.begin() + long(cut)), true});
    cases.push_back({"a chunk's checksum wrong", edited([&](auto& c) { firstData(c).badCrc = true; }), true});
    cases.push_back(
        {"image data changed, checksum made to fit", edited([&](auto& c) { firstData(c).body[60] ^= 0x5A; }), true});
    cases.push_back({"image data short", edited([&](auto& c) {
                         // Walks backwards to drop the last data chunk. The test comes before the
                         // decrement, so the unsigned index stops after 0 and does not wrap.
                         for (size_t i = c.size(); i-- > 0;)
                             if (c[i].type == "IDAT") {
                                 c.erase(c.begin() + long(i));
                                 break;
                             }
                     }),
                     true});
    cases.push_back({"no IEND", edited([](auto& c) { c.pop_back(); }), true});
    cases.push_back({"text between image data", edited([](auto& c) {
                         // The chunks here begin with IHDR and then image data, so index 3 comes
                         // after the second data chunk. PNG requires the image data chunks to
                         // follow one another directly.
                         c.insert(c.begin() + 3, Chunk{"tEXt", Bytes{'a', 0, 'b'}});
                     }),
                     true});
    cases.push_back({"an unknown critical chunk", edited([](auto& c) {
                         // The case of the first letter decides: a capital marks a chunk a decoder
                         // must understand, a small one, as in the next case, a chunk it may skip.
                         c.insert(c.begin() + 1, Chunk{"ABCD", Bytes{1, 2, 3}});
                     }),
                     true});
    cases.push_back({"an unknown ancillary chunk", edited([](auto& c) {
                         c.insert(c.begin() + 1, Chunk{"abCd", Bytes{1, 2, 3}});
                     }),
                     false});
    cases.push_back({"bytes after IEND",
                     [&] {
                         Bytes b = good;
                         b.insert(b.end(), {1, 2, 3, 4, 5});
                         return b;
                     }(),
                     false});
    cases.push_back({"a filter type past 4",
                     [&] {
                         // Rebuild the image data with the first row's filter byte set to 7.
                         std::vector<Chunk> c = withDataSplit(chunksOf(good), 1 << 20);
                         Chunk& data = firstData(c);
                         // A row is one filter byte and 60 pixels of 4 bytes, 241 in all; 30 rows
                         // make 7230.
                         Bytes raw(size_t(60 * 4 + 1) * 30);
                         uLongf n = uLongf(raw.size());
                         // The empty result is caught by the ASSERT in the loop below, so a failed
                         // set-up can't pass as a refused file.
                         if (uncompress(raw.data(), &n, data.body.data(), uLong(data.body.size())) != Z_OK)
                             return Bytes();
                         raw[0] = 7;
                         Bytes packed(compressBound(uLong(raw.size())));
                         // compress takes the buffer's capacity in m and leaves the packed size
                         // there, hence the resize afterwards.
                         uLongf m = uLongf(packed.size());
                         compress(packed.data(), &m, raw.data(), uLong(raw.size()));
                         packed.resize(m);
                         data.body = packed;
                         return fileOf(c);
                     }(),
                     true});
    for (const Case& c : cases) {
        ASSERT_FALSE(c.file.empty()) << c.name;
        // Not asserted to succeed, unlike in the tests above: for a damaged file libpng's failure
        // is itself the expected answer.
        const Result reference = viaLibpng(c.file);
        expectSame(viaDecodePng(c.file), reference, c.name);
        const Result onePass = viaOnePass(c.file);
        if (c.onePassDeclines) {
            EXPECT_FALSE(onePass.ok) << c.name;
        } else {
            expectSame(onePass, reference, c.name);
        }
    }
}
