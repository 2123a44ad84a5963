// Pictures of the title scene, the stage selection frame and the dialogs: logo, level tiles, menu
// and option buttons, side panel, lock, pop-up panels and their buttons.
#include <cmath>
#include <string>

#include "art.h"
#include "words.h"

namespace assetgen {
namespace {

using namespace palette;

// Paints the title, stage selection and dialog pictures and enters them in the art table under
// their names. The larger pictures have builders of their own here, while most buttons come
// straight from wordButton or roundIconButton with a size, a colour and an icon. Table entries are
// functions of the language: those with words pass it on to the lookup and the text drawing, the
// others ignore it. Dialog patch and dialog board take their corners from the same constants, so
// the two match when laid over each other.
Canvas titleLogo(const std::string& language) {
  Canvas c(320, 150);
  cairo_t* cr = c.cr();
  // the red block sliding out through a gate, over the name
  drawBlock(cr, 18, 8, 96, 46, kRed, 11);
  cairo_set_line_width(cr, 4);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  setColor(cr, {1, 1, 1, 0.6});
  // Three dashes of 12 units, each starting 14 further right and 4 lower than the one before. They
  // collect in one path and are stroked together after the loop.
  for (int i = 0; i < 3; ++i) {
    cairo_move_to(cr, 124 + i * 14, 22 + i * 4);
    cairo_line_to(cr, 136 + i * 14, 22 + i * 4);
  }
  cairo_stroke(cr);
  drawBlock(cr, 200, 10, 46, 46, kGold, 11);
  drawBlock(cr, 250, 10, 46, 46, kTeal, 11);
  TextStyle name;
  name.size = 58;
  name.fill = rgb(0xffe9b0);
  name.outline = kWoodDark;
  name.outlineWidth = 5;
  // Any language code other than "en" counts as not Latin, which moves the name up by 4 and makes
  // the subtitle slightly larger.
  const bool latin = language == "en";
  drawText(cr, word("appname", language), language, 160, latin ? 92 : 88, 310, name);
  TextStyle sub;
  sub.size = latin ? 15 : 16;
  sub.fill = kWhite;
  sub.outline = rgb(0x1b2a47);
  sub.outlineWidth = 2.5;
  // The + binds tighter than the ?:, so the prefix in Latin letters goes in front of the subtitle
  // for the other languages and is left out for "en".
  drawText(cr, latin ? word("subtitle", language) : "VELMSTONE  ·  " + word("subtitle", language), language, 160,
           134, 300, sub);
  return c;
}

// pattern is used directly as an index into the four layouts, so it must be from 0 to 3.
Canvas levelTile(Color color, const std::string& nameId, const std::string& countId, const std::string& language,
                 int pattern) {
  Canvas c(200, 156);
  cairo_t* cr = c.cr();
  drawButton(cr, 2, 2, 196, 152, color, 22);
  // a small board picture with a few blocks, different for each level
  roundedRect(cr, 62, 16, 76, 76, 10);
  setColor(cr, withAlpha(darker(color, 0.45), 0.55));
  cairo_fill(cr);
  roundedRect(cr, 66, 20, 68, 68, 7);
  setColor(cr, withAlpha(kFloor, 0.95));
  cairo_fill(cr);
  // r and c give the block's top left cell on a six-by-six board, len its length in cells, and h
  // whether it lies along a row. {2, 0, 2, true, kRed} covers columns 0 and 1 of row 2. New
  // entries must stay within 0 to 5 and off each other's cells, as the loop draws them just as
  // they are listed.
  struct B { int r, c, len; bool h; Color color; };
  const B layouts[4][5] = {
      {{2, 0, 2, true, kRed}, {0, 3, 2, false, kGold}, {4, 1, 3, true, kBlue}, {0, 0, 2, true, kTeal}, {3, 5, 2, false, kPurple}},
      {{2, 1, 2, true, kRed}, {1, 3, 3, false, kPurple}, {0, 0, 3, true, kBlue}, {4, 2, 2, true, kTeal}, {3, 0, 2, false, kGold}},
      {{2, 0, 2, true, kRed}, {0, 2, 3, false, kPurple}, {1, 4, 2, false, kGold}, {5, 0, 3, true, kBlue}, {3, 3, 2, true, kTeal}},
      {{2, 2, 2, true, kRed}, {0, 1, 3, false, kPurple}, {0, 4, 3, false, kPurple}, {3, 3, 2, true, kTeal}, {5, 1, 3, true, kBlue}},
  };
  for (const B& b : layouts[pattern]) {
    const double cell = 68 / 6.0;
    const double x = 66 + b.c * cell, y = 20 + b.r * cell;
    // Blocks are drawn 0.6 short on each side, which leaves 1.2 between neighbours. A cell is
    // about 11.33, so {4, 1, 3, true, kBlue} starts at about (77.9, 65.9) and measures 32.8 by
    // 10.1.
    drawBlock(cr, x + 0.6, y + 0.6, (b.h ? b.len : 1) * cell - 1.2, (b.h ? 1 : b.len) * cell - 1.2, b.color, 3);
  }
  TextStyle name;
  name.size = 30;
  name.outline = darker(color, 0.6);
  name.outlineWidth = 3;
  drawText(cr, word(nameId, language), language, 100, 112, 180, name);
  TextStyle count;
  count.size = 13;
  count.fill = withAlpha(kWhite, 0.95);
  count.outline = darker(color, 0.6);
  count.outlineWidth = 1.5;
  count.shadow = false;
  drawText(cr, word(countId, language), language, 100, 136, 170, count);
  return c;
}

Canvas sidePanel() {
  Canvas c(349, 600);
  cairo_t* cr = c.cr();
  // The shape is 380 wide on a canvas of 349, so its right edge and right corners are cut off.
  // That leaves round corners and a gold border on the left, and a straight cut on the right where
  // the panel can meet the screen edge.
  roundedRect(cr, 0, 0, 380, 600, 26);
  // opaque, so the title's words under the open panel do not show through it
  fillVertical(cr, 0, 600, rgb(0x23395f), rgb(0x15223c));
  cairo_set_line_width(cr, 3);
  setColor(cr, withAlpha(kGold, 0.8));
  cairo_stroke(cr);
  // grip on the left edge
  for (int i = 0; i < 3; ++i) {
    roundedRect(cr, 8 + i * 6, 270, 3, 60, 1.5);
    setColor(cr, {1, 1, 1, 0.35});
    cairo_fill(cr);
  }
  return c;
}

Canvas lockBadge() {
  Canvas c(72, 80);
  cairo_t* cr = c.cr();
  cairo_arc(cr, 36, 42, 33, 0, 2 * M_PI);
  setColor(cr, {0, 0, 0, 0.45});
  cairo_fill(cr);
  // The disc's fill has emptied the path, so the shackle arc that begins the lock is not joined to
  // it.
  drawIcon(cr, Icon::Lock, 36, 40, 52, kGold);
  return c;
}

Canvas stageFrame() {
  Canvas c(470, 640);
  cairo_t* cr = c.cr();
  roundedRect(cr, 0, 0, 470, 640, 24);
  fillVertical(cr, 0, 640, kWoodLight, kWoodDark);
  roundedRect(cr, 10, 10, 450, 620, 16);
  fillVertical(cr, 10, 630, rgb(0x1a2d4d), rgb(0x22406a));
  cairo_set_line_width(cr, 2);
  setColor(cr, {0, 0, 0, 0.4});
  cairo_stroke(cr);
  return c;
}

Canvas totalStar() {
  Canvas c(180, 44);
  cairo_t* cr = c.cr();
  roundedRect(cr, 1, 1, 178, 42, 16);
  setColor(cr, {0.03, 0.06, 0.14, 0.6});
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 1.5);
  setColor(cr, {1, 1, 1, 0.3});
  cairo_stroke(cr);
  // The star takes up x 8 to 40; the rest of the plate stays plain, with no number drawn here.
  drawStar(cr, 24, 22, 16, kGold, darker(kOrange, 0.35));
  return c;
}

Canvas popupPatch() {
  // A nine-patch with the look of the dialog board: rounded wood with a light bevel, a cream
  // centre and a shadow lip at the foot. Every curve stays inside the 21-unit corners (the
  // lip takes 3 units of the bottom ones), so stretching the 6-unit centre never bends one.
  Canvas c(48, 48);
  cairo_t* cr = c.cr();
  // dialogBoard passes the same three constants. A larger corner would reach into the centre that
  // gets stretched, so check both pictures when changing them.
  drawPanelShape(cr, 0, 0, 48, 48, kDialogCornerRadius, kDialogRim, kDialogInnerRadius);
  return c;
}

Canvas agreePatch() {
  Canvas c(48, 48);
  cairo_t* cr = c.cr();
  // The blue shape shows as a border 5 wide around the white one. Its corners end at 14 and the
  // inner ones at 5 + 10 = 15, so from 15 to 33 the edges are straight and can be stretched
  // without bending a curve.
  roundedRect(cr, 0, 0, 48, 48, 14);
  setColor(cr, rgb(0x3d7fe0));
  cairo_fill(cr);
  roundedRect(cr, 5, 5, 38, 38, 10);
  setColor(cr, kWhite);
  cairo_fill(cr);
  return c;
}

Canvas dialogBoard() {
  // The board lies on the dialog's nine-patch at the same size: the same corners, so none of
  // the patch shows around them.
  Canvas c(397, 338);
  drawPanelShape(c.cr(), 0, 0, 397, 338, kDialogCornerRadius, kDialogRim, kDialogInnerRadius);
  return c;
}

Canvas smallClose(int size, Color color) {
  Canvas c(size, size);
  cairo_t* cr = c.cr();
  cairo_arc(cr, size / 2.0, size / 2.0 + 1, size / 2.0 - 1, 0, 2 * M_PI);
  setColor(cr, {0, 0, 0, 0.3});
  cairo_fill(cr);
  // The radius leaves room for the white ring, which is 2 wide and spreads 1 past the disc. For
  // size 24 the disc has radius 10.5 and the ring reaches 11.5, half a unit inside the canvas. The
  // shadow, set 1 lower, reaches the bottom edge.
  cairo_arc(cr, size / 2.0, size / 2.0, size / 2.0 - 1.5, 0, 2 * M_PI);
  fillVertical(cr, 0, size, lighter(color, 0.2), darker(color, 0.15));
  cairo_set_line_width(cr, 2);
  setColor(cr, kWhite);
  cairo_stroke(cr);
  drawIcon(cr, Icon::Close, size / 2.0, size / 2.0, size * 0.62, kWhite);
  return c;
}

}  // namespace

