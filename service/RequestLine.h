// Reading one request line: exactly one JSON object, strictly written (no comments, no
// trailing commas, no repeated members, nothing after it but spaces), within the line and
// nesting limits. Anything else is refused as a whole, never read in part.
#pragma once

#include <string_view>

#include <json/value.h>

namespace vs {

constexpr int kMaxRequestDepth = 16;

// False (and `out` null) when the line is not one strict JSON object; never throws.
bool parseRequestLine(std::string_view line, Json::Value& out);

// The commonest line, a message for the other player, read without building a JSON value:
// true with its payload when the line is exactly {"command":"sendmessage","ret_msg":"..."}
// with a strictly escaped text. Any other line (other members, spaces, another order) is
// false and goes to parseRequestLine, which reads it the same way.
bool readMessageLine(std::string_view line, std::string& payload);

// The body of a JSON text (what stands between its quotes) decoded into `out`; false on
// anything strict JSON refuses (a raw control byte or quote, a bad escape, a lone surrogate).
bool decodeJsonText(std::string_view body, std::string& out);

}  // namespace vs
