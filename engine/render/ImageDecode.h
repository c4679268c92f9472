// Decoding of the two picture formats the game ships (PNG and JPEG) straight
// through libpng and libjpeg, from bytes in memory. Each decoder reads the
// picture's size from its header and refuses it before any pixel memory is
// taken when it is larger than kMaxSide on a side, or larger than the data
// could possibly hold; reads past the end of the data fail the decode instead
// of handing the decoder stale bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace eng {
namespace ImageDecode {

constexpr int kMaxSide = 8192;

enum class Format { Unknown, Png, Jpeg };

// By the first bytes only; anything else is Unknown.
Format sniff(const uint8_t* data, size_t size);

// RGBA8, straight alpha, top row first. False with `error` set on any
// failure; `rgba` is then empty. A JPEG whose data is damaged but decodes to
// its end (the missing part grey) returns true with `error` saying so.
bool decodePng(const uint8_t* data, size_t size, std::vector<uint8_t>& rgba, int& width, int& height,
               std::string& error);
bool decodeJpeg(const uint8_t* data, size_t size, std::vector<uint8_t>& rgba, int& width, int& height,
                std::string& error);

}  // namespace ImageDecode
}  // namespace eng
