// Label: line breaking and sizes on every change; system-font text is rasterised lazily by the
// backend into one texture, bitmap text is drawn glyph by glyph from the font's pages.
#include "engine/scene/Label.h"

#include <algorithm>
#include <cmath>

#include "engine/backend/DrawList.h"
#include "engine/director/Director.h"
#include "engine/scene/BitmapFont.h"
#include "engine/scene/TextLayout.h"

namespace ve {

// Lays out and draws a text either with a system font or, once m_bitmapFont is set, with a bitmap
// font. Changes to text, font or box go through relayout, which breaks the lines, measures them,
// sets the content size and marks both drawing caches dirty. The alignment setters only mark the
// caches. The caches are filled in draw: one texture holding the whole system text, or a list of
// placed glyphs. Layout with a system font measures through the director's backend, so that must
// exist as soon as such a label is created.
Label* Label::createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign)
{
    auto* label = new Label();
    label->setAnchorPoint(Vec2(0.5f, 0.5f));
    // A size of zero or less falls back to 12 here, while setSystemFontSize ignores such a size
    // and keeps the old one.
    label->m_font = FontChoice{font, fontSize > 0.0f ? fontSize : 12.0f};
    label->m_dimensions = dimensions;
    label->m_hAlign = hAlign;
    label->m_vAlign = vAlign;
    label->m_text = text;
    label->relayout();
    label->autorelease();
    return label;
}

Label* Label::createWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment hAlign,
                               float maxLineWidth)
{
    // The font is fetched before the label is allocated, so a failure returns null with nothing to
    // free.
    std::shared_ptr<const BitmapFont> font = BitmapFont::acquire(fntFile);
    if (!font) {
        return nullptr;
    }
    auto* label = new Label();
    label->setAnchorPoint(Vec2(0.5f, 0.5f));
    label->m_bitmapFont = font;
    // The zero height lets the box follow the text height in relayout.
    label->m_dimensions = Size(maxLineWidth, 0.0f);
    label->m_hAlign = hAlign;
    label->m_text = text;
    label->relayout();
    label->autorelease();
    return label;
}

Label* Label::create()
{
    return createWithSystemFont("", "", 12.0f);
}

Label::~Label()
{
    releaseTextTexture();
}

// A handle only means something to the backend that made it. When the backend generation has
// changed or there is no director, the handle is just forgotten, since releasing it could hit
// another texture of the new backend. Clearing m_textTexture makes a second call harmless.
void Label::releaseTextTexture()
{
    if (m_textTexture.handle != 0) {
        Director* director = Director::getInstanceIfCreated();
        if (director && director->getBackendGeneration() == m_textTextureGeneration) {
            director->getBackend()->releaseTexture(m_textTexture.handle);
        }
    }
    m_textTexture = {};
}

void Label::setString(const std::string& text)
{
    // Setting the same text again costs no layout and keeps the rendered texture or glyphs.
    if (text != m_text) {
        m_text = text;
        relayout();
    }
}

// While a bitmap font is set the name is stored, but layout and drawing do not use it.
void Label::setSystemFontName(const std::string& font)
{
    m_font.name = font;
    relayout();
}

void Label::setSystemFontSize(float size)
{
    if (size > 0.0f) {
        m_font.size = size;
        relayout();
    }
}

// On failure the label keeps its old font and layout. On success the label draws as bitmap text
// from then on, even if it was created with a system font, and relayout marks the placed glyphs
// dirty so that those of the previous font are not drawn again.
bool Label::setBMFontFilePath(const std::string& fntFile)
{
    std::shared_ptr<const BitmapFont> font = BitmapFont::acquire(fntFile);
    if (!font) {
        return false;
    }
    m_bitmapFont = font;
    relayout();
    return true;
}

void Label::setDimensions(float width, float height)
{
    // Zero means "follow the text" for that side, and negative values are treated the same: (200,
    // -5) fixes the width at 200 and leaves the height to the lines.
    m_dimensions = Size(std::max(0.0f, width), std::max(0.0f, height));
    relayout();
}

// Alignment changes neither the line breaks nor the content size, so marking the drawing caches is
// enough and no relayout is needed.
void Label::setAlignment(TextHAlignment hAlign, TextVAlignment vAlign)
{
    m_hAlign = hAlign;
    m_vAlign = vAlign;
    m_textDirty = true;
    m_glyphsDirty = true;
}

