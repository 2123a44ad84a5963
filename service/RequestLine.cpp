// Strict request lines.
#include "RequestLine.h"

#include <exception>
#include <memory>
#include <string>

#include <json/reader.h>

#include "ServiceProtocol.h"

namespace vs {
namespace {

bool space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// One object from the first byte that is not a space to its matching brace, then only
// spaces; nesting within kMaxRequestDepth. Strings are skipped with their escapes, so braces
// inside them do not count. jsoncpp then checks the grammar of that one object.
bool oneObject(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && space(text[i])) ++i;
  if (i == text.size() || text[i] != '{') return false;
  int depth = 0;
  bool inString = false;
  for (; i < text.size(); ++i) {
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
    } else if (c == '{' || c == '[') {
      if (++depth > kMaxRequestDepth) return false;
    } else if (c == '}' || c == ']') {
      if (--depth == 0) break;
    }
  }
  if (i >= text.size()) return false;
  for (++i; i < text.size(); ++i) {
    if (!space(text[i])) return false;
  }
  return true;
}

}  // namespace

bool parseRequestLine(std::string_view line, Json::Value& out) {
  out = Json::Value();
  if (line.size() > kMaxLineBytes || !oneObject(line)) return false;
  try {
    // One reader per thread, set up once: building one for every line costs more than reading it.
    thread_local const std::unique_ptr<Json::CharReader> reader = [] {
      Json::CharReaderBuilder builder;
      Json::CharReaderBuilder::strictMode(&builder.settings_);
      builder["allowComments"] = false;
      builder["allowTrailingCommas"] = false;
      builder["failIfExtra"] = true;
      builder["rejectDupKeys"] = true;
      builder["allowSpecialFloats"] = false;
      builder["skipBom"] = false;
      builder["stackLimit"] = kMaxRequestDepth + 4;
      return std::unique_ptr<Json::CharReader>(builder.newCharReader());
    }();
    std::string errors;
    if (!reader->parse(line.data(), line.data() + line.size(), &out, &errors) || !out.isObject()) {
      out = Json::Value();
      return false;
    }
    return true;
  } catch (const std::exception&) {
    out = Json::Value();
    return false;
  }
}

}  // namespace vs
