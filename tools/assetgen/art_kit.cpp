// Shared picture pieces: icons drawn as vector paths, round icon buttons, word buttons and the
// wooden board tray.
#include <algorithm>
#include <cmath>

#include "art.h"
#include "words.h"

namespace assetgen {
namespace {

// Draws the shared pieces of the pictures with cairo: icons, buttons and badges built around them,
// and a six-by-six tray, and gathers the picture functions into one table. The button and badge
// builders make a canvas, paint it from back to front, put icon or text on last and return it.
// drawIcon and drawTray instead paint on the caller's context and restore its settings afterwards.
// A cairo path is not among the saved settings, so a shape left in the path reaches the next step;
// several steps here rely on that or guard against it. y grows downwards, so positive angles turn
// clockwise.
void arrowHead(cairo_t* cr, double x, double y, double angle, double size) {
  cairo_move_to(cr, x + std::cos(angle) * size, y + std::sin(angle) * size);
  // The back corners sit 2.3 radians, about 132 degrees, to either side of the tip, at 0.9 of its
  // distance. For angle M_PI and size 10 the tip is at x - 10 and the corners at about x + 6, 6.7
  // above and below y.
  cairo_line_to(cr, x + std::cos(angle + 2.3) * size * 0.9, y + std::sin(angle + 2.3) * size * 0.9);
  cairo_line_to(cr, x + std::cos(angle - 2.3) * size * 0.9, y + std::sin(angle - 2.3) * size * 0.9);
  cairo_close_path(cr);
  cairo_fill(cr);
}

void speaker(cairo_t* cr, double cx, double cy, double s) {
  cairo_move_to(cr, cx - s * 0.42, cy - s * 0.14);
  cairo_line_to(cr, cx - s * 0.22, cy - s * 0.14);
  cairo_line_to(cr, cx + s * 0.02, cy - s * 0.36);
  cairo_line_to(cr, cx + s * 0.02, cy + s * 0.36);
  cairo_line_to(cr, cx - s * 0.22, cy + s * 0.14);
  cairo_line_to(cr, cx - s * 0.42, cy + s * 0.14);
  cairo_close_path(cr);
  cairo_fill(cr);
}

}  // namespace

// s is the side of a square centred on (cx, cy); the offsets and line widths below are fractions
// of it. Callers must come with an empty path, because a case that begins with cairo_arc would
// otherwise get a line from the old point to the start of the arc. An icon value without a case
// draws nothing.
void drawIcon(cairo_t* cr, Icon icon, double cx, double cy, double s, Color color) {
  cairo_save(cr);
  setColor(cr, color);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  const double lw = s * 0.13;
  cairo_set_line_width(cr, lw);
  switch (icon) {
    case Icon::Retry: {
      const double r = s * 0.32;
      // Sweeps 306 degrees clockwise, from -63 to 243, which leaves a gap of 54 degrees centred on
      // the top.
      cairo_arc(cr, cx, cy, r, -M_PI * 0.35, M_PI * 1.35);
      cairo_stroke(cr);
      const double a = -M_PI * 0.35;
      arrowHead(cr, cx + r * std::cos(a) + s * 0.02, cy + r * std::sin(a), a + M_PI / 2, s * 0.2);
      break;
    }
    case Icon::Undo: {
      cairo_move_to(cr, cx - s * 0.2, cy - s * 0.12);
      cairo_line_to(cr, cx + s * 0.1, cy - s * 0.12);
      cairo_arc(cr, cx + s * 0.1, cy + s * 0.08, s * 0.2, -M_PI / 2, M_PI / 2);
      cairo_line_to(cr, cx - s * 0.12, cy + s * 0.28);
      cairo_stroke(cr);
      arrowHead(cr, cx - s * 0.27, cy - s * 0.12, M_PI, s * 0.2);
      break;
    }
    case Icon::Hint: {
      cairo_arc(cr, cx, cy - s * 0.1, s * 0.26, M_PI * 0.8, M_PI * 2.2);
      cairo_line_to(cr, cx + s * 0.12, cy + s * 0.22);
      cairo_line_to(cr, cx - s * 0.12, cy + s * 0.22);
      cairo_close_path(cr);
      cairo_fill(cr);
      roundedRect(cr, cx - s * 0.13, cy + s * 0.26, s * 0.26, s * 0.08, s * 0.03);
      roundedRect(cr, cx - s * 0.1, cy + s * 0.36, s * 0.2, s * 0.07, s * 0.03);
      cairo_fill(cr);
      cairo_set_line_width(cr, lw * 0.5);
      setColor(cr, withAlpha(darker(color, 0.5), 0.6));
      cairo_move_to(cr, cx - s * 0.06, cy + s * 0.2);
      cairo_line_to(cr, cx - s * 0.06, cy - s * 0.02);
      cairo_line_to(cr, cx + s * 0.06, cy - s * 0.02);
      cairo_line_to(cr, cx + s * 0.06, cy + s * 0.2);
      cairo_stroke(cr);
      setColor(cr, {1, 1, 1, 0.6});
      cairo_arc(cr, cx - s * 0.1, cy - s * 0.18, s * 0.06, 0, 2 * M_PI);
      cairo_fill(cr);
      break;
    }
    case Icon::Pause:
      roundedRect(cr, cx - s * 0.25, cy - s * 0.3, s * 0.17, s * 0.6, s * 0.05);
      roundedRect(cr, cx + s * 0.08, cy - s * 0.3, s * 0.17, s * 0.6, s * 0.05);
      cairo_fill(cr);
      break;
    case Icon::Home:
      cairo_move_to(cr, cx, cy - s * 0.36);
      cairo_line_to(cr, cx + s * 0.38, cy - s * 0.02);
      cairo_line_to(cr, cx + s * 0.26, cy - s * 0.02);
      cairo_line_to(cr, cx + s * 0.26, cy + s * 0.32);
      cairo_line_to(cr, cx + s * 0.07, cy + s * 0.32);
      cairo_line_to(cr, cx + s * 0.07, cy + s * 0.1);
      cairo_line_to(cr, cx - s * 0.07, cy + s * 0.1);
      cairo_line_to(cr, cx - s * 0.07, cy + s * 0.32);
      cairo_line_to(cr, cx - s * 0.26, cy + s * 0.32);
      cairo_line_to(cr, cx - s * 0.26, cy - s * 0.02);
      cairo_line_to(cr, cx - s * 0.38, cy - s * 0.02);
      cairo_close_path(cr);
      cairo_fill(cr);
      break;
    case Icon::Share: {
      const double ax = cx - s * 0.22, ay = cy, bx = cx + s * 0.2, by = cy - s * 0.24, dx = cx + s * 0.2,
                   dy = cy + s * 0.24;
      cairo_set_line_width(cr, lw * 0.7);
      cairo_move_to(cr, bx, by);
      cairo_line_to(cr, ax, ay);
      cairo_line_to(cr, dx, dy);
      cairo_stroke(cr);
      // The dots come after the lines to cover their ends. Filling inside the loop empties the
      // path, so no line runs from one circle to the next.
      for (auto [x, y] : {std::pair{ax, ay}, std::pair{bx, by}, std::pair{dx, dy}}) {
        cairo_arc(cr, x, y, s * 0.12, 0, 2 * M_PI);
        cairo_fill(cr);
      }
      break;
    }
    case Icon::SoundOn:
      speaker(cr, cx - s * 0.05, cy, s);
      cairo_set_line_width(cr, lw * 0.7);
      cairo_arc(cr, cx - s * 0.02, cy, s * 0.18, -0.8, 0.8);
      // Stroked before the outer wave is added: in a shared path cairo_arc would draw a line from
      // the end of this wave to the start of the next.
      cairo_stroke(cr);
      cairo_arc(cr, cx - s * 0.02, cy, s * 0.34, -0.8, 0.8);
      cairo_stroke(cr);
      break;
    case Icon::SoundOff:
      speaker(cr, cx - s * 0.05, cy, s);
      cairo_set_line_width(cr, lw * 0.8);
      cairo_move_to(cr, cx + s * 0.12, cy - s * 0.14);
      cairo_line_to(cr, cx + s * 0.38, cy + s * 0.14);
      cairo_move_to(cr, cx + s * 0.38, cy - s * 0.14);
      cairo_line_to(cr, cx + s * 0.12, cy + s * 0.14);
      cairo_stroke(cr);
      break;
    case Icon::Trophy:
      cairo_move_to(cr, cx - s * 0.26, cy - s * 0.32);
      cairo_line_to(cr, cx + s * 0.26, cy - s * 0.32);
      cairo_curve_to(cr, cx + s * 0.26, cy + s * 0.02, cx + s * 0.12, cy + s * 0.1, cx + s * 0.05, cy + s * 0.12);
      cairo_line_to(cr, cx + s * 0.05, cy + s * 0.24);
      cairo_line_to(cr, cx + s * 0.18, cy + s * 0.3);
      cairo_line_to(cr, cx - s * 0.18, cy + s * 0.3);
      cairo_line_to(cr, cx - s * 0.05, cy + s * 0.24);
      cairo_line_to(cr, cx - s * 0.05, cy + s * 0.12);
      cairo_curve_to(cr, cx - s * 0.12, cy + s * 0.1, cx - s * 0.26, cy + s * 0.02, cx - s * 0.26, cy - s * 0.32);
      cairo_close_path(cr);
      cairo_fill(cr);
      cairo_set_line_width(cr, lw * 0.6);
      cairo_arc(cr, cx - s * 0.28, cy - s * 0.16, s * 0.1, M_PI * 0.5, M_PI * 1.5);
      cairo_stroke(cr);
      cairo_arc(cr, cx + s * 0.28, cy - s * 0.16, s * 0.1, -M_PI * 0.5, M_PI * 0.5);
      cairo_stroke(cr);
      break;
    case Icon::Medal:
      cairo_move_to(cr, cx - s * 0.2, cy - s * 0.4);
      cairo_line_to(cr, cx - s * 0.04, cy - s * 0.06);
      cairo_line_to(cr, cx + s * 0.04, cy - s * 0.06);
      cairo_line_to(cr, cx + s * 0.2, cy - s * 0.4);
      cairo_set_line_width(cr, lw * 0.9);
      cairo_stroke(cr);
      cairo_arc(cr, cx, cy + s * 0.12, s * 0.24, 0, 2 * M_PI);
      cairo_fill(cr);
      setColor(cr, withAlpha(darker(color, 0.45), 1));
      starPath(cr, cx, cy + s * 0.13, s * 0.14, s * 0.07);
      cairo_fill(cr);
      break;
    case Icon::Gamepad:
      roundedRect(cr, cx - s * 0.4, cy - s * 0.2, s * 0.8, s * 0.42, s * 0.2);
      cairo_fill(cr);
      setColor(cr, withAlpha(darker(color, 0.6), 1));
      cairo_rectangle(cr, cx - s * 0.28, cy - s * 0.03, s * 0.18, s * 0.06);
      // The two bars cross at cx - 0.19 * s and run the same way round, so cairo's default winding
      // rule fills the overlap too. Under the even-odd rule the middle of the cross would be a
      // hole.
      cairo_rectangle(cr, cx - s * 0.22, cy - s * 0.09, s * 0.06, s * 0.18);
      cairo_fill(cr);
      cairo_arc(cr, cx + s * 0.16, cy - s * 0.04, s * 0.05, 0, 2 * M_PI);
      cairo_fill(cr);
      cairo_arc(cr, cx + s * 0.26, cy + s * 0.05, s * 0.05, 0, 2 * M_PI);
      cairo_fill(cr);
      break;
    case Icon::Back:
      cairo_move_to(cr, cx + s * 0.28, cy);
      cairo_line_to(cr, cx - s * 0.18, cy);
      cairo_stroke(cr);
      arrowHead(cr, cx - s * 0.2, cy, M_PI, s * 0.24);
      break;
    case Icon::Close:
      cairo_set_line_width(cr, lw * 1.1);
      cairo_move_to(cr, cx - s * 0.24, cy - s * 0.24);
      cairo_line_to(cr, cx + s * 0.24, cy + s * 0.24);
      cairo_move_to(cr, cx + s * 0.24, cy - s * 0.24);
      cairo_line_to(cr, cx - s * 0.24, cy + s * 0.24);
      cairo_stroke(cr);
      break;
    case Icon::Check:
      cairo_set_line_width(cr, lw * 1.3);
      cairo_move_to(cr, cx - s * 0.3, cy);
      cairo_line_to(cr, cx - s * 0.08, cy + s * 0.24);
      cairo_line_to(cr, cx + s * 0.32, cy - s * 0.26);
      cairo_stroke(cr);
      break;
    case Icon::Play:
      cairo_move_to(cr, cx - s * 0.2, cy - s * 0.3);
      cairo_line_to(cr, cx + s * 0.3, cy);
      cairo_line_to(cr, cx - s * 0.2, cy + s * 0.3);
      cairo_close_path(cr);
      cairo_fill(cr);
      break;
    case Icon::Next:
      cairo_move_to(cr, cx - s * 0.3, cy - s * 0.3);
      cairo_line_to(cr, cx + s * 0.05, cy);
      cairo_line_to(cr, cx - s * 0.3, cy + s * 0.3);
      cairo_close_path(cr);
      cairo_move_to(cr, cx, cy - s * 0.3);
      cairo_line_to(cr, cx + s * 0.35, cy);
      cairo_line_to(cr, cx, cy + s * 0.3);
      cairo_close_path(cr);
      cairo_fill(cr);
      break;
    case Icon::Star:
      starPath(cr, cx, cy, s * 0.42, s * 0.2);
      cairo_fill(cr);
      break;
    case Icon::People:
      cairo_arc(cr, cx - s * 0.14, cy - s * 0.14, s * 0.13, 0, 2 * M_PI);
      cairo_fill(cr);
      // M_PI to 2 * M_PI is the upper half of the circle. cairo_fill closes the open arc with a
      // straight line, which gives the shoulders a flat base at cy + 0.3 * s.
      cairo_arc(cr, cx - s * 0.14, cy + s * 0.3, s * 0.24, M_PI, 2 * M_PI);
      cairo_fill(cr);
      cairo_arc(cr, cx + s * 0.18, cy - s * 0.1, s * 0.11, 0, 2 * M_PI);
      cairo_fill(cr);
      cairo_arc(cr, cx + s * 0.2, cy + s * 0.3, s * 0.2, M_PI, 2 * M_PI);
      cairo_fill(cr);
      break;
    case Icon::More:
      for (int i = -1; i <= 1; ++i) {
        cairo_arc(cr, cx + i * s * 0.26, cy, s * 0.09, 0, 2 * M_PI);
        cairo_fill(cr);
      }
      break;
    case Icon::Lock:
      cairo_set_line_width(cr, lw * 1.2);
      cairo_arc(cr, cx, cy - s * 0.08, s * 0.2, M_PI, 2 * M_PI);
      cairo_stroke(cr);
      roundedRect(cr, cx - s * 0.3, cy - s * 0.08, s * 0.6, s * 0.44, s * 0.07);
      cairo_fill(cr);
      setColor(cr, withAlpha(darker(color, 0.6), 1));
      cairo_arc(cr, cx, cy + s * 0.1, s * 0.07, 0, 2 * M_PI);
      cairo_fill(cr);
      cairo_rectangle(cr, cx - s * 0.025, cy + s * 0.1, s * 0.05, s * 0.14);
      cairo_fill(cr);
      break;
    case Icon::Clock:
      cairo_arc(cr, cx, cy, s * 0.36, 0, 2 * M_PI);
      cairo_stroke(cr);
      cairo_set_line_width(cr, lw * 0.8);
      cairo_move_to(cr, cx, cy - s * 0.22);
      cairo_line_to(cr, cx, cy);
      cairo_line_to(cr, cx + s * 0.16, cy + s * 0.1);
      cairo_stroke(cr);
      break;
    case Icon::Gear: {
      cairo_new_path(cr);
      // Sixteen arcs of 22.5 degrees switch between the radii 0.4 * s and 0.3 * s, which gives
      // eight teeth. cairo_arc adds a line from the end of one arc to the start of the next, and
      // these lines form the sides of the teeth.
      for (int i = 0; i < 16; ++i) {
        const double a0 = i * M_PI / 8;
        const double r = (i % 2 == 0) ? s * 0.4 : s * 0.3;
        cairo_arc(cr, cx, cy, r, a0, a0 + M_PI / 8);
      }
      cairo_close_path(cr);
      cairo_fill(cr);
      setColor(cr, withAlpha(darker(color, 0.55), 1));
      cairo_arc(cr, cx, cy, s * 0.13, 0, 2 * M_PI);
      cairo_fill(cr);
      break;
    }
    case Icon::Grid:
      for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
          roundedRect(cr, cx - s * 0.3 + c * s * 0.33, cy - s * 0.3 + r * s * 0.33, s * 0.27, s * 0.27, s * 0.05);
      cairo_fill(cr);
      break;
  }
  // The cases leave by break and not by return, so this line is reached and the caller gets back
  // its colour, line width, cap and join.
  cairo_restore(cr);
}

// When disabled is set, a grey replaces base, and the gloss and the icon are dimmed as well.
Canvas roundIconButton(int size, Color base, Icon icon, bool disabled) {
  Canvas canvas(size, size);
  cairo_t* cr = canvas.cr();
  const Color face = disabled ? rgb(0x8c9096) : base;
  const double d = size - 2.0;
  const double lip = size * 0.07;
  cairo_arc(cr, size / 2.0, size / 2.0 + lip * 0.6, d / 2 - 0.5, 0, 2 * M_PI);
  setColor(cr, {0, 0, 0, 0.32});
  cairo_fill(cr);
  cairo_arc(cr, size / 2.0, size / 2.0 + lip * 0.2, d / 2 - lip * 0.3, 0, 2 * M_PI);
  setColor(cr, darker(face, 0.4));
  cairo_fill(cr);
  // The face is smaller than the dark disc behind it and sits higher, so that disc shows below as
  // a lip. With size 72, lip is 5.04: the face has its centre at 33.98 and radius 31.98 and ends
  // near 66, while the dark disc ends near 70.5.
  const double r = d / 2 - lip * 0.6;
  const double cy = size / 2.0 - lip * 0.4;
  cairo_arc(cr, size / 2.0, cy, r, 0, 2 * M_PI);
  fillVertical(cr, cy - r, cy + r, lighter(face, 0.3), darker(face, 0.08));
  cairo_set_line_width(cr, 1.5);
  setColor(cr, withAlpha(darker(face, 0.5), 0.8));
  cairo_stroke(cr);
  cairo_save(cr);
  // The scale turns the circle into an ellipse 0.62 as high as it is wide. Its centre y is divided
  // by 0.62 to cancel the scale and land at cy - 0.42 * r. The path keeps its shape after
  // cairo_restore, so the gradient can be given in unscaled coordinates.
  cairo_scale(cr, 1.0, 0.62);
  cairo_arc(cr, size / 2.0, (cy - r * 0.42) / 0.62, r * 0.72, 0, 2 * M_PI);
  cairo_restore(cr);
  fillVertical(cr, cy - r, cy, {1, 1, 1, disabled ? 0.2 : 0.42}, {1, 1, 1, 0.0});
  // Drops the ellipse still in the path; otherwise it would be painted along with the icon or
  // joined to its first arc.
  cairo_new_path(cr);
  drawIcon(cr, icon, size / 2.0, cy + size * 0.02, size * 0.56, {0, 0, 0, 0.25});
  drawIcon(cr, icon, size / 2.0, cy, size * 0.56, disabled ? rgb(0xd7d9dc) : palette::kWhite);
  return canvas;
}

Canvas roundBadge(int size, Color base, Icon icon) {
  Canvas canvas(size, size);
  cairo_t* cr = canvas.cr();
  const double c = size / 2.0;
  const double r = size * 0.43;
  cairo_arc(cr, c, c + size * 0.02, r + size * 0.01, 0, 2 * M_PI);
  setColor(cr, {0, 0, 0, 0.28});
  cairo_fill(cr);
  cairo_arc(cr, c, c, r, 0, 2 * M_PI);
  fillVertical(cr, c - r, c + r, lighter(base, 0.28), darker(base, 0.1));
  cairo_set_line_width(cr, std::max(2.0, size / 36.0));
  setColor(cr, palette::kWhite);
  cairo_stroke(cr);
  drawIcon(cr, icon, c, c + size * 0.005, size * 0.62, palette::kWhite);
  return canvas;
}

// A null icon centres the text on the full width. The pointer is read during the call and not
// kept.
Canvas wordButton(int w, int h, Color base, const std::string& text, const std::string& language,
                  double textSize, const Icon* icon) {
  Canvas canvas(w, h);
  cairo_t* cr = canvas.cr();
  drawButton(cr, 1, 1, w - 2, h - 2, base, std::min(h * 0.32, 18.0));
  const double lip = std::max(2.0, (h - 2) * 0.09);
  // Text and icon are centred above the middle of the canvas to allow for the lip at the foot. For
  // h = 70, lip is 6.12 and cy is about 30.1 instead of 35.
  const double cy = 1 + (h - 2 - lip * 1.6) / 2.0;
  TextStyle style;
  style.size = textSize;
  style.outline = darker(base, 0.55);
  style.outlineWidth = std::max(1.5, textSize * 0.1);
  if (icon) {
    const double iconSize = (h - lip * 2) * 0.72;
    const double iconX = 8 + iconSize / 2 + w * 0.02;
    drawIcon(cr, *icon, iconX, cy + 1.5, iconSize, {0, 0, 0, 0.25});
    drawIcon(cr, *icon, iconX, cy, iconSize, palette::kWhite);
    // The text takes the room beside the icon. For a 420 by 70 button the icon is about 41.6 wide
    // with its centre at 37.2, so left is about 62, the text centre 236 and its width 348.
    const double left = iconX + iconSize / 2 + 4;
    drawText(cr, text, language, (left + w - 10) / 2, cy, w - 10 - left, style);
  } else {
    drawText(cr, text, language, w / 2.0, cy, w - 24, style);
  }
  return canvas;
}

// The tray covers w by h from the origin of cr, and the grid starts at (cellLeft, cellTop). The
// caller must choose w and h so that 6 * cell and the rim on both sides fit.
void drawTray(cairo_t* cr, double w, double h, double cellLeft, double cellTop, double cell, double rim) {
  const double radius = std::max(2.0, rim * 1.6);
  cairo_save(cr);
  // wooden frame
  roundedRect(cr, 0, 0, w, h, radius);
  fillVertical(cr, 0, h, palette::kWoodLight, palette::kWoodDark);
  cairo_set_line_width(cr, std::max(1.0, rim * 0.15));
  setColor(cr, darker(palette::kWoodDark, 0.35));
  cairo_stroke(cr);
  // wood grain: a few thin curved streaks, fixed so the picture is the same every run
  if (rim >= 6) {
    cairo_set_line_width(cr, 1);
    for (int i = 0; i < 14; ++i) {
      const double y = h * (i + 0.5) / 14.0;
      cairo_move_to(cr, 2, y);
      cairo_curve_to(cr, w * 0.3, y + ((i % 3) - 1) * 3, w * 0.7, y - ((i % 2) ? 2 : -2), w - 2, y + 1);
    }
    setColor(cr, {0.35, 0.18, 0.05, 0.12});
    cairo_stroke(cr);
  }
  // bevel highlight
  roundedRect(cr, rim * 0.2, rim * 0.2, w - rim * 0.4, h - rim * 0.4, radius);
  cairo_set_line_width(cr, std::max(0.6, rim * 0.12));
  setColor(cr, {1, 1, 1, 0.3});
  cairo_stroke(cr);
  // recessed floor
  const double fx = cellLeft - rim * 0.15, fy = cellTop - rim * 0.15;
  const double fw = cell * 6 + rim * 0.3, fh = cell * 6 + rim * 0.3;
  roundedRect(cr, fx, fy, fw, fh, std::max(1.0, rim * 0.7));
  fillVertical(cr, fy, fy + fh, darker(palette::kFloor, 0.08), palette::kFloor);
  // The floor is still in the path after fillVertical and would be filled again with the first
  // cell.
  cairo_new_path(cr);
  // cells: a soft inset square in each
  for (int r = 0; r < 6; ++r) {
    for (int c = 0; c < 6; ++c) {
      const double x = cellLeft + c * cell, y = cellTop + r * cell;
      roundedRect(cr, x + cell * 0.06, y + cell * 0.06, cell * 0.88, cell * 0.88, cell * 0.12);
      setColor(cr, withAlpha(palette::kFloorLine, 0.55));
      cairo_fill(cr);
      roundedRect(cr, x + cell * 0.09, y + cell * 0.1, cell * 0.82, cell * 0.8, cell * 0.1);
      setColor(cr, withAlpha(lighter(palette::kFloor, 0.35), 0.8));
      cairo_fill(cr);
    }
  }
  // inner shadow along the top and left of the floor, so it reads as a tray
  cairo_pattern_t* top = cairo_pattern_create_linear(0, fy, 0, fy + rim * 1.5);
  cairo_pattern_add_color_stop_rgba(top, 0, 0, 0, 0, 0.35);
  cairo_pattern_add_color_stop_rgba(top, 1, 0, 0, 0, 0);
  cairo_rectangle(cr, fx, fy, fw, rim * 1.5);
  cairo_set_source(cr, top);
  cairo_fill(cr);
  // Gives up this function's own reference; the context took another in cairo_set_source.
  cairo_pattern_destroy(top);
  cairo_pattern_t* left = cairo_pattern_create_linear(fx, 0, fx + rim * 1.2, 0);
  cairo_pattern_add_color_stop_rgba(left, 0, 0, 0, 0, 0.25);
  cairo_pattern_add_color_stop_rgba(left, 1, 0, 0, 0, 0);
  cairo_rectangle(cr, fx, fy, rim * 1.2, fh);
  cairo_set_source(cr, left);
  cairo_fill(cr);
  cairo_pattern_destroy(left);
  roundedRect(cr, fx, fy, fw, fh, std::max(1.0, rim * 0.7));
  cairo_set_line_width(cr, std::max(0.5, rim * 0.15));
  setColor(cr, withAlpha(darker(palette::kWoodDark, 0.3), 0.8));
  cairo_stroke(cr);
  cairo_restore(cr);
}

// The helpers fill one table in turn. Entries such as those of addMenuArt are functions, so no
// picture is drawn until one is called with a language. A name assigned twice would keep the later
// function.
ArtTable buildArtTable() {
  ArtTable table;
  addPlayArt(table);
  addMenuArt(table);
  addMatchArt(table);
  addConsentArt(table);
  addFlagArt(table);
  return table;
}

}  // namespace assetgen
