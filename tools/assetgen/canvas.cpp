// Drawing vocabulary of the game's pictures, on cairo and pango.
#include "canvas.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

namespace assetgen {

// Paints the shared shapes and text as stacked layers, back to front: shadow, dark edge, gradient
// face, highlight. A Canvas owns a surface and its context; the drawing functions take the context
// alone, and rgba() later reads the pixels back. roundedRect and starPath append a path without
// painting it, and fillVertical paints a path but keeps it, so a caller has to stroke, fill or
// clear it before the next shape. Measured and drawn text both start from makeLayout, which keeps
// their fonts and sizes in step.
Color rgb(uint32_t hex, double alpha) {
  return {((hex >> 16) & 0xff) / 255.0, ((hex >> 8) & 0xff) / 255.0, (hex & 0xff) / 255.0, alpha};
}

// Linear in each channel, alpha included: t = 0 gives a and t = 1 gives b. t is not clamped.
Color mix(Color a, Color b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Color lighter(Color c, double t) { return mix(c, {1, 1, 1, c.a}, t); }
Color darker(Color c, double t) { return mix(c, {0, 0, 0, c.a}, t); }
Color withAlpha(Color c, double alpha) { return {c.r, c.g, c.b, alpha}; }

void setColor(cairo_t* cr, Color c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

// m_cr is created from m_surface, so the surface must stay declared before the context in the
// class: members initialise in declaration order.
Canvas::Canvas(int width, int height)
    : m_width(width),
      m_height(height),
      m_surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      m_cr(cairo_create(m_surface)) {}

Canvas::Canvas(Canvas&& other) noexcept
    : m_width(other.m_width), m_height(other.m_height), m_surface(other.m_surface), m_cr(other.m_cr) {
  // Ownership has moved, and these nulls keep the other destructor from releasing the same surface
  // and context a second time.
  other.m_surface = nullptr;
  other.m_cr = nullptr;
}

Canvas& Canvas::operator=(Canvas&& other) noexcept {
  // Without this test a self-move would release its own surface and end up empty.
  if (this != &other) {
    this->~Canvas();
    m_width = other.m_width;
    m_height = other.m_height;
    m_surface = other.m_surface;
    m_cr = other.m_cr;
    other.m_surface = nullptr;
    other.m_cr = nullptr;
  }
  return *this;
}

Canvas::~Canvas() {
  if (m_cr) cairo_destroy(m_cr);
  if (m_surface) cairo_surface_destroy(m_surface);
}

std::vector<uint8_t> Canvas::rgba() const {
  // Pending drawing has to reach the memory before the pixels are read directly.
  cairo_surface_flush(m_surface);
  const unsigned char* data = cairo_image_surface_get_data(m_surface);
  // Rows are stepped by cairo's stride in bytes, which need not equal width * 4; the output is
  // packed without padding.
  const int stride = cairo_image_surface_get_stride(m_surface);
  std::vector<uint8_t> out(static_cast<size_t>(m_width) * m_height * 4);
  for (int y = 0; y < m_height; ++y) {
    const uint32_t* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < m_width; ++x) {
      // ARGB32 is a native-endian 32-bit word with alpha on top, so reading whole words and
      // shifting works in either byte order.
      const uint32_t p = row[x];
      const uint32_t a = p >> 24;
      uint8_t* o = &out[(static_cast<size_t>(y) * m_width + x) * 4];
      // cairo stores premultiplied colour; undo it with rounding.
      auto un = [a](uint32_t c) -> uint8_t {
        // Adding a / 2 rounds to nearest: c = 64 with a = 128 gives (16320 + 64) / 128 = 128. Zero
        // alpha yields 0 instead of dividing by zero, and the minimum stops a colour above its
        // alpha from wrapping past 255.
        return a == 0 ? 0 : static_cast<uint8_t>(std::min<uint32_t>(255, (c * 255 + a / 2) / a));
      };
      o[0] = un((p >> 16) & 0xff);
      o[1] = un((p >> 8) & 0xff);
      o[2] = un(p & 0xff);
      o[3] = static_cast<uint8_t>(a);
    }
  }
  return out;
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  // The radius is held to half the shorter side so that opposite corners cannot overlap: a 10 by 4
  // box asked for 5 gets 2.
  r = std::max(0.0, std::min(r, std::min(w, h) / 2));
  // Keeps the first arc from being joined by a line to an earlier current point.
  cairo_new_sub_path(cr);
  // Angles grow clockwise because y points down, so -M_PI / 2 is the top. The arcs run from the
  // top right corner round to the top left, and cairo joins them with the straight sides.
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

void fillVertical(cairo_t* cr, double y0, double y1, Color top, Color bottom) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
  cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, top.a);
  cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, bottom.a);
  cairo_set_source(cr, p);
  // The path survives so that the caller can stroke the same outline; callers that don't must
  // clear it.
  cairo_fill_preserve(cr);
  // The context holds its own reference to the pattern, so this drops only the local one.
  cairo_pattern_destroy(p);
}

