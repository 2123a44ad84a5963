// Pictures of the play scene: background, board tray, gate, blocks, stars, header boxes, bottom
// buttons, result panel, pause buttons, signal icons and the tutorial arrows and hand.
#include <cmath>
#include <string>

#include "art.h"
#include "words.h"

namespace assetgen {
namespace {

using namespace palette;

// Paints in three layers, back to front: an opaque night gradient, the faint block shapes, then a
// white glow over the whole canvas. The order matters because the upper layers are nearly
// transparent.
Canvas background() {
  Canvas c(480, 800);
  cairo_t* cr = c.cr();
  cairo_rectangle(cr, 0, 0, 480, 800);
  fillVertical(cr, 0, 800, kNightLight, kNight);
  // fillVertical leaves its path in place, which hintSpot and ribbon rely on to stroke right after
  // it. Here the path is dropped so that the full rectangle cannot join a later fill.
  cairo_new_path(cr);
  // faint block silhouettes scattered in a fixed pattern
  struct Ghost { double x, y, w, h; };
  // The sizes are those of the real block pictures made by block(). Several ghosts start at a
  // negative x or run past 480 or 800; cairo clips them at the canvas edge.
  const Ghost ghosts[] = {{-20, 40, 150, 73}, {330, 90, 73, 150}, {60, 250, 227, 73},
                          {400, 420, 150, 73}, {-30, 520, 73, 227}, {250, 640, 150, 73},
                          {120, 730, 227, 73}, {380, 700, 73, 150}};
  for (const Ghost& g : ghosts) {
    roundedRect(cr, g.x, g.y, g.w, g.h, 14);
    // Each ghost is filled on its own, so overlaps come out slightly brighter, as at x 380 to 400,
    // y 700 to 713, where the sixth and the last meet.
    setColor(cr, {1, 1, 1, 0.035});
    cairo_fill(cr);
  }
  // soft light from the top
  cairo_pattern_t* glow = cairo_pattern_create_radial(240, 120, 20, 240, 120, 420);
  cairo_pattern_add_color_stop_rgba(glow, 0, 1, 1, 1, 0.10);
  // Outside its larger circle a radial gradient keeps its last colour. That colour is fully
  // transparent here, so filling the entire canvas leaves no visible rim below y 540.
  cairo_pattern_add_color_stop_rgba(glow, 1, 1, 1, 1, 0);
  cairo_rectangle(cr, 0, 0, 480, 800);
  cairo_set_source(cr, glow);
  cairo_fill(cr);
  // The context holds its own reference to the pattern, so ours must be dropped or the pattern
  // leaks.
  cairo_pattern_destroy(glow);
  return c;
}

Canvas bottomBar() {
  Canvas c(480, 60);
  cairo_t* cr = c.cr();
  cairo_rectangle(cr, 0, 0, 480, 60);
  fillVertical(cr, 0, 60, rgb(0x27406a), rgb(0x14203a));
  // Without this the thin highlight would be added to the bar's rectangle and the next fill would
  // whiten the whole bar.
  cairo_new_path(cr);
  cairo_rectangle(cr, 0, 0, 480, 2);
  setColor(cr, {1, 1, 1, 0.25});
  cairo_fill(cr);
  return c;
}

Canvas makerLogo() {
  Canvas c(360, 160);
  cairo_t* cr = c.cr();
  // a little stack of blocks as the maker's mark
  drawBlock(cr, 40, 30, 60, 29, kBlue, 7);
  drawBlock(cr, 40, 62, 29, 60, kGold, 7);
  drawBlock(cr, 72, 62, 60, 29, kRed, 7);
  drawBlock(cr, 72, 93, 29, 29, kTeal, 7);
  // One style serves both lines of text. The text is centred at x 236 with a width of 200, so it
  // starts at x 136, just right of the blocks, which end at x 132.
  TextStyle title;
  title.size = 52;
  title.fill = rgb(0x24385e);
  title.outline = kWhite;
  title.outlineWidth = 0;
  title.shadow = false;
  drawText(cr, "ZORVANE", "en", 236, 68, 200, title);
  title.size = 22;
  title.fill = kRed;
  drawText(cr, "G  A  M  E  S", "en", 236, 110, 200, title);
  return c;
}

// The numbers fit six cells of 77 each way, the cell size block() also divides by: 9 + 6 * 77 =
// 471 leaves 9 on the right, and 8 + 462 = 470 leaves 8 at the bottom.
Canvas board() {
  Canvas c(480, 478);
  drawTray(c.cr(), 480, 478, 9, 8, 77, 9);
  return c;
}

Canvas gate() {
  Canvas c(16, 92);
  cairo_t* cr = c.cr();
  // the opening in the rim: floor colour, with red and white posts above and below
  cairo_rectangle(cr, 0, 8, 16, 76);
  fillVertical(cr, 8, 84, darker(kFloor, 0.05), kFloor);
  cairo_new_path(cr);
  for (double y : {0.0, 84.0}) {
    roundedRect(cr, 1, y, 15, 8, 3);
    setColor(cr, kRed);
    cairo_fill_preserve(cr);
    setColor(cr, darker(kRed, 0.4));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
  }
  // exit chevrons
  cairo_set_line_width(cr, 3);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // The chevrons sit at y 26, 46 and 66, so the middle one is at half the height of 92. Each
  // move_to starts a new subpath, and the single stroke after the loop draws all three.
  for (int i = 0; i < 3; ++i) {
    const double y = 26 + i * 20;
    cairo_move_to(cr, 4, y - 6);
    cairo_line_to(cr, 11, y);
    cairo_line_to(cr, 4, y + 6);
  }
  setColor(cr, withAlpha(kRed, 0.85));
  cairo_stroke(cr);
  return c;
}

// Draws half an ellipse of light: the centre lies on the right edge of the canvas, so the right
// half is clipped away and the brightest part touches that edge.
Canvas gateLight() {
  Canvas c(48, 120);
  cairo_t* cr = c.cr();
  cairo_save(cr);
  cairo_translate(cr, 48, 60);
  // Squeezes the circle of radius 60 to 33 pixels across, so the glow reaches left to x 15 while
  // keeping its full height of 120.
  cairo_scale(cr, 0.55, 1.0);
  cairo_pattern_t* glow = cairo_pattern_create_radial(0, 0, 4, 0, 0, 60);
  cairo_pattern_add_color_stop_rgba(glow, 0, 1.0, 0.95, 0.6, 0.95);
  cairo_pattern_add_color_stop_rgba(glow, 0.45, 1.0, 0.6, 0.25, 0.45);
  cairo_pattern_add_color_stop_rgba(glow, 1, 1.0, 0.4, 0.2, 0);
  cairo_arc(cr, 0, 0, 60, 0, 2 * M_PI);
  // cairo fixes a pattern to the coordinates in force when it is set as source. This must
  // therefore happen before cairo_restore, or the gradient would stay round while the shape is
  // squeezed.
  cairo_set_source(cr, glow);
  cairo_fill(cr);
  cairo_pattern_destroy(glow);
  cairo_restore(cr);
  return c;
}

// The block is inset by one pixel on all sides, then marked with either the exit arrow or grooves
// and a rivet. Sizes follow 77 * cells - 4 along the length: 150 for two cells, 227 for three.
Canvas block(int w, int h, Color color, bool red) {
  Canvas c(w, h);
  cairo_t* cr = c.cr();
  drawBlock(cr, 1, 1, w - 2, h - 2, color, 13);
  // Height of the face on which the marks are centred, less a strip at the bottom that grows with
  // the shorter side. For 150 by 73: 73 * 0.07 = 5.11, times 1.6 is 8.18, so faceH is 71 - 8.18 =
  // 62.82.
  const double faceH = h - 2 - std::max(1.0, std::min(w, h) * 0.07) * 1.6;
  if (red) {
    // an exit arrow on the red block
    const double cx = w / 2.0, cy = 1 + faceH / 2.0 + 1;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // The same arrow is stroked twice, dark at width 11 and then white at width 7, which leaves a
    // dark edge of 2 pixels all round. cairo_stroke clears the path, so each pass has to build it
    // again.
    for (int pass = 0; pass < 2; ++pass) {
      cairo_set_line_width(cr, pass == 0 ? 11 : 7);
      setColor(cr, pass == 0 ? withAlpha(darker(kRed, 0.45), 0.8) : Color{1, 1, 1, 0.95});
      // Shaft and head form one path with a single stroke, so the translucent colour does not get
      // denser where they meet.
      cairo_move_to(cr, cx - 34, cy);
      cairo_line_to(cr, cx + 26, cy);
      cairo_move_to(cr, cx + 8, cy - 16);
      cairo_line_to(cr, cx + 28, cy);
      cairo_line_to(cr, cx + 8, cy + 16);
      cairo_stroke(cr);
    }
  } else {
    // grooves between the cells the block covers
    const bool horizontal = w > h;
    // Rounding absorbs the 4 pixels a block is short of whole cells: 150 / 77 = 1.95 gives 2, and
    // 227 / 77 = 2.95 gives 3.
    const int cells = static_cast<int>(std::lround((horizontal ? w : h) / 77.0));
    // Starting at 1 draws only the inner boundaries: one groove for two cells, two for three, none
    // for a single cell.
    for (int i = 1; i < cells; ++i) {
      // The cast keeps the fraction: for 227 and three cells the grooves fall at 75.67 and 151.33,
      // where integer division would give 75 for the first.
      const double p = i * (horizontal ? w : h) / static_cast<double>(cells);
      cairo_set_line_width(cr, 2);
      setColor(cr, withAlpha(darker(color, 0.35), 0.35));
      // Grooves run across the block's length and stop short of its borders. In a horizontal block
      // they end 8 above faceH, so they stay on the face.
      if (horizontal) {
        cairo_move_to(cr, p, 12);
        cairo_line_to(cr, p, faceH - 8);
      } else {
        cairo_move_to(cr, 12, p);
        cairo_line_to(cr, w - 12, p);
      }
      cairo_stroke(cr);
    }
    // a small rivet at the centre
    const double cx = w / 2.0, cy = horizontal ? 1 + faceH / 2.0 : h / 2.0;
    cairo_arc(cr, cx, cy, 6, 0, 2 * M_PI);
    fillVertical(cr, cy - 6, cy + 6, darker(color, 0.25), lighter(color, 0.35));
    cairo_new_path(cr);
  }
  return c;
}

// Both states use the same canvas, centre and outer radius, so one can replace the other without
// the star shifting.
Canvas star(bool full) {
  Canvas c(94, 88);
  if (full) {
    drawStar(c.cr(), 47, 45, 38, kGold, darker(kOrange, 0.35));
  } else {
    cairo_t* cr = c.cr();
    starPath(cr, 47, 45, 38, 19);
    setColor(cr, {0.05, 0.08, 0.15, 0.55});
    // Filling with preserve keeps the star path for the outline. The translucent dark fill lets
    // whatever is behind the empty star show through.
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 3);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColor(cr, {1, 1, 1, 0.45});
    cairo_stroke(cr);
  }
  return c;
}

// Draws ten dots on a circle, growing and brightening clockwise from the top. The last dot is
// followed by the smallest and faintest, which gives the ring its direction.
Canvas loading() {
  Canvas c(80, 80);
  cairo_t* cr = c.cr();
  for (int i = 0; i < 10; ++i) {
    // Steps of 36 degrees. Subtracting a quarter turn puts dot 0 at the top, and as y points down,
    // growing angles go clockwise.
    const double a = i * 2 * M_PI / 10 - M_PI / 2;
    // Radii go from 4 to 8.05. The largest dot reaches 28 + 8.05 = 36.05 from the centre, inside
    // the 40 available, and neighbours, about 17.3 apart, do not touch.
    cairo_arc(cr, 40 + 28 * std::cos(a), 40 + 28 * std::sin(a), 4 + i * 0.45, 0, 2 * M_PI);
    setColor(cr, {1, 1, 1, 0.15 + 0.085 * i});
    cairo_fill(cr);
  }
  return c;
}

Canvas hintSpot() {
  Canvas c(26, 26);
  cairo_t* cr = c.cr();
  // The shadow is half a pixel larger and one pixel lower than the disc painted over it, so only
  // its lower rim shows, reaching y 25.
  cairo_arc(cr, 13, 13.5, 11.5, 0, 2 * M_PI);
  setColor(cr, {0, 0, 0, 0.3});
  cairo_fill(cr);
  cairo_arc(cr, 13, 12.5, 11, 0, 2 * M_PI);
  fillVertical(cr, 1, 24, lighter(kRed, 0.2), darker(kRed, 0.15));
  // Strokes the disc path that fillVertical has left behind. At width 2 the ring reaches radius
  // 12, which still fits the 26 pixel canvas.
  cairo_set_line_width(cr, 2);
  setColor(cr, kWhite);
  cairo_stroke(cr);
  return c;
}

Canvas hintPlaying() {
  Canvas c(76, 76);
  cairo_t* cr = c.cr();
  cairo_arc(cr, 38, 36, 33, 0, 2 * M_PI);
  setColor(cr, {0.05, 0.1, 0.2, 0.55});
  cairo_fill(cr);
  cairo_set_line_width(cr, 4);
  // Three quarters of a turn: clockwise from the top, through right and bottom, to the left. At
  // radius 30 and width 4 the ring ends at 32, within the dark disc of radius 33.
  cairo_arc(cr, 38, 36, 30, -M_PI / 2, M_PI);
  setColor(cr, kGold);
  cairo_stroke(cr);
  drawIcon(cr, Icon::Play, 40, 36, 34, kWhite);
  return c;
}

// The level is the number of lit bars, 0 to 4. At 2, for example, two bars are gold and the other
// two stay faint white.
Canvas ping(int level) {
  Canvas c(44, 28);
  cairo_t* cr = c.cr();
  roundedRect(cr, 0, 0, 44, 28, 7);
  setColor(cr, {0, 0, 0, 0.35});
  cairo_fill(cr);
  // Levels 3 and 4 are green, 2 is gold, and 1 is orange. At level 0 the choice has no effect
  // because no bar is lit.
  const Color lit = level >= 3 ? kGreen : (level == 2 ? kGold : kOrange);
  for (int i = 0; i < 4; ++i) {
    const double h = 6 + i * 4.5;
    // Bars grow upwards from a common foot at y 23, with heights 6, 10.5, 15 and 19.5. Hence the
    // top is 23 - h.
    roundedRect(cr, 7 + i * 8, 23 - h, 6, h, 1.5);
    setColor(cr, i < level ? lit : Color{1, 1, 1, 0.25});
    cairo_fill(cr);
  }
  // With nothing lit, a red cross marks the picture. It lies over the tallest bar, so it must be
  // drawn after the bars.
  if (level == 0) {
    cairo_set_line_width(cr, 3);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColor(cr, kRed);
    cairo_move_to(cr, 30, 6);
    cairo_line_to(cr, 39, 15);
    cairo_move_to(cr, 39, 6);
    cairo_line_to(cr, 30, 15);
    cairo_stroke(cr);
  }
  return c;
}

// A dark rounded counter box with its word on the left and a lighter slot for the number.
Canvas counterBox(int w, const std::string& text, const std::string& language, double slotCentre) {
  Canvas c(w, 36);
  cairo_t* cr = c.cr();
  roundedRect(cr, 1, 1, w - 2, 34, 12);
  setColor(cr, {0.03, 0.06, 0.14, 0.6});
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 1.5);
  setColor(cr, {1, 1, 1, 0.25});
  cairo_stroke(cr);
  // The slot is centred on slotCentre and ends 5 before the right edge. For w 120 and slotCentre
  // 85 it is 35 * 2 - 10 = 60 wide, from x 55 to 115. slotCentre must stay below w - 5, or the
  // width is no longer positive.
  const double slotW = (w - slotCentre) * 2 - 10;
  roundedRect(cr, slotCentre - slotW / 2, 5, slotW, 26, 9);
  setColor(cr, {1, 1, 1, 0.12});
  cairo_fill(cr);
  TextStyle style;
  style.size = 15;
  style.fill = kGold;
  style.outlineWidth = 1.5;
  style.outline = darker(kNight, 0.3);
  // The word gets what is left of the slot. With the slot starting at 55, labelRight is 51, the
  // centre is 28.5 and the width 43. A wider slot therefore squeezes the word.
  const double labelRight = slotCentre - slotW / 2 - 4;
  drawText(cr, text, language, (6 + labelRight) / 2, 18, labelRight - 8, style);
  return c;
}

