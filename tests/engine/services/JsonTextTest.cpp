// Bounded JSON reading: deep nesting, over-long texts and broken texts are "not JSON" and
// never throw; ordinary texts (with comments) parse as jsoncpp would.
#include "engine/files/JsonText.h"

#include <string>

#include <gtest/gtest.h>

namespace {

// Feeds JSON texts to the two parse functions and checks both the returned flag and the value left
// behind. Texts made of depth brackets around a small core probe the nesting limit from both
// sides: 64 levels parse by default and 65 do not. Size and depth limits can also be passed per
// call, and the object form further refuses arrays and strings.
std::string nested(int depth, const std::string& inner = "1") {
  return std::string(depth, '[') + inner + std::string(depth, ']');
}

TEST(JsonText, ReadsObjectsWithComments) {
  Json::Value value;
  ASSERT_TRUE(ve::parseJsonObject("// note\n{\"command\": \"x\", \"n\": [1, {\"a\": \"]\"}]}", value));
  EXPECT_EQ(value["command"].asString(), "x");
  EXPECT_EQ(value["n"][1]["a"].asString(), "]");
}

TEST(JsonText, RefusesWhatIsNotJsonWithoutThrowing) {
  struct Case {
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      {"deep arrays", nested(5000)},
      {"deep objects", std::string(3000, '{')},
      {"deep past the limit by one", nested(65)},
      {"truncated", "{\"a\": [1, 2"},
      {"garbage", "\x01\x02not json"},
      {"empty", ""},
  };
  for (const Case& c : cases) {
    // Starts as a number, so the null check proves that a refused text clears the old value.
    Json::Value value(42);
    EXPECT_FALSE(ve::parseJsonText(c.text, value)) << c.name;
    EXPECT_TRUE(value.isNull()) << c.name;
  }
}

TEST(JsonText, HonoursItsLimits) {
  Json::Value value;
  EXPECT_TRUE(ve::parseJsonText(nested(64), value));
  // Ten levels against a limit of nine.
  EXPECT_FALSE(ve::parseJsonText(nested(10), value, {.maxBytes = 1 << 20, .maxDepth = 9}));
  // 2002 bytes with its quotes: over the first limit, under the second.
  const std::string big = "\"" + std::string(2000, 'a') + "\"";
  EXPECT_FALSE(ve::parseJsonText(big, value, {.maxBytes = 1000, .maxDepth = 8}));
  EXPECT_TRUE(ve::parseJsonText(big, value, {.maxBytes = 4000, .maxDepth = 8}));
  // Brackets inside strings do not count as nesting.
  EXPECT_TRUE(ve::parseJsonText("\"" + std::string(500, '[') + "\"", value));
}

TEST(JsonText, ObjectFormRefusesOtherValues) {
  Json::Value value;
  EXPECT_FALSE(ve::parseJsonObject("[1]", value));
  EXPECT_FALSE(ve::parseJsonObject("\"text\"", value));
  EXPECT_TRUE(value.isNull());
}

}  // namespace
