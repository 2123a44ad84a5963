// Display names as the service keeps and shows them: valid UTF-8 (each invalid sequence
// replaced by U+FFFD), no control characters, at most kMaxNameBytes bytes cut on a character
// boundary, no spaces at either end.
#pragma once

#include <string>
#include <string_view>

namespace vs {

// The text with every ill-formed UTF-8 sequence (a stray or overlong byte, a surrogate, a
// code point past U+10FFFF, a sequence cut short) replaced by one U+FFFD each.
std::string validUtf8(std::string_view text);
// A name as a device sent it, made fit to store and show; may be empty.
std::string cleanName(std::string_view text);

}  // namespace vs
