#include "engine/render/ImageDecode.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <png.h>
#include <zlib.h>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>
#ifdef TILEGAME_HAVE_LIBDEFLATE
#include <libdeflate.h>
#endif

namespace eng {
namespace ImageDecode {
namespace {

// Deflate never packs more than about 1032 bytes into one; a PNG whose rows
// need more than this many times its own size cannot be whole, and is refused
// before its pixel memory is taken (a 40-byte file claiming 8192 x 8192).
constexpr double kMaxDeflateRatio = 1100.0;
// Progressive JPEGs may carry any number of scans; real ones have about ten.
constexpr int kMaxJpegScans = 200;
// Bound on libjpeg's working memory (a full-size progressive picture needs
// about 130 MB of coefficients besides the output).
constexpr long kMaxJpegWorkingMemory = 320L * 1024 * 1024;

// --- PNG ----------------------------------------------------------------------

// Everything the decode touches between setjmp and a longjmp lives here, out
// of the function's own frame, so nothing needs to be volatile and no C++
// object is skipped by the jump.
struct PngJob {
    const uint8_t* data;
    size_t size;
    size_t pos;
    std::vector<uint8_t>* out;
    int width, height;
    char message[160];
};

void pngRead(png_structp png, png_bytep into, size_t count) {
    auto* job = static_cast<PngJob*>(png_get_io_ptr(png));
    if (count > job->size - job->pos) {
        // A chunk that claims more bytes than are left: stop here. Handing
        // libpng short reads makes it walk stale bytes as chunks, for ever.
        png_error(png, "the data ends inside a chunk");
    }
    std::memcpy(into, job->data + job->pos, count);
    job->pos += count;
}

void pngError(png_structp png, png_const_charp message) {
    auto* job = static_cast<PngJob*>(png_get_error_ptr(png));
    std::snprintf(job->message, sizeof job->message, "%s", message ? message : "unknown error");
    png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp) {}

// libpng reports errors by longjmp; this function holds the setjmp and keeps
// only plain data in its frame.
bool pngDecodeInto(png_structp png, png_infop info, PngJob* job) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    png_uint_32 w = 0, h = 0;
    int depth = 0, colour = 0, interlace = 0;
    png_get_IHDR(png, info, &w, &h, &depth, &colour, &interlace, nullptr, nullptr);
    if (w == 0 || h == 0 || w > png_uint_32(kMaxSide) || h > png_uint_32(kMaxSide)) {
        std::snprintf(job->message, sizeof job->message, "%u x %u is larger than %d x %d", unsigned(w), unsigned(h),
                      kMaxSide, kMaxSide);
        return false;
    }
    const double packed = (double(png_get_rowbytes(png, info)) + 1.0) * double(h);
    if (packed > double(job->size) * kMaxDeflateRatio) {
        std::snprintf(job->message, sizeof job->message, "%u x %u cannot fit in %zu bytes", unsigned(w), unsigned(h),
                      job->size);
        return false;
    }
    png_set_expand(png);  // palette to RGB, grey below 8 bits to 8, tRNS to alpha
    png_set_strip_16(png);
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);  // no effect where alpha is there already
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != size_t(w) * 4) {
        std::snprintf(job->message, sizeof job->message, "unexpected row layout");
        return false;
    }
    job->out->assign(size_t(w) * size_t(h) * 4, 0);
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < h; ++y) png_read_row(png, job->out->data() + size_t(y) * w * 4, nullptr);
    png_read_end(png, nullptr);
    job->width = int(w);
    job->height = int(h);
    return true;
}

// --- PNG, the common forms --------------------------------------------------

// The pictures of the pack are 8-bit, non-interlaced RGB, RGBA, grey or
// palette PNGs. Those are decoded here in one pass: the whole image data
// inflated at once (libdeflate where the build has it, several times faster
// than zlib's streaming inflate), the rows unfiltered in place and widened to
// RGBA. Anything this path does not take for certain (another form, a chunk
// out of its place, a checksum that does not match, image data that is short
// or long) is declined, and libpng decodes the picture as it always did: the
// two agree on every picture this path accepts, and libpng alone decides
// what a damaged one gives.

// libpng refuses chunks longer than this by default (its user chunk memory
// limit); such a file is left to it.
constexpr uint32_t kMaxFastChunk = 8000000;

const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

uint32_t be32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

