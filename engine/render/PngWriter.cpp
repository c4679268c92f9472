/*
 * Encodes RGBA8 pixels as PNG through SDL_image, taking them from a buffer or from a renderer's
 * readPixels. The picture is written to the path plus ".part" and renamed once it is complete; a
 * failure is logged and returned as false.
 */
#include "engine/render/PngWriter.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"

namespace eng {
namespace PngWriter {

bool write(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
    // A longer buffer is accepted and its tail ignored: 2 x 2 uses the first 16 bytes. Saving an
    // empty Image stops here, its size being 0.
    if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * size_t(height) * 4) {
        logLevel(LogLevel::Error, "PngWriter: no pixels to write to %s", path.c_str());
        return false;
    }
    // SDL only reads from the buffer here; the cast is for its C signature.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), width, height, 32,
                                                              width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        logLevel(LogLevel::Error, "PngWriter: %s", SDL_GetError());
        return false;
    }
    std::string temp = path + ".part";
    bool ok = IMG_SavePNG(surface, temp.c_str()) == 0;
    // The surface only borrows rgba's memory, so freeing it leaves the caller's pixels alone.
    SDL_FreeSurface(surface);
    if (!ok) {
        logLevel(LogLevel::Error, "PngWriter: cannot write %s: %s", path.c_str(), IMG_GetError());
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
