// Writing a JSON value as one line, byte for byte as jsoncpp's stream writer does with no
// indentation and UTF-8 passed through (members in key order, doubles by jsoncpp's own
// formatting), without building a writer and a stream for every line.
#pragma once

#include <json/value.h>

#include <string>
#include <string_view>

namespace vs {

void appendCompactJson(const Json::Value& value, std::string& out);
std::string compactJson(const Json::Value& value);
// A text as compactJson writes a string value: quoted, with its escapes.
void appendJsonString(std::string_view text, std::string& out);
// A text as it stands in a JSON text that is itself written as a string value (an event's
// "ret_msg"): appendJsonString's result written as a string again, without the outer quotes.
void appendJsonStringInString(std::string_view text, std::string& out);
// The line of an event {"command","ret_code","ret_msg"} as compactJson writes that object,
// without building it.
std::string eventLine(const char* command, const char* code, const std::string& message);

}  // namespace vs
