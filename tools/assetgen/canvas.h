// A drawing surface for one picture (cairo ARGB32) and the shared drawing vocabulary of the game's
// look: colours, rounded shaded blocks, buttons, panels, stars and outlined text set with pango.
// Coordinates are cairo's: origin at the top left, y downwards.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace assetgen {

struct Color {
  double r = 0, g = 0, b = 0, a = 1;
};
Color rgb(uint32_t hex, double alpha = 1.0);
Color mix(Color a, Color b, double t);
Color lighter(Color c, double t);  // towards white
Color darker(Color c, double t);   // towards black
Color withAlpha(Color c, double alpha);
void setColor(cairo_t* cr, Color c);

class Canvas {
 public:
  Canvas(int width, int height);
  Canvas(Canvas&& other) noexcept;
  Canvas& operator=(Canvas&& other) noexcept;
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  ~Canvas();

  int width() const { return m_width; }
  int height() const { return m_height; }
  cairo_t* cr() const { return m_cr; }
  cairo_surface_t* surface() const { return m_surface; }

  // RGBA8 pixels, rows top to bottom, straight (not premultiplied) alpha.
  std::vector<uint8_t> rgba() const;

 private:
  int m_width = 0;
  int m_height = 0;
  cairo_surface_t* m_surface = nullptr;
  cairo_t* m_cr = nullptr;
};

// The game's palette, in one place so every picture agrees.
namespace palette {
inline const Color kRed = rgb(0xe8322f);
inline const Color kTeal = rgb(0x22b3a4);
inline const Color kBlue = rgb(0x3d7fe0);
inline const Color kGold = rgb(0xf4b52c);
inline const Color kPurple = rgb(0x8d5ad8);
inline const Color kGreen = rgb(0x4cbf4a);
inline const Color kOrange = rgb(0xf57e25);
inline const Color kWoodLight = rgb(0xc58650);
inline const Color kWoodDark = rgb(0x7c4722);
inline const Color kFloor = rgb(0xf3ddb0);
inline const Color kFloorLine = rgb(0xdcbc86);
inline const Color kNight = rgb(0x1b2a47);
inline const Color kNightLight = rgb(0x2f5079);
inline const Color kCream = rgb(0xfff7e6);
inline const Color kInk = rgb(0x3b2412);
inline const Color kWhite = rgb(0xffffff);
inline const Color kGrey = rgb(0x9aa0a8);
}  // namespace palette

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void fillVertical(cairo_t* cr, double y0, double y1, Color top, Color bottom);

// A rounded block seen from above and a little from the front: soft shadow, darker bottom edge,
// gradient face, glossy top highlight.
void drawBlock(cairo_t* cr, double x, double y, double w, double h, Color base, double radius);

// A pressable rounded button face filling (x, y, w, h) with a 3D bottom lip.
void drawButton(cairo_t* cr, double x, double y, double w, double h, Color base, double radius);

// A wooden panel with a cream inset, the look of every dialog and board.
void drawPanel(cairo_t* cr, double x, double y, double w, double h, double radius, double rim);
// The same with the cream centre's corner radius given.
void drawPanelShape(cairo_t* cr, double x, double y, double w, double h, double radius, double rim,
                    double innerRadius);
// The dialog panel (nine-patch) and the board laid on it share these, so their corners match.
constexpr double kDialogCornerRadius = 16;
constexpr double kDialogRim = 11;
constexpr double kDialogInnerRadius = 7;

void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, double rotation = 0);
void drawStar(cairo_t* cr, double cx, double cy, double outer, Color fill, Color edge);

// Text centred on (cx, cy) in the word style of the pictures: bold, with an outline and a soft
// drop shadow; shrunk until it fits maxWidth. The language picks the font ("en", "ko", "ja").
struct TextStyle {
  double size = 24;
  Color fill = palette::kWhite;
  Color outline = palette::kInk;
  double outlineWidth = 3;
  bool shadow = true;
  bool bold = true;
};
void drawText(cairo_t* cr, const std::string& text, const std::string& language, double cx, double cy,
              double maxWidth, const TextStyle& style);
// Extents of a single line of text as drawTextAt would set it, relative to the layout's top left.
struct TextBox {
  double inkX = 0, inkY = 0, inkWidth = 0, inkHeight = 0;
  double advance = 0, lineHeight = 0, baseline = 0;
};
TextBox measureText(const std::string& text, const std::string& language, double size, bool bold);
// Draws one line of text with the layout's top left at (x, y), outlined as the style says.
void drawTextAt(cairo_t* cr, const std::string& text, const std::string& language, double x, double y,
                const TextStyle& style);

// Wrapped paragraph text in a box (left-aligned), shrunk until it fits the box's height.
void drawParagraph(cairo_t* cr, const std::string& text, const std::string& language, double x, double y,
                   double width, double height, double size, Color color);

}  // namespace assetgen
