// BitmapFont: a small tokenizer for the .fnt text format (quoted values may hold spaces).
#include "engine/scene/BitmapFont.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>

#include "engine/director/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/TextLayout.h"
#include "engine/scene/TextureCache.h"

namespace ve {

namespace {

// Turns .fnt text into fonts and keeps the loaded ones in one map keyed by full path.
// BitmapFont::acquire resolves the path, looks in that map, and on a miss parses the file, loads
// the page images and stores the font only when all of that succeeded. Parsing goes line by line:
// tokenize splits a line into a tag and text values, and the number helpers bound each value
// before it reaches a glyph, a kerning pair or a page index. The lookups and measure then read the
// finished font without changing it. The map has no lock, so its callers need to stay on one
// thread.
std::unordered_map<std::string, std::shared_ptr<const BitmapFont>>& cache()
{
    static std::unordered_map<std::string, std::shared_ptr<const BitmapFont>> fonts;
    return fonts;
}

// The tag of a line and its key=value pairs.
std::string tokenize(const std::string& line, std::unordered_map<std::string, std::string>& values)
{
    // For example, `char id=65 x=10` returns "char" and fills id with "65" and x with "10". A
    // repeated key keeps its last value.
    std::size_t i = 0;
    const auto skipSpaces = [&] {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) {
            ++i;
        }
    };
    skipSpaces();
    const std::size_t tagStart = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') {
        ++i;
    }
    const std::string tag = line.substr(tagStart, i - tagStart);
    while (i < line.size()) {
        skipSpaces();
        const std::size_t keyStart = i;
        while (i < line.size() && line[i] != '=' && line[i] != ' ') {
            ++i;
        }
        const std::string key = line.substr(keyStart, i - keyStart);
        // A word without '=' is dropped. The loop still moves on, because the next pass starts by
        // skipping the space that ended the word.
        if (i >= line.size() || line[i] != '=') {
            continue;
        }
        ++i;
        std::string value;
        if (i < line.size() && line[i] == '"') {
            const std::size_t close = line.find('"', i + 1);
            // A quote that is never closed takes the rest of the line as its value, and moving i
            // to the end stops the loop.
            value = line.substr(i + 1, close == std::string::npos ? std::string::npos : close - i - 1);
            i = close == std::string::npos ? line.size() : close + 1;
        } else {
            const std::size_t valueStart = i;
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
                ++i;
            }
            value = line.substr(valueStart, i - valueStart);
        }
        if (!key.empty()) {
            values[key] = value;
        }
    }
    return tag;
}

// Font files come from outside: every number is bounded before it is used or converted.
constexpr double kMaxMagnitude = 65536.0;  // far beyond any texture or glyph size
// Keeps the page list that parse grows to at most 256 entries, whatever id a file names.
constexpr int64_t kMaxPage = 255;
constexpr int64_t kMaxCodePoint = 0x10FFFF;

// The number under `key`; missing and malformed values read 0, infinities and NaN pass.
double rawNumber(const std::unordered_map<std::string, std::string>& values, const char* key)
{
    auto it = values.find(key);
    if (it == values.end()) {
        return 0.0;
    }
    const char* text = it->second.c_str();
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    // strtod leaves end at text when it found no number at all. A number with a tail still counts,
    // so "12px" reads 12.
    return end != text ? value : 0.0;
}

// A measure of the font (position, size, offset, advance), clamped to +-kMaxMagnitude;
// infinities and NaN read 0.
float number(const std::unordered_map<std::string, std::string>& values, const char* key)
{
    const double value = rawNumber(values, key);
    // The finite test has to come first, since clamp cannot bring a NaN into range. A value of
    // 100000 becomes 65536.
    return std::isfinite(value) ? static_cast<float>(std::clamp(value, -kMaxMagnitude, kMaxMagnitude)) : 0.0f;
}

// A whole number of [low, high] (fractions cut off); false when it lies outside or is
// infinite or NaN.
bool wholeNumber(const std::unordered_map<std::string, std::string>& values, const char* key, int64_t low,
                 int64_t high, int64_t& out)
{
    // The fraction goes before the range test, so 255.9 passes a limit of 255 as 255. A missing
    // key reads 0 and therefore succeeds wherever 0 is in range.
    const double value = std::trunc(rawNumber(values, key));
    // The range is tested while the value is still a double, because converting one that does not
    // fit int64_t is undefined behaviour. On failure out is left untouched.
    if (!std::isfinite(value) || value < static_cast<double>(low) || value > static_cast<double>(high)) {
        return false;
    }
    out = static_cast<int64_t>(value);
    return true;
}

}  // namespace

