// The one way the game reads JSON texts (host messages, peer payloads, the save record, the
// catalogue, host replies): jsoncpp with comments allowed, bounded in size and nesting, and
// every failure, including the exceptions jsoncpp throws on deep nesting, reported as "not JSON".
#pragma once

#include <cstddef>
#include <string_view>

#include <json/value.h>

namespace ve {

struct JsonLimits {
  std::size_t maxBytes = 1u << 20;  // longer texts are refused unread
  int maxDepth = 64;                // arrays and objects nested deeper are refused
};

// Parses `text` into `out`. False (and `out` null) when the text is longer than the limit,
// nests deeper than the limit or is not JSON; never throws.
bool parseJsonText(std::string_view text, Json::Value& out, const JsonLimits& limits = {});

// As parseJsonText, and false also when the value is not an object.
bool parseJsonObject(std::string_view text, Json::Value& out, const JsonLimits& limits = {});

}  // namespace ve
