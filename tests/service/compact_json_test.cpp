// The service's compact JSON writer gives the same bytes as jsoncpp's stream writer set up as
// the service used it (no indentation, UTF-8 passed through), which every peer already reads.
#include <gtest/gtest.h>
#include <json/writer.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "CompactJson.h"
#include "ServiceRules.h"

namespace {

// Reference text for the comparisons below. The builder's empty indentation keeps a value on one
// line with no spaces between tokens, and writeString adds no newline at the end, so the result
// can be compared byte for byte.
std::string jsoncppLine(const Json::Value& value) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  builder["emitUTF8"] = true;
  return Json::writeString(builder, value);
}

TEST(CompactJson, WritesWhatJsoncppWrites) {
  std::string everyByte;
  // Byte values 1 to 255 in one string: control characters, the quote, the backslash and bytes
  // that form no valid UTF-8. The counter is an int because an unsigned char would wrap at 255 and
  // never end the loop.
  for (int c = 1; c < 256; ++c) everyByte += static_cast<char>(c);
  Json::Value nested(Json::objectValue);
  nested["b"] = Json::Value(Json::arrayValue);
  nested["b"].append(1);
  nested["b"].append("two");
  nested["b"].append(Json::Value(Json::objectValue));
  nested["b"].append(Json::Value(Json::arrayValue));
  // Set after "b" on purpose or not, "a" is written first, since jsoncpp keeps object members
  // sorted by key. A writer that used insertion order would fail here.
  nested["a"] = Json::Value();
  nested["c\"\n"] = true;
  nested["zz"]["deeper"]["still"] = 0.5;
  std::string withZero("a");
  // The zero byte is appended by itself because a string built from the literal "a\0b" would stop
  // at the zero and hold only "a".
  withZero += '\0';
  withZero += "b";
  const Json::Value cases[] = {
      Json::Value(),
      Json::Value(true),
      Json::Value(false),
      Json::Value(0),
      Json::Value(Json::Int64(INT64_MIN)),
      Json::Value(Json::UInt64(UINT64_MAX)),
      Json::Value(-17),
      Json::Value(0.1),
      Json::Value(1e300),
      Json::Value(-2.5e-7),
      Json::Value(3.0),
      Json::Value(""),
      Json::Value(everyByte),
      Json::Value(withZero),
      Json::Value("Grüße, 日本 \xff\xfe broken UTF-8"),
      Json::Value(Json::objectValue),
      Json::Value(Json::arrayValue),
      nested,
  };
  for (const Json::Value& value : cases) {
    EXPECT_EQ(vs::compactJson(value), jsoncppLine(value)) << jsoncppLine(value);
  }
  // The last message is JSON text itself, so its quotes must come out escaped inside ret_msg.
  for (const std::string& message : {std::string(), everyByte, std::string("{\"setdatacom\":\"setmy\"}")}) {
    Json::Value event(Json::objectValue);
    event["command"] = "onsetdata";
    event["ret_code"] = "0";
    event["ret_msg"] = message;
    EXPECT_EQ(vs::eventLine("onsetdata", "0", message), jsoncppLine(event));
  }
}

// A seat with the identity a new room reports; practice or not.
class Seat : public vs::Member {
 public:
  Seat(asio::io_context& io, bool practice) : Member(io), m_practice(practice) {}
  void deliver(const Json::Value&) override {}
  bool isPractice() const override { return m_practice; }
  std::string label() const override { return name; }

 private:
  bool m_practice;
};

// The lines a new room sends, written without a JSON value, are the lines the value-built
// events gave: each payload object written, then wrapped in its event.
TEST(CompactJson, RoomLinesAreWhatTheValuesWrote) {
  // Builds the expected lines in the order they are compared by index further down: the player's
  // own data, the opponent's identity, then the opponent's data.
  const auto domLines = [](const vs::Member& me, const vs::Member& opp) {
    Json::Value identity(Json::objectValue);
    identity["command"] = "sendmydata";
    identity["name"] = opp.name;
    identity["realname"] = opp.name;
    identity["id"] = opp.playerId;
    identity["parid"] = opp.parid;
    identity["practice"] = opp.isPractice();
    Json::Value other(Json::objectValue);
    other["setdatacom"] = "setopp";
    other["name"] = opp.name;
    other["practice"] = opp.isPractice();
    // The payload becomes text first and is then stored as a string, so it is escaped twice. A
    // quote in a name is \" in the payload and \\\" in the finished line.
    const auto line = [](const char* command, const Json::Value& payload) {
      Json::Value event(Json::objectValue);
      event["command"] = command;
      event["ret_code"] = "0";
      event["ret_msg"] = jsoncppLine(payload);
      return jsoncppLine(event);
    };
    return std::vector<std::string>{line("onsetdata", vs::setMyPayload(me)), line("onmessage", identity),
                                    line("onsetdata", other)};
  };
  std::string controls;
  for (int c = 1; c < 0x20; ++c) controls += static_cast<char>(c);
  const std::string names[] = {"Player", "", "quote \" and back\\slash", controls, "Grüße 日本 \x7f",
                               "{\"setdatacom\":\"x\"}"};
  asio::io_context io;
  for (const std::string& name : names) {
    // Each name is tried against a person and a practice opponent, giving 6 x 2 = 12 rooms. Only
    // the opponent's seat varies in practice; it then also has an empty parid.
    for (const bool practice : {false, true}) {
      Seat me(io, false), opp(io, practice);
      me.name = "Me " + name;
      me.playerId = "vp0123456789abcdef";
      me.parid = "r12-a1b2c3d4e5f6";
      opp.name = name;
      opp.playerId = name.empty() ? "vp" : "vp" + name;
      opp.parid = practice ? std::string() : "r12-" + name;
      const auto expected = domLines(me, opp);
      const auto events = vs::roomEvents(me, opp);
      const auto lines = vs::roomLines(me, opp);
      // Stops the test on a mismatch, because the loop uses the same index for expected.
      ASSERT_EQ(events.size(), expected.size());
      for (std::size_t i = 0; i < events.size(); ++i) {
        // Two routes are held to one expected line: the event's payload wrapped by eventLine, and
        // the finished line from roomLines.
        EXPECT_EQ(vs::eventLine(events[i].command, "0", events[i].payload), expected[i]) << i << " " << name;
        EXPECT_EQ(lines[i], expected[i]) << i << " " << name;
      }
      EXPECT_EQ(vs::compactJson(vs::setMyPayload(me)), vs::setMyText(me));
    }
  }
}

}  // namespace