Canvas ribbon(int w, int h, Color color, const std::string& text, const std::string& language, double size) {
  Canvas c(w, h);
  cairo_t* cr = c.cr();
  // Depth of the V cut into both ends. It scales with the height, 10.5 for a height of 30, and the
  // text width below gives up twice this amount plus 6.
  const double notch = h * 0.35;
  cairo_move_to(cr, 0, 2);
  cairo_line_to(cr, w, 2);
  cairo_line_to(cr, w - notch, h / 2.0);
  cairo_line_to(cr, w, h - 2);
  cairo_line_to(cr, 0, h - 2);
  cairo_line_to(cr, notch, h / 2.0);
  cairo_close_path(cr);
  fillVertical(cr, 0, h, lighter(color, 0.25), darker(color, 0.15));
  cairo_set_line_width(cr, 1.5);
  setColor(cr, darker(color, 0.45));
  cairo_stroke(cr);
  TextStyle style;
  style.size = size;
  style.outline = darker(color, 0.55);
  // The outline follows the text size but does not go below 1.5; size 16 gives 1.6.
  style.outlineWidth = std::max(1.5, size * 0.1);
  drawText(cr, text, language, w / 2.0, h / 2.0, w - notch * 2 - 6, style);
  return c;
}

Canvas resultPerfect(const std::string& language) {
  Canvas c(220, 48);
  cairo_t* cr = c.cr();
  // a burst behind the word
  for (int i = 0; i < 16; ++i) {
    // Sixteen thin rays, 22.5 degrees apart and 0.16 radians wide. They lie on a flat ellipse of
    // 120 by 30 that overshoots the canvas, so the tips are clipped. All of them join one path
    // filled once after the loop.
    const double a = i * M_PI / 8;
    cairo_move_to(cr, 110, 24);
    cairo_line_to(cr, 110 + 120 * std::cos(a - 0.08), 24 + 30 * std::sin(a - 0.08));
    cairo_line_to(cr, 110 + 120 * std::cos(a + 0.08), 24 + 30 * std::sin(a + 0.08));
    cairo_close_path(cr);
  }
  cairo_pattern_t* fade = cairo_pattern_create_radial(110, 24, 5, 110, 24, 110);
  cairo_pattern_add_color_stop_rgba(fade, 0, 1, 0.9, 0.4, 0.7);
  // The glow fades to nothing at radius 110, exactly the left and right edges, so the clipped rays
  // show no hard end there.
  cairo_pattern_add_color_stop_rgba(fade, 1, 1, 0.9, 0.4, 0);
  cairo_set_source(cr, fade);
  cairo_fill(cr);
  cairo_pattern_destroy(fade);
  TextStyle style;
  style.size = 32;
  style.fill = rgb(0xffe066);
  style.outline = rgb(0xb0400c);
  style.outlineWidth = 3;
  drawText(cr, word("perfect_big", language), language, 110, 24, 210, style);
  return c;
}

