// The stage selection's sprite sheet: the minimap card, its result badges, the 10-unit miniature
// blocks and the path connectors, packed into one texture ("minimap.pvr.ccz") and listed in
// "minimap.plist".
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "art.h"
#include "file_writers.h"
#include "generators.h"

namespace assetgen {
namespace {

using namespace palette;

// 102 x 126: the board window spans x 21..81 and y 33..93 (either way up, it is centred), the
// stage number sits on the top tab and the result badge on the bottom strip.
Canvas stageCard() {
  Canvas c(102, 126);
  cairo_t* cr = c.cr();
  // The shadow covers y 4..124 and the card body y 1..121, so 3 units of shadow show below the
  // card and both still fit in the 126-unit canvas.
  roundedRect(cr, 2, 4, 98, 120, 14);
  setColor(cr, {0, 0, 0, 0.35});
  cairo_fill(cr);
  roundedRect(cr, 1, 1, 100, 120, 14);
  fillVertical(cr, 1, 121, rgb(0x3a5f93), rgb(0x24406a));
  cairo_set_line_width(cr, 2);
  setColor(cr, rgb(0x9cc0f0, 0.9));
  cairo_stroke(cr);
  roundedRect(cr, 16, 5, 70, 22, 9);
  setColor(cr, {0, 0, 0, 0.3});
  cairo_fill(cr);
  return c;
}

// Adds the empty board to the card. The 64-unit tray starts at (19, 31), 2 units outside the
// 60-unit window, which puts the window's corner at (21, 33). Saving and restoring the cairo state
// keeps the translation from reaching later drawing.
Canvas placedTray() {
  Canvas c = stageCard();
  cairo_t* cr = c.cr();
  cairo_save(cr);
  cairo_translate(cr, 19, 31);
  drawTray(cr, 64, 64, 2, 2, 10, 2);
  cairo_restore(cr);
  return c;
}

Canvas crownBadge() {
  Canvas c(84, 24);
  cairo_t* cr = c.cr();
  roundedRect(cr, 1, 2, 82, 20, 10);
  fillVertical(cr, 2, 22, rgb(0xffe27a), rgb(0xe09a12));
  cairo_set_line_width(cr, 1.5);
  setColor(cr, rgb(0x8a4a08));
  cairo_stroke(cr);
  // a crown between two small stars
  cairo_move_to(cr, 32, 17);
  cairo_line_to(cr, 30, 7);
  cairo_line_to(cr, 36, 11);
  cairo_line_to(cr, 42, 5);
  cairo_line_to(cr, 48, 11);
  cairo_line_to(cr, 54, 7);
  cairo_line_to(cr, 52, 17);
  cairo_close_path(cr);
  setColor(cr, kWhite);
  // The fill has to preserve the path because the outline below strokes the same crown; a plain
  // cairo_fill would clear it and leave nothing to stroke.
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 1.2);
  setColor(cr, rgb(0x8a4a08));
  cairo_stroke(cr);
  for (double x : {16.0, 68.0}) drawStar(cr, x, 12, 6, kWhite, rgb(0x8a4a08));
  return c;
}

// Each star gets a 26-unit cell and sits in its middle: three stars make a 78-unit canvas with
// centres at 13, 39 and 65.
Canvas starRow(int count) {
  Canvas c(26 * count, 24);
  for (int i = 0; i < count; ++i) drawStar(c.cr(), 13 + 26 * i, 12, 11, kGold, darker(kOrange, 0.35));
  return c;
}

Canvas tinyBlock(int w, int h, Color color) {
  Canvas c(w, h);
  cairo_t* cr = c.cr();
  // The half-unit inset keeps the 0.8-wide outline inside the canvas: it covers 0.1 to 0.9 from
  // the edge, so it isn't cut off.
  roundedRect(cr, 0.5, 0.5, w - 1, h - 1, 2.5);
  fillVertical(cr, 0, h, lighter(color, 0.25), darker(color, 0.15));
  cairo_set_line_width(cr, 0.8);
  setColor(cr, darker(color, 0.45));
  cairo_stroke(cr);
  return c;
}

Canvas connector(bool horizontal) {
  const int w = horizontal ? 160 : 14, h = horizontal ? 14 : 120;
  Canvas c(w, h);
  cairo_t* cr = c.cr();
  // Two nested rounded bars: the dark one fills the canvas and the light one lies 2 units inside
  // it. The radius drops from 7 to 5 by the same 2 units, so the rim keeps an even width around
  // the ends.
  roundedRect(cr, 0, 0, w, h, 7);
  setColor(cr, rgb(0x0d1a30, 0.8));
  cairo_fill(cr);
  roundedRect(cr, 2, 2, w - 4, h - 4, 5);
  fillVertical(cr, 2, h - 2, rgb(0xf3ddb0), rgb(0xd9b77a));
  // dashes along the path
  cairo_set_line_width(cr, 2);
  setColor(cr, rgb(0xffffff, 0.7));
  const double dashes[] = {6, 6};
  cairo_set_dash(cr, dashes, 2, 0);
  if (horizontal) {
    cairo_move_to(cr, 4, h / 2.0);
    cairo_line_to(cr, w - 4, h / 2.0);
  } else {
    cairo_move_to(cr, w / 2.0, 4);
    cairo_line_to(cr, w / 2.0, h - 4);
  }
  cairo_stroke(cr);
  return c;
}

std::string point(int x, int y) {
  char text[32];
  std::snprintf(text, sizeof text, "{%d,%d}", x, y);
  return text;
}

}  // namespace