void Label::setHorizontalAlignment(TextHAlignment hAlign)
{
    m_hAlign = hAlign;
    m_textDirty = true;
    m_glyphsDirty = true;
}

void Label::setVerticalAlignment(TextVAlignment vAlign)
{
    m_vAlign = vAlign;
    m_textDirty = true;
    m_glyphsDirty = true;
}

// Must run after each change to the text, the font or m_dimensions, because drawing relies on
// m_lines, m_lineWidths, m_lineHeight and m_textHeight belonging together.
void Label::relayout()
{
    m_textDirty = true;
    m_glyphsDirty = true;
    MeasureText measure;
    if (m_bitmapFont) {
        const BitmapFont* font = m_bitmapFont.get();
        // The raw pointer is enough, as measure does not outlive this call and m_bitmapFont holds
        // the font meanwhile.
        measure = [font](const std::string& line) { return font->measure(line); };
        m_lineHeight = font->getLineHeight();
    } else {
        Backend* backend = Director::getInstance()->getBackend();
        const FontChoice font = m_font;
        measure = [backend, font](const std::string& line) { return backend->measureTextWidth(font, line); };
        m_lineHeight = backend->getFontMetrics(font).lineHeight;
    }
    m_lines = breakTextIntoLines(m_text, m_dimensions.width, measure);
    m_lineWidths.clear();
    float widest = 0.0f;
    for (const std::string& line : m_lines) {
        // Widths are stored at the same index as their line; layOutGlyphs reads both lists side by
        // side.
        m_lineWidths.push_back(measure(line));
        widest = std::max(widest, m_lineWidths.back());
    }
    m_textHeight = m_lineHeight * static_cast<float>(m_lines.size());
    // A fixed side wins over the measured one. Three lines of height 20 in a box of (200, 0) give
    // a content size of 200 by 60.
    setContentSize(Size(m_dimensions.width > 0.0f ? m_dimensions.width : widest,
                        m_dimensions.height > 0.0f ? m_dimensions.height : m_textHeight));
}

// In a box 200 wide, a line of 120 starts at 40 when centred and at 80 when right aligned. A line
// wider than the box gets a negative start and sticks out on the left.
float Label::alignedLineX(float lineWidth) const
{
    const float width = getContentSize().width;
    switch (m_hAlign) {
    case TextHAlignment::Center:
        return (width - lineWidth) * 0.5f;
    case TextHAlignment::Right:
        return width - lineWidth;
    case TextHAlignment::Left:
        break;
    }
    return 0.0f;
}

// Gives the y of the first line's top edge, counted upwards from the bottom of the box. With a box
// height of 100 and a text height of 60 that is 100 for top, 80 for centre and 60 for bottom.
float Label::textTop() const
{
    const float height = getContentSize().height;
    switch (m_vAlign) {
    case TextVAlignment::Center:
        return (height + m_textHeight) * 0.5f;
    case TextVAlignment::Bottom:
        return m_textHeight;
    case TextVAlignment::Top:
        break;
    }
    return height;
}

void Label::draw(DrawList& list, const AffineTransform& nodeToFrame)
{
    // The node's opacity and the text colour's alpha are multiplied: 128 and 128 give 64.
    const uint8_t opacity = static_cast<uint8_t>(getDisplayedOpacity() * m_textColor.a / 255);
    // Returning here leaves the dirty flags set, so a fully transparent label renders no texture
    // until it becomes visible.
    if (m_lines.empty() || opacity == 0) {
        return;
    }
    const Color3B tint = getDisplayedColor();
    const Color4B color(static_cast<uint8_t>(tint.r * m_textColor.r / 255),
                        static_cast<uint8_t>(tint.g * m_textColor.g / 255),
                        static_cast<uint8_t>(tint.b * m_textColor.b / 255), opacity);
    if (m_bitmapFont) {
        drawBitmapText(list, nodeToFrame, color);
    } else {
        drawSystemText(list, nodeToFrame, color);
    }
}

