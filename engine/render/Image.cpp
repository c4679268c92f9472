/*
 * Fills an Image from encoded bytes, a file or raw RGBA8 pixels, logging the reason when it
 * cannot. Bytes and files both end in decode, which picks the PNG or JPEG decoder from the leading
 * bytes. Size and pixels_ change together: a success sets both, and a failure leaves the size at
 * zero and the buffer empty, which is what isValid relies on.
 */
#include "engine/render/Image.h"

#include <cstring>
#include <new>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/ImageDecode.h"
#include "engine/render/PngWriter.h"

namespace eng {

bool Image::initWithImageData(const uint8_t* data, size_t size) { return decode(data, size, std::string()); }

bool Image::decode(const uint8_t* data, size_t size, const std::string& name) {
    // The leading space belongs to the name, so "Image:%s %zu bytes" gives "Image: a.png 12 bytes"
    // with a name and "Image: 12 bytes" without.
    const std::string of = name.empty() ? std::string() : " " + name;
    // Reset before any check, so a reused Image does not keep its previous picture when this
    // decode fails.
    width_ = height_ = 0;
    pixels_.clear();
    if (!data || size == 0 || size > size_t(INT32_MAX)) {
        logLevel(LogLevel::Warn, "Image: no data to decode");
        return false;
    }
    // Only the two formats the game ships, told apart by their first bytes:
    // a general loader that tries every format it knows turns a few bytes of
    // some other format into gigabytes of pixels.
    const ImageDecode::Format format = ImageDecode::sniff(data, size);
    if (format == ImageDecode::Format::Unknown) {
        logLevel(LogLevel::Warn, "Image:%s %zu bytes that are neither PNG nor JPEG", of.c_str(), size);
        return false;
    }
    std::string error;
    int w = 0, h = 0;
    bool ok = false;
    // The decoders size pixels_ from the picture's header, up to 8192 x 8192 x 4 = 268435456
    // bytes, so the allocation can throw. That becomes an ordinary failure here.
    try {
        ok = format == ImageDecode::Format::Png ? ImageDecode::decodePng(data, size, pixels_, w, h, error)
                                                : ImageDecode::decodeJpeg(data, size, pixels_, w, h, error);
    } catch (const std::bad_alloc&) {
        error = "out of memory";
    }
    if (!ok) {
        pixels_.clear();
        logLevel(LogLevel::Warn, "Image:%s cannot decode %s picture (%zu bytes): %s", of.c_str(),
                 format == ImageDecode::Format::Png ? "PNG" : "JPEG", size, error.c_str());
        return false;
    }
    if (!error.empty())
        logLevel(LogLevel::Warn, "Image:%s %s picture (%zu bytes): %s; shown as far as it decodes", of.c_str(),
                 format == ImageDecode::Format::Png ? "PNG" : "JPEG", size, error.c_str());
    width_ = w;
    height_ = h;
    return true;
}

bool Image::initWithImageFile(const std::string& path) {
    std::vector<uint8_t> bytes = FileUtils::getInstance()->getDataFromFile(path);
    // An empty file is treated like an unreadable one. decode is not reached, so its reset is
    // repeated here.
    if (bytes.empty()) {
        width_ = height_ = 0;
        pixels_.clear();
        logLevel(LogLevel::Warn, "Image: cannot read %s", path.c_str());
        return false;
    }
    if (!decode(bytes.data(), bytes.size(), path)) {
        return false;
    }
    return true;
}

bool Image::initWithRawData(int width, int height, std::vector<uint8_t> rgba) {
    // The length must match exactly, so 2 x 3 needs 24 bytes. Multiplying as size_t avoids
    // overflowing int.
    if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4) {
        logLevel(LogLevel::Warn, "Image: raw data of %d x %d has %zu bytes", width, height, rgba.size());
        width_ = height_ = 0;
        pixels_.clear();
        return false;
    }
    width_ = width;
    height_ = height;
    // A caller that passes its vector with std::move gets it here without a copy of the pixels.
    pixels_ = std::move(rgba);
    return true;
}

bool Image::saveToFile(const std::string& path) const { return PngWriter::write(path, width_, height_, pixels_); }

}  // namespace eng
