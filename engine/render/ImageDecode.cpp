#include "engine/render/ImageDecode.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <png.h>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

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
    static const uint8_t png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (data && size >= 8 && std::memcmp(data, png, 8) == 0) return Format::Png;
    if (data && size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return Format::Jpeg;
    return Format::Unknown;
}

bool decodePng(const uint8_t* data, size_t size, std::vector<uint8_t>& rgba, int& width, int& height,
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