void addMenuArt(ArtTable& t) {
  t["title/title.png"] = [](const std::string& l) { return titleLogo(l); };
  // The last number picks the board layout, a different one for each of the four levels.
  t["title/menu_easy.png"] = [](const std::string& l) { return levelTile(kGreen, "easy", "stages_easy", l, 0); };
  t["title/menu_normal.png"] = [](const std::string& l) { return levelTile(kBlue, "normal", "stages_normal", l, 1); };
  t["title/menu_hard.png"] = [](const std::string& l) { return levelTile(kOrange, "hard", "stages_hard", l, 2); };
  t["title/menu_pro.png"] = [](const std::string& l) { return levelTile(kPurple, "pro", "stages_pro", l, 3); };
  // wordButton takes its icon by pointer so that null can mean none. The stored functions take
  // these addresses and run after addMenuArt has returned, so the icons must be static.
  static const Icon gamepad = Icon::Gamepad, more = Icon::More, on = Icon::SoundOn, off = Icon::SoundOff,
                    star = Icon::Star, people = Icon::People, trophy = Icon::Trophy, medal = Icon::Medal,
                    invite = Icon::Share, play = Icon::Play, back = Icon::Back;
  t["title/menu_multi.png"] = [](const std::string& l) { return wordButton(420, 70, kRed, word("multiplayer", l), l, 30, &gamepad); };
  // The key and the word id are separate names and need not agree: this picture shows the word
  // "moregames". Renaming one does not call for renaming the other.
  t["title/menu_callhome.png"] = [](const std::string& l) { return wordButton(240, 64, kTeal, word("moregames", l), l, 22, &more); };
  t["title/menu_leader.png"] = [](const std::string&) { return roundIconButton(72, kGold, Icon::Trophy); };
  t["title/menu_achieve.png"] = [](const std::string&) { return roundIconButton(72, kPurple, Icon::Medal); };
  t["title/option.png"] = [](const std::string&) { return roundIconButton(60, kBlue, Icon::Gear); };
  t["title/more_btn.png"] = [](const std::string&) { return roundIconButton(52, kTeal, Icon::More); };
  t["title/bottom_control.png"] = [](const std::string&) { return roundIconButton(54, kGreen, Icon::Gamepad); };
  t["title/bottom_share.png"] = [](const std::string&) { return roundIconButton(54, kGreen, Icon::Share); };
  t["title/bottom_face.png"] = [](const std::string&) { return roundIconButton(54, kBlue, Icon::People); };
  t["title/youtube_btn.png"] = [](const std::string&) { return roundIconButton(54, kRed, Icon::Play); };
  t["title/slide.png"] = [](const std::string&) { return sidePanel(); };
  t["title/slide_multi.png"] = [](const std::string& l) { return wordButton(300, 76, kRed, word("multiplayer", l), l, 26, &gamepad); };
  t["title/slide_achieve.png"] = [](const std::string& l) { return wordButton(300, 76, kPurple, word("achievements", l), l, 26, &medal); };
  t["title/slide_leader.png"] = [](const std::string& l) { return wordButton(300, 76, kGold, word("leaderboard", l), l, 26, &trophy); };
  t["title/slide_friend.png"] = [](const std::string& l) { return wordButton(300, 76, kTeal, word("invite", l), l, 26, &invite); };
  t["title/slide_invite.png"] = [](const std::string& l) { return wordButton(300, 76, kBlue, word("invitations", l), l, 26, &people); };
  t["title/slide_signin.png"] = [](const std::string& l) { return wordButton(300, 76, kGreen, word("signin", l), l, 26, &play); };
  t["title/slide_signout.png"] = [](const std::string& l) { return wordButton(300, 76, kGrey, word("signout", l), l, 26, &back); };
  t["title/sound_on.png"] = [](const std::string& l) { return wordButton(280, 62, kBlue, word("sound_on", l), l, 24, &on); };
  t["title/sound_off.png"] = [](const std::string& l) { return wordButton(280, 62, kGrey, word("sound_off", l), l, 24, &off); };
  t["title/review.png"] = [](const std::string& l) { return wordButton(280, 62, kGold, word("review", l), l, 24, &star); };
  t["title/facebook.png"] = [](const std::string& l) { return wordButton(280, 62, kBlue, word("community", l), l, 24, &people); };
  // The quit dialog's three buttons: narrow enough that the outer two stay off its frame.
  t["title/yes.png"] = [](const std::string& l) { return wordButton(108, 56, kGreen, word("yes", l), l, 22); };
  t["title/no.png"] = [](const std::string& l) { return wordButton(108, 56, kRed, word("no", l), l, 22); };
  t["title/more.png"] = [](const std::string& l) { return wordButton(108, 56, kTeal, word("more", l), l, 20); };
  t["title/lock.png"] = [](const std::string&) { return lockBadge(); };
  t["stage/board.png"] = [](const std::string&) { return stageFrame(); };
  t["stage/total_star.png"] = [](const std::string&) { return totalStar(); };
  t["common/popup.png"] = [](const std::string&) { return popupPatch(); };
  t["agree/popup.png"] = [](const std::string&) { return agreePatch(); };
  t["common/popup_close.png"] = [](const std::string&) { return smallClose(24, kRed); };
  t["common/close.png"] = [](const std::string&) { return smallClose(32, kRed); };
  t["common/cross_close.png"] = [](const std::string&) { return smallClose(48, rgb(0x30343a)); };
  t["common/board.png"] = [](const std::string&) { return dialogBoard(); };
  t["common/back.png"] = [](const std::string&) { return roundIconButton(60, kBlue, Icon::Back); };
  // Same words and colours as the quit dialog's buttons but larger, under keys of their own, so
  // each pair can be resized without touching the other.
  t["common/yes.png"] = [](const std::string& l) { return wordButton(140, 60, kGreen, word("yes", l), l, 24); };
  t["common/no.png"] = [](const std::string& l) { return wordButton(140, 60, kRed, word("no", l), l, 24); };
  t["common/ok.png"] = [](const std::string& l) { return wordButton(160, 60, kBlue, word("ok", l), l, 26); };
  (void)back;
}

}  // namespace assetgen