// Draws fresh canvases on each call. The order here settles ties when frames of equal height are
// packed, and the names are the keys of the plist, so a renamed frame also has to be renamed where
// stageScreen looks it up.
std::vector<std::pair<std::string, Canvas>> minimapFrames() {
  std::vector<std::pair<std::string, Canvas>> frames;
  frames.emplace_back("stage.png", placedTray());
  frames.emplace_back("stage_perfect.png", crownBadge());
  frames.emplace_back("stage_star.png", starRow(1));
  frames.emplace_back("stage_star2.png", starRow(2));
  frames.emplace_back("stage_star3.png", starRow(3));
  frames.emplace_back("stage_blockred.png", tinyBlock(20, 10, kRed));
  frames.emplace_back("stage_block00.png", tinyBlock(30, 10, kBlue));
  frames.emplace_back("stage_block01.png", tinyBlock(20, 10, kTeal));
  frames.emplace_back("stage_block02.png", tinyBlock(10, 30, kPurple));
  frames.emplace_back("stage_block03.png", tinyBlock(10, 20, kGold));
  frames.emplace_back("bar_h.png", connector(true));
  frames.emplace_back("bar_v.png", connector(false));
  return frames;
}

bool writeMinimapSheet(const std::string& directory, SheetItems& sheet) {
  std::vector<std::pair<std::string, Canvas>> frames = minimapFrames();
  // Shelf packing, tallest first, with 2 units between frames so filtering never bleeds.
  std::vector<size_t> order(frames.size());
  // Sorting indices instead of the frames keeps spots[i] paired with frames[i] and leaves the
  // frames in their listed order for the plist and the sheet.
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&frames](size_t a, size_t b) {
    return frames[a].second.height() > frames[b].second.height();
  });
  const int kAtlasWidth = 256, kGap = 2;
  struct Spot { int x, y; };
  std::vector<Spot> spots(frames.size());
  int x = kGap, y = kGap, shelf = 0;
  for (size_t i : order) {
    const Canvas& f = frames[i].second;
    // A frame that would cross the right margin opens a new shelf below the tallest frame of the
    // current one. After the first five frames x is 248, so the 52-wide two-star row would need
    // 302 units; it moves to x 2, y 2 + 126 + 2 = 130. A frame wider than 252 would not fit on a
    // fresh shelf either.
    if (x + f.width() + kGap > kAtlasWidth) {
      x = kGap;
      y += shelf + kGap;
      shelf = 0;
    }
    spots[i] = {x, y};
    x += f.width() + kGap;
    shelf = std::max(shelf, f.height());
  }
  // Doubling from 1 gives the smallest power of two that holds the last shelf and its gap. With
  // the present frames the shelves end at 156 + 14 + 2 = 172, so the height becomes 256.
  int atlasHeight = 1;
  while (atlasHeight < y + shelf + kGap) atlasHeight *= 2;
  Canvas atlas(kAtlasWidth, atlasHeight);
  PlistDict frameDict;
  for (size_t i = 0; i < frames.size(); ++i) {
    const Canvas& f = frames[i].second;
    // The paint covers the whole atlas, but the source is transparent outside its own surface, so
    // frames placed earlier stay as they are.
    cairo_set_source_surface(atlas.cr(), f.surface(), spots[i].x, spots[i].y);
    cairo_paint(atlas.cr());
    PlistDict entry;
    char frame[64];
    std::snprintf(frame, sizeof frame, "{{%d,%d},{%d,%d}}", spots[i].x, spots[i].y, f.width(), f.height());
    entry.setString("frame", frame);
    entry.setString("offset", "{0,0}");
    entry.setBool("rotated", false);
    entry.setString("sourceSize", point(f.width(), f.height()));
    frameDict.setDict(frames[i].first, entry);
  }
  PlistDict metadata;
  metadata.setString("textureFileName", "minimap.pvr.ccz");
  metadata.setString("size", point(atlas.width(), atlas.height()));
  metadata.setInteger("format", 2);
  PlistDict root;
  root.setDict("frames", frameDict);
  root.setDict("metadata", metadata);
  // An empty directory skips the files and still fills the sheet. Otherwise the texture is written
  // before the plist, and a failure returns before anything is added to the sheet.
  if (!directory.empty()) {
    const std::string texture = encodePvrCcz(atlas.width(), atlas.height(), atlas.rgba());
    if (texture.empty() || !writeBytes(directory + "/minimap/minimap.pvr.ccz", texture) ||
        !writeBytes(directory + "/minimap/minimap.plist", root.document()))
      return false;
  }
  // The canvases are moved out here, so whatever reads a frame's pixels or size has to come before
  // this loop.
  for (auto& frame : frames) sheet.emplace_back("minimap/" + frame.first, std::move(frame.second));
  sheet.emplace_back("minimap/minimap.pvr.ccz", std::move(atlas));
  return true;
}

}  // namespace assetgen
