// Bounded JSON reading: a cheap scan refuses over-long and over-deep texts before jsoncpp sees
// them, and jsoncpp's own stack limit and exceptions are caught as a second line.
#include "engine/files/JsonText.h"

#include <exception>
#include <memory>
#include <string>

#include <json/reader.h>

namespace ve {
namespace {

// The deepest bracket nesting outside strings; a scan that stops early once past `limit`.
int nestingDepth(std::string_view text, int limit) {
  int depth = 0;
  int deepest = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > deepest) deepest = depth;
      if (deepest > limit) return deepest;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return deepest;
}

}  // namespace

bool parseJsonText(std::string_view text, Json::Value& out, const JsonLimits& limits) {
  out = Json::Value();
  if (text.size() > limits.maxBytes) return false;
  if (nestingDepth(text, limits.maxDepth) > limits.maxDepth) return false;
  try {
    Json::CharReaderBuilder builder;
    builder["allowComments"] = true;
    builder["stackLimit"] = limits.maxDepth + 8;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    if (!reader->parse(text.data(), text.data() + text.size(), &out, &errors)) {
      out = Json::Value();
      return false;
    }
    return true;
  } catch (const std::exception&) {
    out = Json::Value();
    return false;
  }
}

bool parseJsonObject(std::string_view text, Json::Value& out, const JsonLimits& limits) {
  if (!parseJsonText(text, out, limits)) return false;
  if (out.isObject()) return true;
  out = Json::Value();
  return false;
}

}  // namespace ve
