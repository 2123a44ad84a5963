// Pictures of the consent dialogs (GDPR, WebP), the terms agreement check button and the daily
// attendance reward.
#include <cmath>
#include <string>

#include "art.h"
#include "words.h"

namespace assetgen {
namespace {

using namespace palette;

// Draws the pictures of the consent, agreement and attendance screens with cairo, each on a canvas
// of fixed pixel size. The small functions paint one picture each, and addConsentArt registers
// them under their resource names as drawers that run when called with a language. Pictures with
// translated words look the text up by id for that language; the others ignore the argument.
// Coordinates are absolute, so changing a canvas size means moving what is drawn on it.
Canvas gdprBoard() {
  Canvas c(450, 460);
  drawPanel(c.cr(), 0, 0, 450, 460, 28, 14);
  return c;
}

// The text point (165, 25) is the middle of the 330 x 50 canvas and must move with it. Outline and
// shadow are switched off, leaving plain flat lettering.
Canvas heading(const std::string& id, const std::string& language) {
  Canvas c(330, 50);
  TextStyle style;
  style.size = 28;
  style.fill = rgb(0x24385e);
  style.outlineWidth = 0;
  style.shadow = false;
  drawText(c.cr(), word(id, language), language, 165, 25, 320, style);
  return c;
}

Canvas paragraph(const std::string& id, const std::string& language) {
  Canvas c(400, 160);
  drawParagraph(c.cr(), word(id, language), language, 4, 2, 392, 156, 17, rgb(0x3b3b3b));
  return c;
}

Canvas link(const std::string& language) {
  Canvas c(140, 34);
  cairo_t* cr = c.cr();
  TextStyle style;
  style.size = 17;
  style.fill = kBlue;
  style.outlineWidth = 0;
  style.shadow = false;
  drawText(cr, word("learnmore", language), language, 70, 16, 132, style);
  cairo_set_line_width(cr, 1.5);
  setColor(cr, kBlue);
  // The underline has a fixed length, 14 units in from either side of the 140 wide canvas,
  // whatever the length of the translated word.
  cairo_move_to(cr, 14, 29);
  cairo_line_to(cr, 126, 29);
  cairo_stroke(cr);
  return c;
}

Canvas closeButton() {
  Canvas c(44, 44);
  cairo_t* cr = c.cr();
  // The shadow is one unit lower and one unit larger than the face. Its lower edge is at 23 + 20 =
  // 43, still inside the 44 pixel canvas.
  cairo_arc(cr, 22, 23, 20, 0, 2 * M_PI);
  setColor(cr, {0, 0, 0, 0.3});
  cairo_fill(cr);
  cairo_arc(cr, 22, 22, 19, 0, 2 * M_PI);
  // The gradient runs from 3 to 41, the top and bottom of the face (22 - 19 and 22 + 19). The
  // white ring stroked next uses the same circle, so the path has to survive this call.
  fillVertical(cr, 3, 41, lighter(kRed, 0.2), darker(kRed, 0.15));
  cairo_set_line_width(cr, 2);
  setColor(cr, kWhite);
  cairo_stroke(cr);
  drawIcon(cr, Icon::Close, 22, 22, 26, kWhite);
  return c;
}

Canvas checkButton(const std::string& language) {
  // 300 x 68 with the tick box centred at (49, 34), where the scene lays the tick mark.
  Canvas c(300, 68);
  cairo_t* cr = c.cr();
  drawButton(cr, 1, 1, 298, 66, kWhite, 20);
  // The box spans 31 to 67 across and 16 to 52 down, which puts its centre at (49, 34). Move it
  // only together with the tick mark laid over it.
  roundedRect(cr, 31, 16, 36, 36, 8);
  setColor(cr, kWhite);
  // Keeps the path, so the blue border follows the same rounded box; a plain fill would leave
  // nothing to stroke.
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 3);
  setColor(cr, kBlue);
  cairo_stroke(cr);
  TextStyle style;
  style.size = 24;
  style.fill = rgb(0x24385e);
  style.outlineWidth = 0;
  style.shadow = false;
  drawText(cr, word("iagree", language), language, 180, 32, 190, style);
  return c;
}

Canvas checkMark() {
  Canvas c(44, 44);
  cairo_t* cr = c.cr();
  // The faint black copy goes first, shifted by (1, 2), so that the green tick covers most of it
  // and the rest reads as a shadow.
  drawIcon(cr, Icon::Check, 23, 24, 40, {0, 0, 0, 0.2});
  drawIcon(cr, Icon::Check, 22, 22, 40, kGreen);
  return c;
}

Canvas shine() {
  Canvas c(240, 240);
  cairo_t* cr = c.cr();
  // Twelve rays stand 30 degrees apart. Each is 0.26 radians wide, about 15 degrees, so rays and
  // gaps are nearly equal. They gather in one path and are filled together.
  for (int i = 0; i < 12; ++i) {
    const double a = i * M_PI / 6;
    cairo_move_to(cr, 120, 120);
    cairo_arc(cr, 120, 120, 118, a - 0.13, a + 0.13);
    cairo_close_path(cr);
  }
  cairo_pattern_t* fade = cairo_pattern_create_radial(120, 120, 10, 120, 120, 118);
  cairo_pattern_add_color_stop_rgba(fade, 0, 1, 0.92, 0.5, 0.9);
  // The alpha falls to 0 at radius 118, exactly where the rays end, so their outer edge doesn't
  // show.
  cairo_pattern_add_color_stop_rgba(fade, 1, 1, 0.85, 0.3, 0);
  cairo_set_source(cr, fade);
  cairo_fill(cr);
  // The context holds its own reference to the source pattern, so this gives up just the one made
  // here.
  cairo_pattern_destroy(fade);
  return c;
}

Canvas bigHint() { return roundBadge(110, kGold, Icon::Hint); }

Canvas plusThree() {
  Canvas c(110, 64);
  TextStyle style;
  style.size = 52;
  style.fill = rgb(0xffe066);
  style.outline = rgb(0xb0400c);
  style.outlineWidth = 4;
  // The text is the same in every language, so a fixed "en" is passed and no word is looked up.
  drawText(c.cr(), "+3", "en", 55, 32, 104, style);
  return c;
}

Canvas today(const std::string& language) {
  Canvas c(190, 48);
  cairo_t* cr = c.cr();
  // A ribbon with a notch cut 14 units deep into both ends, its points at (176, 24) and (14, 24).
  cairo_move_to(cr, 0, 4);
  cairo_line_to(cr, 190, 4);
  cairo_line_to(cr, 176, 24);
  cairo_line_to(cr, 190, 44);
  cairo_line_to(cr, 0, 44);
  cairo_line_to(cr, 14, 24);
  cairo_close_path(cr);
  fillVertical(cr, 4, 44, lighter(kRed, 0.15), darker(kRed, 0.15));
  cairo_set_line_width(cr, 1.5);
  setColor(cr, darker(kRed, 0.45));
  cairo_stroke(cr);
  TextStyle style;
  style.size = 20;
  style.outline = darker(kRed, 0.55);
  style.outlineWidth = 2;
  drawText(cr, word("today", language), language, 95, 23, 150, style);
  return c;
}

}  // namespace

