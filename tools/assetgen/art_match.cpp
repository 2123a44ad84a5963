// Pictures of the two-player match: time gauge, warning frame, stage panel with its miniature
// boards and markers, miniature blocks, and the match result board's titles, columns and buttons.
#include <cmath>
#include <string>

#include "art.h"
#include "words.h"

namespace assetgen {
namespace {

using namespace palette;

// Paints the pictures of the two-player match, one function for each kind, and enters them in the
// art table by name. The builders make a canvas of fixed or given size, draw on it and return it,
// and they share no state. Those that show translated words take a language and look the words up
// by id; the others are wrapped in functions that ignore it. Some sizes are tied together: the
// miniature blocks are whole multiples of the cell used for the miniature board.
Canvas gaugeBackground() {
  Canvas c(345, 34);
  cairo_t* cr = c.cr();
  roundedRect(cr, 1, 3, 343, 28, 14);
  setColor(cr, {0.02, 0.05, 0.12, 0.7});
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 2);
  setColor(cr, {1, 1, 1, 0.35});
  cairo_stroke(cr);
  return c;
}

Canvas gaugeBar() {
  Canvas c(300, 20);
  cairo_t* cr = c.cr();
  roundedRect(cr, 0, 1, 300, 18, 9);
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 300, 0);
  cairo_pattern_add_color_stop_rgb(p, 0, 0.95, 0.3, 0.2);
  // The stops are positions on the 300-wide bar: red at the left end, amber at x = 90, green at
  // the right end.
  cairo_pattern_add_color_stop_rgb(p, 0.3, 0.98, 0.75, 0.2);
  cairo_pattern_add_color_stop_rgb(p, 1, 0.35, 0.8, 0.3);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  roundedRect(cr, 3, 3, 294, 6, 3);
  setColor(cr, {1, 1, 1, 0.4});
  cairo_fill(cr);
  return c;
}

Canvas gaugeIcon() { return roundBadge(44, kOrange, Icon::Clock); }

Canvas warningFrame() {
  // Nine-patch with a 60-unit border that glows red towards the screen edge.
  Canvas c(150, 150);
  cairo_t* cr = c.cr();
  // Thirty outlines, each 2 units further in. They are 2.2 wide, so neighbours overlap and leave
  // no gaps. The opacity falls with the square of the distance: 0.55 at i = 0, about 0.14 at i =
  // 15 and almost nothing at i = 29. That last one lies at inset 58 and reaches 59.1, just within
  // the 60-unit border.
  for (int i = 0; i < 30; ++i) {
    const double inset = i * 2.0;
    roundedRect(cr, inset, inset, 150 - 2 * inset, 150 - 2 * inset, 40 - std::min(30.0, inset * 0.5));
    cairo_set_line_width(cr, 2.2);
    setColor(cr, {0.95, 0.1, 0.08, 0.55 * std::pow(1.0 - i / 30.0, 2)});
    cairo_stroke(cr);
  }
  return c;
}

Canvas stageInfo() {
  // 220 x 225; the scene lays flags at y 194, names at 173, miniatures and move counts at 130, 80, 30
  // (y upwards from the bottom).
  Canvas c(220, 225);
  cairo_t* cr = c.cr();
  roundedRect(cr, 1, 1, 218, 223, 18);
  setColor(cr, {0.02, 0.05, 0.12, 0.62});
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 2);
  setColor(cr, {1, 1, 1, 0.25});
  cairo_stroke(cr);
  // name strips
  for (double x : {45.0, 176.0}) {
    // Scene heights count upwards and cairo's downwards, hence 225 - y. The name height 173
    // becomes 52, the middle of a strip that runs from 42 to 62.
    roundedRect(cr, x - 40, 225 - 183, 80, 20, 8);
    setColor(cr, {1, 1, 1, 0.1});
    cairo_fill(cr);
  }
  // the "VS" between the flags
  TextStyle vs;
  vs.size = 20;
  vs.fill = kGold;
  vs.outline = darker(kOrange, 0.5);
  vs.outlineWidth = 2;
  drawText(cr, "VS", "en", 110, 225 - 194, 40, vs);
  // move-count wells on each side of the three miniatures
  for (double y : {130.0, 80.0, 30.0}) {
    for (double x : {38.0, 182.0}) {
      // Subtracting another 12, half the height, centres the well: for y = 130 it runs from 83 to
      // 107 around 95.
      roundedRect(cr, x - 24, 225 - y - 12, 48, 24, 10);
      setColor(cr, {1, 1, 1, 0.08});
      cairo_fill(cr);
    }
  }
  return c;
}

