// BitmapFont: a bitmap font in the text ".fnt" format (lines of key=value pairs: "common"
// with lineHeight and base, "page" with the image file, one "char" per glyph with its
// rectangle, offsets and advance, optional "kerning" pairs). Fonts are loaded once and cached
// by full path; page images resolve relative to the .fnt file's folder.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/scene/Texture2D.h"

namespace ve {

struct BitmapGlyph {
    float x = 0, y = 0, width = 0, height = 0;  // in the page image, pixels, top left origin
    float xOffset = 0, yOffset = 0;             // from the pen position and the line top
    float xAdvance = 0;
    int page = 0;
};

class BitmapFont {
public:
    // Null when the file cannot be read, has no "common" line or no page image loads. The
    // pointer stays valid until the cache is cleared.
    static const BitmapFont* get(const std::string& fntFile);
    // The same font shared with the cache: labels hold it this way, so clearing the cache
    // never pulls a font from under one.
    static std::shared_ptr<const BitmapFont> acquire(const std::string& fntFile);
    // Parses font text; page names are resolved against folder. Pages are not loaded.
    static bool parse(const std::string& text, const std::string& folder, BitmapFont& out);
    static void clearCache();

    float getLineHeight() const { return m_lineHeight; }
    float getBase() const { return m_base; }
    const BitmapGlyph* findGlyph(char32_t code) const;
    float getKerning(char32_t first, char32_t second) const;
    Texture2D* getPage(int page) const;
    const std::vector<std::string>& getPageFiles() const { return m_pageFiles; }
    // Advance width of one line.
    float measure(const std::string& line) const;

private:
    float m_lineHeight = 0;
    float m_base = 0;
    std::unordered_map<char32_t, BitmapGlyph> m_glyphs;
    std::map<std::pair<char32_t, char32_t>, float> m_kernings;
    std::vector<std::string> m_pageFiles;
    std::vector<RefPtr<Texture2D>> m_pages;
};

}  // namespace ve