bool isChunkLetter(uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Whole zlib stream `in` into exactly `outSize` bytes, all of the input used.
bool inflateExactly(const uint8_t* in, size_t inSize, uint8_t* out, size_t outSize) {
    // Encoders shrink the declared window for small pictures, and libpng's
    // inflate holds a stream to it: one that reaches further back than its
    // window is damaged there. Only a picture larger than its window could do
    // that; those go to libpng.
    if (inSize < 2 || (in[0] & 0x0F) != 8) return false;
    const int windowBits = (in[0] >> 4) + 8;
    if (windowBits > 15 || (windowBits < 15 && outSize > (size_t(1) << windowBits))) return false;
#ifdef TILEGAME_HAVE_LIBDEFLATE
    struct Free {
        void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
    };
    thread_local std::unique_ptr<libdeflate_decompressor, Free> decompressor(libdeflate_alloc_decompressor());
    if (!decompressor) return false;
    size_t used = 0, made = 0;
    return libdeflate_zlib_decompress_ex(decompressor.get(), in, inSize, out, outSize, &used, &made) ==
               LIBDEFLATE_SUCCESS &&
           used == inSize && made == outSize;
#else
    z_stream z;
    std::memset(&z, 0, sizeof z);
    if (inflateInit(&z) != Z_OK) return false;
    z.next_in = const_cast<Bytef*>(in);
    z.avail_in = uInt(inSize);
    z.next_out = out;
    z.avail_out = uInt(outSize);
    const int rc = inflate(&z, Z_FINISH);
    const bool ok = rc == Z_STREAM_END && z.avail_in == 0 && z.avail_out == 0;
    inflateEnd(&z);
    return ok;
#endif
}

// The left neighbours are carried in registers: each byte depends on the
// one Bpp before it, and a round trip through memory would lengthen that
// chain several times over.
template <int Bpp>
void unfilterSub(uint8_t* row, size_t n) {
    int a[Bpp];
    for (int k = 0; k < Bpp; ++k) a[k] = row[k];
    for (size_t i = Bpp; i < n; i += Bpp) {
#pragma GCC unroll 4
        for (int k = 0; k < Bpp; ++k) {
            a[k] = uint8_t(row[i + k] + a[k]);
            row[i + k] = uint8_t(a[k]);
        }
    }
}

template <int Bpp>
void unfilterAverage(uint8_t* row, const uint8_t* prior, size_t n) {
    int a[Bpp];
    for (int k = 0; k < Bpp; ++k) {
        a[k] = uint8_t(row[k] + (prior[k] >> 1));
        row[k] = uint8_t(a[k]);
    }
    for (size_t i = Bpp; i < n; i += Bpp) {
#pragma GCC unroll 4
        for (int k = 0; k < Bpp; ++k) {
            a[k] = uint8_t(row[i + k] + ((a[k] + prior[i + k]) >> 1));
            row[i + k] = uint8_t(a[k]);
        }
    }
}

template <int Bpp>
void unfilterPaeth(uint8_t* row, const uint8_t* prior, size_t n) {
    // Left of the first pixel, a and c are zero: the prediction is b.
    int a[Bpp], c[Bpp];
    for (int k = 0; k < Bpp; ++k) {
        c[k] = prior[k];
        a[k] = uint8_t(row[k] + c[k]);
        row[k] = uint8_t(a[k]);
    }
    for (size_t i = Bpp; i < n; i += Bpp) {
#pragma GCC unroll 4
        for (int k = 0; k < Bpp; ++k) {
            const int b = prior[i + k];
            const int p = b - c[k], q = a[k] - c[k];
            const int pa = p < 0 ? -p : p, pb = q < 0 ? -q : q, pc = p + q < 0 ? -(p + q) : p + q;
            int predicted = pb <= pc ? b : c[k];
            predicted = pa <= pb && pa <= pc ? a[k] : predicted;
            a[k] = uint8_t(row[i + k] + predicted);
            row[i + k] = uint8_t(a[k]);
            c[k] = b;
        }
    }
}

// Undoes one row's filter in place; `prior` is the row above, already
// unfiltered (zeros above the first row); `n` is a whole number of pixels.
// False for an unknown filter.
template <int Bpp>
bool unfilterRow(int filter, uint8_t* row, const uint8_t* prior, size_t n) {
    switch (filter) {
        case 0: return true;
        case 1: unfilterSub<Bpp>(row, n); return true;
        case 2:
            for (size_t i = 0; i < n; ++i) row[i] = uint8_t(row[i] + prior[i]);
            return true;
        case 3: unfilterAverage<Bpp>(row, prior, n); return true;
        case 4: unfilterPaeth<Bpp>(row, prior, n); return true;
        default: return false;
    }
}

template <int Bpp>
bool unfilterAll(uint8_t* raw, size_t rowBytes, size_t rows) {
    std::vector<uint8_t> zeros(rowBytes, 0);
    const uint8_t* prior = zeros.data();
    for (size_t y = 0; y < rows; ++y) {
        uint8_t* line = raw + y * (rowBytes + 1);
        if (!unfilterRow<Bpp>(line[0], line + 1, prior, rowBytes)) return false;
        prior = line + 1;
    }
    return true;
}

enum class Fast { Decoded, Declined };

Fast decodePngFast(const uint8_t* data, size_t size, std::vector<uint8_t>& rgba, int& width, int& height) {
    // The signature, then IHDR first, as 13 bytes.
    if (size < 8 + 25 || be32(data + 8) != 13 || std::memcmp(data + 12, "IHDR", 4) != 0) return Fast::Declined;
    const uint32_t w = be32(data + 16), h = be32(data + 20);
    const int depth = data[24], colour = data[25];
    if (depth != 8 || data[26] != 0 || data[27] != 0 || data[28] != 0) return Fast::Declined;
    int channels = 0;
    switch (colour) {
        case 0: channels = 1; break;
        case 2: channels = 3; break;
        case 3: channels = 1; break;
        case 4: channels = 2; break;
        case 6: channels = 4; break;
        default: return Fast::Declined;
    }
    if (w == 0 || h == 0 || w > uint32_t(kMaxSide) || h > uint32_t(kMaxSide)) return Fast::Declined;
    const size_t rowBytes = size_t(w) * size_t(channels);
    const size_t rawSize = (rowBytes + 1) * size_t(h);
    if (double(rawSize) > double(size) * kMaxDeflateRatio) return Fast::Declined;

    // The chunks: every checksum right, PLTE and tRNS before the image data,
    // the image data in one run, IEND last; other critical chunks unknown
    // here; ancillary ones change nothing in the pixels and are passed over.
    const uint8_t* palette = nullptr;
    size_t paletteSize = 0;
    const uint8_t* alphas = nullptr;
    size_t alphaCount = 0;
    const uint8_t* firstData = nullptr;
    size_t dataSize = 0, dataChunks = 0;
    std::vector<uint8_t> joined;
    bool inData = false, afterData = false, ended = false;
    for (size_t pos = 8; !ended;) {
        if (size - pos < 12) return Fast::Declined;
        const uint32_t length = be32(data + pos);
        const uint8_t* type = data + pos + 4;
        if (length > kMaxFastChunk || size - pos - 12 < length) return Fast::Declined;
        for (int i = 0; i < 4; ++i)
            if (!isChunkLetter(type[i])) return Fast::Declined;
        const uint8_t* body = type + 4;
        if (uint32_t(crc32(crc32(0L, Z_NULL, 0), type, uInt(length + 4))) != be32(body + length)) return Fast::Declined;
        const bool critical = (type[0] & 0x20) == 0;
        const bool isData = std::memcmp(type, "IDAT", 4) == 0;
        if (inData && !isData) {
            inData = false;
            afterData = true;
        }
        if (pos == 8) {
            // IHDR, read above.
        } else if (isData) {
            if (afterData || (colour == 3 && !palette)) return Fast::Declined;
            inData = true;
            if (dataChunks++ == 0) {
                firstData = body;
            } else {
                if (dataChunks == 2) joined.assign(firstData, firstData + dataSize);
                joined.insert(joined.end(), body, body + length);
            }
            dataSize += length;
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            if (length != 0 || dataChunks == 0) return Fast::Declined;
            ended = true;
        } else if (std::memcmp(type, "PLTE", 4) == 0) {
            if (palette || inData || afterData || colour == 0 || colour == 4 || length == 0 || length % 3 != 0 ||
                length / 3 > 256)
                return Fast::Declined;
            palette = body;
            paletteSize = length / 3;
        } else if (std::memcmp(type, "tRNS", 4) == 0) {
            // Transparency for a palette only; a colour key for RGB or grey is
            // rare enough to leave to libpng.
            if (colour != 3 || !palette || alphas || inData || afterData || length == 0 || length > paletteSize)
                return Fast::Declined;
            alphas = body;
            alphaCount = length;
        } else if (critical) {
            return Fast::Declined;
        }
        pos += 12 + size_t(length);
    }
    if (colour == 3 && !palette) return Fast::Declined;

    // The image data is inflated into the tail of the picture's own memory
    // and widened to RGBA from the front: a row of RGBA never needs more than
    // the room ahead of its source, so every byte is read before a pixel is
    // written over it (each pixel's bytes are read before it is written).
    // No second buffer the size of the picture is needed.
    const size_t outSize = size_t(w) * size_t(h) * 4;
    rgba.resize(std::max(outSize, rawSize));  // RGBA: the filter bytes need h more
    uint8_t* raw = rgba.data() + (rgba.size() - rawSize);
    const uint8_t* stream = dataChunks == 1 ? firstData : joined.data();
    if (!inflateExactly(stream, dataSize, raw, rawSize)) return Fast::Declined;
    bool unfiltered = false;
    switch (channels) {
        case 1: unfiltered = unfilterAll<1>(raw, rowBytes, h); break;
        case 2: unfiltered = unfilterAll<2>(raw, rowBytes, h); break;
        case 3: unfiltered = unfilterAll<3>(raw, rowBytes, h); break;
        default: unfiltered = unfilterAll<4>(raw, rowBytes, h); break;
    }
    if (!unfiltered) return Fast::Declined;

    uint8_t table[256][4];
    if (colour == 3) {
        for (size_t i = 0; i < 256; ++i) {
            const bool listed = i < paletteSize;
            table[i][0] = listed ? palette[3 * i] : 0;
            table[i][1] = listed ? palette[3 * i + 1] : 0;
            table[i][2] = listed ? palette[3 * i + 2] : 0;
            table[i][3] = i < alphaCount ? alphas[i] : 0xFF;
        }
    }
    for (size_t y = 0; y < h; ++y) {
        const uint8_t* in = raw + y * (rowBytes + 1) + 1;
        uint8_t* out = rgba.data() + y * size_t(w) * 4;
        switch (colour) {
            case 6: std::memmove(out, in, rowBytes); break;
            case 2: {
                // Four bytes at a time, the fourth made opaque; the row's
                // last pixel has no fourth byte to read.
                size_t x = 0;
                for (; x + 1 < w; ++x, in += 3, out += 4) {
                    uint32_t v;
                    std::memcpy(&v, in, 4);
                    std::memcpy(out, &v, 4);
                    out[3] = 0xFF;
                }
                const uint8_t r = in[0], g = in[1], b = in[2];
                out[0] = r;
                out[1] = g;
                out[2] = b;
                out[3] = 0xFF;
                break;
            }
            case 0:
                for (size_t x = 0; x < w; ++x, ++in, out += 4) {
                    const uint8_t g = in[0];
                    out[0] = out[1] = out[2] = g;
                    out[3] = 0xFF;
                }
                break;
            case 4:
                for (size_t x = 0; x < w; ++x, in += 2, out += 4) {
                    const uint8_t g = in[0], alpha = in[1];
                    out[0] = out[1] = out[2] = g;
                    out[3] = alpha;
                }
                break;
            default:
                for (size_t x = 0; x < w; ++x, ++in, out += 4) {
                    const uint8_t index = in[0];
                    // An index past the palette is libpng's to judge.
                    if (index >= paletteSize) return Fast::Declined;
                    std::memcpy(out, table[index], 4);
                }
                break;
        }
    }
    rgba.resize(outSize);
    width = int(w);
    height = int(h);
    return Fast::Decoded;
}

// --- JPEG ---------------------------------------------------------------------

struct JpegJob {
    jpeg_error_mgr err;  // first: libjpeg hands back a pointer to it
    jpeg_progress_mgr progress;
    jmp_buf jump;
    std::vector<uint8_t>* out;
    int width, height;
    char message[JMSG_LENGTH_MAX + 64];
    int warnings;
    char warning[JMSG_LENGTH_MAX];
};

void jpegError(j_common_ptr cinfo) {
    auto* job = reinterpret_cast<JpegJob*>(cinfo->err);
    char text[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, text);
    std::snprintf(job->message, sizeof job->message, "%s", text);
    std::longjmp(job->jump, 1);
}

// Warnings (level -1) are kept: libjpeg decodes a cut-off file to its end
// with grey rows and says so only here.
void jpegMessage(j_common_ptr cinfo, int level) {
    if (level >= 0) return;
    auto* job = reinterpret_cast<JpegJob*>(cinfo->err);
    char text[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, text);
    ++job->warnings;
    std::snprintf(job->warning, sizeof job->warning, "%s", text);
}

void jpegProgress(j_common_ptr cinfo) {
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (d->input_scan_number > kMaxJpegScans) {
        auto* job = reinterpret_cast<JpegJob*>(cinfo->err);
        std::snprintf(job->message, sizeof job->message, "more than %d scans", kMaxJpegScans);
        std::longjmp(job->jump, 1);
    }
}

bool jpegDecodeInto(jpeg_decompress_struct* cinfo, JpegJob* job, const uint8_t* data, size_t size) {
    if (setjmp(job->jump)) return false;
    jpeg_create_decompress(cinfo);
    cinfo->mem->max_memory_to_use = kMaxJpegWorkingMemory;
    cinfo->progress = &job->progress;
    jpeg_mem_src(cinfo, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(cinfo, TRUE) != JPEG_HEADER_OK) {
        std::snprintf(job->message, sizeof job->message, "no picture in the data");
        return false;
    }
    if (cinfo->image_width == 0 || cinfo->image_height == 0 || cinfo->image_width > JDIMENSION(kMaxSide) ||
        cinfo->image_height > JDIMENSION(kMaxSide)) {
        std::snprintf(job->message, sizeof job->message, "%u x %u is larger than %d x %d", unsigned(cinfo->image_width),
                      unsigned(cinfo->image_height), kMaxSide, kMaxSide);
        return false;
    }
    cinfo->out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(cinfo);
    const JDIMENSION w = cinfo->output_width, h = cinfo->output_height;
    if (cinfo->output_components != 4 || w == 0 || h == 0) {
        std::snprintf(job->message, sizeof job->message, "unexpected output layout");
        return false;
    }
    job->out->assign(size_t(w) * size_t(h) * 4, 0);
    while (cinfo->output_scanline < h) {
        JSAMPROW row = job->out->data() + size_t(cinfo->output_scanline) * w * 4;
        if (jpeg_read_scanlines(cinfo, &row, 1) != 1) break;
    }
    jpeg_finish_decompress(cinfo);
    job->width = int(w);
    job->height = int(h);
    return true;
}

}  // namespace

