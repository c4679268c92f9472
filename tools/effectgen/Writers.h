// Byte-level writers of the formats effectgen produces.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace effectgen {

using Bytes = std::vector<uint8_t>;

void putInt(Bytes& out, int32_t v);              // big-endian
void putShort(Bytes& out, int16_t v);            // big-endian
void putText(Bytes& out, const std::string& s);  // 16-bit byte length + UTF-8

// Writes `bytes` to `path`, making the folders on the way; exits on failure.
void writeFile(const std::string& path, const Bytes& bytes);
void writeFile(const std::string& path, const std::string& text);

// The game's picture container (kind 0): a PNG without its 8-byte signature
// and its final 12-byte IEND chunk. Empty when `png` is not a PNG.
Bytes pictureContainer(const Bytes& png);
// Skeletal bundle: int atlas length, atlas text, int skeleton length, JSON.
Bytes skeletalBundle(const std::string& atlas, const std::string& json);
std::string base64(const Bytes& data);
// A gzip member holding `data` in stored (uncompressed) DEFLATE blocks.
Bytes gzipStored(const Bytes& data);

}  // namespace effectgen
