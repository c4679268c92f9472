/*
 * Appends numbers and texts to a growing buffer in the byte order chosen at construction, and
 * moves whole files between memory and disk. Multi-byte numbers are split by shifting, so the
 * host's own byte order plays no part. A caller can append a field, note its offset and overwrite
 * it later through patchI32.
 */
#include "ByteWriter.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace contentc {

void ByteWriter::i16(int v) {
    // Keeps the low 16 bits without a range check: -1 becomes FF FF and 65535 gives the same
    // bytes.
    const auto u = static_cast<uint16_t>(v);
    if (endian_ == Endian::Big) {
        u8(static_cast<uint8_t>(u >> 8));
        u8(static_cast<uint8_t>(u));
    } else {
        u8(static_cast<uint8_t>(u));
        u8(static_cast<uint8_t>(u >> 8));
    }
}

void ByteWriter::i32(int64_t v) {
    const auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) {
        // Big-endian shifts by 24, 16, 8, 0 and little-endian by 0, 8, 16, 24.
        const int shift = endian_ == Endian::Big ? 24 - 8 * i : 8 * i;
        u8(static_cast<uint8_t>(u >> shift));
    }
}

bool ByteWriter::utf(const std::string& text) {
    if (text.size() > 32767) return false;
    i16(static_cast<int>(text.size()));
    raw(text.data(), text.size());
    return true;
}

void ByteWriter::raw(const void* data, size_t n) {
    const auto* p = static_cast<const uint8_t*>(data);
    bytes_.insert(bytes_.end(), p, p + n);
}

// The four bytes must already have been appended; at() throws when the offset runs past the end.
void ByteWriter::patchI32(size_t offset, int64_t v) {
    const auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) {
        const int shift = endian_ == Endian::Big ? 24 - 8 * i : 8 * i;
        bytes_.at(offset + i) = static_cast<uint8_t>(u >> shift);
    }
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error) {
    // Write next to the target and rename, so a failed build never leaves a
    // half-written asset that a later incremental build would trust.
    const std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) {
            if (error) *error = "cannot open " + temp + " for writing";
            return false;
        }
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            if (error) *error = "cannot write " + temp;
            return false;
        }
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        if (error) *error = "cannot rename " + temp + " to " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

// Replaces the old contents of *bytes, but leaves them alone when the file cannot be opened. An
// empty file succeeds with no bytes.
bool readFile(const std::string& path, std::vector<uint8_t>* bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

}  // namespace contentc
