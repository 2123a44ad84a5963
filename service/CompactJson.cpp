// The compact JSON writer.
#include "CompactJson.h"

#include <json/writer.h>

#include <cstring>

namespace vs {
namespace {

// The bytes written as they are: all but '"', '\\' and the control bytes below 0x20.
struct PlainBytes {
  bool plain[256];
  constexpr PlainBytes() : plain() {
    for (int c = 0; c < 256; ++c) plain[c] = c >= 0x20 && c != '"' && c != '\\';
  }
};
constexpr PlainBytes kPlain;

// The cast keeps the index within 0 to 255: where char is signed, a UTF-8 byte such as 0xC3 would
// otherwise index before the table.
bool plainByte(char c) { return kPlain.plain[static_cast<unsigned char>(c)]; }

// The bytes each byte takes written: 1 as it is, 2 for a short escape, 6 for \u00XX.
struct EscapedSizes {
  unsigned char size[256];
  constexpr EscapedSizes() : size() {
    for (int c = 0; c < 256; ++c) size[c] = c >= 0x20 && c != '"' && c != '\\' ? 1 : 6;
    // Runs after the loop because it lowers the 6 of these seven bytes to 2. The set has to match
    // the named cases of the switch in appendQuoted, which sizes its room from this table: a
    // mismatch would write past that room or leave stray bytes in it.
    for (const char c : {'"', '\\', '\b', '\f', '\n', '\r', '\t'}) size[static_cast<unsigned char>(c)] = 2;
  }
};
constexpr EscapedSizes kEscapedSizes;

// `text` must not point into `out`, since the resize may move that storage before the bytes are
// copied. Bytes from 0x80 up are not checked, so invalid UTF-8 goes through as it is.
void appendQuoted(const char* text, std::size_t size, std::string& out) {
  static const char kHex[] = "0123456789abcdef";
  // The written size is counted first, so the text is written straight into its room.
  std::size_t written = 2;
  for (std::size_t i = 0; i < size; ++i) written += kEscapedSizes.size[static_cast<unsigned char>(text[i])];
  const std::size_t start = out.size();
  out.resize(start + written);
  char* to = out.data() + start;
  *to++ = '"';
  // Equal only when each byte costs 1, so nothing needs an escape. For ab the count is 4 against 4
  // and the bytes are copied whole; for a"b it is 6 against 5 and the loop runs.
  if (written == size + 2) {
    std::memcpy(to, text, size);
    to += size;
  } else {
    for (std::size_t i = 0; i < size; ++i) {
      const char c = text[i];
      if (plainByte(c)) {
        *to++ = c;
        continue;
      }
      *to++ = '\\';
      switch (c) {
        case '"': *to++ = '"'; break;
        case '\\': *to++ = '\\'; break;
        case '\b': *to++ = 'b'; break;
        case '\f': *to++ = 'f'; break;
        case '\n': *to++ = 'n'; break;
        case '\r': *to++ = 'r'; break;
        case '\t': *to++ = 't'; break;
        default: {
          const auto code = static_cast<unsigned char>(c);
          *to++ = 'u';
          *to++ = '0';
          *to++ = '0';
          *to++ = kHex[code >> 4];
          *to++ = kHex[code & 0x0f];
        }
      }
    }
  }
  *to = '"';
}

}  // namespace


void appendCompactJson(const Json::Value& value, std::string& out) {
  switch (value.type()) {
    case Json::nullValue: out += "null"; break;
    case Json::intValue: out += std::to_string(value.asLargestInt()); break;
    case Json::uintValue: out += std::to_string(value.asLargestUInt()); break;
    case Json::realValue: out += Json::valueToString(value.asDouble()); break;
    case Json::booleanValue: out += value.asBool() ? "true" : "false"; break;
    case Json::stringValue: {
      const char* begin = nullptr;
      const char* end = nullptr;
      if (value.getString(&begin, &end)) {
        appendQuoted(begin, static_cast<std::size_t>(end - begin), out);
      } else {
        out += "\"\"";
      }
      break;
    }
    case Json::arrayValue: {
      out += '[';
      const Json::ArrayIndex size = value.size();
      for (Json::ArrayIndex i = 0; i < size; ++i) {
        if (i > 0) out += ',';
        appendCompactJson(value[i], out);
      }
      out += ']';
      break;
    }
    case Json::objectValue: {
      out += '{';
      bool first = true;
      for (auto it = value.begin(); it != value.end(); ++it) {
        if (!first) out += ',';
        first = false;
        const char* end = nullptr;
        const char* name = it.memberName(&end);
        appendQuoted(name, static_cast<std::size_t>(end - name), out);
        out += ':';
        appendCompactJson(*it, out);
      }
      out += '}';
      break;
    }
  }
}

void appendJsonString(std::string_view text, std::string& out) { appendQuoted(text.data(), text.size(), out); }

void appendJsonStringInString(std::string_view text, std::string& out) {
  bool plain = true;
  for (const char c : text) plain = plain && plainByte(c);
  if (plain) {
    // The common case: only the quotes need their escape.
    out.append("\\\"").append(text).append("\\\"");
    return;
  }
  // Quoting twice escapes the first pass's own quotes and backslashes. For a"b, `once` is "a\"b"
  // (6 bytes) and `twice` has 12; dropping its outer quotes leaves the 10 bytes \"a\\\"b\".
  std::string once;
  appendQuoted(text.data(), text.size(), once);
  std::string twice;
  appendQuoted(once.data(), once.size(), twice);
  out.append(twice, 1, twice.size() - 2);
}

std::string compactJson(const Json::Value& value) {
  std::string out;
  appendCompactJson(value, out);
  return out;
}

std::string eventLine(const char* command, const char* code, const std::string& message) {
  std::string out("{\"command\":");
  // Only a first guess: a longer command or code, or escapes in the message, make the string grow.
  // The keys are written in alphabetical order, as compactJson would order them.
  out.reserve(48 + message.size());
  appendQuoted(command, std::strlen(command), out);
  out += ",\"ret_code\":";
  appendQuoted(code, std::strlen(code), out);
  out += ",\"ret_msg\":";
  appendQuoted(message.data(), message.size(), out);
  out += '}';
  return out;
}

}  // namespace vs