Format sniff(const uint8_t* data, size_t size) {
    if (data && size >= 8 && std::memcmp(data, kPngSignature, 8) == 0) return Format::Png;
    if (data && size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return Format::Jpeg;
    return Format::Unknown;
}

bool decodePng(const uint8_t* data, size_t size, std::vector<uint8_t>& rgba, int& width, int& height,
               std::string& error) {
    rgba.clear();
    width = height = 0;
    if (decodePngOnePass(data, size, rgba, width, height)) return true;
    return decodePngWithLibpng(data, size, rgba, width, height, error);
}

bool decodePngOnePass(const uint8_t* data, size_t size, std::vector<uint8_t>& rgba, int& width, int& height) {
    rgba.clear();
    width = height = 0;
    if (data && size >= 8 && std::memcmp(data, kPngSignature, 8) == 0 &&
        decodePngFast(data, size, rgba, width, height) == Fast::Decoded)
        return true;
    rgba.clear();
    rgba.shrink_to_fit();
    width = height = 0;
    return false;
}

bool decodePngWithLibpng(const uint8_t* data, size_t size, std::vector<uint8_t>& rgba, int& width, int& height,
                         std::string& error) {
    rgba.clear();
    width = height = 0;
    PngJob job{data, size, 0, &rgba, 0, 0, {0}};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &job, pngError, pngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        if (png) png_destroy_read_struct(&png, nullptr, nullptr);
        error = "out of memory";
        return false;
    }
    png_set_read_fn(png, &job, pngRead);
    const bool ok = pngDecodeInto(png, info, &job);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok) {
        rgba.clear();
        rgba.shrink_to_fit();
        error = job.message[0] ? job.message : "cannot decode";
        return false;
    }
    width = job.width;
    height = job.height;
    return true;
}

bool decodeJpeg(const uint8_t* data, size_t size, std::vector<uint8_t>& rgba, int& width, int& height,
                std::string& error) {
    rgba.clear();
    width = height = 0;
    jpeg_decompress_struct cinfo;
    std::memset(&cinfo, 0, sizeof cinfo);
    JpegJob job;
    std::memset(static_cast<void*>(&job), 0, sizeof job);
    job.out = &rgba;
    cinfo.err = jpeg_std_error(&job.err);
    job.err.error_exit = jpegError;
    job.err.emit_message = jpegMessage;
    job.progress.progress_monitor = jpegProgress;
    const bool ok = jpegDecodeInto(&cinfo, &job, data, size);
    jpeg_destroy_decompress(&cinfo);
    if (!ok) {
        rgba.clear();
        rgba.shrink_to_fit();
        error = job.message[0] ? job.message : "cannot decode";
        return false;
    }
    width = job.width;
    height = job.height;
    if (job.warnings > 0) error = std::string("the data is damaged (") + job.warning + ")";
    return true;
}

}  // namespace ImageDecode
}  // namespace eng
