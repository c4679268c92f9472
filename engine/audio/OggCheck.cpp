/*
 * Walks a byte buffer page by page and accepts it only if the pages follow one another without a
 * gap, each passes its CRC and the final one carries the end flag. The table helpers supply the
 * CRC arithmetic, and the first failing check stops the walk with its reason.
 */
#include "engine/audio/OggCheck.h"

#include <cstdio>

namespace eng {

namespace {

uint32_t crcTableEntry(uint32_t i) {
    uint32_t r = i << 24;
    // Works from the top bit down; for i = 1 seven shifts reach 0x80000000 and the eighth leaves
    // 0x04c11db7.
    for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04c11db7u : (r << 1);
    return r;
}

const uint32_t* crcTable() {
    static uint32_t table[256];
    static bool made = false;
    if (!made) {
        for (uint32_t i = 0; i < 256; ++i) table[i] = crcTableEntry(i);
        made = true;
    }
    return table;
}

}  // namespace

bool checkOggStream(const std::vector<uint8_t>& b, std::string& reason) {
    const uint32_t* table = crcTable();
    size_t at = 0;
    int pages = 0;
    bool ended = false;
    char text[96];
    while (at < b.size()) {
        if (ended) {
            std::snprintf(text, sizeof text, "data after the end of the stream at byte %zu", at);
            return (reason = text), false;
        }
        // The size test comes first because the reads up to b[at + 26] need a full 27-byte header.
        if (b.size() - at < 27 || b[at] != 'O' || b[at + 1] != 'g' || b[at + 2] != 'g' || b[at + 3] != 'S' ||
            b[at + 4] != 0) {
            std::snprintf(text, sizeof text, "no Ogg page at byte %zu", at);
            return (reason = text), false;
        }
        const size_t segments = b[at + 26];
        if (b.size() - at < 27 + segments) return (reason = "the last page is cut off"), false;
        size_t body = 0;
        for (size_t s = 0; s < segments; ++s) body += b[at + 27 + s];
        // Two segments of 255 and 10 bytes give 27 + 2 + 265 = 294.
        const size_t length = 27 + segments + body;
        if (b.size() - at < length) return (reason = "the last page is cut off"), false;
        const uint32_t stored =
            uint32_t(b[at + 22]) | uint32_t(b[at + 23]) << 8 | uint32_t(b[at + 24]) << 16 | uint32_t(b[at + 25]) << 24;
        uint32_t crc = 0;
        for (size_t i = 0; i < length; ++i) {
            // The stored checksum was computed with its own four bytes as zero, so they count as
            // zero here.
            const uint8_t byte = (i >= 22 && i < 26) ? 0 : b[at + i];
            crc = (crc << 8) ^ table[((crc >> 24) & 0xff) ^ byte];
        }
        if (crc != stored) {
            std::snprintf(text, sizeof text, "page %d fails its checksum", pages);
            return (reason = text), false;
        }
        ended = (b[at + 5] & 0x04) != 0;
        at += length;
        ++pages;
    }
    if (pages == 0) return (reason = "no data"), false;
    if (!ended) return (reason = "the stream ends before its last page"), false;
    return true;
}

}  // namespace eng