// The single-player result panel. Positions of the numbers laid on it by the scene are given with
// y upwards from the panel's bottom (560 high); here they are turned into cairo coordinates.
Canvas resultBoard(const std::string& language) {
  const int w = 398, h = 560;
  Canvas c(w, h);
  cairo_t* cr = c.cr();
  drawPanel(cr, 0, 0, w, h, 26, 14);
  // Lets the code below use the same upward heights as the scene: up(410) is 150. For a box,
  // subtract half its height from the result to get its top edge.
  auto up = [h](double y) { return h - y; };
  // title banner, narrow enough to leave the top right corner to the share button
  // and high enough to leave the band above the stars (y 456 to 504) to the perfect badge
  roundedRect(cr, 76, 10, w - 152, 44, 15);
  fillVertical(cr, 10, 54, lighter(kGreen, 0.15), darker(kGreen, 0.2));
  cairo_new_path(cr);
  TextStyle title;
  title.size = 27;
  title.outline = darker(kGreen, 0.55);
  drawText(cr, word("clear", language), language, w / 2.0, 31, w - 172, title);
  // star frames sit at y 410; a shallow well behind them
  roundedRect(cr, 70, up(410) - 50, 260, 100, 40);
  setColor(cr, {0.4, 0.22, 0.08, 0.12});
  cairo_fill(cr);
  // This style is shared by the rows below and altered on the way: size 22, then 18, then 17 with
  // a browner fill. Text inserted between them takes on whatever is set at that point.
  TextStyle label;
  label.size = 22;
  label.fill = kInk;
  label.outlineWidth = 0;
  label.shadow = false;
  // moves row (number at x 258, big font) and best row (number at x 197)
  roundedRect(cr, 36, up(315) - 28, w - 72, 56, 16);
  setColor(cr, {0.45, 0.25, 0.1, 0.14});
  cairo_fill(cr);
  drawText(cr, word("moves", language), language, 140, up(315), 190, label);
  roundedRect(cr, 36, up(255) - 22, w - 72, 44, 14);
  setColor(cr, {0.45, 0.25, 0.1, 0.09});
  cairo_fill(cr);
  label.size = 18;
  drawText(cr, word("best", language), language, 120, up(255), 140, label);
  // goal rows: perfect, three stars, two stars, numbers at x 307
  label.size = 17;
  label.fill = darker(kWoodDark, 0.1);
  drawText(cr, word("goal", language), language, w / 2.0, up(210), 200, label);
  cairo_set_line_width(cr, 1.5);
  setColor(cr, withAlpha(kWoodDark, 0.35));
  cairo_move_to(cr, 50, up(196));
  cairo_line_to(cr, w - 50, up(196));
  cairo_stroke(cr);
  // Upward heights of the three goal rows; the numbers laid on them by the scene have to use the
  // same values.
  const double rows[3] = {170, 128, 92};
  for (int i = 0; i < 3; ++i) {
    const double y = up(rows[i]);
    if (i == 0) {
      TextStyle perfect;
      perfect.size = 16;
      perfect.fill = rgb(0xffd54a);
      perfect.outline = rgb(0xa0400c);
      perfect.outlineWidth = 2;
      drawText(cr, word("perfect", language), language, 200, y, 150, perfect);
    } else {
      const int stars = i == 1 ? 3 : 2;
      // Stars are aligned on the right: the last is always at x 250 and the others step left by
      // 34. Three stand at 182, 216 and 250, two at 216 and 250.
      for (int s = 0; s < stars; ++s)
        drawStar(cr, 250 - (stars - 1 - s) * 34, y, 14, kGold, darker(kOrange, 0.35));
    }
    TextStyle le;
    le.size = 18;
    le.fill = kInk;
    le.outlineWidth = 0;
    le.shadow = false;
    // The sign is the same in every language, so it is drawn with "en". It is centred at 290,
    // between the stars, which end near 264, and the number at 307.
    drawText(cr, "≤", "en", 290, y, 20, le);
  }
  return c;
}

