/*
 * Encodes RGBA8 pixels with libpng and puts the result at the requested path only when encoding
 * and closing have both succeeded. libpng reports an error through a callback, which saves the
 * text in PngOut and jumps back into encodeInto; that returns false, and write does the cleanup
 * for success and failure alike. writeLastFrame feeds the same path from a renderer's read-back.
 */
#include "engine/render/PngWriter.h"

#include <png.h>

#include <cstdio>

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"

namespace eng {
namespace PngWriter {
namespace {

struct PngOut {
    std::FILE* file;
    // Stays empty when the failure did not come from libpng, for example when fclose fails; write
    // then logs a general text.
    char message[160];
};

// libpng requires that an error handler does not return, hence the jump. The text is copied first,
// cut to 159 characters.
void pngWriteError(png_structp png, png_const_charp message) {
    auto* out = static_cast<PngOut*>(png_get_error_ptr(png));
    std::snprintf(out->message, sizeof out->message, "%s", message ? message : "unknown error");
    png_longjmp(png, 1);
}

// Replaces libpng's default handler, which would print warnings to stderr.
void pngWriteWarning(png_structp, png_const_charp) {}

// Holds the setjmp; only plain data in its frame (see ImageDecode).
bool encodeInto(png_structp png, png_infop info, PngOut* out, int width, int height, const uint8_t* rgba) {
    // Zero on the direct call; an error in any libpng call below lands here again with a nonzero
    // value.
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, out->file);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) png_write_row(png, rgba + size_t(y) * size_t(width) * 4);
    png_write_end(png, info);
    return true;
}

}  // namespace

bool write(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
    // A 100 x 50 picture needs 20000 bytes; a longer buffer is accepted and its tail ignored.
    if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * size_t(height) * 4) {
        logLevel(LogLevel::Error, "PngWriter: no pixels to write to %s", path.c_str());
        return false;
    }
    std::string temp = path + ".part";
    PngOut out{std::fopen(temp.c_str(), "wb"), {0}};
    if (!out.file) {
        logLevel(LogLevel::Error, "PngWriter: cannot write %s: cannot create %s", path.c_str(), temp.c_str());
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &out, pngWriteError, pngWriteWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = png && info && encodeInto(png, info, &out, width, height, rgba.data());
    if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
    // fclose stands first in the condition so that it runs even after a failed encode. It also
    // flushes buffered bytes, so a full disk may show up only here.
    ok = std::fclose(out.file) == 0 && ok;
    if (!ok) {
        logLevel(LogLevel::Error, "PngWriter: cannot write %s: %s", path.c_str(),
                 out.message[0] ? out.message : "the file could not be written");
        std::remove(temp.c_str());
        return false;
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        logLevel(LogLevel::Error, "PngWriter: cannot move %s into place", temp.c_str());
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

bool writeLastFrame(Renderer& renderer, const std::string& path) {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    if (!renderer.readPixels(w, h, rgba)) {
        logLevel(LogLevel::Error, "PngWriter: the renderer has no frame to read back");
        return false;
    }
    return write(path, w, h, rgba);
}

}  // namespace PngWriter
}  // namespace eng
