// The three number fonts ("fonts/num0.fnt" header stage number, "fonts/num1.fnt" result moves,
// "fonts/num2.fnt" every small counter): digits, ",", "/", "-" and space, drawn with pango into one
// page image each and described in the text .fnt format.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "file_writers.h"
#include "generators.h"

namespace assetgen {
namespace {

// The size is held twice: writeBitmapFont measures with size and draws with style. The two must
// agree, or the glyphs would not fit the boxes measured for them.
struct NumberFont {
  const char* name;
  double size;
  TextStyle style;
};

// Only num0 and num1 are matched by name; any other name gets the num2 look.
NumberFont fontFor(const std::string& name) {
  TextStyle style;
  // The glyph boxes are padded for the outline only, so a shadow would have no room of its own.
  style.shadow = false;
  if (name == "num0") {
    style.size = 40;
    style.fill = palette::kWhite;
    style.outline = rgb(0x14223d);
    style.outlineWidth = 3;
    return {"num0", 40, style};
  }
  if (name == "num1") {
    style.size = 54;
    style.fill = rgb(0xffd54a);
    style.outline = rgb(0x8a3a0c);
    style.outlineWidth = 4;
    return {"num1", 54, style};
  }
  style.size = 22;
  style.fill = palette::kWhite;
  style.outline = rgb(0x14223d);
  style.outlineWidth = 2;
  return {"num2", 22, style};
}

// The order here sets the order on the page and in the description. A character that is not listed
// gets no entry in the font.
constexpr const char* kCharacters = "0123456789,/- ";

}  // namespace

// Measures all glyphs in one row, draws the page at the resulting size, then writes the
// description from the same boxes. An empty fntPath skips the files and only adds the page to the
// sheet. On a failed write it returns false and the sheet is left as it was.
bool writeBitmapFont(const std::string& resourceName, const std::string& fntPath, SheetItems& sheet) {
  const std::string stem = std::filesystem::path(resourceName).stem().string();
  const NumberFont font = fontFor(stem);
  // Outline rounded up to whole pixels plus one spare: a width of 3 gives 4 on each side.
  const double pad = std::ceil(font.style.outlineWidth) + 1;
  struct Glyph { char ch; TextBox box; int x = 0, y = 0, w = 0, h = 0; };
  std::vector<Glyph> glyphs;
  const TextBox line = measureText("0123456789", "en", font.size, true);
  const int lineHeight = static_cast<int>(std::lround(line.lineHeight));
  const int base = static_cast<int>(std::lround(line.baseline));
  int pageW = 2, rowH = 0;
  for (const char* c = kCharacters; *c; ++c) {
    Glyph g{*c, measureText(std::string(1, *c), "en", font.size, true)};
    // A space keeps zero size and takes no place on the page, but still gets an entry for its
    // advance.
    if (*c != ' ') {
      g.w = static_cast<int>(std::ceil(g.box.inkWidth + 2 * pad));
      g.h = static_cast<int>(std::ceil(g.box.inkHeight + 2 * pad));
      g.x = pageW;
      g.y = 2;
      // Leaves a 2 pixel gap: after a glyph 30 wide at x 2, the next starts at 34.
      pageW += g.w + 2;
      rowH = std::max(rowH, g.h);
    }
    glyphs.push_back(g);
  }
  Canvas page(pageW, rowH + 4);
  for (const Glyph& g : glyphs) {
    if (g.ch == ' ') continue;
    // Subtracting the ink offset puts the visible edge exactly pad pixels inside the glyph's box,
    // wherever the ink starts in the measured text.
    drawTextAt(page.cr(), std::string(1, g.ch), "en", g.x + pad - g.box.inkX, g.y + pad - g.box.inkY, font.style);
  }
  // Digits share one advance so that counters do not shift as they change, and every advance
  // leaves room for the outline so neighbouring glyphs do not run into each other.
  double digitAdvance = 0;
  for (const Glyph& g : glyphs)
    if (g.ch >= '0' && g.ch <= '9') digitAdvance = std::max(digitAdvance, g.box.advance);
  auto advanceOf = [&](const Glyph& g) {
    const double advance = (g.ch >= '0' && g.ch <= '9') ? digitAdvance : g.box.advance;
    return static_cast<int>(std::lround(advance + font.style.outlineWidth));
  };
  std::string fnt;
  char buffer[256];
  std::snprintf(buffer, sizeof buffer,
                "info face=\"Velmstone Numbers\" size=%d bold=1 italic=0 charset=\"\" unicode=1 stretchH=100 "
                "smooth=1 aa=1 padding=0,0,0,0 spacing=2,2\n",
                static_cast<int>(font.size));
  fnt += buffer;
  std::snprintf(buffer, sizeof buffer, "common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1 packed=0\n",
                lineHeight, base, page.width(), page.height());
  fnt += buffer;
  fnt += "page id=0 file=\"" + stem + ".png\"\n";
  fnt += "chars count=" + std::to_string(glyphs.size()) + "\n";
  for (const Glyph& g : glyphs) {
    // A narrow digit sits in the middle of the shared digit advance.
    const double centring = (g.ch >= '0' && g.ch <= '9') ? (digitAdvance - g.box.advance) / 2 : 0;
    // Undoes the padding, centres narrow digits and puts half of the extra outline advance in
    // front. With ink offset 3, pad 5, centring 5 and outline 4 the result is 3 - 5 + 5 + 2 = 5.
    const int xoffset = g.ch == ' ' ? 0
        : static_cast<int>(std::lround(g.box.inkX - pad + centring + font.style.outlineWidth / 2));
    const int yoffset = g.ch == ' ' ? 0 : static_cast<int>(std::lround(g.box.inkY - pad));
    std::snprintf(buffer, sizeof buffer,
                  "char id=%d x=%d y=%d width=%d height=%d xoffset=%d yoffset=%d xadvance=%d page=0 chnl=15\n",
                  static_cast<int>(g.ch), g.x, g.y, g.w, g.h, xoffset, yoffset,
                  advanceOf(g));
    fnt += buffer;
  }
  if (!fntPath.empty()) {
    // The image goes next to the description, which names it without a folder.
    const std::string pngPath = (std::filesystem::path(fntPath).parent_path() / (stem + ".png")).string();
    if (!writeBytes(fntPath, fnt) || !writePng(page, pngPath)) return false;
  }
  // Moving the page empties it, so this comes after the PNG has been written.
  sheet.emplace_back("fonts/" + stem + ".png", std::move(page));
  return true;
}

}  // namespace assetgen
