// The framework's text type: a sequence of Unicode code points, decoded from
// and encoded to UTF-8. Copies are deep (plain value semantics).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace KITE_GAME_LIB {

class String {
public:
    String() = default;
    // Decodes UTF-8. Lead bytes announce their own length (1..5 bytes); a
    // sequence cut short at the end of the input ends decoding there.
    String(const std::string& utf8);  // NOLINT(google-explicit-constructor): texts convert freely
    String(const char* utf8);         // NOLINT(google-explicit-constructor)
    String(int count, const int* codes);

    int length() const { return charCount; }
    bool empty() const { return charCount == 0; }
    int charAt(int i) const { return chars[static_cast<size_t>(i)]; }
    String& append(const String& other);

    // Newly allocated UTF-8 copy followed by two NUL bytes; the caller owns it
    // and releases it with delete[].
    char* c_str() const;
    // The same bytes as a std::string (without the terminating NULs).
    std::string toUtf8() const;

    bool operator==(const String& o) const { return chars == o.chars; }
    bool operator!=(const String& o) const { return !(*this == o); }

    int charCount = 0;
    std::vector<int32_t> chars;
};

}  // namespace KITE_GAME_LIB
