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
// The common forms (8-bit, not interlaced, without a colour key) take a
// one-pass path; every other picture, and any that path is not certain of,
// goes through libpng.
bool decodePng(const uint8_t* data, size_t size, std::vector<uint8_t>& rgba, int& width, int& height,
               std::string& error);
// The one-pass path alone: false (and `rgba` empty) when it declines the
// picture, which then needs libpng. No message: declining is not an error.
bool decodePngOnePass(const uint8_t* data, size_t size, std::vector<uint8_t>& rgba, int& width, int& height);
// libpng alone, for every form of PNG: what decodePng falls back to, and
// what the one-pass path is checked against.
bool decodePngWithLibpng(const uint8_t* data, size_t size, std::vector<uint8_t>& rgba, int& width, int& height,
                         std::string& error);
bool decodeJpeg(const uint8_t* data, size_t size, std::vector<uint8_t>& rgba, int& width, int& height,
                std::string& error);

}  // namespace ImageDecode
}  // namespace eng
