// Growing byte buffer with fixed-width writes. Data files of the game are
// big-endian; the "dbs" tables are little-endian.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace contentc {

enum class Endian { Big, Little };

class ByteWriter {
public:
    explicit ByteWriter(Endian endian) : endian_(endian) {}

    void u8(uint8_t v) { bytes_.push_back(v); }
    void i8(int v) { bytes_.push_back(static_cast<uint8_t>(v)); }
    void boolean(bool v) { bytes_.push_back(v ? 1 : 0); }
    void i16(int v);
    void i32(int64_t v);
    // A 16-bit byte length followed by the bytes, no terminator. Returns false
    // (writing nothing) when the text is longer than a signed short holds.
    bool utf(const std::string& text);
    void raw(const void* data, size_t n);
    void raw(const std::vector<uint8_t>& data) { raw(data.data(), data.size()); }

    // Overwrites 4 bytes at an earlier offset (section tables, string offsets).
    void patchI32(size_t offset, int64_t v);

    size_t size() const { return bytes_.size(); }
    const std::vector<uint8_t>& bytes() const { return bytes_; }

private:
    Endian endian_;
    std::vector<uint8_t> bytes_;
};

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error);
bool readFile(const std::string& path, std::vector<uint8_t>* bytes);

}  // namespace contentc
