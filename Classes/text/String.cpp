/*
 * Converts text between UTF-8 bytes and a vector of code points. Decoding happens once, in the
 * constructor; both encoders rebuild the bytes from the code points on each call. charCount is
 * stored beside the vector, so code that changes chars must update it too.
 */
#include "text/String.h"

#include <cstring>

namespace KITE_GAME_LIB {

// The leading one bits of the first byte give the sequence length k. For E4 B8 AD, k is 3, the
// mask keeps 4, and two rounds of six bits give 0x4E2D.
String::String(const std::string& utf8) {
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const size_t n = utf8.size();
    size_t i = 0;
    while (i < n) {
        unsigned char lead = p[i];
        int k = 0;
        while (k < 8 && (lead & (0x80u >> k))) ++k;
        if (k == 0) k = 1;
        int32_t code;
        if (k == 1) {
            // A plain byte, or a stray continuation byte taken as its low bits.
            code = lead & 0x7F;
        } else {
            if (k > 5) k = 5;                           // six or more leading ones never occur in our texts
            if (i + static_cast<size_t>(k) > n) break;  // cut short: stop, never read past the end
            code = lead & ((1 << (7 - k)) - 1);
            for (int j = 1; j < k; ++j) code = (code << 6) | (p[i + j] & 0x3F);
        }
        chars.push_back(code);
        ++charCount;
        i += static_cast<size_t>(k);
    }
}

// Null becomes an empty text.
String::String(const char* utf8) : String(std::string(utf8 ? utf8 : "")) {}

// A count of zero or less, or null codes, leaves the text empty.
String::String(int count, const int* codes) {
    if (count <= 0 || !codes) return;
    chars.assign(codes, codes + count);
    charCount = count;
}

String& String::append(const String& other) {
    // Copy first: appending a text to itself must not read a growing vector.
    std::vector<int32_t> tail = other.chars;
    chars.insert(chars.end(), tail.begin(), tail.end());
    charCount += static_cast<int>(tail.size());
    return *this;
}

std::string String::toUtf8() const {
    std::string out;
    out.reserve(chars.size());
    for (int32_t cp : chars) {
        auto c = static_cast<uint32_t>(cp);
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            // 0xE9 becomes C3 A9: the top bits go into the lead byte, the low six into the
            // continuation byte.
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | ((c >> 18) & 0x07)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// Copies by size, so a zero code inside the text does not cut the copy short.
char* String::c_str() const {
    std::string bytes = toUtf8();
    char* out = new char[bytes.size() + 2];
    std::memcpy(out, bytes.data(), bytes.size());
    out[bytes.size()] = '\0';
    out[bytes.size() + 1] = '\0';
    return out;
}

}  // namespace KITE_GAME_LIB
