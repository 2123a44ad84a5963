// TextLayout: greedy line breaking over UTF-8 characters.
#include "engine/scene/TextLayout.h"

namespace ve {

// Splits UTF-8 text into characters, decodes single characters and wraps text to a width.
// breakTextIntoLines cuts at newlines, then breakParagraph grows a line one splitUtf8 piece at a
// time and measures the whole candidate line on each step. The split takes a length from the lead
// byte and falls back to one byte when the text ends early or a continuation byte is wrong, so the
// joined pieces give back the input.
std::vector<std::string> splitUtf8(const std::string& text)
{
    std::vector<std::string> characters;
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 1;
        if (lead >= 0xF0) {
            length = 4;
        } else if (lead >= 0xE0) {
            length = 3;
        } else if (lead >= 0xC0) {
            length = 2;
        }
        if (i + length > text.size()) {
            length = 1;
        }
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                length = 1;
                break;
            }
        }
        characters.push_back(text.substr(i, length));
        i += length;
    }
    return characters;
}

char32_t decodeUtf8(const std::string& c)
{
    if (c.empty()) {
        return 0xFFFD;
    }
    const auto byte = [&c](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(c[i])); };
    // The byte count alone picks the formula, which suits pieces from splitUtf8. A single byte of
    // 0x80 or above is malformed.
    switch (c.size()) {
    case 1:
        return byte(0) < 0x80 ? byte(0) : 0xFFFD;
    case 2:
        // For example C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
        return ((byte(0) & 0x1F) << 6) | (byte(1) & 0x3F);
    case 3:
        return ((byte(0) & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F);
    case 4:
        return ((byte(0) & 0x07) << 18) | ((byte(1) & 0x3F) << 12) | ((byte(2) & 0x3F) << 6) | (byte(3) & 0x3F);
    default:
        return 0xFFFD;
    }
}

namespace {

void breakParagraph(const std::string& paragraph, float maxWidth, const MeasureText& measure,
                    std::vector<std::string>& lines)
{
    // A width of zero or less turns wrapping off.
    if (maxWidth <= 0.0f || measure(paragraph) <= maxWidth) {
        lines.push_back(paragraph);
        return;
    }
    std::vector<std::string> characters = splitUtf8(paragraph);
    std::string line;
    std::size_t lastSpace = std::string::npos;  // byte index in line of the last space
    for (const std::string& c : characters) {
        std::string candidate = line + c;
        // An empty line takes any character, even one wider than maxWidth, so every line makes
        // progress.
        if (line.empty() || measure(candidate) <= maxWidth) {
            if (c == " ") {
                // The old length is the index the space gets in candidate.
                lastSpace = line.size();
            }
            line = std::move(candidate);
            continue;
        }
        if (c == " ") {
            // The space that overflows ends the line; it is not carried over.
            lines.push_back(line);
            line.clear();
            lastSpace = std::string::npos;
            continue;
        }
        // With one unit per character and maxWidth 4, "ab cd" overflows at "d": "ab" is pushed and
        // "cd" carries on. A space at index 0 is not used, as it would push an empty line.
        if (lastSpace != std::string::npos && lastSpace > 0) {
            lines.push_back(line.substr(0, lastSpace));
            line = line.substr(lastSpace + 1) + c;
        } else {
            lines.push_back(line);
            line = c;
        }
        lastSpace = std::string::npos;
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (line[i] == ' ') {
                lastSpace = i;
            }
        }
    }
    lines.push_back(line);
}

}  // namespace

std::vector<std::string> breakTextIntoLines(const std::string& text, float maxWidth, const MeasureText& measure)
{
    std::vector<std::string> lines;
    // Empty text gives no lines, whereas "a\n" gives "a" and an empty line.
    if (text.empty()) {
        return lines;
    }
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        breakParagraph(text.substr(start, end == std::string::npos ? std::string::npos : end - start), maxWidth,
                       measure, lines);
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return lines;
}

}  // namespace ve