void Label::drawSystemText(DrawList& list, const AffineTransform& nodeToFrame, const Color4B& color)
{
    const Size size = getContentSize();
    Director* director = Director::getInstance();
    // This test has to come before the dirty check, which then drops the old handle and renders
    // the text anew.
    if (m_textTexture.handle != 0 && m_textTextureGeneration != director->getBackendGeneration()) {
        m_textDirty = true;  // made by a backend that is gone: render again with this one
    }
    if (m_textDirty) {
        releaseTextTexture();
        TextRenderRequest request;
        request.font = m_font;
        request.lines = m_lines;
        request.hAlign = m_hAlign;
        request.vAlign = m_vAlign;
        // Rounded up so a fractional box is not cut off: a width of 100.2 asks for 101 pixels.
        request.boxWidth = static_cast<int>(std::ceil(size.width));
        request.boxHeight = static_cast<int>(std::ceil(size.height));
        m_textTexture = director->getBackend()->renderText(request);
        m_textTextureGeneration = director->getBackendGeneration();
        // Cleared even if no texture came back, so a failed render is not repeated on each draw
        // but waits for the next change.
        m_textDirty = false;
    }
    if (m_textTexture.handle == 0) {
        return;
    }
    DrawCommand quad;
    quad.kind = DrawCommand::Kind::TexturedQuad;
    quad.transform = nodeToFrame;
    quad.width = size.width;
    quad.height = size.height;
    quad.texture = m_textTexture.handle;
    // The whole texture is mapped onto a quad of the label's size, which evens out the rounding of
    // the requested box.
    quad.source = Rect(0, 0, static_cast<float>(m_textTexture.width), static_cast<float>(m_textTexture.height));
    // The render request carries no colour. Tint and opacity are applied to the quad, so fading a
    // label does not render its text again.
    quad.color = color;
    list.addQuad(quad);
}

// Relies on the lines and widths of the last relayout and replaces all placed glyphs with
// positions in the label's own space.
void Label::layOutGlyphs()
{
    m_glyphs.clear();
    const float top = textTop();
    for (std::size_t lineIndex = 0; lineIndex < m_lines.size(); ++lineIndex) {
        float penX = alignedLineX(m_lineWidths[lineIndex]);
        // Lines go downwards from the top: with top 60 and line height 20 they start at 60, 40 and
        // 20.
        const float lineTop = top - m_lineHeight * static_cast<float>(lineIndex);
        char32_t previous = 0;
        for (const std::string& c : splitUtf8(m_lines[lineIndex])) {
            const char32_t code = decodeUtf8(c);
            const BitmapGlyph* glyph = m_bitmapFont->findGlyph(code);
            if (!glyph) {
                previous = code;
                continue;
            }
            penX += m_bitmapFont->getKerning(previous, code);
            previous = code;
            Texture2D* page = m_bitmapFont->getPage(glyph->page);
            // A glyph with an empty rectangle, as a space may have, or without a page is not
            // drawn, yet the pen still moves by its advance below.
            if (page && glyph->width > 0.0f && glyph->height > 0.0f) {
                // yOffset counts down from the line top, while the stored origin is the glyph's
                // lower left corner. A line top of 60, an offset of 4 and a height of 16 give y
                // 40, so the glyph spans 40 to 56.
                m_glyphs.push_back({page, Vec2(penX + glyph->xOffset, lineTop - glyph->yOffset - glyph->height),
                                    Rect(glyph->x, glyph->y, glyph->width, glyph->height)});
            }
            penX += glyph->xAdvance;
        }
    }
    m_glyphsSize = getContentSize();
    m_glyphsDirty = false;
}

void Label::drawBitmapText(DrawList& list, const AffineTransform& nodeToFrame, const Color4B& color)
{
    // The glyphs' places only change with the text, the font, the alignment or the box.
    const Size& size = getContentSize();
    // The size is compared as well because a content size set without relayout raises no flag,
    // though alignment depends on it.
    if (m_glyphsDirty || size.width != m_glyphsSize.width || size.height != m_glyphsSize.height) {
        layOutGlyphs();
    }
    for (const PlacedGlyph& glyph : m_glyphs) {
        DrawCommand& quad = list.append();
        quad.kind = DrawCommand::Kind::TexturedQuad;
        // The origin is relative to the label, so each glyph's shift is combined with the label's
        // transform. Moving or rotating the label therefore needs no new glyph layout.
        quad.transform = nodeToFrame * AffineTransform::translation(glyph.origin.x, glyph.origin.y);
        quad.width = glyph.source.size.width;
        quad.height = glyph.source.size.height;
        // The handle is asked from the page on each draw rather than stored with the placed glyph.
        quad.texture = glyph.page->getHandle();
        quad.source = glyph.source;
        quad.color = color;
    }
}

}  // namespace ve