void drawBlock(cairo_t* cr, double x, double y, double w, double h, Color base, double radius) {
  const double lip = std::max(1.0, std::min(w, h) * 0.07);
  cairo_save(cr);
  // contact shadow
  roundedRect(cr, x + lip * 0.3, y + lip * 0.9, w - lip * 0.6, h - lip * 0.6, radius);
  setColor(cr, {0, 0, 0, 0.28});
  cairo_fill(cr);
  // body (the darker front edge shows below the face)
  roundedRect(cr, x, y, w, h - lip * 0.5, radius);
  fillVertical(cr, y, y + h, darker(base, 0.25), darker(base, 0.45));
  // cairo_save does not cover the path, so the body outline must be dropped here or the face would
  // be filled together with it.
  cairo_new_path(cr);
  // face
  roundedRect(cr, x, y, w, h - lip * 1.6, radius);
  fillVertical(cr, y, y + h - lip * 1.6, lighter(base, 0.22), darker(base, 0.06));
  cairo_set_line_width(cr, std::max(0.6, lip * 0.35));
  setColor(cr, withAlpha(darker(base, 0.45), 0.7));
  cairo_stroke(cr);
  // glossy highlight on the upper half
  const double inset = std::max(1.0, lip * 0.8);
  roundedRect(cr, x + inset, y + inset * 0.7, w - 2 * inset, (h - lip * 1.6) * 0.42,
              std::max(0.0, radius - inset * 0.6));
  fillVertical(cr, y, y + (h - lip) * 0.5, {1, 1, 1, 0.55}, {1, 1, 1, 0.05});
  // cairo_restore would leave the highlight's path behind for the caller's next drawing.
  cairo_new_path(cr);
  cairo_restore(cr);
}

// The lip follows the height alone, so wide and narrow buttons of one height match. At h = 60 it
// is 5.4: the face ends at 51.36, the dark edge at 56.76 and the shadow exactly at 60.
void drawButton(cairo_t* cr, double x, double y, double w, double h, Color base, double radius) {
  const double lip = std::max(2.0, h * 0.09);
  cairo_save(cr);
  roundedRect(cr, x + 1, y + lip, w - 2, h - lip, radius);
  setColor(cr, {0, 0, 0, 0.30});
  cairo_fill(cr);
  roundedRect(cr, x, y, w, h - lip * 0.6, radius);
  setColor(cr, darker(base, 0.38));
  cairo_fill(cr);
  roundedRect(cr, x, y, w, h - lip * 1.6, radius);
  fillVertical(cr, y, y + h - lip * 1.6, lighter(base, 0.25), darker(base, 0.05));
  cairo_set_line_width(cr, 1.5);
  setColor(cr, withAlpha(darker(base, 0.5), 0.8));
  cairo_stroke(cr);
  const double inset = std::max(2.0, h * 0.07);
  roundedRect(cr, x + inset, y + inset * 0.6, w - 2 * inset, (h - lip * 1.6) * 0.45,
              std::max(0.0, radius - inset));
  fillVertical(cr, y, y + h * 0.5, {1, 1, 1, 0.45}, {1, 1, 1, 0.04});
  cairo_new_path(cr);
  cairo_restore(cr);
}

// Derives the cream corner from the wooden one: radius 16 with rim 11 gives 16 - 6.6 = 9.4, and
// never less than 2.
void drawPanel(cairo_t* cr, double x, double y, double w, double h, double radius, double rim) {
  drawPanelShape(cr, x, y, w, h, radius, rim, std::max(2.0, radius - rim * 0.6));
}

