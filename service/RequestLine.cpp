// Strict request lines.
#include "RequestLine.h"

#include <cstdint>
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

void appendUtf8(std::string& out, uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xc0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3f));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xe0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (code & 0x3f));
  } else {
    out += static_cast<char>(0xf0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3f));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (code & 0x3f));
  }
}

bool hex4(std::string_view text, std::size_t at, uint32_t& out) {
  if (at + 4 > text.size()) return false;
  out = 0;
  for (std::size_t i = at; i < at + 4; ++i) {
    const char c = text[i];
    out <<= 4;
    if (c >= '0' && c <= '9') {
      out |= static_cast<uint32_t>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      out |= static_cast<uint32_t>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      out |= static_cast<uint32_t>(c - 'A' + 10);
    } else {
      return false;
    }
  }
  return true;
}

// The body of a JSON text (between its quotes) decoded; false on anything strict JSON refuses.
bool decodeText(std::string_view body, std::string& out) {
  out.clear();
  out.reserve(body.size());
  for (std::size_t i = 0; i < body.size(); ++i) {
    const char c = body[i];
    if (static_cast<unsigned char>(c) < 0x20 || c == '"') return false;
    if (c != '\\') {
      out += c;
      continue;
    }
    if (++i >= body.size()) return false;
    switch (body[i]) {
      case '"': out += '"'; break;
      case '\\': out += '\\'; break;
      case '/': out += '/'; break;
      case 'b': out += '\b'; break;
      case 'f': out += '\f'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'u': {
        uint32_t code = 0;
        if (!hex4(body, i + 1, code)) return false;
        i += 4;
        if (code >= 0xd800 && code <= 0xdbff) {
          uint32_t low = 0;
          if (i + 2 >= body.size() || body[i + 1] != '\\' || body[i + 2] != 'u' || !hex4(body, i + 3, low) ||
              low < 0xdc00 || low > 0xdfff) {
            return false;
          }
          i += 6;
          code = 0x10000 + ((code - 0xd800) << 10) + (low - 0xdc00);
        } else if (code >= 0xdc00 && code <= 0xdfff) {
          return false;
        }
        appendUtf8(out, code);
        break;
      }
      default:
        return false;
    }
  }
  return true;
}

}  // namespace

bool decodeJsonText(std::string_view body, std::string& out) { return decodeText(body, out); }

bool readMessageLine(std::string_view line, std::string& payload) {
  static constexpr std::string_view kHead = "{\"command\":\"sendmessage\",\"ret_msg\":\"";
  static constexpr std::string_view kTail = "\"}";
  if (line.size() > kMaxLineBytes || line.size() < kHead.size() + kTail.size()) return false;
  if (line.substr(0, kHead.size()) != kHead || line.substr(line.size() - kTail.size()) != kTail) return false;
  return decodeText(line.substr(kHead.size(), line.size() - kHead.size() - kTail.size()), payload);
}

namespace {

// The next commonest lines, a bare request such as {"command":"startmatch"}: read without the
// JSON reader when the command is plain letters, digits and '_'. Anything else is false.
bool readBareRequest(std::string_view line, Json::Value& out) {
  static constexpr std::string_view kHead = "{\"command\":\"";
  static constexpr std::string_view kTail = "\"}";
  if (line.size() < kHead.size() + kTail.size() || line.size() > kHead.size() + kTail.size() + 64) return false;
  if (line.substr(0, kHead.size()) != kHead || line.substr(line.size() - kTail.size()) != kTail) return false;
  const std::string_view command = line.substr(kHead.size(), line.size() - kHead.size() - kTail.size());
  for (const char c : command) {
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
  }
  out = Json::Value(Json::objectValue);
  out["command"] = Json::Value(command.data(), command.data() + command.size());
  return true;
}

// A request of text members only, as clients write them: {"command":"hello","device":"..."}
// with no spaces, read without the JSON reader. Only what reads the same both ways is taken:
// texts that decode strictly, no repeated member and no NUL in a member's name. Anything else
// is false and left to the JSON reader, which decides.
bool readTextMembers(std::string_view line, Json::Value& out) {
  constexpr std::size_t kMaxMembers = 8;
  if (line.size() < 2 || line.front() != '{' || line.back() != '}') return false;
  std::string names[kMaxMembers];
  std::string values[kMaxMembers];
  std::size_t count = 0;
  std::size_t i = 1;
  // The body of the text starting at the quote at `i`, and `i` past its closing quote.
  const auto text = [&line, &i](std::string& decoded) {
    if (i >= line.size() || line[i] != '"') return false;
    const std::size_t start = ++i;
    while (i < line.size() && line[i] != '"') i += line[i] == '\\' ? 2 : 1;
    if (i >= line.size()) return false;
    const std::string_view body = line.substr(start, i - start);
    ++i;
    return decodeText(body, decoded);
  };
  for (;;) {
    if (count == kMaxMembers || !text(names[count])) return false;
    if (i >= line.size() || line[i] != ':') return false;
    ++i;
    if (!text(values[count])) return false;
    if (names[count].find('\0') != std::string::npos) return false;
    for (std::size_t k = 0; k < count; ++k) {
      if (names[k] == names[count]) return false;
    }
    ++count;
    if (i >= line.size()) return false;
    if (line[i] == ',') {
      ++i;
      continue;
    }
    if (line[i] == '}' && i + 1 == line.size()) break;
    return false;
  }
  out = Json::Value(Json::objectValue);
  for (std::size_t k = 0; k < count; ++k) out[names[k]] = Json::Value(values[k]);
  return true;
}

}  // namespace

bool parseRequestLine(std::string_view line, Json::Value& out) {
  out = Json::Value();
  if (readBareRequest(line, out)) return true;
  if (line.size() > kMaxLineBytes || !oneObject(line)) return false;
  if (readTextMembers(line, out)) return true;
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