// Adds to out without clearing it, so callers pass a fresh font. Lines with unknown tags or
// unusable ids are skipped; only a missing "common" line makes the result false, and out may be
// partly filled by then.
bool BitmapFont::parse(const std::string& text, const std::string& folder, BitmapFont& out)
{
    std::istringstream lines(text);
    std::string line;
    bool haveCommon = false;
    while (std::getline(lines, line)) {
        std::unordered_map<std::string, std::string> values;
        const std::string tag = tokenize(line, values);
        if (tag == "common") {
            out.m_lineHeight = number(values, "lineHeight");
            out.m_base = number(values, "base");
            haveCommon = true;
        } else if (tag == "page") {
            int64_t id = 0;
            if (!wholeNumber(values, "id", 0, kMaxPage, id)) {
                continue;
            }
            // Page lines may come in any order: id 1 arriving first makes two entries, and entry 0
            // stays empty until its own line is read.
            if (out.m_pageFiles.size() <= static_cast<std::size_t>(id)) {
                out.m_pageFiles.resize(id + 1);
            }
            out.m_pageFiles[id] = folder + values["file"];
        } else if (tag == "char") {
            BitmapGlyph glyph;
            glyph.x = number(values, "x");
            glyph.y = number(values, "y");
            glyph.width = number(values, "width");
            glyph.height = number(values, "height");
            glyph.xOffset = number(values, "xoffset");
            glyph.yOffset = number(values, "yoffset");
            glyph.xAdvance = number(values, "xadvance");
            int64_t page = 0;
            // An unusable page number becomes -1, for which getPage returns null. The glyph then
            // keeps its advance but has no image to draw.
            glyph.page = wholeNumber(values, "page", 0, kMaxPage, page) ? static_cast<int>(page) : -1;
            int64_t code = 0;
            if (wholeNumber(values, "id", 0, kMaxCodePoint, code)) {
                out.m_glyphs[static_cast<char32_t>(code)] = glyph;
            }
        } else if (tag == "kerning") {
            int64_t first = 0;
            int64_t second = 0;
            if (wholeNumber(values, "first", 0, kMaxCodePoint, first) &&
                wholeNumber(values, "second", 0, kMaxCodePoint, second)) {
                // The order of the pair matters: the amount for A then V is not used for V then A.
                out.m_kernings[{static_cast<char32_t>(first), static_cast<char32_t>(second)}] =
                    number(values, "amount");
            }
        }
    }
    return haveCommon;
}

const BitmapFont* BitmapFont::get(const std::string& fntFile)
{
    // The shared pointer returned by acquire is gone after this statement; the cache's own share
    // is what keeps the font alive.
    return acquire(fntFile).get();
}

std::shared_ptr<const BitmapFont> BitmapFont::acquire(const std::string& fntFile)
{
    FileUtils& files = FileUtils::getInstance();
    const std::string fullPath = files.fullPathForFilename(fntFile);
    // Failures are not stored, here or below, so a later call with the same name tries again.
    if (fullPath.empty()) {
        return nullptr;
    }
    auto& fonts = cache();
    if (auto it = fonts.find(fullPath); it != fonts.end()) {
        return it->second;
    }
    const std::size_t slash = fullPath.find_last_of('/');
    // Keeps the slash, so page names can simply be appended: "fonts/main.fnt" gives "fonts/".
    const std::string folder = slash == std::string::npos ? std::string() : fullPath.substr(0, slash + 1);
    auto font = std::make_shared<BitmapFont>();
    if (!parse(files.getStringFromFile(fullPath), folder, *font) || font->m_pageFiles.empty()) {
        return nullptr;
    }
    // Pages are loaded in the order of m_pageFiles so that an index in m_pages equals the page id
    // of the glyphs. Skipping a failed page would shift the later ones, so one failure rejects the
    // whole font.
    for (const std::string& page : font->m_pageFiles) {
        Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(page);
        if (!texture) {
            return nullptr;
        }
        font->m_pages.emplace_back(texture);
    }
    fonts[fullPath] = font;
    return font;
}

void BitmapFont::clearCache()
{
    // Fonts still held through acquire live on, but the next acquire of the same path loads a
    // separate copy.
    cache().clear();
}

const BitmapGlyph* BitmapFont::findGlyph(char32_t code) const
{
    auto it = m_glyphs.find(code);
    return it == m_glyphs.end() ? nullptr : &it->second;
}

float BitmapFont::getKerning(char32_t first, char32_t second) const
{
    auto it = m_kernings.find({first, second});
    return it == m_kernings.end() ? 0.0f : it->second;
}

Texture2D* BitmapFont::getPage(int page) const
{
    // A font that was only parsed has no loaded pages, so every index gives null.
    return page >= 0 && static_cast<std::size_t>(page) < m_pages.size() ? m_pages[page].get() : nullptr;
}

// Label::layOutGlyphs moves its pen by the same rules, so the two must change together or aligned
// lines will be off. Advances of 10 and 12 with a kerning of -2 give 20.
float BitmapFont::measure(const std::string& line) const
{
    float width = 0.0f;
    char32_t previous = 0;
    for (const std::string& c : splitUtf8(line)) {
        const char32_t code = decodeUtf8(c);
        if (const BitmapGlyph* glyph = findGlyph(code)) {
            width += getKerning(previous, code) + glyph->xAdvance;
        }
        // A character without a glyph adds no width but still becomes the left side of the next
        // pair, so its neighbours are not kerned against each other.
        previous = code;
    }
    return width;
}

}  // namespace ve
