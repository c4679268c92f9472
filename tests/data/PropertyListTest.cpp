/*
 * Feeds small property list texts to PropertyList::parse and checks the Value tree that comes
 * back, then checks Value's own conversions and copying. Well-formed bodies go through parseText,
 * which adds the XML header and the plist root, while the damaged inputs go straight to the parser
 * because the root itself is among the things they break. A refused input shows up as a null Value
 * together with a log line, so those tests keep a LogCapture alive across the call.
 */
#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "engine/platform/PropertyList.h"

using eng::PropertyList;
using eng::Value;

namespace {
Value parseText(const std::string& body) {
    const std::string doc = "<?xml version=\"1.0\"?><plist version=\"1.0\">" + body + "</plist>";
    return PropertyList::parse(doc.data(), doc.size(), "test.plist");
}
}  // namespace

TEST(PropertyList, ReadsEveryElementKind) {
    // The data text is base64 for "Hello" with a newline in the middle, so decoding has to pass
    // over white space.
    const Value v = parseText(
        "<dict><key>s</key><string>hi &amp; bye</string><key>i</key><integer>-42</integer>"
        "<key>r</key><real>2.5</real><key>t</key><true/><key>f</key><false/>"
        "<key>d</key><data>SGVs\nbG8=</data><key>when</key><date>2024-01-02T03:04:05Z</date>"
        "<key>a</key><array><integer>1</integer><dict><key>file</key><string>x.plist</string></dict></array>"
        "<key>empty</key><dict/></dict>");
    ASSERT_EQ(v.getType(), Value::Type::MAP);
    const auto& m = v.asValueMap();
    EXPECT_EQ(m.at("s").asString(), "hi & bye");
    EXPECT_EQ(m.at("i").asInt(), -42);
    EXPECT_DOUBLE_EQ(m.at("r").asDouble(), 2.5);
    EXPECT_TRUE(m.at("t").asBool());
    EXPECT_EQ(m.at("f").getType(), Value::Type::BOOLEAN);
    EXPECT_FALSE(m.at("f").asBool());
    EXPECT_EQ(m.at("d").asString(), "Hello");
    EXPECT_EQ(m.at("when").asString(), "2024-01-02T03:04:05Z");
    const auto& a = m.at("a").asValueVector();
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[0].asInt(), 1);
    EXPECT_EQ(a[1].asValueMap().at("file").asString(), "x.plist");
    EXPECT_TRUE(m.at("empty").asValueMap().empty());
    // An empty map alone proves little, since a null Value also yields one from asValueMap; the
    // type settles it.
    EXPECT_EQ(m.at("empty").getType(), Value::Type::MAP);
}

TEST(PropertyList, DamagedInputGivesNullAndALogLine) {
    struct Case {
        const char* text;
        const char* logPart;
    };
    const Case cases[] = {
        {"", "empty"},
        {"<plist><dict><key>a</key>", "not XML"},
        {"<notplist/>", "no <plist>"},
        {"<plist><dict><string>x</string></dict></plist>", "where a <key> was expected"},
        {"<plist><dict><key>a</key></dict></plist>", "has no value"},
        {"<plist><blob/></plist>", "unknown element"},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case, so a line logged for an earlier text cannot satisfy a
        // later one.
        datatest::LogCapture log;
        const std::string s = c.text;
        EXPECT_TRUE(PropertyList::parse(s.data(), s.size(), "bad.plist").isNull()) << c.text;
        EXPECT_TRUE(log.contains("bad.plist")) << c.text;
        EXPECT_TRUE(log.contains(c.logPart)) << c.text;
    }
}

TEST(PropertyList, DeepNestingIsRefusedNotOverflowed) {
    std::string body;
    // The tags balance, so the refusal has to come from the depth and not from broken XML.
    for (int i = 0; i < 5000; ++i) body += "<array>";
    for (int i = 0; i < 5000; ++i) body += "</array>";
    datatest::LogCapture log;
    EXPECT_TRUE(parseText(body).isNull());
    EXPECT_TRUE(log.contains("nested deeper"));
}

TEST(Value, ConvertsAndCopiesDeeply) {
    EXPECT_EQ(Value("12").asInt(), 12);
    EXPECT_EQ(Value(3.75).asInt(), 3);
    EXPECT_EQ(Value(7).asString(), "7");
    EXPECT_FALSE(Value("0").asBool());
    EXPECT_TRUE(Value().asValueMap().empty());

    Value outer(eng::ValueMap{{"list", Value(eng::ValueVector{Value(1), Value("two")})}});
    Value copy = outer;
    // Changes a list nested inside the copy: outer keeps 2 entries and copy has 3, so inner
    // containers are not shared.
    copy.asValueMap()["list"].asValueVector().push_back(Value(3));
    EXPECT_EQ(outer.asValueMap().at("list").asValueVector().size(), 2u);
    EXPECT_EQ(copy.asValueMap().at("list").asValueVector().size(), 3u);
    // Assigning a value from inside itself must not read freed memory.
    outer = outer.asValueMap().at("list");
    EXPECT_EQ(outer.getType(), Value::Type::VECTOR);
    EXPECT_EQ(outer.asValueVector()[1].asString(), "two");
}
