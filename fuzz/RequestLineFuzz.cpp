// The service's request lines, the first thing any client on the network sends: the input is
// one line. The request reader either refuses it or gives an object, and whatever it accepts
// (its shortcuts for bare requests and text-only members included) jsoncpp's strict reader
// reads to the same value; the fast reader for the commonest line may only accept what the
// request reader reads the same way; and an accepted object written by the service's compact
// writer is jsoncpp's own text and reads back equal.
#include <json/reader.h>
#include <json/value.h>
#include <json/writer.h>

#include <memory>
#include <string>

#include "CompactJson.h"
#include "FuzzKit.h"
#include "RequestLine.h"

namespace {

std::string jsoncppText(const Json::Value& value) {
  static const auto builder = [] {
    Json::StreamWriterBuilder made;
    made["indentation"] = "";
    made["emitUTF8"] = true;
    return made;
  }();
  return Json::writeString(builder, value);
}

// jsoncpp alone, as strict as the service asks it to be.
bool strictRead(const std::string& line, Json::Value& out) {
  static const std::unique_ptr<Json::CharReader> reader = [] {
    Json::CharReaderBuilder builder;
    Json::CharReaderBuilder::strictMode(&builder.settings_);
    builder["allowComments"] = false;
    builder["allowTrailingCommas"] = false;
    builder["failIfExtra"] = true;
    builder["rejectDupKeys"] = true;
    builder["allowSpecialFloats"] = false;
    builder["skipBom"] = false;
    builder["stackLimit"] = vs::kMaxRequestDepth + 4;
    return std::unique_ptr<Json::CharReader>(builder.newCharReader());
  }();
  std::string errors;
  try {
    return reader->parse(line.data(), line.data() + line.size(), &out, &errors);
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string line = fuzz::text(data, size);
  Json::Value request;
  const bool strict = vs::parseRequestLine(line, request);
  FUZZ_CHECK(strict == request.isObject());
  if (strict) {
    Json::Value byJsoncpp;
    FUZZ_CHECK(strictRead(line, byJsoncpp));
    FUZZ_CHECK(byJsoncpp == request);
  }

  std::string payload;
  if (vs::readMessageLine(line, payload)) {
    FUZZ_CHECK(strict);
    FUZZ_CHECK(request.size() == 2);
    FUZZ_CHECK(request["command"].isString() && request["command"].asString() == "sendmessage");
    FUZZ_CHECK(request["ret_msg"].isString() && request["ret_msg"].asString() == payload);
  }

  if (strict) {
    const std::string written = vs::compactJson(request);
    FUZZ_CHECK(written == jsoncppText(request));
    Json::Value again;
    FUZZ_CHECK(vs::parseRequestLine(written, again));
    FUZZ_CHECK(again == request);
  }
  return 0;
}
