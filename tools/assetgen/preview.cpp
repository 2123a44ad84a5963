// Review screens: the play scene, its result pop-up and the title scene put together from the
// generated pictures at the places the scenes give them, so the look can be judged as a whole.
// Positions are design units with the origin at the bottom left, as the scenes state them.
#include "preview.h"

#include <cmath>
#include <map>

#include "art.h"
#include "file_writers.h"
#include "generators.h"

namespace assetgen {
namespace {

// A 480 x 800 page that is painted in call order, later pictures over earlier ones. Callers give
// positions with y pointing up, and the drawing methods turn them into cairo's y-down coordinates.
// The corner returned by one call is the parent for the next, which is how nested scene nodes are
// imitated without a node tree.
class Screen {
 public:
  Screen(const ArtTable& art, std::string language) : m_art(art), m_language(std::move(language)) {}

  // Draws a picture with its anchor at (x, y); returns its bottom left corner, the origin of
  // children placed on it.
  struct Origin { double x, y; };
  Origin put(const std::string& name, double x, double y, double ax = 0.5, double ay = 0.5, double sx = 1,
             double sy = 1, double opacity = 1) {
    auto drawer = m_art.find(name);
    // A name missing from the table draws nothing and raises no error. The anchor point itself
    // comes back as the origin, so children are still drawn, but measured from that point instead
    // of a corner.
    if (drawer == m_art.end()) return {x, y};
    Canvas& picture = cached(name, drawer->second);
    const double w = picture.width() * sx, h = picture.height() * sy;
    const double left = x - ax * w, bottom = y - ay * h;
    cairo_t* cr = m_canvas.cr();
    cairo_save(cr);
    // cairo wants the top edge measured from the top of the page, hence 800 - bottom - h with h
    // already scaled. The translation comes before the scale so that the position stays in page
    // units; in the other order it would be scaled too.
    cairo_translate(cr, left, 800 - bottom - h);
    cairo_scale(cr, sx, sy);
    cairo_set_source_surface(cr, picture.surface(), 0, 0);
    cairo_paint_with_alpha(cr, opacity);
    cairo_restore(cr);
    return {left, bottom};
  }
  // The same placement for a canvas that is not in the art table, such as a minimap frame. The 102
  // x 126 card centred at (89, 119) gets its corner at (38, 56), and its top edge lands at cairo y
  // 800 - 56 - 126 = 618.
  Origin putCanvas(const Canvas& picture, double x, double y, double ax = 0.5, double ay = 0.5, bool flip = false) {
    const double left = x - ax * picture.width(), bottom = y - ay * picture.height();
    cairo_t* cr = m_canvas.cr();
    cairo_save(cr);
    cairo_translate(cr, left, 800 - bottom - picture.height());
    // Mirrors the picture inside its own rectangle. Scaling by -1 alone would draw it to the left
    // of its place, so the origin first moves to the right edge.
    if (flip) {
      cairo_translate(cr, picture.width(), 0);
      cairo_scale(cr, -1, 1);
    }
    cairo_set_source_surface(cr, picture.surface(), 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    return {left, bottom};
  }
  // Adds the offset to the parent's corner and nothing more: the parent's scale and opacity are
  // not passed on. Children of a scaled picture need put with their positions and sizes scaled by
  // the caller.
  Origin on(Origin parent, const std::string& name, double x, double y, double ax = 0.5, double ay = 0.5) {
    return put(name, parent.x + x, parent.y + y, ax, ay);
  }
  // Darkens what has been drawn so far; pictures put down afterwards keep their full brightness.
  void dim(double alpha) {
    cairo_rectangle(m_canvas.cr(), 0, 0, 480, 800);
    setColor(m_canvas.cr(), {0, 0, 0, alpha});
    cairo_fill(m_canvas.cr());
  }
  // A number in the style of the bitmap fonts, for the look only.
  void number(const std::string& text, double x, double y, double size, double ax = 0.5) {
    TextStyle style;
    style.size = size;
    style.outline = rgb(0x14223d);
    style.outlineWidth = size / 10;
    style.shadow = false;
    const TextBox box = measureText(text, "en", size, true);
    // ax shifts the drawing point by a share of the measured width: 0 moves it right by half the
    // width, 1 moves it left by half, and 0.5 leaves it at x. The y value is flipped here as in
    // put.
    drawText(m_canvas.cr(), text, "en", x + (0.5 - ax) * box.inkWidth, 800 - y, 400, style);
  }
  // Moves the page out, so this has to be the last call on a Screen.
  Canvas take() { return std::move(m_canvas); }

 private:
  // Runs a drawer once per name and page; a Screen has one language, so the name is enough as the
  // key. The returned reference stays valid while more pictures are added, since std::map does not
  // move its elements.
  Canvas& cached(const std::string& name, const Drawer& drawer) {
    auto it = m_cache.find(name);
    if (it == m_cache.end()) it = m_cache.emplace(name, drawer(m_language)).first;
    return it->second;
  }
  // Held by reference, so the table has to outlive the Screen.
  const ArtTable& m_art;
  std::string m_language;
  std::map<std::string, Canvas> m_cache;
  // The page size is repeated as plain numbers in put, putCanvas, dim and number; a change here
  // has to be made there too.
  Canvas m_canvas{480, 800};
};

// The fallback stage: rows from the top, blocks with their first cell, length and direction.
struct PreviewBlock { int row, col, length; bool horizontal; };
// Rows and columns count from 1. The first cell is the left one of a horizontal block and the top
// one of a vertical block, so {3, 4, 3, false} fills rows 3 to 5 of column 4. No two entries share
// a cell, and the red block has to stay first because the drawing loops recognise it by index 0.
const PreviewBlock kStage[] = {
    {3, 1, 2, true}, {6, 3, 3, true}, {3, 4, 3, false}, {2, 4, 2, true},
    {1, 2, 3, true}, {4, 2, 2, false}, {3, 5, 2, false}, {2, 6, 3, false},
};

// Draws the stage at a chosen cell size. left is the left edge of column 1 and top the upper edge
// of row 1, both measured from at; rows run downwards from there.
void blocks(Screen& s, double cell, double left, double top, bool mini, Screen::Origin at) {
  for (size_t i = 0; i < std::size(kStage); ++i) {
    const PreviewBlock& b = kStage[i];
    const std::string prefix = mini ? "multi/mini_block" : "game/block";
    // The red pictures are named differently in the two sets, "block_red.png" and
    // "mini_blockred.png", so the underscore belongs to the suffix. For the others a length of 2
    // selects 01 or 03, and any other length gets the three-cell picture.
    const std::string image = i == 0 ? prefix + (mini ? "red.png" : "_red.png")
        : prefix + (b.horizontal ? (b.length == 2 ? "01.png" : "00.png") : (b.length == 2 ? "03.png" : "02.png"));
    // The pictures are placed by their centres, so half the length is added along the block and
    // half a cell is taken across it. With cell 77, left 9 and top 560 the red block has its
    // centre at x = 1 * 77 + 9 = 86 and y = 560 - 2.5 * 77 = 367.5.
    const double x = b.horizontal ? (b.col - 1 + b.length * 0.5) * cell + left : (b.col - 0.5) * cell + left;
    const double y = b.horizontal ? top - (b.row - 0.5) * cell : top - (b.row - 1 + b.length * 0.5) * cell;
    s.put(image, at.x + x, at.y + y);
  }
}

// Shared by the play and match pages and by the result pages that lay a pop-up over them. The
// background and the player's board come first; the match layout then draws its own parts and
// returns early.
void playBoard(Screen& s, bool match = false) {
  s.put("bg/bg.png", 240, 0, 0.5, 0);
  const Screen::Origin board = s.put("game/movezone.png", 240, 329);
  s.on(board, "game/gate.png", 480, 277, 1, 0.5);
  s.on(board, "game/gate_light.png", 480, 277, 1, 0.5);
  if (match) {
    // The opponent's board is drawn at 45 percent. Its returned corner is in page units, so the
    // offsets of its gate and blocks are multiplied by 0.45 by hand.
    const Screen::Origin opp = s.put("game/movezone.png", 355, 683, 0.5, 0.5, 0.45, 0.45);
    // Children of the scaled board, drawn at its scale.
    s.put("game/gate.png", opp.x + 478 * 0.45, opp.y + 277 * 0.45, 1, 0.5, 0.45, 0.45);
    for (size_t i = 0; i < std::size(kStage); ++i) {
      const PreviewBlock& b = kStage[i];
      const std::string image = i == 0 ? "game/block_red.png"
          : b.horizontal ? (b.length == 2 ? "game/block01.png" : "game/block00.png")
                         : (b.length == 2 ? "game/block03.png" : "game/block02.png");
      // Positions in unscaled board units, scaled when drawn. The red block comes to (86, 277.5),
      // level with the gate at height 277.
      const double x = b.horizontal ? (b.col - 1 + b.length * 0.5) * 77 + 9 : (b.col - 0.5) * 77 + 9;
      const double y = b.horizontal ? 470 - (b.row - 0.5) * 77 : 470 - (b.row - 1 + b.length * 0.5) * 77;
      s.put(image, opp.x + x * 0.45, opp.y + y * 0.45, 0.5, 0.5, 0.45, 0.45);
    }
    const Screen::Origin info = s.put("multi/stage_info.png", 122, 683);
    s.on(info, "country/kr.png", 45, 194);
    s.on(info, "country/us.png", 176, 194);
    const double rows[] = {130, 80, 30};
    for (double y : rows) {
      const Screen::Origin mini = s.on(info, "multi/multi_stage_blockboard.png", 110, y);
      // Six cells of 7 units plus the 1-unit margin give the top edge at 43.
      blocks(s, 7, 1, 43, true, mini);
    }
    s.on(info, "multi/arrowL.png", 45, 130);
    s.on(info, "multi/arrowR.png", 175, 130);
    for (double y : rows) {
      s.number("4", info.x + 38, info.y + y, 22);
      s.number("2", info.x + 182, info.y + y, 22);
    }
    const Screen::Origin gauge = s.put("multi/gage_bg.png", 215, 42);
    s.on(gauge, "multi/gage_bar.png", 33, 17, 0, 0.5);
    s.on(gauge, "multi/gage_time.png", 0, 17);
    s.put("game/ping3.png", 240, 788);
    s.put("game/pause.png", 440, 685);
    blocks(s, 77, 9, 560, false, {0, 0});
    s.put("game/undo.png", 430, 45);
    // Leaves before the single-player parts, so the star strip, the retry button and the hint
    // button are not drawn on a match page.
    return;
  }
  // A container without a picture: just the offset that its children share.
  const Screen::Origin strip{0, 566};
  s.on(strip, "stage/level_normal.png", 230, 113, 1, 0.5);
  s.on(strip, "game/bar.png", 240, 113);
  s.number("012", 260, 566 + 113, 40, 0);
  const Screen::Origin best = s.on(strip, "game/best.png", 60, 32);
  s.number("14", best.x + 85, best.y + 17, 22);
  const Screen::Origin moves = s.on(strip, "game/move.png", 410, 32);
  s.number("3", moves.x + 94, moves.y + 17, 22);
  s.on(strip, "game/star01.png", 158, 44);
  s.on(strip, "game/star01.png", 235, 44);
  s.on(strip, "game/star00.png", 312, 44);
  s.put("game/pause.png", 440, 685);
  for (size_t i = 0; i < std::size(kStage); ++i) {
    const PreviewBlock& b = kStage[i];
    const std::string image = i == 0 ? "game/block_red.png"
        : b.horizontal ? (b.length == 2 ? "game/block01.png" : "game/block00.png")
                       : (b.length == 2 ? "game/block03.png" : "game/block02.png");
    const double x = b.horizontal ? (b.col - 1 + b.length * 0.5) * 77 + 9 : (b.col - 0.5) * 77 + 9;
    const double y = b.horizontal ? 560 - (b.row - 0.5) * 77 : 560 - (b.row - 1 + b.length * 0.5) * 77;
    s.put(image, x, y);
  }
  s.put("game/retry.png", 50, 45);
  const Screen::Origin hint = s.put("game/hint.png", 240, 45);
  const Screen::Origin spot = s.on(hint, "game/hint_spot.png", 62, 22);
  s.number("3", spot.x + 12, spot.y + 12, 22);
  s.put("game/undo.png", 430, 45);
}

Canvas playScreen(const ArtTable& art, const std::string& language) {
  Screen s(art, language);
  playBoard(s);
  return s.take();
}

Canvas matchScreen(const ArtTable& art, const std::string& language) {
  Screen s(art, language);
  playBoard(s, true);
  return s.take();
}

Canvas matchResultScreen(const ArtTable& art, const std::string& language) {
  Screen s(art, language);
  playBoard(s, true);
  // The dimming has to fall between the board and the pop-up; later, it would darken the result as
  // well.
  s.dim(0.5);
  const Screen::Origin board = s.put("common/board.png", 240, 400);
  s.on(board, "multi/result_win.png", 198, 278);
  s.put("multi/reward.png", 240, 160);
  const double columns[] = {99, 298};
  const char* flags[] = {"country/kr.png", "country/us.png"};
  for (int i = 0; i < 2; ++i) {
    const Screen::Origin column = s.on(board, "multi/result_info.png", columns[i], 125);
    s.on(column, flags[i], 87, 184);
    s.number(i == 0 ? "3" : "2", column.x + 87, column.y + 106, 22);
    // The badges of the two columns mirror each other row by row: the left side wins the upper row
    // with 3 against 2 and loses the lower one with 41 against 37.
    s.on(column, i == 0 ? "multi/result_win_mini.png" : "multi/result_lose_mini.png", 147, 89);
    s.number(i == 0 ? "41" : "37", column.x + 87, column.y + 38, 22);
    s.on(column, i == 0 ? "multi/result_lose_mini.png" : "multi/result_win_mini.png", 147, 21);
  }
  s.put("game/menu.png", 50, 45);
  s.put("multi/retry.png", 430, 45);
  return s.take();
}

Canvas resultScreen(const ArtTable& art, const std::string& language) {
  Screen s(art, language);
  playBoard(s);
  s.dim(0.5);
  const Screen::Origin panel = s.put("game/board.png", 240, 390);
  s.on(panel, "game/result_perfect.png", 199, 480);
  s.number("5", panel.x + 258, panel.y + 315, 54, 0);
  s.number("5", panel.x + 197, panel.y + 255, 22, 0);
  const char* limits[] = {"5", "7", "9"};
  const double limitY[] = {170, 128, 92};
  for (int i = 0; i < 3; ++i) s.number(limits[i], panel.x + 307, panel.y + limitY[i], 22, 0);
  for (double x : {127.0, 201.0, 277.0}) {
    // Each star takes two pictures, the empty one on the panel and the filled one placed from the
    // empty one's corner, so a pair moves together.
    const Screen::Origin frame = s.on(panel, "game/star00.png", x, 410);
    s.on(frame, "game/star01.png", 47, 44);
  }
  s.put("game/share.png", 408, 629);
  s.put("game/menu.png", 50, 45);
  s.put("game/retry.png", 140, 45);
  s.put("game/next1.png", 333, 45);
  return s.take();
}

Canvas titleScreen(const ArtTable& art, const std::string& language) {
  Screen s(art, language);
  // Some items below are placed on the background and others on the page. The two agree as long as
  // the background's corner is at (0, 0), which takes a 480 x 800 picture; another size would
  // shift the first group alone.
  const Screen::Origin bg = s.put("bg/bg.png", 240, 400);
  s.put("game/movezone.png", bg.x + 240, bg.y + 335, 0.5, 0.5, 1, 515.0 / 478.0);
  s.on(bg, "bg/bottom_bar.png", 240, 0, 0.5, 0);
  s.on(bg, "title/title.png", 240, 659);
  s.put("title/menu_easy.png", 126, 495);
  s.put("title/menu_normal.png", 353, 495);
  const Screen::Origin hard = s.put("title/menu_hard.png", 126, 323);
  const Screen::Origin lock = s.on(hard, "title/lock.png", 75, 80);
  s.number("120", lock.x + 80, lock.y + 36, 22, 0);
  s.put("title/menu_pro.png", 353, 323);
  s.on(bg, "title/menu_multi.png", 240, 196);
  s.on(bg, "title/menu_leader.png", 423, 121);
  s.on(bg, "title/menu_achieve.png", 57, 121);
  s.on(bg, "title/menu_callhome.png", 240, 121);
  s.on(bg, "common/back.png", 40, 687);
  s.on(bg, "title/option.png", 442, 687);
  s.put("title/more_btn.png", 40, 30);
  s.on(bg, "title/bottom_share.png", 176, 30);
  s.put("title/bottom_face.png", 311, 30);
  s.on(bg, "title/bottom_control.png", 445, 30);
  return s.take();
}

Canvas stageScreen(const ArtTable& art, const std::string& language) {
  Screen s(art, language);
  const Screen::Origin bg = s.put("bg/bg.png", 0, 0, 0, 0);
  s.on(bg, "stage/board.png", 240, 330);
  s.put("stage/level_easy.png", 100, 687, 0, 0.5);
  const Screen::Origin total = s.put("stage/total_star.png", 370, 687);
  s.number("31/819", total.x + 140, total.y + 22, 22, 1);
  s.put("common/back.png", 40, 687);
  std::map<std::string, Canvas> frames;
  // The canvases are moved into a map for lookup by name. Unlike put, at() throws when a frame
  // name is missing.
  for (auto& [name, canvas] : minimapFrames()) frames.emplace(name, std::move(canvas));
  const Canvas& card = frames.at("stage.png");
  const Screen::Origin container{9, 19};
  // The path winds upwards: even rows run left to right, odd rows right to left. Stage index 2
  // ends row 0 in column 2, and index 3 starts row 1 in the same column, at x = 9 + 2 * 150 + 80 =
  // 389 and y = 19 + 170 + 100 = 289.
  auto centre = [&](int i) {
    const int row = i / 3, column = row % 2 == 0 ? i % 3 : 2 - i % 3;
    return Screen::Origin{container.x + column * 150 + 80, container.y + row * 170 + 100};
  };
  const int kStages = 11;
  for (int i = 0; i < kStages; ++i) {
    const Screen::Origin c = centre(i);
    // Each stage but the last draws the connector to its successor before its own card, so both
    // cards cover the bar's ends. A horizontal bar reaches 109 units past the centre and the next
    // card begins at 99; a vertical one reaches 120 and the next card begins at 107.
    if (i + 1 < kStages) {
      const bool vertical = (i + 1) % 3 == 0;
      const bool oddRow = (i / 3) % 2 == 1;
      if (vertical) s.putCanvas(frames.at("bar_v.png"), c.x, c.y, 0.5, 0);
      else if (oddRow) s.putCanvas(frames.at("bar_h.png"), c.x + card.width() / 2.0, c.y, 1, 0.5, true);
      else s.putCanvas(frames.at("bar_h.png"), c.x - card.width() / 2.0, c.y, 0, 0.5);
    }
    const Screen::Origin m = s.putCanvas(card, c.x, c.y);
    // A few blocks in the window: the red one on row 3 and two others.
    s.putCanvas(frames.at("stage_blockred.png"), m.x + (0 + 1.0) * 10 + 21, m.y + 93 - 2.5 * 10);
    // The window's left edge is 21 and its top edge 93 units above the card's bottom. This
    // three-cell block in column 4, rows 3 to 5, therefore has its centre at (56, 58).
    s.putCanvas(frames.at("stage_block02.png"), m.x + (3 + 0.5) * 10 + 21, m.y + 93 - 3.5 * 10);
    s.putCanvas(frames.at("stage_block01.png"), m.x + (4 + 1.0) * 10 + 21, m.y + 93 - 0.5 * 10);
    s.number(std::string(i < 9 ? "00" : "0") + std::to_string(i + 1), c.x, c.y + 49, 22);
    // Shows each badge once: perfect on the first stage, then three, two and one star, and none
    // from the fifth on. The star rows are anchored at their left edge so that they start at the
    // same place whatever their length.
    if (i == 0) s.putCanvas(frames.at("stage_perfect.png"), m.x + 49, m.y + 14);
    else if (i < 4) s.putCanvas(frames.at(i == 1 ? "stage_star3.png" : i == 2 ? "stage_star2.png" : "stage_star.png"), m.x + 10, m.y + 17, 0, 0.5);
  }
  return s.take();
}

}  // namespace

// Builds the art table once and lends it to each page. Writing stops at the first failure, and
// files finished before it stay in the directory.
bool writePreviews(const std::string& directory) {
  const ArtTable art = buildArtTable();
  struct Page { const char* name; Canvas (*draw)(const ArtTable&, const std::string&); };
  const Page pages[] = {{"play", playScreen}, {"result", resultScreen}, {"title", titleScreen},
                        {"stage", stageScreen}, {"match", matchScreen}, {"matchresult", matchResultScreen}};
  for (const Page& page : pages)
    for (const char* language : {"en", "ko"})
      if (!writePng(page.draw(art, language), directory + "/" + page.name + "_" + language + ".png")) return false;
  return true;
}

}  // namespace assetgen
