// Conversion between UTF-8 (the game's texts) and UTF-16 (the Java VM's strings). The VM's
// own "modified UTF-8" encodes characters outside the basic plane as two three-byte surrogate
// halves and a zero byte as two bytes, so texts cross the boundary as UTF-16 arrays converted
// here. Malformed input on either side becomes U+FFFD rather than being passed on.
#pragma once

#include <string>
#include <string_view>

// UTF-8 to UTF-16. Each malformed sequence (a stray continuation byte, a truncated sequence,
// an overlong form, an encoded surrogate, a value above U+10FFFF) yields one U+FFFD.
std::u16string utf16FromUtf8(std::string_view text);
// UTF-16 to UTF-8. An unpaired surrogate yields U+FFFD.
std::string utf8FromUtf16(std::u16string_view text);
