// Display names.
#include "PlayerName.h"

#include "ServiceProtocol.h"

namespace vs {
namespace {

constexpr char kReplacement[] = "\xef\xbf\xbd";

bool continuation(unsigned char byte) { return (byte & 0xc0) == 0x80; }

}  // namespace

std::string validUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      out += static_cast<char>(lead);
      ++i;
      continue;
    }
    // The length of the sequence and the range its second byte must fall in, which rules
    // out overlong forms, surrogates and code points past U+10FFFF.
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xbf;
    if (lead >= 0xc2 && lead <= 0xdf) {
      length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
      length = 3;
      if (lead == 0xe0) low = 0xa0;
      if (lead == 0xed) high = 0x9f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
      length = 4;
      if (lead == 0xf0) low = 0x90;
      if (lead == 0xf4) high = 0x8f;
    }
    if (length == 0) {
      out += kReplacement;
      ++i;
      continue;
    }
    // The longest valid beginning of the sequence becomes one replacement when it is cut short.
    std::size_t taken = 1;
    while (taken < length && i + taken < text.size()) {
      const auto byte = static_cast<unsigned char>(text[i + taken]);
      const bool fits = taken == 1 ? (byte >= low && byte <= high) : continuation(byte);
      if (!fits) break;
      ++taken;
    }
    if (taken == length) {
      out.append(text.substr(i, length));
    } else {
      out += kReplacement;
    }
    i += taken;
  }
  return out;
}

std::string cleanName(std::string_view text) {
  std::string name;
  for (const char c : validUtf8(text)) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) continue;
    name += c;
  }
  if (name.size() > kMaxNameBytes) {
    std::size_t cut = kMaxNameBytes;
    while (cut > 0 && continuation(static_cast<unsigned char>(name[cut]))) --cut;
    name.resize(cut);
  }
  while (!name.empty() && name.back() == ' ') name.pop_back();
  while (!name.empty() && name.front() == ' ') name.erase(name.begin());
  return name;
}

}  // namespace vs
