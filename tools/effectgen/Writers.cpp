/*
 * Builds the byte layouts of the asset files in memory and puts finished buffers on disk. The put
 * functions append to a buffer that the caller owns, so the order of the calls is the order in the
 * file. The format builders return new buffers or text, and writeFile is the one place here that
 * touches the disk and ends the program on failure.
 */
#include "Writers.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace effectgen {

void putInt(Bytes& out, int32_t v) {
    // Shifting the unsigned form keeps negative values well defined: -1 becomes four bytes of
    // 0xFF.
    auto u = static_cast<uint32_t>(v);
    out.insert(out.end(), {uint8_t(u >> 24), uint8_t(u >> 16), uint8_t(u >> 8), uint8_t(u)});
}

void putShort(Bytes& out, int16_t v) {
    auto u = static_cast<uint16_t>(v);
    out.insert(out.end(), {uint8_t(u >> 8), uint8_t(u)});
}

void putText(Bytes& out, const std::string& s) {
    // The length counts bytes, not characters, and has 16 bits, so a text must stay below 65536
    // bytes.
    putShort(out, static_cast<int16_t>(s.size()));
    out.insert(out.end(), s.begin(), s.end());
}

static void makeParents(const std::string& path) {
    // Starts at 1 to skip a leading slash; "a/b/c.txt" makes "a" and then "a/b". The result of
    // mkdir is ignored because the folder may exist already, and a real failure shows when the
    // file is opened.
    for (size_t i = 1; i < path.size(); ++i) {
        if (path[i] != '/') continue;
        std::string dir = path.substr(0, i);
        mkdir(dir.c_str(), 0755);
    }
}

// Written beside its place and renamed over it: a failed run leaves the file
// of the last good build, never a half-written one.
void writeFile(const std::string& path, const Bytes& bytes) {
    makeParents(path);
    const std::string temp = path + ".tmp";
    FILE* f = std::fopen(temp.c_str(), "wb");
    bool ok = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Buffered bytes may reach the disk only at the close, so its failure counts as a failed
    // write.
    if (f && std::fclose(f) != 0) ok = false;
    if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
        std::fprintf(stderr, "effectgen: cannot write %s\n", path.c_str());
        std::remove(temp.c_str());
        std::exit(1);
    }
}

void writeFile(const std::string& path, const std::string& text) { writeFile(path, Bytes(text.begin(), text.end())); }

Bytes pictureContainer(const Bytes& png) {
    static const uint8_t kSig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // 20 bytes are the signature and the closing chunk together, which keeps the subtraction below
    // from wrapping.
    if (png.size() < 20 || std::memcmp(png.data(), kSig, 8) != 0) return {};
    const size_t end = png.size() - 12;
    if (std::memcmp(&png[end + 4], "IEND", 4) != 0) return {};
    Bytes out;
    // A PNG of 100 bytes has end = 88, so the length written is 80 and the result has 88 bytes
    // with its two ints.
    putInt(out, static_cast<int32_t>(end - 8));
    putInt(out, 0);
    out.insert(out.end(), png.begin() + 8, png.begin() + static_cast<long>(end));
    return out;
}

Bytes skeletalBundle(const std::string& atlas, const std::string& json) {
    Bytes out;
    putInt(out, static_cast<int32_t>(atlas.size()));
    out.insert(out.end(), atlas.begin(), atlas.end());
    putInt(out, static_cast<int32_t>(json.size()));
    out.insert(out.end(), json.begin(), json.end());
    return out;
}

std::string base64(const Bytes& data) {
    static const char* k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    for (; i + 2 < data.size(); i += 3) {
        uint32_t v = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
        out += k[v >> 18];
        out += k[(v >> 12) & 63];
        out += k[(v >> 6) & 63];
        out += k[v & 63];
    }
    // One byte left gives two characters and two signs of padding ("M" becomes "TQ=="), two bytes
    // give three and one ("Ma" becomes "TWE=").
    if (i + 1 == data.size()) {
        uint32_t v = data[i] << 16;
        out += k[v >> 18];
        out += k[(v >> 12) & 63];
        out += "==";
    } else if (i + 2 == data.size()) {
        uint32_t v = (data[i] << 16) | (data[i + 1] << 8);
        out += k[v >> 18];
        out += k[(v >> 12) & 63];
        out += k[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

Bytes gzipStored(const Bytes& data) {
    uint32_t table[256];
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    uint32_t crc = 0xFFFFFFFFu;
    for (uint8_t b : data) crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
    crc ^= 0xFFFFFFFFu;
    Bytes out = {0x1F, 0x8B, 8, 0, 0, 0, 0, 0, 0, 0xFF};
    size_t pos = 0;
    // A stored block has a 16-bit length, so 70000 bytes become blocks of 65535 and 4465. The loop
    // runs at least once because empty data still needs a final block.
    do {
        size_t n = std::min<size_t>(65535, data.size() - pos);
        bool last = pos + n == data.size();
        out.push_back(last ? 1 : 0);
        out.insert(out.end(), {uint8_t(n), uint8_t(n >> 8), uint8_t(~n), uint8_t(~n >> 8)});
        out.insert(out.end(), data.begin() + static_cast<long>(pos), data.begin() + static_cast<long>(pos + n));
        pos += n;
    } while (pos < data.size());
    // Checksum and size are little-endian, unlike the output of putInt.
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(crc >> (8 * i)));
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(data.size() >> (8 * i)));
    return out;
}

}  // namespace effectgen
