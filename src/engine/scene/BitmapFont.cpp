// BitmapFont: a small tokenizer for the .fnt text format (quoted values may hold spaces).
#include "engine/scene/BitmapFont.h"

#include <memory>
#include <sstream>

#include "engine/director/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/TextLayout.h"
#include "engine/scene/TextureCache.h"

namespace ve {

namespace {

std::unordered_map<std::string, std::shared_ptr<const BitmapFont>>& cache()
{
    static std::unordered_map<std::string, std::shared_ptr<const BitmapFont>> fonts;
    return fonts;
}

// The tag of a line and its key=value pairs.
std::string tokenize(const std::string& line, std::unordered_map<std::string, std::string>& values)
{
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
        if (i >= line.size() || line[i] != '=') {
            continue;
        }
        ++i;
        std::string value;
        if (i < line.size() && line[i] == '"') {
            const std::size_t close = line.find('"', i + 1);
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

float number(const std::unordered_map<std::string, std::string>& values, const char* key)
{
    auto it = values.find(key);
    if (it == values.end()) {
        return 0.0f;
    }
    try {
        return std::stof(it->second);
    } catch (...) {
        return 0.0f;  // a malformed number reads as 0, like a missing one
    }
}

}  // namespace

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
            const int id = static_cast<int>(number(values, "id"));
            if (id < 0 || id > 255) {
                continue;
            }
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
            glyph.page = static_cast<int>(number(values, "page"));
            out.m_glyphs[static_cast<char32_t>(number(values, "id"))] = glyph;
        } else if (tag == "kerning") {
            const auto first = static_cast<char32_t>(number(values, "first"));
            const auto second = static_cast<char32_t>(number(values, "second"));
            out.m_kernings[{first, second}] = number(values, "amount");
        }
    }
    return haveCommon;
}

const BitmapFont* BitmapFont::get(const std::string& fntFile)
{
    return acquire(fntFile).get();
}

std::shared_ptr<const BitmapFont> BitmapFont::acquire(const std::string& fntFile)
{
    FileUtils& files = FileUtils::getInstance();
    const std::string fullPath = files.fullPathForFilename(fntFile);
    if (fullPath.empty()) {
        return nullptr;
    }
    auto& fonts = cache();
    if (auto it = fonts.find(fullPath); it != fonts.end()) {
        return it->second;
    }
    const std::size_t slash = fullPath.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : fullPath.substr(0, slash + 1);
    auto font = std::make_shared<BitmapFont>();
    if (!parse(files.getStringFromFile(fullPath), folder, *font) || font->m_pageFiles.empty()) {
        return nullptr;
    }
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
    return page >= 0 && static_cast<std::size_t>(page) < m_pages.size() ? m_pages[page].get() : nullptr;
}

float BitmapFont::measure(const std::string& line) const
{
    float width = 0.0f;
    char32_t previous = 0;
    for (const std::string& c : splitUtf8(line)) {
        const char32_t code = decodeUtf8(c);
        if (const BitmapGlyph* glyph = findGlyph(code)) {
            width += getKerning(previous, code) + glyph->xAdvance;
        }
        previous = code;
    }
    return width;
}

}  // namespace ve
