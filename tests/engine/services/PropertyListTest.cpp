// Property lists: every value kind, the text conversions the game relies on, duplicate keys,
// damaged files and a write-read round trip.
#include <gtest/gtest.h>

#include "engine/files/PropertyList.h"

namespace ve {
namespace {

// Feeds XML text to parsePropertyList and checks the Value tree it fills in, then sends a tree
// through writePropertyList and back. parse() drops the parser's success flag, so a test built on
// it notices a failure only through the Value it gets; the tests that care about the flag call
// parsePropertyList themselves. The tests share no state and can run in any order.
Value parse(const std::string& xml) {
    Value root;
    parsePropertyList(xml.data(), xml.size(), root);
    return root;
}

TEST(PropertyListTest, ReadsEveryKindOfValue) {
    Value root = parse(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n"
        "  <key>text</key><string>Hello|World &amp; more</string>\n"
        "  <key>count</key><integer>822</integer>\n"
        "  <key>big</key><integer>4294967296</integer>\n"
        "  <key>ratio</key><real>0.5</real>\n"
        "  <key>on</key><true/>\n"
        "  <key>off</key><false/>\n"
        "  <key>empty</key><string/>\n"
        "  <key>list</key><array><integer>1</integer><string>two</string></array>\n"
        "  <key>inner</key><dict><key>size</key><string>{64,32}</string></dict>\n"
        "</dict>\n</plist>\n");
    ASSERT_EQ(root.getType(), Value::Type::Map);
    const ValueMap& map = root.asValueMap();
    EXPECT_EQ(map.size(), 9u);
    EXPECT_EQ(map.at("text").asString(), "Hello|World & more");
    EXPECT_EQ(map.at("count").asInt(), 822);
    // 2^32 is one more than 32 unsigned bits can hold, so a reader that narrowed the number could
    // not return it.
    EXPECT_EQ(map.at("big").asInt64(), 4294967296LL);
    EXPECT_FLOAT_EQ(map.at("ratio").asFloat(), 0.5f);
    EXPECT_TRUE(map.at("on").asBool());
    EXPECT_FALSE(map.at("off").asBool());
    EXPECT_EQ(map.at("empty").asString(), "");
    // ASSERT rather than EXPECT, because the next check indexes element 1 and needs both elements
    // to be there.
    ASSERT_EQ(map.at("list").asValueVector().size(), 2u);
    EXPECT_EQ(map.at("list").asValueVector()[1].asString(), "two");
    EXPECT_EQ(map.at("inner").asValueMap().at("size").asString(), "{64,32}");
}

TEST(PropertyListTest, ScalarsConvertBetweenKinds) {
    struct Case {
        Value value;
        std::string text;
        int64_t integer;
        bool boolean;
    };
    // Decimals are cut towards zero: 2.5 gives 2 and "3.9" gives 3. The boolean of a text does not
    // follow from its integer: "yes" reads as 0 yet is true, while "abc" reads as 0 and is false.
    const Case cases[] = {
        {Value(42), "42", 42, true},          // a number in a string table reads as its text
        {Value(-7), "-7", -7, true},
        {Value(2.5), "2.5", 2, true},
        {Value(true), "true", 1, true},
        {Value(false), "false", 0, false},
        {Value("17"), "17", 17, true},
        {Value("3.9"), "3.9", 3, true},
        {Value("yes"), "yes", 0, true},
        {Value("abc"), "abc", 0, false},
        {Value(), "", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.value.asString(), c.text);
        EXPECT_EQ(c.value.asInt64(), c.integer);
        EXPECT_EQ(c.value.asBool(), c.boolean);
    }
}

TEST(PropertyListTest, AKeyMetTwiceKeepsItsFirstValue) {
    Value root = parse(
        "<plist><dict><key>a</key><string>first</string>"
        "<key>a</key><string>second</string></dict></plist>");
    EXPECT_EQ(root.asValueMap().at("a").asString(), "first");
}

TEST(PropertyListTest, DamagedDocumentsAreRefused) {
    std::string deep;
    // The 500 opening tags are matched by 500 closing ones below, so the document is well formed
    // and depth is the only ground for refusing it.
    for (int i = 0; i < 500; ++i) {
        deep += "<array>";
    }
    for (int i = 0; i < 500; ++i) {
        deep += "</array>";
    }
    const std::string documents[] = {
        "",
        "not xml at all",
        "<plist><dict><key>a</key><string>unclosed</dict></plist>",
        "<plist></plist>",
        "<plist>" + deep + "</plist>",  // nesting that would exhaust the stack
    };
    for (const std::string& xml : documents) {
        SCOPED_TRACE(xml.substr(0, 60));
        // Starts as 5, so the null check below proves that a failed parse clears the output
        // instead of leaving the old value.
        Value root(5);
        EXPECT_FALSE(parsePropertyList(xml.data(), xml.size(), root));
        EXPECT_TRUE(root.isNull());
    }
}

TEST(PropertyListTest, WrittenListsReadBackTheSame) {
    // The name holds angle brackets, an ampersand and quotes, which must come back unchanged after
    // writing and reading. 1.25 is exact in binary, so it can be compared for equality.
    ValueMap inner{{"x", Value(1.25)}, {"name", Value("a <b> & \"c\"")}};
    ValueMap map{{"on", Value(true)},
                 {"n", Value(int64_t{-9000000000})},
                 {"list", Value(ValueVector{Value(1), Value("two"), Value(false)})},
                 {"inner", Value(inner)}};
    std::string xml = writePropertyList(Value(map));
    Value back;
    ASSERT_TRUE(parsePropertyList(xml.data(), xml.size(), back));
    EXPECT_EQ(back, Value(map));
}

}  // namespace
}  // namespace ve
