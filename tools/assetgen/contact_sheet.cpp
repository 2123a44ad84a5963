// The review sheet: every picture on a checkerboard (so transparency shows), shrunk to fit its
// cell when large, with its path written below it.
#include <algorithm>
#include <cmath>

#include "file_writers.h"
#include "generators.h"

namespace assetgen {

// Lays pictures out left to right in rows, then draws them on one canvas and writes it as PNG. The
// first pass only computes positions, because the sheet's height must be known before its canvas
// can be created. The second pass paints checkerboard, picture and label for each placement.
bool writeContactSheet(const SheetItems& items, const std::string& path) {
  const double kSheetWidth = 1800, kMaxCell = 260, kLabel = 16, kGap = 10;
  struct Placed { double x, y, scale; const SheetItems::value_type* item; };
  std::vector<Placed> placed;
  double x = kGap, y = kGap, rowHeight = 0;
  for (const auto& item : items) {
    const Canvas& c = item.second;
    // Pictures are only ever shrunk: 520 by 260 gets scale 0.5, while 100 by 50 stays at 1.
    const double scale = std::min(1.0, kMaxCell / std::max(c.width(), c.height()));
    // A cell is at least 110 wide, so that tiny pictures still have room for a label.
    const double w = std::max(c.width() * scale, 110.0), h = c.height() * scale + kLabel;
    if (x + w > kSheetWidth - kGap) {
      x = kGap;
      y += rowHeight + kGap;
      rowHeight = 0;
    }
    // Keeps a pointer into items, which stays valid because the list is not changed here.
    placed.push_back({x, y, scale, &item});
    x += w + kGap;
    rowHeight = std::max(rowHeight, h);
  }
  const int height = static_cast<int>(std::ceil(y + rowHeight + kGap));
  Canvas sheet(static_cast<int>(kSheetWidth), std::max(height, 32));
  cairo_t* cr = sheet.cr();
  cairo_rectangle(cr, 0, 0, kSheetWidth, height);
  setColor(cr, rgb(0x505860));
  cairo_fill(cr);
  for (const Placed& p : placed) {
    const Canvas& c = p.item->second;
    const double w = c.width() * p.scale, h = c.height() * p.scale;
    for (double cy = 0; cy < h; cy += 8)
      for (double cx = 0; cx < w; cx += 8) {
        // Tiles at the right and bottom are trimmed so the pattern ends exactly at the picture's
        // edge.
        cairo_rectangle(cr, p.x + cx, p.y + cy, std::min(8.0, w - cx), std::min(8.0, h - cy));
        const bool dark = (static_cast<int>(cx / 8) + static_cast<int>(cy / 8)) % 2;
        setColor(cr, dark ? rgb(0x8c949c) : rgb(0xb4bcc4));
        cairo_fill(cr);
      }
    // Without the save and restore, the shift and scale would carry over to the label and later
    // pictures.
    cairo_save(cr);
    cairo_translate(cr, p.x, p.y);
    cairo_scale(cr, p.scale, p.scale);
    cairo_set_source_surface(cr, c.surface(), 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    TextStyle label;
    label.size = 11;
    label.outlineWidth = 0;
    label.shadow = false;
    label.bold = false;
    label.fill = rgb(0xf0f0f0);
    const std::string text = p.item->first + "  " + std::to_string(c.width()) + "x" + std::to_string(c.height());
    drawText(cr, text, "en", p.x + std::max(w, 110.0) / 2, p.y + h + 8, std::max(w, 110.0), label);
  }
  return writePng(sheet, path);
}

}  // namespace assetgen