Canvas miniBoard() {
  Canvas c(44, 44);
  // Six cells of 7 and a rim of 1 on both sides make exactly 44. At this rim drawTray leaves out
  // the wood grain, which needs a rim of at least 6.
  drawTray(c.cr(), 44, 44, 1, 1, 7, 1);
  return c;
}

Canvas marker(bool local) {
  Canvas c(58, 30);
  cairo_t* cr = c.cr();
  const Color color = local ? kBlue : kRed;
  // a pill with a point towards the miniatures in the middle of the panel
  if (local) {
    // The straight corners of the two branches mirror each other about the canvas centre: x here
    // is 58 - x there, so the tip at 56 becomes a tip at 2.
    cairo_move_to(cr, 14, 3);
    cairo_line_to(cr, 42, 3);
    cairo_line_to(cr, 56, 15);
    cairo_line_to(cr, 42, 27);
    cairo_line_to(cr, 14, 27);
    cairo_arc_negative(cr, 14, 15, 12, M_PI / 2, -M_PI / 2);
  } else {
    cairo_move_to(cr, 44, 3);
    cairo_line_to(cr, 16, 3);
    cairo_line_to(cr, 2, 15);
    cairo_line_to(cr, 16, 27);
    cairo_line_to(cr, 44, 27);
    cairo_arc(cr, 44, 15, 12, M_PI / 2, -M_PI / 2);
  }
  cairo_close_path(cr);
  fillVertical(cr, 3, 27, lighter(color, 0.2), darker(color, 0.15));
  cairo_set_line_width(cr, 1.5);
  setColor(cr, kWhite);
  cairo_stroke(cr);
  return c;
}

Canvas miniBlock(int w, int h, Color color) {
  Canvas c(w, h);
  cairo_t* cr = c.cr();
  // The half-unit inset leaves room for the outline, which is 0.6 wide and so spreads 0.3 past the
  // shape. The shorter side sets the corner radius: 2.1 for a 14 by 7 block.
  roundedRect(cr, 0.5, 0.5, w - 1, h - 1, std::min(w, h) * 0.3);
  fillVertical(cr, 0, h, lighter(color, 0.2), darker(color, 0.2));
  cairo_set_line_width(cr, 0.6);
  setColor(cr, darker(color, 0.45));
  cairo_stroke(cr);
  return c;
}

Canvas resultTitle(const std::string& id, Color color, const std::string& language) {
  Canvas c(270, 64);
  cairo_t* cr = c.cr();
  TextStyle style;
  style.size = 46;
  style.fill = lighter(color, 0.15);
  style.outline = darker(color, 0.6);
  style.outlineWidth = 4;
  drawText(cr, word(id, language), language, 135, 32, 262, style);
  return c;
}

Canvas verdictMini(const std::string& id, Color color, const std::string& language) {
  Canvas c(58, 26);
  cairo_t* cr = c.cr();
  roundedRect(cr, 1, 1, 56, 24, 10);
  fillVertical(cr, 1, 25, lighter(color, 0.2), darker(color, 0.15));
  cairo_set_line_width(cr, 1.2);
  setColor(cr, darker(color, 0.45));
  cairo_stroke(cr);
  TextStyle style;
  style.size = 14;
  style.outline = darker(color, 0.55);
  style.outlineWidth = 1.5;
  style.shadow = false;
  drawText(cr, word(id, language), language, 29, 13, 50, style);
  return c;
}