// Adds or replaces entries in the table; nothing is drawn until a drawer is called. The names are
// the keys pictures are found by, so their folders and extensions must stay exact.
void addConsentArt(ArtTable& t) {
  t["gdpr/board.webp"] = [](const std::string&) { return gdprBoard(); };
  t["gdpr/bt_close.webp"] = [](const std::string&) { return closeButton(); };
  t["gdpr/title_gdpr.webp"] = [](const std::string& l) { return heading("gdpr_title", l); };
  t["gdpr/title_notice.webp"] = [](const std::string& l) { return heading("notice", l); };
  t["gdpr/content_gdpr.webp"] = [](const std::string& l) { return paragraph("gdpr_content", l); };
  t["gdpr/content_notice.webp"] = [](const std::string& l) { return paragraph("notice_content", l); };
  t["gdpr/learnmore.webp"] = [](const std::string& l) { return link(l); };
  t["gdpr/bt_agree_a.webp"] = [](const std::string& l) { return wordButton(260, 64, kGreen, word("agree", l), l, 26); };
  t["gdpr/bt_agree_b.webp"] = [](const std::string& l) { return wordButton(190, 60, kGreen, word("agree", l), l, 24); };
  t["gdpr/bt_disagree.webp"] = [](const std::string& l) { return wordButton(190, 60, kGrey, word("withdraw", l), l, 22); };
  t["gdpr/bt_yes.webp"] = [](const std::string& l) { return wordButton(190, 60, kRed, word("yes", l), l, 24); };
  t["gdpr/bt_no.webp"] = [](const std::string& l) { return wordButton(190, 60, kBlue, word("no", l), l, 24); };
  // wordButton takes the icon by pointer and the drawer runs after this function has returned.
  // Static storage keeps the icon alive and lets the lambda use it without a capture.
  static const Icon lock = Icon::Lock;
  t["gdpr/bt_option_gdpr.webp"] = [](const std::string& l) {
    return wordButton(280, 62, kTeal, word("gdpr_option", l), l, 22, &lock);
  };
  t["agree/notice_check_00.png"] = [](const std::string& l) { return checkButton(l); };
  t["agree/notice_check_01.png"] = [](const std::string&) { return checkMark(); };
  t["attend/shine.png"] = [](const std::string&) { return shine(); };
  t["attend/hint.png"] = [](const std::string&) { return bigHint(); };
  t["attend/plus3.png"] = [](const std::string&) { return plusThree(); };
  t["attend/today.png"] = [](const std::string& l) { return today(l); };
}

}  // namespace assetgen
