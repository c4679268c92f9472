/*
 * Unpacks deflate data held in memory and decodes base64 text. gunzip recognises a gzip or zlib
 * header, steps over it and hands the rest to inflateRaw, which reads block after block through
 * one BitReader. Compressed blocks use a pair of Huffman tables and run through codes. The output
 * vector doubles as the window for back-references, so these can reach into earlier blocks. Bad
 * input gives false and may leave partial output.
 */
#include "engine/particles/Inflate.h"

#include <cstring>

namespace eng {

namespace {

// Takes bits from the lowest of each byte upwards. Past the end it yields zeros and sets overrun,
// which stays set, so callers can test it after several reads.
struct BitReader {
    const uint8_t* data;
    size_t size;
    size_t pos = 0;
    uint32_t bitBuf = 0;
    int bitCount = 0;
    bool overrun = false;

    int bit() {
        if (bitCount == 0) {
            if (pos >= size) {
                overrun = true;
                return 0;
            }
            bitBuf = data[pos++];
            bitCount = 8;
        }
        int b = bitBuf & 1;
        bitBuf >>= 1;
        --bitCount;
        return b;
    }
    // The first bit read is the lowest: 1, 0, 1 gives 5. With n = 0 it returns 0 and consumes
    // nothing, as symbols without extra bits need.
    uint32_t bits(int n) {
        uint32_t v = 0;
        for (int i = 0; i < n; ++i) v |= static_cast<uint32_t>(bit()) << i;
        return v;
    }
};

// Canonical Huffman table: counts per length and symbols in code order.
struct Huffman {
    uint16_t count[16] = {0};
    uint16_t symbol[320] = {0};
    // A length of 0 marks an unused symbol. Lengths must be below 16 and n at most 320, the sizes
    // of the arrays.
    bool build(const uint8_t* lengths, int n) {
        std::memset(count, 0, sizeof count);
        for (int i = 0; i < n; ++i) count[lengths[i]]++;
        count[0] = 0;
        // Codes still free at each length. Lengths 1, 2, 2 leave 1 and then 0; three codes of
        // length 1 give 2 - 3 = -1 and fail. Codes left over are accepted, as with the 30 fixed
        // distance codes of 5 bits.
        int left = 1;
        for (int len = 1; len < 16; ++len) {
            left <<= 1;
            left -= count[len];
            if (left < 0) return false;  // over-subscribed
        }
        uint16_t offs[16];
        // offs holds where each length's symbols begin. Lengths {2, 1, 2} give offs[1] = 0 and
        // offs[2] = 1, so symbol becomes 1, 0, 2.
        offs[1] = 0;
        for (int len = 1; len < 15; ++len) offs[len + 1] = static_cast<uint16_t>(offs[len] + count[len]);
        for (int i = 0; i < n; ++i)
            if (lengths[i]) symbol[offs[lengths[i]]++] = static_cast<uint16_t>(i);
        return true;
    }
    // `first` is the first code of the current length and `index` the number of shorter codes.
    // With lengths {2, 1, 2}, bits 1, 1 miss at length 1; at length 2 code is 3, first 2 and index
    // 1, giving symbol[2] = 2.
    int decode(BitReader& br) const {
        int code = 0, first = 0, index = 0;
        for (int len = 1; len < 16; ++len) {
            code |= br.bit();
            int c = count[len];
            if (code - c < first) return symbol[index + (code - first)];
            index += c;
            first += c;
            first <<= 1;
            code <<= 1;
            // A match made with zeros from past the end returns before this test, so callers check
            // overrun too.
            if (br.overrun) return -1;
        }
        return -1;
    }
};

// A length is its base plus extra bits: symbol 266 is index 9, base 13 with one extra bit, so 13
// or 14.
const uint16_t kLenBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                               31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
const uint8_t kLenExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
const uint16_t kDistBase[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
                                193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
const uint8_t kDistExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// maxOut limits the whole of `out`, including what earlier blocks wrote.
bool codes(BitReader& br, const Huffman& lit, const Huffman& dist, std::vector<uint8_t>& out, size_t maxOut) {
    for (;;) {
        int sym = lit.decode(br);
        if (sym < 0 || br.overrun) return false;
        if (sym < 256) {
            if (out.size() >= maxOut) return false;
            out.push_back(static_cast<uint8_t>(sym));
        } else if (sym == 256) {
            return true;
        } else {
            sym -= 257;
            // The fixed table has 288 symbols, so 286 and 287 can be decoded but have no length.
            if (sym >= 29) return false;
            size_t len = kLenBase[sym] + br.bits(kLenExtra[sym]);
            int ds = dist.decode(br);
            if (ds < 0 || ds >= 30) return false;
            size_t d = kDistBase[ds] + br.bits(kDistExtra[ds]);
            if (d > out.size() || out.size() + len > maxOut || br.overrun) return false;
            size_t from = out.size() - d;
            // Copied byte by byte because source and target may overlap: "ab" with distance 2 and
            // length 5 becomes "abababa".
            for (size_t i = 0; i < len; ++i) out.push_back(out[from + i]);
        }
    }
}

}  // namespace

// Appends to `out` and stops after the block flagged as last. Bytes behind it are ignored, which
// lets gunzip pass the trailer along.
bool inflateRaw(const uint8_t* data, size_t size, std::vector<uint8_t>& out, size_t maxOutput) {
    BitReader br{data, size};
    int last;
    do {
        last = br.bit();
        int type = static_cast<int>(br.bits(2));
        if (br.overrun) return false;
        if (type == 0) {
            // The reader holds at most one partly used byte, so dropping its bits leaves pos at
            // the next whole byte.
            br.bitCount = 0;  // to a byte boundary
            if (br.pos + 4 > size) return false;
            unsigned len = data[br.pos] | (data[br.pos + 1] << 8);
            unsigned nlen = data[br.pos + 2] | (data[br.pos + 3] << 8);
            br.pos += 4;
            // The second number is the complement of the first: 0x0005 goes with 0xFFFA.
            if ((len ^ 0xFFFFu) != nlen || br.pos + len > size || out.size() + len > maxOutput) return false;
            out.insert(out.end(), data + br.pos, data + br.pos + len);
            br.pos += len;
        } else if (type == 1) {
            static Huffman fixedLit, fixedDist;
            static bool ready = false;
            if (!ready) {
                uint8_t l[288];
                for (int i = 0; i < 144; ++i) l[i] = 8;
                for (int i = 144; i < 256; ++i) l[i] = 9;
                for (int i = 256; i < 280; ++i) l[i] = 7;
                for (int i = 280; i < 288; ++i) l[i] = 8;
                fixedLit.build(l, 288);
                uint8_t d[30];
                for (int i = 0; i < 30; ++i) d[i] = 5;
                fixedDist.build(d, 30);
                ready = true;
            }
            if (!codes(br, fixedLit, fixedDist, out, maxOutput)) return false;
        } else if (type == 2) {
            // Counts are stored less their minimum; five bits can reach 288 and 32, hence the
            // limits below.
            int nlen = static_cast<int>(br.bits(5)) + 257;
            int ndist = static_cast<int>(br.bits(5)) + 1;
            int ncode = static_cast<int>(br.bits(4)) + 4;
            if (nlen > 286 || ndist > 30) return false;
            static const uint8_t order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
            uint8_t lengths[320] = {0};
            // Lengths that are not sent stay 0, meaning unused.
            for (int i = 0; i < ncode; ++i) lengths[order[i]] = static_cast<uint8_t>(br.bits(3));
            Huffman lencode;
            if (!lencode.build(lengths, 19)) return false;
            int index = 0;
            // Literal and distance lengths form one sequence, so a repeat may cross from one into
            // the other. The table built above keeps its own data, so `lengths` can be
            // overwritten.
            while (index < nlen + ndist) {
                int sym = lencode.decode(br);
                if (sym < 0 || br.overrun) return false;
                if (sym < 16) {
                    lengths[index++] = static_cast<uint8_t>(sym);
                } else {
                    uint8_t len = 0;
                    int rep;
                    // 16 repeats the previous length 3 to 6 times, 17 writes 3 to 10 zeros and 18
                    // writes 11 to 138.
                    if (sym == 16) {
                        if (index == 0) return false;
                        len = lengths[index - 1];
                        rep = 3 + static_cast<int>(br.bits(2));
                    } else if (sym == 17) {
                        rep = 3 + static_cast<int>(br.bits(3));
                    } else {
                        rep = 11 + static_cast<int>(br.bits(7));
                    }
                    if (index + rep > nlen + ndist) return false;
                    while (rep--) lengths[index++] = len;
                }
            }
            Huffman lit, dist;
            if (!lit.build(lengths, nlen) || !dist.build(lengths + nlen, ndist)) return false;
            if (!codes(br, lit, dist, out, maxOutput)) return false;
        } else {
            return false;
        }
    } while (!last);
    return true;
}

bool gunzip(const std::vector<uint8_t>& in, std::vector<uint8_t>& out, size_t maxOutput) {
    out.clear();
    if (in.size() >= 18 && in[0] == 0x1F && in[1] == 0x8B && in[2] == 8) {
        uint8_t flags = in[3];
        // Ten fixed bytes come first; the optional fields follow in the order tested here.
        size_t pos = 10;
        if (flags & 4) {  // extra field
            if (pos + 2 > in.size()) return false;
            // Length bytes 4, 0 move pos from 10 to 16.
            pos += 2 + (in[pos] | (in[pos + 1] << 8));
        }
        if (flags & 8) {
            while (pos < in.size() && in[pos]) ++pos;
            ++pos;
        }  // name
        if (flags & 16) {
            while (pos < in.size() && in[pos]) ++pos;
            ++pos;
        }                         // comment
        if (flags & 2) pos += 2;  // header crc
        // Also catches a field that ran past the end, before the subtraction below could wrap.
        if (pos >= in.size()) return false;
        return inflateRaw(in.data() + pos, in.size() - pos, out, maxOutput);
    }
    // A zlib header, read as a big-endian number, is a multiple of 31: 0x789C is 30876 = 31 * 996.
    if (in.size() >= 6 && (in[0] & 0x0F) == 8 && ((in[0] << 8) | in[1]) % 31 == 0) {
        return inflateRaw(in.data() + 2, in.size() - 2, out, maxOutput);
    }
    return false;
}

// Collects six bits per character and emits a byte once eight are held. "TW" gives 19 * 64 + 22 =
// 1238; shifted right by 4 that is 77, 'M', and 4 bits wait for the next character.
bool base64Decode(const std::string& text, std::vector<uint8_t>& out) {
    out.clear();
    uint32_t acc = 0;
    int bitsHeld = 0;
    for (char ch : text) {
        int v;
        if (ch >= 'A' && ch <= 'Z') v = ch - 'A';
        else if (ch >= 'a' && ch <= 'z') v = ch - 'a' + 26;
        else if (ch >= '0' && ch <= '9') v = ch - '0' + 52;
        else if (ch == '+') v = 62;
        else if (ch == '/') v = 63;
        else if (ch == '=') break;
        else if (ch == ' ' || ch == '\n' || ch == '\r' || ch == '\t') continue;
        else return false;
        acc = (acc << 6) | static_cast<uint32_t>(v);
        bitsHeld += 6;
        if (bitsHeld >= 8) {
            bitsHeld -= 8;
            out.push_back(static_cast<uint8_t>((acc >> bitsHeld) & 0xFF));
        }
    }
    // Leftover bits are dropped: "TQ==" gives one byte. Empty text succeeds with empty output.
    return true;
}

}  // namespace eng