Canvas levelPlate(Color color, const std::string& text, const std::string& language) {
  Canvas c(164, 46);
  cairo_t* cr = c.cr();
  drawButton(cr, 1, 1, 162, 44, color, 16);
  TextStyle style;
  style.size = 26;
  style.outline = darker(color, 0.55);
  style.outlineWidth = 2.5;
  drawText(cr, text, language, 82, 20, 140, style);
  return c;
}

Canvas barSeparator() {
  Canvas c(8, 38);
  cairo_t* cr = c.cr();
  roundedRect(cr, 1, 1, 6, 36, 3);
  fillVertical(cr, 1, 37, kWhite, rgb(0xc9d6ea));
  return c;
}

// The arrow is modelled pointing right around the origin and then turned. The canvas is sized for
// quarter turns only; at a slanted angle the corners could be cut off.
Canvas arrow(double angle) {
  // A threshold is used because the sine of M_PI is not exactly zero in floating point. Left and
  // right give about 0, up and down give 1.
  const bool vertical = std::fabs(std::sin(angle)) > 0.5;
  const int w = vertical ? 56 : 76, h = vertical ? 76 : 56;
  Canvas c(w, h);
  cairo_t* cr = c.cr();
  cairo_translate(cr, w / 2.0, h / 2.0);
  // Rotation is about the origin, so the move to the canvas centre must come first. With y
  // downwards a positive angle turns clockwise, so M_PI / 2 points down.
  cairo_rotate(cr, angle);
  cairo_move_to(cr, -32, -10);
  cairo_line_to(cr, 6, -10);
  cairo_line_to(cr, 6, -23);
  cairo_line_to(cr, 34, 0);
  cairo_line_to(cr, 6, 23);
  cairo_line_to(cr, 6, 10);
  cairo_line_to(cr, -32, 10);
  cairo_close_path(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  setColor(cr, kWhite);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 4);
  setColor(cr, kOrange);
  cairo_stroke(cr);
  return c;
}

