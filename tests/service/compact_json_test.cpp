// The service's compact JSON writer gives the same bytes as jsoncpp's stream writer set up as
// the service used it (no indentation, UTF-8 passed through), which every peer already reads.
#include <gtest/gtest.h>
#include <json/writer.h>

#include <climits>
#include <cstdint>
#include <string>

#include "CompactJson.h"

namespace {

std::string jsoncppLine(const Json::Value& value) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  builder["emitUTF8"] = true;
  return Json::writeString(builder, value);
}

TEST(CompactJson, WritesWhatJsoncppWrites) {
  std::string everyByte;
  for (int c = 1; c < 256; ++c) everyByte += static_cast<char>(c);
  Json::Value nested(Json::objectValue);
  nested["b"] = Json::Value(Json::arrayValue);
  nested["b"].append(1);
  nested["b"].append("two");
  nested["b"].append(Json::Value(Json::objectValue));
  nested["b"].append(Json::Value(Json::arrayValue));
  nested["a"] = Json::Value();
  nested["c\"\n"] = true;
  nested["zz"]["deeper"]["still"] = 0.5;
  std::string withZero("a");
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
  for (const std::string& message : {std::string(), everyByte, std::string("{\"setdatacom\":\"setmy\"}")}) {
    Json::Value event(Json::objectValue);
    event["command"] = "onsetdata";
    event["ret_code"] = "0";
    event["ret_msg"] = message;
    EXPECT_EQ(vs::eventLine("onsetdata", "0", message), jsoncppLine(event));
  }
}

}  // namespace
