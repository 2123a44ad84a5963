// TextLayout: breaks text into lines: at each '\n', and, when a maximum width is given, at the
// last space that keeps a line within it, or between characters when a word alone is wider
// (text without spaces, such as Japanese, wraps this way). Widths come from a measuring
// function, so system fonts and bitmap fonts share the rule.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace ve {

using MeasureText = std::function<float(const std::string&)>;

std::vector<std::string> breakTextIntoLines(const std::string& text, float maxWidth, const MeasureText& measure);

// Splits UTF-8 text into code points (invalid bytes are kept as single units).
std::vector<std::string> splitUtf8(const std::string& text);
// Decodes one UTF-8 character; returns U+FFFD for malformed input.
char32_t decodeUtf8(const std::string& character);

}  // namespace ve