void drawPanelShape(cairo_t* cr, double x, double y, double w, double h, double radius, double rim,
                    double innerRadius) {
  cairo_save(cr);
  roundedRect(cr, x + 2, y + 4, w - 4, h - 4, radius);
  setColor(cr, {0, 0, 0, 0.3});
  cairo_fill(cr);
  // The wood stops 3 short of the box while the shadow runs to its bottom, which leaves the shadow
  // visible below.
  roundedRect(cr, x, y, w, h - 3, radius);
  fillVertical(cr, y, y + h, palette::kWoodLight, palette::kWoodDark);
  cairo_set_line_width(cr, 2);
  setColor(cr, darker(palette::kWoodDark, 0.3));
  cairo_stroke(cr);
  // The same 3 is taken off here so the rim is equally wide on all sides: with h = 100 and rim 11
  // the wood spans 0 to 97 and the cream 11 to 86.
  roundedRect(cr, x + rim, y + rim, w - 2 * rim, h - 3 - 2 * rim, innerRadius);
  fillVertical(cr, y + rim, y + h - rim, palette::kCream, rgb(0xf6e4c0));
  cairo_set_line_width(cr, 2);
  setColor(cr, withAlpha(darker(palette::kWoodDark, 0.2), 0.6));
  cairo_stroke(cr);
  // a thin light bevel on the wood
  roundedRect(cr, x + 1.5, y + 1.5, w - 3, h - 6, radius - 1);
  cairo_set_line_width(cr, 1.2);
  setColor(cr, {1, 1, 1, 0.35});
  cairo_stroke(cr);
  cairo_restore(cr);
}

// Ten points 36 degrees apart alternate between the outer and inner radius, starting straight up
// at (cx, cy - outer) when rotation is 0. Rotation is in radians, clockwise on screen.
void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, double rotation) {
  cairo_new_sub_path(cr);
  for (int i = 0; i < 10; ++i) {
    const double r = (i % 2 == 0) ? outer : inner;
    const double a = -M_PI / 2 + rotation + i * M_PI / 5;
    const double px = cx + r * std::cos(a);
    const double py = cy + r * std::sin(a);
    if (i == 0) cairo_move_to(cr, px, py); else cairo_line_to(cr, px, py);
  }
  cairo_close_path(cr);
}

void drawStar(cairo_t* cr, double cx, double cy, double outer, Color fill, Color edge) {
  cairo_save(cr);
  // Round joins stop the thick edge from growing long spikes at the star's sharp points.
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  starPath(cr, cx, cy + outer * 0.06, outer, outer * 0.5);
  setColor(cr, {0, 0, 0, 0.25});
  cairo_fill(cr);
  starPath(cr, cx, cy, outer, outer * 0.5);
  fillVertical(cr, cy - outer, cy + outer, lighter(fill, 0.3), darker(fill, 0.1));
  cairo_set_line_width(cr, std::max(1.0, outer * 0.12));
  setColor(cr, edge);
  cairo_stroke(cr);
  // highlight on the upper arms
  starPath(cr, cx, cy - outer * 0.08, outer * 0.62, outer * 0.3);
  setColor(cr, {1, 1, 1, 0.28});
  cairo_fill(cr);
  cairo_restore(cr);
}

