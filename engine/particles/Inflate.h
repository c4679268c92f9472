// A small DEFLATE / gzip decoder for pictures embedded in particle files
// ("textureImageData" is base64 of a gzip'd picture). Bounded: decoding stops
// with false on any malformed input or past `maxOutput` bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace eng {

bool inflateRaw(const uint8_t* data, size_t size, std::vector<uint8_t>& out, size_t maxOutput);
// gzip member (RFC 1952) or zlib stream (RFC 1950) around DEFLATE data.
bool gunzip(const std::vector<uint8_t>& in, std::vector<uint8_t>& out, size_t maxOutput = 64u << 20);
// Standard base64; whitespace is skipped; false on any other foreign byte.
bool base64Decode(const std::string& text, std::vector<uint8_t>& out);

}  // namespace eng
