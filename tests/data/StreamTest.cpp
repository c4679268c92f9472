/*
 * Runs DataInputStreamEx over short hand-written byte arrays and FlagEx over fixed masks. Reads
 * and skips move one shared position, so each expectation depends on the calls before it and their
 * order matters. A read that does not fit yields zero or an empty text, and isOverrun tells that
 * apart from a real zero.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "models/FlagEx.h"

using KITE_GAME_LIB::DataInputStreamEx;
using KITE_GAME_LIB::FlagEx;

TEST(DataInputStream, ReadsBigEndianSignedValues) {
    auto in = datatest::stream({0x80, 0x01, 0xFF, 0xFF, 0xFE, 0x12, 0x34, 0x56, 0x78, 0x81, 0x01, 0x02});
    // 0x8001 has the sign bit set: -32768 + 1 = -32767.
    EXPECT_EQ(in.readShort(), -32767);
    EXPECT_EQ(in.readShort(), -1);
    EXPECT_EQ(in.readByte(), -2);
    EXPECT_EQ(in.readByte(), 0x12);
    // Steps back onto 0x12, so the int is made of 12 34 56 78.
    in.skip(-1);
    EXPECT_EQ(in.readInt(), 0x12345678);
    EXPECT_EQ(in.readByte(), -127);
    EXPECT_TRUE(in.readBoolean());   // exactly 1
    EXPECT_FALSE(in.readBoolean());  // 2 is not true
    EXPECT_EQ(in.available(), 0);
    EXPECT_FALSE(in.isOverrun());
}

TEST(DataInputStream, TextsAndSkipping) {
    auto in = datatest::stream({0x00, 0x00, 0x00, 0x03, 'a', 'b', 'c', 0x00, 0x02, 'x', 'y', 0x09});
    EXPECT_EQ(in.readUTF(), "");
    EXPECT_EQ(in.getCurPos(), 2);
    EXPECT_EQ(in.readUTF(), "abc");
    // Passes over the length 2 and the bytes x and y, leaving 0x09 next.
    in.skipUTF();
    EXPECT_EQ(in.readByte(), 9);
    in.skip(-100);
    EXPECT_EQ(in.getCurPos(), 0);
    in.skip(4);
    in.skip(-10);  // never below the start
    EXPECT_EQ(in.getCurPos(), 0);
}

TEST(DataInputStream, NeverReadsPastTheEnd) {
    auto in = datatest::stream({0x01, 0x02, 0x03});
    EXPECT_EQ(in.readInt(), 0);  // needs 4 bytes, has 3
    // The failed read consumed nothing, which is why all 3 bytes can still be read below.
    EXPECT_EQ(in.getCurPos(), 0);
    EXPECT_TRUE(in.isOverrun());
    char buf[4] = {};
    EXPECT_FALSE(in.read(buf, 4));
    EXPECT_TRUE(in.read(buf, 3));
    EXPECT_EQ(buf[2], 3);
    EXPECT_EQ(in.readShort(), 0);
    EXPECT_EQ(in.readByte(), 0);

    auto text = datatest::stream({0x00, 0x05, 'a', 'b'});  // length runs past the end
    EXPECT_EQ(text.readUTF(), "");
    EXPECT_TRUE(text.isOverrun());
    auto negative = datatest::stream({0xFF, 0xF0, 'a', 'b'});
    EXPECT_EQ(negative.readUTF(), "");
    EXPECT_FALSE(negative.read(buf, -1));
}

TEST(DataInputStream, ClosedStreamReadsNothing) {
    auto in = datatest::stream({0x00, 0x00, 0x00, 0x07, 0x01});
    in.readByte();
    const int before = in.available();
    in.close();
    in.close();
    EXPECT_EQ(in.readInt(), 0);
    EXPECT_EQ(in.readByte(), 0);
    EXPECT_EQ(in.readUTF(), "");
    in.skip(2);
    EXPECT_EQ(in.available(), before);
}

TEST(DataInputStream, MissingFileIsEmpty) {
    DataInputStreamEx in("no/such/file.bin");
    EXPECT_EQ(in.getSize(), 0);
    EXPECT_EQ(in.readShort(), 0);
}

TEST(FlagEx, SetsClearsAndChecksMasks) {
    FlagEx f(0x1ef6);
    EXPECT_TRUE(f.checkFlag(0));
    EXPECT_TRUE(f.checkFlag(0x0006));
    EXPECT_FALSE(f.checkFlag(0x0001));
    EXPECT_FALSE(f.checkFlag(0x0003));  // all bits of the mask, not any
    f.setFlag(1);
    f.clearFlag(0x1000);
    // 0x1ef6 with bit 0 set is 0x1ef7; clearing 0x1000 leaves 0x0ef7.
    EXPECT_EQ(f.getFlagValue(), 0x0ef7);
    EXPECT_EQ(FlagEx::clearFlag(0xff, 0x0f), 0xf0);
    EXPECT_TRUE(FlagEx::checkFlag(-1, 0x80000000));
    EXPECT_TRUE(FlagEx::checkFlag(5, 0));
}
