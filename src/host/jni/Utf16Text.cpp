// UTF-8 <-> UTF-16 conversion with replacement of malformed input.
#include "host/jni/Utf16Text.h"

#include <cstdint>

namespace {
// Decodes one code point at a time from one encoding and writes it in the other through
// appendUtf16 or appendUtf8. Those two helpers check nothing, so the public loops must replace
// malformed input with U+FFFD before they call them. Both loops move on by at least one unit per
// turn, so they end on any input.
constexpr char32_t kReplacement = 0xFFFD;

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

void appendUtf16(std::u16string& out, char32_t code) {
  if (code < 0x10000) {
    out.push_back(static_cast<char16_t>(code));
  } else {
    // Subtracting 0x10000 leaves at most 20 bits, ten for each surrogate: U+1F600 becomes 0xF600,
    // which gives 0xD83D and 0xDE00.
    code -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
  }
}

void appendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code >> 6)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (code >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (code >> 18)));
    out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}
}  // namespace

std::u16string utf16FromUtf8(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      out.push_back(lead);
      ++i;
      continue;
    }
    // The sequence length and the smallest value it may carry (anything below is overlong).
    size_t length = 0;
    char32_t code = 0;
    char32_t minimum = 0;
    // 0xC0 and 0xC1 could only start overlong forms of ASCII, and 0xF5 upwards would pass
    // U+10FFFF, so they match no range and keep length 0, as a stray continuation byte does.
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2, code = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3, code = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4, code = lead & 0x07, minimum = 0x10000;
    }
    if (length == 0) {  // a continuation byte or a lead byte that never starts a valid sequence
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    size_t taken = 1;
    // Each continuation byte adds six bits below those already read: E2 82 AC starts as 0x2,
    // becomes 0x82 and ends as 0x20AC.
    while (taken < length && i + taken < text.size() &&
           isContinuation(static_cast<unsigned char>(text[i + taken]))) {
      code = (code << 6) | (static_cast<unsigned char>(text[i + taken]) & 0x3F);
      ++taken;
    }
    // A truncated sequence is replaced as a whole and scanning resumes at the byte that broke
    // it, so a following valid character survives.
    if (taken < length || code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
      out.push_back(kReplacement);
    } else {
      appendUtf16(out, code);
    }
    i += taken;
  }
  return out;
}

std::string utf8FromUtf16(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char32_t unit = text[i];
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      // The high surrogate carries the upper ten bits and the low one the rest, so 0xD83D 0xDE00
      // gives 0x10000 + 0xF400 + 0x200 = U+1F600. The extra step of i below skips the low half.
      appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      appendUtf8(out, kReplacement);
    } else {
      appendUtf8(out, unit);
    }
  }
  return out;
}
