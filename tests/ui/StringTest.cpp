/*
 * Checks that String turns UTF-8 into code points and back, at the limits of each encoded length,
 * for empty and cut-off text, and after appending.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "text/String.h"

using KITE_GAME_LIB::String;

namespace {
std::string encoded(const String& s) {
    // c_str() hands over a new array that the caller must release with delete[], so it is put into
    // a unique_ptr at once.
    std::unique_ptr<char[]> bytes(s.c_str());
    return std::string(bytes.get());
}
}  // namespace

TEST(String, DecodesAndEncodesOneToFourByteCharacters) {
    const std::string utf8 = "A\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80";  // A é 中 😀
    // 1 + 2 + 3 + 4 bytes for four characters: size counts bytes, length counts code points.
    ASSERT_EQ(utf8.size(), 10u);
    String s(utf8);
    ASSERT_EQ(s.length(), 4);
    EXPECT_EQ(s.charAt(0), 0x41);
    EXPECT_EQ(s.charAt(1), 0xE9);
    EXPECT_EQ(s.charAt(2), 0x4E2D);
    EXPECT_EQ(s.charAt(3), 0x1F600);
    EXPECT_EQ(encoded(s), utf8);
}

TEST(String, EncodedLengthAtEachBoundary) {
    const struct {
        int code;
        size_t bytes;
    } cases[] = {{0x7F, 1}, {0x80, 2}, {0x7FF, 2}, {0x800, 3}, {0xFFFF, 3}, {0x10000, 4}};
    for (const auto& c : cases) {
        String s(1, &c.code);
        std::string bytes = encoded(s);
        EXPECT_EQ(bytes.size(), c.bytes) << std::hex << c.code;
        EXPECT_EQ(String(bytes).charAt(0), c.code) << std::hex << c.code;
    }
}

TEST(String, EmptyTextEncodesToTwoNulBytes) {
    String empty;
    EXPECT_EQ(empty.length(), 0);
    std::unique_ptr<char[]> bytes(empty.c_str());
    EXPECT_EQ(bytes[0], '\0');
    EXPECT_EQ(bytes[1], '\0');
}

TEST(String, SequenceCutShortEndsDecodingWithoutReadingPastTheEnd) {
    String s(std::string("ok\xE4\xB8"));  // a three-byte lead with one continuation
    // The unfinished character is dropped whole, and the two before it are kept.
    EXPECT_EQ(s.length(), 2);
}

TEST(String, AppendIsDeepAndWorksOnItself) {
    String a("ab");
    String copy = a;
    // Source and target are the same object, so append must not lose the old text while it grows.
    a.append(a);
    EXPECT_EQ(a.length(), 4);
    EXPECT_EQ(a.toUtf8(), "abab");
    EXPECT_EQ(copy.toUtf8(), "ab");
}