Canvas resultInfo(const std::string& language) {
  // 170 x 210, so that both columns (centred at x 99 and 298 on the 397-wide board) stay inside
  // its rim; flag at (87, 184), name at 160, maps solved at 106 with its verdict at (147, 89),
  // total moves at 38 with its verdict at (147, 21), y upwards.
  const int w = 170, h = 210;
  Canvas c(w, h);
  cairo_t* cr = c.cr();
  roundedRect(cr, 1, 1, w - 2, h - 2, 16);
  setColor(cr, {0.45, 0.25, 0.1, 0.12});
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 1.5);
  setColor(cr, withAlpha(kWoodDark, 0.4));
  cairo_stroke(cr);
  TextStyle label;
  label.size = 13;
  label.fill = darker(kWoodDark, 0.1);
  label.outlineWidth = 0;
  label.shadow = false;
  for (auto [textId, y] : {std::pair{"maps", 106.0}, std::pair{"total_moves", 38.0}}) {
    // h - y turns the upward height into the centre of the number's box, and the label goes 24
    // above it. For y = 106 the centre is 104, the label is at 80 and the box runs from 90 to 118.
    drawText(cr, word(textId, language), language, 87, h - y - 24, 120, label);
    roundedRect(cr, 50, h - y - 14, 74, 28, 10);
    setColor(cr, {1, 1, 1, 0.7});
    cairo_fill(cr);
  }
  return c;
}

}  // namespace

void addMatchArt(ArtTable& t) {
  t["multi/gage_bg.png"] = [](const std::string&) { return gaugeBackground(); };
  t["multi/gage_bar.png"] = [](const std::string&) { return gaugeBar(); };
  t["multi/gage_time.png"] = [](const std::string&) { return gaugeIcon(); };
  t["multi/warning.png"] = [](const std::string&) { return warningFrame(); };
  t["multi/stage_info.png"] = [](const std::string&) { return stageInfo(); };
  t["multi/multi_stage_blockboard.png"] = [](const std::string&) { return miniBoard(); };
  t["multi/arrowL.png"] = [](const std::string&) { return marker(true); };
  t["multi/arrowR.png"] = [](const std::string&) { return marker(false); };
  // Lengths are multiples of the 7-unit cell in miniBoard: 14 by 7 covers two cells in a row, 7 by
  // 21 three in a column. Changing the cell there means changing these sizes too.
  t["multi/mini_blockred.png"] = [](const std::string&) { return miniBlock(14, 7, kRed); };
  t["multi/mini_block01.png"] = [](const std::string&) { return miniBlock(14, 7, kTeal); };
  t["multi/mini_block00.png"] = [](const std::string&) { return miniBlock(21, 7, kBlue); };
  t["multi/mini_block03.png"] = [](const std::string&) { return miniBlock(7, 14, kGold); };
  t["multi/mini_block02.png"] = [](const std::string&) { return miniBlock(7, 21, kPurple); };
  t["multi/result_win.png"] = [](const std::string& l) { return resultTitle("win", kGold, l); };
  t["multi/result_lose.png"] = [](const std::string& l) { return resultTitle("lose", rgb(0x7d8fa8), l); };
  t["multi/result_draw.png"] = [](const std::string& l) { return resultTitle("draw", kTeal, l); };
  t["multi/result_win_mini.png"] = [](const std::string& l) { return verdictMini("win_mini", kGreen, l); };
  t["multi/result_lose_mini.png"] = [](const std::string& l) { return verdictMini("lose_mini", kRed, l); };
  t["multi/result_draw_mini.png"] = [](const std::string& l) { return verdictMini("draw_mini", kGrey, l); };
  t["multi/result_info.png"] = [](const std::string& l) { return resultInfo(l); };
  t["multi/retry.png"] = [](const std::string& l) { return wordButton(110, 72, kOrange, word("rematch", l), l, 20); };
  // Static, because the function stored below takes its address and runs after addMatchArt has
  // returned; an ordinary local would be gone by then.
  static const Icon hint = Icon::Hint;
  t["multi/reward.png"] = [](const std::string& l) { return wordButton(190, 56, kGold, word("reward", l), l, 24, &hint); };
}

}  // namespace assetgen
