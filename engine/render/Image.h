// A decoded picture in memory: RGBA8, straight (not premultiplied) alpha, top
// row first. PNG and JPEG (told apart by their first bytes, decoded by libpng
// and libjpeg, at most 8192 x 8192), from a file or from bytes already in
// memory (a downloaded picture, a container). Anything else is refused.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace eng {

class Image {
public:
    Image() = default;

    // Decodes a whole encoded file held in memory. False (and a log line) when
    // the bytes are not a PNG or JPEG that decodes whole; the image stays empty.
    bool initWithImageData(const uint8_t* data, size_t size);
    bool initWithImageData(const std::vector<uint8_t>& bytes) { return initWithImageData(bytes.data(), bytes.size()); }
    // Reads through FileUtils (search paths apply).
    bool initWithImageFile(const std::string& path);
    // Takes ownership of width*height*4 bytes of RGBA8.
    bool initWithRawData(int width, int height, std::vector<uint8_t> rgba);

    bool isValid() const { return width_ > 0 && height_ > 0; }
    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    const std::vector<uint8_t>& getData() const { return pixels_; }
    std::vector<uint8_t>& getData() { return pixels_; }

    // Writes the picture as PNG; false on any I/O or encoding failure.
    bool saveToFile(const std::string& path) const;

private:
    // `name` (may be empty) goes into the log lines.
    bool decode(const uint8_t* data, size_t size, const std::string& name);

    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> pixels_;
};

}  // namespace eng
