// Label: a text node, drawn with a system font (name and size, rasterised by the backend) or
// a bitmap font (a .fnt file). Text may have a box width (lines wrap to it) and a box height,
// horizontal and vertical alignment, and a text colour; the node colour and opacity tint it
// further. The content size is known as soon as the text is set: from the backend's font
// metrics for system fonts, from the glyph table for bitmap fonts.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/backend/Backend.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/scene/Texture2D.h"

namespace ve {

class BitmapFont;

class Label : public Node {
public:
    // dimensions: box width (0 = as wide as the text) and box height (0 = as tall as the text).
    static Label* createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                       const Size& dimensions = Size::ZERO,
                                       TextHAlignment hAlign = TextHAlignment::Left,
                                       TextVAlignment vAlign = TextVAlignment::Top);
    // Null when the font file or its page image cannot be loaded. maxLineWidth 0 = no wrapping.
    static Label* createWithBMFont(const std::string& fntFile, const std::string& text,
                                   TextHAlignment hAlign = TextHAlignment::Left, float maxLineWidth = 0.0f);
    // An empty system-font label.
    static Label* create();

    virtual void setString(const std::string& text);
    const std::string& getString() const { return m_text; }

    void setSystemFontName(const std::string& font);
    const std::string& getSystemFontName() const { return m_font.name; }
    void setSystemFontSize(float size);
    float getSystemFontSize() const { return m_font.size; }
    bool setBMFontFilePath(const std::string& fntFile);
    bool isBitmapFont() const { return m_bitmapFont != nullptr; }

    void setDimensions(float width, float height);
    Size getDimensions() const { return m_dimensions; }
    void setWidth(float width) { setDimensions(width, m_dimensions.height); }
    void setMaxLineWidth(float width) { setDimensions(width, m_dimensions.height); }
    void setAlignment(TextHAlignment hAlign) { setHorizontalAlignment(hAlign); }
    void setAlignment(TextHAlignment hAlign, TextVAlignment vAlign);
    void setHorizontalAlignment(TextHAlignment hAlign);
    void setVerticalAlignment(TextVAlignment vAlign);
    TextHAlignment getHorizontalAlignment() const { return m_hAlign; }
    TextVAlignment getVerticalAlignment() const { return m_vAlign; }

    void setTextColor(const Color4B& color) { m_textColor = color; }
    const Color4B& getTextColor() const { return m_textColor; }

    // The lines after breaking, and their count.
    const std::vector<std::string>& getLines() const { return m_lines; }
    int getStringNumLines() const { return static_cast<int>(m_lines.size()); }
    float getLineHeight() const { return m_lineHeight; }

    void draw(DrawList& list, const AffineTransform& nodeToFrame) override;

protected:
    Label() = default;
    ~Label() override;

private:
    void relayout();
    void releaseTextTexture();
    void drawSystemText(DrawList& list, const AffineTransform& nodeToFrame, const Color4B& color);
    void drawBitmapText(DrawList& list, const AffineTransform& nodeToFrame, const Color4B& color);
    void layOutGlyphs();
    float alignedLineX(float lineWidth) const;
    float textTop() const;

    std::string m_text;
    FontChoice m_font;
    std::shared_ptr<const BitmapFont> m_bitmapFont;
    Size m_dimensions;
    TextHAlignment m_hAlign = TextHAlignment::Left;
    TextVAlignment m_vAlign = TextVAlignment::Top;
    Color4B m_textColor = Color4B::WHITE;

    std::vector<std::string> m_lines;
    std::vector<float> m_lineWidths;
    float m_lineHeight = 0.0f;
    float m_textHeight = 0.0f;
    TextureInfo m_textTexture;  // system fonts: rasterised on first draw after a change
    unsigned m_textTextureGeneration = 0;  // the backend that made it
    bool m_textDirty = true;

    // Bitmap fonts: each glyph's quad in the label's space, laid out for the box m_glyphsSize.
    struct PlacedGlyph {
        Texture2D* page;  // owned by m_bitmapFont
        Vec2 origin;
        Rect source;
    };
    std::vector<PlacedGlyph> m_glyphs;
    Size m_glyphsSize;
    bool m_glyphsDirty = true;
};

}  // namespace ve