namespace {

// Codes are matched exactly; everything but "ko" and "ja" gets the plain family.
const char* familyFor(const std::string& language) {
  if (language == "ko") return "Noto Sans CJK KR";
  if (language == "ja") return "Noto Sans CJK JP";
  return "Noto Sans";
}

// The caller owns the returned layout and must release it with g_object_unref.
PangoLayout* makeLayout(cairo_t* cr, const std::string& text, const std::string& language, double size,
                        bool bold) {
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* desc = pango_font_description_new();
  pango_font_description_set_family(desc, familyFor(language));
  pango_font_description_set_weight(desc, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  // An absolute size is in device units, not points, so the result does not depend on a font
  // resolution setting.
  pango_font_description_set_absolute_size(desc, size * PANGO_SCALE);
  pango_layout_set_font_description(layout, desc);
  pango_font_description_free(desc);
  PangoLanguage* lang = pango_language_from_string(language.c_str());
  PangoContext* context = pango_layout_get_context(layout);
  pango_context_set_language(context, lang);
  // The layout has to be told that its context changed, or it could keep results computed for the
  // former language.
  pango_layout_context_changed(layout);
  pango_layout_set_text(layout, text.c_str(), -1);
  return layout;
}

}  // namespace

void drawText(cairo_t* cr, const std::string& text, const std::string& language, double cx, double cy,
              double maxWidth, const TextStyle& style) {
  double size = style.size;
  PangoLayout* layout = nullptr;
  PangoRectangle ink{}, logical{};
  // Each try sets the text anew, 6% smaller, until ink plus outline on both sides fits: with
  // maxWidth 100 and outlineWidth 3 the ink may take 94. Below size 6 it gives up shrinking, so
  // very long text can still be wider than maxWidth.
  for (int attempt = 0; attempt < 40; ++attempt) {
    if (layout) g_object_unref(layout);
    layout = makeLayout(cr, text, language, size, style.bold);
    pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
    pango_layout_get_pixel_extents(layout, &ink, &logical);
    if (ink.width + style.outlineWidth * 2 <= maxWidth || size < 6) break;
    size *= 0.94;
  }
  // Centres the visible ink, not the layout box. With cx = 100, ink.x = 2 and ink.width = 40, x is
  // 78 and the ink spans 80 to 120.
  const double x = cx - (ink.x + ink.width / 2.0);
  const double y = cy - (ink.y + ink.height / 2.0);
  cairo_save(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  if (style.shadow) {
    cairo_move_to(cr, x, y + std::max(1.0, size * 0.07));
    pango_cairo_layout_path(cr, layout);
    cairo_set_line_width(cr, style.outlineWidth * 2);
    setColor(cr, {0, 0, 0, 0.35});
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
  }
  cairo_move_to(cr, x, y);
  pango_cairo_layout_path(cr, layout);
  if (style.outlineWidth > 0) {
    // A stroke is centred on the glyph edge, so double the width puts outlineWidth outside; the
    // fill painted afterwards covers the inner half.
    cairo_set_line_width(cr, style.outlineWidth * 2);
    setColor(cr, style.outline);
    cairo_stroke_preserve(cr);
  }
  setColor(cr, style.fill);
  cairo_fill(cr);
  cairo_restore(cr);
  g_object_unref(layout);
}

TextBox measureText(const std::string& text, const std::string& language, double size, bool bold) {
  // Pango needs a cairo context to lay out text; nothing is drawn, so one pixel is enough.
  cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  cairo_t* cr = cairo_create(scratch);
  PangoLayout* layout = makeLayout(cr, text, language, size, bold);
  PangoRectangle ink{}, logical{};
  pango_layout_get_pixel_extents(layout, &ink, &logical);
  TextBox box;
  box.inkX = ink.x;
  box.inkY = ink.y;
  box.inkWidth = ink.width;
  box.inkHeight = ink.height;
  box.advance = logical.width;
  box.lineHeight = logical.height;
  // Unlike the pixel extents above, the baseline comes in Pango units and has to be scaled down.
  box.baseline = pango_layout_get_baseline(layout) / static_cast<double>(PANGO_SCALE);
  g_object_unref(layout);
  cairo_destroy(cr);
  cairo_surface_destroy(scratch);
  return box;
}

// Neither shrinks nor centres. Given the same size and weight, measureText's ink offsets can be
// added to x and y; the outline reaches outlineWidth beyond that ink.
void drawTextAt(cairo_t* cr, const std::string& text, const std::string& language, double x, double y,
                const TextStyle& style) {
  PangoLayout* layout = makeLayout(cr, text, language, style.size, style.bold);
  cairo_save(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  if (style.shadow) {
    cairo_move_to(cr, x, y + std::max(1.0, style.size * 0.06));
    pango_cairo_layout_path(cr, layout);
    cairo_set_line_width(cr, style.outlineWidth * 2);
    setColor(cr, {0, 0, 0, 0.35});
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
  }
  cairo_move_to(cr, x, y);
  pango_cairo_layout_path(cr, layout);
  if (style.outlineWidth > 0) {
    cairo_set_line_width(cr, style.outlineWidth * 2);
    setColor(cr, style.outline);
    cairo_stroke_preserve(cr);
  }
  setColor(cr, style.fill);
  cairo_fill(cr);
  cairo_restore(cr);
  g_object_unref(layout);
}

void drawParagraph(cairo_t* cr, const std::string& text, const std::string& language, double x, double y,
                   double width, double height, double size, Color color) {
  PangoLayout* layout = nullptr;
  for (int attempt = 0; attempt < 30; ++attempt) {
    if (layout) g_object_unref(layout);
    layout = makeLayout(cr, text, language, size, false);
    pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
    // Breaks between words where possible, and inside a word that is wider than the box by itself.
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    // Line spacing is a fifth of the size, so it is set again on each try: size 20 gives 4 pixels.
    pango_layout_set_spacing(layout, static_cast<int>(size * 0.2 * PANGO_SCALE));
    PangoRectangle ink{}, logical{};
    pango_layout_get_pixel_extents(layout, &ink, &logical);
    // Wrapping already bounds the width, so height alone decides. Once the size is below 7 the
    // text is accepted even if it runs past the bottom.
    if (logical.height <= height || size < 7) break;
    size *= 0.95;
  }
  cairo_save(cr);
  cairo_move_to(cr, x, y);
  setColor(cr, color);
  pango_cairo_show_layout(cr, layout);
  cairo_restore(cr);
  g_object_unref(layout);
}

}  // namespace assetgen