Canvas hand() {
  Canvas c(80, 92);
  cairo_t* cr = c.cr();
  // Moving to the centre, rotating and moving back tilts the whole hand about (40, 46), so the
  // shapes below can be given upright. The turn is about 31.5 degrees to the left: the fingertip
  // at (38.5, 4) lands near (17, 11).
  cairo_translate(cr, 40, 46);
  cairo_rotate(cr, -0.55);
  cairo_translate(cr, -40, -46);
  const Color skin = rgb(0xffd9b0);
  const Color edge = rgb(0x8a5a32);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, 3);
  // index finger
  roundedRect(cr, 30, 4, 17, 50, 8.5);
  setColor(cr, skin);
  cairo_fill_preserve(cr);
  setColor(cr, edge);
  cairo_stroke(cr);
  // folded fingers and palm
  roundedRect(cr, 20, 40, 46, 42, 14);
  setColor(cr, skin);
  cairo_fill_preserve(cr);
  setColor(cr, edge);
  cairo_stroke(cr);
  // Repaints the finger without an outline to hide the palm's top edge, drawn at y 40 across it.
  // It has to follow the palm's stroke, so that finger and palm read as one shape.
  roundedRect(cr, 30, 6, 17, 46, 8.5);
  setColor(cr, skin);
  cairo_fill(cr);
  // thumb
  roundedRect(cr, 10, 48, 24, 14, 7);
  setColor(cr, skin);
  cairo_fill_preserve(cr);
  setColor(cr, edge);
  cairo_stroke(cr);
  cairo_set_line_width(cr, 2);
  // Two short lines on the palm separate the folded fingers.
  for (double x : {47.0, 56.0}) {
    cairo_move_to(cr, x, 44);
    cairo_line_to(cr, x, 54);
  }
  cairo_stroke(cr);
  return c;
}

}  // namespace

