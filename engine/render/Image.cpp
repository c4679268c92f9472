#include "engine/render/Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/PngWriter.h"

namespace eng {

bool Image::initWithImageData(const uint8_t* data, size_t size) {
    width_ = height_ = 0;
    pixels_.clear();
    if (!data || size == 0 || size > size_t(INT32_MAX)) {
        logLevel(LogLevel::Warn, "Image: no data to decode");
        return false;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(data, int(size));
    SDL_Surface* decoded = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!decoded) {
        logLevel(LogLevel::Warn, "Image: cannot decode picture (%zu bytes): %s", size, IMG_GetError());
        return false;
    }
    // One layout for every picture (palette, grey, RGB and RGBA files alike)
    // keeps textures, sampling and read-back simple.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(decoded);
    if (!rgba) {
        logLevel(LogLevel::Warn, "Image: cannot convert picture: %s", SDL_GetError());
        return false;
    }
    width_ = rgba->w;
    height_ = rgba->h;
    pixels_.resize(size_t(width_) * size_t(height_) * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < height_; ++y) {
        std::memcpy(pixels_.data() + size_t(y) * width_ * 4,
                    static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * rgba->pitch, size_t(width_) * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

bool Image::initWithImageFile(const std::string& path) {
    std::vector<uint8_t> bytes = FileUtils::getInstance()->getDataFromFile(path);
    if (bytes.empty()) {
        width_ = height_ = 0;
        pixels_.clear();
        logLevel(LogLevel::Warn, "Image: cannot read %s", path.c_str());
        return false;
    }
    if (!initWithImageData(bytes)) {
        logLevel(LogLevel::Warn, "Image: %s is not a readable picture", path.c_str());
        return false;
    }
    return true;
}

bool Image::initWithRawData(int width, int height, std::vector<uint8_t> rgba) {
    if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4) {
        logLevel(LogLevel::Warn, "Image: raw data of %d x %d has %zu bytes", width, height, rgba.size());
        width_ = height_ = 0;
        pixels_.clear();
        return false;
    }
    width_ = width;
    height_ = height;
    pixels_ = std::move(rgba);
    return true;
}

bool Image::saveToFile(const std::string& path) const {
    return PngWriter::write(path, width_, height_, pixels_);
}

}  // namespace eng
