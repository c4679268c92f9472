/*
 * Feeds short source texts to the content compilers and checks either the first diagnostic or the
 * result. Each text is wrapped in a Source tied to a Diagnostics object, and both reading the text
 * and compiling it can report there, so the error helper looks at the compile result and the
 * diagnostics together. Compilers that write bytes go through an adapter that drops their output,
 * while the table compiler fills a DbsTable whose bytes are then checked offset by offset.
 */
#include <gtest/gtest.h>

#include "Compilers.h"
#include "Dbs.h"
#include "Levels.h"
#include "Source.h"

using namespace contentc;

namespace {

// Compiles text with fn and returns the first message ("" when it compiled).
template <typename F>
std::string firstError(F fn, const std::string& text) {
    Diagnostics diag;
    Source src("src.txt", text, diag);
    const bool ok = fn(src);
    // A compiler may return true although reading the text has already reported an error, so both
    // conditions must hold before the text counts as compiled.
    if (ok && !diag.failed()) return "";
    // A silent failure gets its own text, because "" would read as success.
    return diag.messages().empty() ? "failed without a message" : diag.messages().front();
}

// Turns a compiler that fills a byte vector into the one-argument callable firstError expects. The
// vector is local to the call, so no bytes carry over between cases.
auto bytesOf(bool (*fn)(const Source&, std::vector<uint8_t>*)) {
    return [fn](const Source& s) {
        std::vector<uint8_t> out;
        return fn(s, &out);
    };
}

}  // namespace

TEST(ContentCompiler, RejectsBadSourcesWithFileLineAndReason) {
    struct Case {
        bool (*fn)(const Source&, std::vector<uint8_t>*);
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {compileUiForms, "form 0\nblock 1 w=1 h=1\n", "src.txt:2: expected block 0, found block 1"},
        {compileUiForms, "form 0\nblock 0 w=1\n", "src.txt:2: a block needs w= and h="},
        {compileUiForms, "animation \"a\"\nform 0\nblock 0 w=1 h=1 look=b:0\n",
         "src.txt:3: 'b' is not in the animation list"},
        {compileUiForms, "form 1\nform 0\n", "src.txt:2: form 0 comes after form 1"},
        {compileUiForms, "form 0 modal=1\nblock 0 w=1 h=1\n",
         "src.txt:1: form 0 sets opening/modal but has no block 1"},
        {compileUiForms, "block 0 w=1 h=1 colour=3\n", "src.txt:1: 'block' before the first 'form'"},
        {compileGameData, "goods \"a\" \"b\" \"c\" values=1,2\n", "src.txt:1: values= needs 8 numbers, found 2"},
        {compileGameData, "goods \"a\" values=1,2,3,4,5,6,7,8\n", "src.txt:1: goods needs three quoted texts"},
        {compileAchievements, "achieve type=1 target=3\n", "src.txt:1: an achievement needs name= and target="},
        {compileAchievements, "achieve name=\"a\" target=x\n", "src.txt:1: 'x' is not a whole number"},
        {compileStrings, "text hello\n", "src.txt:1: 'text' needs a quoted text here"},
        {compileStrings, "text \"unterminated\n", "src.txt:1: unterminated quoted text"},
        {compileSceneIndex, "types 1 2\n", "src.txt:1: 'types' takes four class numbers"},
        {compileActor, "module 0 0 0 1 1\n", "src.txt:1: image 0 is not declared"},
        {compileActor, "image \"a.png\"\nmodule 0 0 0 1 1\nframe\npiece 3 0 0\n",
         "src.txt:4: module 3 is not declared"},
        {compileActor, "action\nitem 0 1\n", "src.txt:2: frame 0 is not declared"},
        {compileTeachSteps, "step position=9 \"x\"\n", "src.txt:1: value 9 is outside 0..6"},
        {compileSoundTable, "tune \"a.ogg\"\n", "src.txt:1: unknown statement 'tune'"},
    };
    // rfind with start 0 can match only at the beginning, so this is a prefix test and a message
    // may say more after the expected part.
    for (const Case& c : cases)
        EXPECT_EQ(firstError(bytesOf(c.fn), c.text).rfind(c.expected, 0), 0u)
            << c.text << " -> " << firstError(bytesOf(c.fn), c.text);
}

TEST(ContentCompiler, SourceSyntax) {
    Diagnostics diag;
    // Four source lines: the blank second and the comment-only third vanish, yet the last keeps
    // its number 4 for error messages. A # inside quotes is text.
    Source src("s", "a \"b c\" k=\"v # w\" # comment\n\n  # only a comment\nx=1 \"q\\\"t\\n\"\n", diag);
    ASSERT_FALSE(diag.failed());
    ASSERT_EQ(src.lines().size(), 2u);
    const auto& w = src.lines()[0].words;
    ASSERT_EQ(w.size(), 3u);
    EXPECT_EQ(w[1].value, "b c");
    EXPECT_TRUE(w[1].quoted);
    EXPECT_EQ(w[2].key, "k");
    EXPECT_EQ(w[2].value, "v # w");
    EXPECT_EQ(src.lines()[1].number, 4);
    EXPECT_EQ(src.lines()[1].words[1].value, "q\"t\n");
}

TEST(DbsWriter, LittleEndianLayoutWithStringRecords) {
    Diagnostics diag;
    Source src("t", "columns 3\nrow 7 \"ab\" -2\nrow\ncol 1 \"\"\ncol 2 258\n", diag);
    DbsTable table;
    ASSERT_TRUE(compileTable(src, &table));
    const auto b = table.write();
    auto le32 = [&](size_t at) {
        // The top byte is made unsigned before the shift, since 0xFF << 24, as in -2, does not fit
        // a signed int.
        return static_cast<int32_t>(b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t(b[at + 3]) << 24));
    };
    // n = 0 header entries, so the base B is offset 2.
    EXPECT_EQ(b[0], 0);
    EXPECT_EQ(b[1], 0);
    EXPECT_EQ(le32(6), 2);   // rows
    EXPECT_EQ(le32(10), 3);  // cols
    EXPECT_EQ(le32(14), 7);
    EXPECT_EQ(le32(22), -2);
    // Cells start at 14 and take four bytes each, row by row, so row 1, column 2 is at 14 + 5 * 4
    // = 34. 258 is 0x0102, which would expose swapped bytes.
    EXPECT_EQ(le32(34), 258);
    const int32_t ab = le32(18), empty = le32(30);
    EXPECT_EQ(b[2 + ab] | (b[2 + ab + 1] << 8), 2);
    EXPECT_EQ(b[2 + ab + 2], 'a');
    EXPECT_EQ(b[2 + ab + 3], 'b');
    EXPECT_EQ(b[2 + empty] | (b[2 + empty + 1] << 8), 0);  // a string record of length 0
    // 14 bytes before the cells and 6 * 4 of cells make 38; "ab" adds a two-byte length and two
    // letters, the empty text just its length.
    EXPECT_EQ(b.size(), 38u + 4 + 2);
}

TEST(DbsWriter, TableErrors) {
    auto table = [](const Source& s) {
        DbsTable t;
        return compileTable(s, &t);
    };
    EXPECT_EQ(firstError(table, "row 1\n"), "src.txt:1: 'row' before 'columns'");
    EXPECT_EQ(firstError(table, "columns 2\nrow 1 2 3\n"), "src.txt:2: more cells than columns");
    EXPECT_EQ(firstError(table, "columns 2\nrow\ncol 5 1\n").rfind("src.txt:3:", 0), 0u);
}