// Registers a function for each picture path; nothing is drawn until an entry is called with a
// language. Pictures without words ignore that argument, the others pass it to word() and to the
// text drawing.
void addPlayArt(ArtTable& t) {
  t["bg/bg.png"] = [](const std::string&) { return background(); };
  t["bg/bottom_bar.png"] = [](const std::string&) { return bottomBar(); };
  t["logo/logo_m.png"] = [](const std::string&) { return makerLogo(); };
  t["game/movezone.png"] = [](const std::string&) { return board(); };
  t["game/gate.png"] = [](const std::string&) { return gate(); };
  t["game/gate_light.png"] = [](const std::string&) { return gateLight(); };
  t["game/bar.png"] = [](const std::string&) { return barSeparator(); };
  t["game/block_red.png"] = [](const std::string&) { return block(150, 73, kRed, true); };
  t["game/block01.png"] = [](const std::string&) { return block(150, 73, kTeal, false); };
  t["game/block00.png"] = [](const std::string&) { return block(227, 73, kBlue, false); };
  t["game/block03.png"] = [](const std::string&) { return block(73, 150, kGold, false); };
  t["game/block02.png"] = [](const std::string&) { return block(73, 227, kPurple, false); };
  t["game/star00.png"] = [](const std::string&) { return star(false); };
  t["game/star01.png"] = [](const std::string&) { return star(true); };
  t["game/loading.png"] = [](const std::string&) { return loading(); };
  t["game/pause.png"] = [](const std::string&) { return roundIconButton(64, kBlue, Icon::Pause); };
  t["game/retry.png"] = [](const std::string&) { return roundIconButton(76, kBlue, Icon::Retry); };
  t["game/retry_off.png"] = [](const std::string&) { return roundIconButton(76, kBlue, Icon::Retry, true); };
  t["game/hint.png"] = [](const std::string&) { return roundIconButton(76, kGold, Icon::Hint); };
  t["game/hint_off.png"] = [](const std::string&) { return roundIconButton(76, kGold, Icon::Hint, true); };
  t["game/hint_spot.png"] = [](const std::string&) { return hintSpot(); };
  t["game/hintplay.png"] = [](const std::string&) { return hintPlaying(); };
  t["game/undo.png"] = [](const std::string&) { return roundIconButton(76, kBlue, Icon::Undo); };
  t["game/undo_off.png"] = [](const std::string&) { return roundIconButton(76, kBlue, Icon::Undo, true); };
  t["game/share.png"] = [](const std::string&) { return roundIconButton(72, kGreen, Icon::Share); };
  t["game/menu.png"] = [](const std::string&) { return roundIconButton(76, kOrange, Icon::Home); };
  // The level is captured by value, because the loop variable no longer exists when the function
  // is called later.
  for (int level = 0; level <= 4; ++level)
    t["game/ping" + std::to_string(level) + ".png"] = [level](const std::string&) { return ping(level); };
  // The last number is the slot centre within the box, from which counterBox derives the slot and
  // the room for the word.
  t["game/best.png"] = [](const std::string& l) { return counterBox(120, word("best", l), l, 85); };
  t["game/move.png"] = [](const std::string& l) { return counterBox(130, word("moves", l), l, 94); };
  t["game/ingame_perfect.png"] = [](const std::string& l) {
    return ribbon(140, 30, kGold, word("perfect", l), l, 16);
  };
  t["game/result_perfect.png"] = [](const std::string& l) { return resultPerfect(l); };
  t["game/board.png"] = [](const std::string& l) { return resultBoard(l); };
  // wordButton takes the icon by pointer. The functions capture a copy, so &next points into the
  // stored function itself and stays valid after addPlayArt has returned.
  const Icon next = Icon::Next;
  t["game/next1.png"] = [next](const std::string& l) { return wordButton(200, 76, kGreen, word("next", l), l, 30, &next); };
  t["game/next2.png"] = [next](const std::string& l) {
    return wordButton(200, 76, darker(kGreen, 0.2), word("next", l), l, 30, &next);
  };
  const Icon play = Icon::Play, grid = Icon::Grid, on = Icon::SoundOn, off = Icon::SoundOff;
  t["game/continue.png"] = [play](const std::string& l) { return wordButton(300, 72, kGreen, word("continue", l), l, 28, &play); };
  t["game/stageselect.png"] = [grid](const std::string& l) {
    return wordButton(300, 72, kOrange, word("stageselect", l), l, 28, &grid);
  };
  // Both sound buttons have the same size, so either fits the same place.
  t["game/sound_on.png"] = [on](const std::string& l) { return wordButton(300, 72, kBlue, word("sound_on", l), l, 28, &on); };
  t["game/sound_off.png"] = [off](const std::string& l) {
    return wordButton(300, 72, kGrey, word("sound_off", l), l, 28, &off);
  };
  t["stage/level_easy.png"] = [](const std::string& l) { return levelPlate(kGreen, word("easy", l), l); };
  t["stage/level_normal.png"] = [](const std::string& l) { return levelPlate(kBlue, word("normal", l), l); };
  t["stage/level_hard.png"] = [](const std::string& l) { return levelPlate(kOrange, word("hard", l), l); };
  t["stage/level_pro.png"] = [](const std::string& l) { return levelPlate(kPurple, word("pro", l), l); };
  // The four directions are one shape turned by quarter steps; left and right are 76 by 56, up and
  // down 56 by 76.
  t["tutorial/arrow_r.png"] = [](const std::string&) { return arrow(0); };
  t["tutorial/arrow_d.png"] = [](const std::string&) { return arrow(M_PI / 2); };
  t["tutorial/arrow_l.png"] = [](const std::string&) { return arrow(M_PI); };
  t["tutorial/arrow_u.png"] = [](const std::string&) { return arrow(-M_PI / 2); };
  t["tutorial/hand.png"] = [](const std::string&) { return hand(); };
}

}  // namespace assetgen
