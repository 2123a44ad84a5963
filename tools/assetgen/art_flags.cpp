// Country flags, simplified to read at 48 x 32: stripes, crosses, discs, stars and crescents.
// "country/none.png" (drawn twice as large, shown at half size) stands in for unknown codes and
// "country/com.png" marks the computer opponent.
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "art.h"

namespace assetgen {
namespace {

// Paints small country flags from a few shared shapes, in a fixed 48 x 32 coordinate space. A map
// ties each code to a function that draws the bare design; flag() then supplies the canvas, scale,
// rounded clip, sheen and border around it. addFlagArt turns the map into table entries and adds
// the placeholder for unknown codes. Painting is back to front, so in the designs the order of
// calls decides what stays visible.
constexpr double W = 48, H = 32;

const Color kFRed = rgb(0xd52b1e), kFWhite = rgb(0xffffff), kFBlue = rgb(0x0a3a8c), kFGreen = rgb(0x00843d),
            kFYellow = rgb(0xffcc00), kFBlack = rgb(0x111111), kFSky = rgb(0x74acdf), kFOrange = rgb(0xff9933),
            kFNavy = rgb(0x012169), kFMaroon = rgb(0x8d1b3d);

void rect(cairo_t* cr, double x, double y, double w, double h, Color c) {
  cairo_rectangle(cr, x, y, w, h);
  setColor(cr, c);
  cairo_fill(cr);
}

// Stacks full-width stripes from the top, each as high as its share of the total weight. Weights
// {1, 2, 1} give heights of 8, 16 and 8. Without weights the stripes are equal; otherwise there
// must be at least one weight per colour.
void hstripes(cairo_t* cr, const std::vector<Color>& colors, std::vector<double> weights = {}) {
  if (weights.empty()) weights.assign(colors.size(), 1.0);
  double total = 0;
  for (double w : weights) total += w;
  double y = 0;
  for (size_t i = 0; i < colors.size(); ++i) {
    const double h = H * weights[i] / total;
    // The extra half unit hides the seam that antialiasing would show between stripes. The next
    // stripe paints over it, and the clip set in flag() cuts off what the last one adds.
    rect(cr, 0, y, W, h + 0.5, colors[i]);
    y += h;
  }
}

// Equal columns from left to right: three colours are 16 units wide each. The half unit of overlap
// works as in hstripes.
void vstripes(cairo_t* cr, const std::vector<Color>& colors) {
  const double w = W / colors.size();
  for (size_t i = 0; i < colors.size(); ++i) rect(cr, i * w, 0, w + 0.5, H, colors[i]);
}

void disc(cairo_t* cr, double x, double y, double r, Color c) {
  cairo_arc(cr, x, y, r, 0, 2 * M_PI);
  setColor(cr, c);
  cairo_fill(cr);
}

// The inner corners lie at 0.4 of the outer radius, which sets how slim the points are.
void star(cairo_t* cr, double x, double y, double r, Color c, double rotation = 0) {
  starPath(cr, x, y, r, r * 0.4, rotation);
  setColor(cr, c);
  cairo_fill(cr);
}

// The upright is left of the middle, from 13 to 20, as the hoist side is shorter. The default
// inner colour has alpha 0, which means no inner cross; otherwise a 3 unit line runs inside the 7
// unit one, leaving 2 units of the cross on either side.
void nordic(cairo_t* cr, Color field, Color cross, Color inner = {0, 0, 0, 0}) {
  rect(cr, 0, 0, W, H, field);
  rect(cr, 13, 0, 7, H, cross);
  rect(cr, 0, 12.5, W, 7, cross);
  if (inner.a > 0) {
    rect(cr, 15, 0, 3, H, inner);
    rect(cr, 0, 14.5, W, 3, inner);
  }
}

// Makes the shape by covering a disc with a smaller one in the background colour, so `field` must
// match what is already painted there. With r = 8 and offset 2.5 the cover reaches 0.9 past the
// right edge, which opens the crescent to the right and leaves it 4.1 thick on the left.
void crescent(cairo_t* cr, double x, double y, double r, Color c, Color field, double offset) {
  disc(cr, x, y, r, c);
  disc(cr, x + offset, y, r * 0.8, field);
}

void triangleLeft(cairo_t* cr, double depth, Color c) {
  cairo_move_to(cr, 0, 0);
  cairo_line_to(cr, depth, H / 2);
  cairo_line_to(cr, 0, H);
  cairo_close_path(cr);
  setColor(cr, c);
  cairo_fill(cr);
}

// Fills the w x h area at the origin, with widths given as fractions so that it serves both a
// whole flag and a corner quarter. Layers go from back to front: white diagonals, thinner red
// ones, then the white upright cross over both and the red cross on top. Another order would let
// the diagonals cut through the cross.
void unionJack(cairo_t* cr, double w, double h) {
  rect(cr, 0, 0, w, h, kFNavy);
  cairo_set_line_width(cr, h * 0.2);
  setColor(cr, kFWhite);
  cairo_move_to(cr, 0, 0);
  cairo_line_to(cr, w, h);
  cairo_move_to(cr, w, 0);
  cairo_line_to(cr, 0, h);
  cairo_stroke(cr);
  cairo_set_line_width(cr, h * 0.07);
  setColor(cr, kFRed);
  cairo_move_to(cr, 0, 0);
  cairo_line_to(cr, w, h);
  cairo_move_to(cr, w, 0);
  cairo_line_to(cr, 0, h);
  cairo_stroke(cr);
  rect(cr, w * 0.42, 0, w * 0.16, h, kFWhite);
  rect(cr, 0, h * 0.36, w, h * 0.28, kFWhite);
  rect(cr, w * 0.46, 0, w * 0.08, h, kFRed);
  rect(cr, 0, h * 0.41, w, h * 0.18, kFRed);
}

using FlagFn = std::function<void(cairo_t*)>;

// The map is built on the first call and shared afterwards, so the returned reference stays valid.
// The key becomes the file name in addFlagArt, and a new flag needs just an entry here. An entry
// draws on an already scaled and clipped context and must leave the transformation as it found it,
// because flag() goes on drawing with it.
const std::map<std::string, FlagFn>& flags() {
  static const std::map<std::string, FlagFn> kFlags = {
      {"us", [](cairo_t* cr) {
         // Thirteen stripes with red on the even indexes, so both the first and the last are red.
         // The canton below is 7/13 high to end on a stripe edge.
         for (int i = 0; i < 13; ++i) rect(cr, 0, i * H / 13, W, H / 13 + 0.3, i % 2 ? kFWhite : rgb(0xb22234));
         rect(cr, 0, 0, W * 0.42, H * 7 / 13, rgb(0x3c3b6e));
         // Dots take the place of stars at this size: four rows of five, with odd rows moved right
         // by 1.5.
         for (int r = 0; r < 4; ++r)
           for (int c = 0; c < 5; ++c) disc(cr, 2.5 + c * 4 + (r % 2) * 1.5, 2.5 + r * 4.2, 0.9, kFWhite);
       }},
      {"gb", [](cairo_t* cr) { unionJack(cr, W, H); }},
      {"kr", [](cairo_t* cr) {
         rect(cr, 0, 0, W, H, kFWhite);
         // In cairo y grows downwards, so the angles from pi to 2 pi trace the upper half of the
         // circle and 0 to pi the lower.
         cairo_arc(cr, W / 2, H / 2, 8, M_PI, 2 * M_PI);
         setColor(cr, rgb(0xcd2e3a));
         cairo_fill(cr);
         cairo_arc(cr, W / 2, H / 2, 8, 0, M_PI);
         setColor(cr, rgb(0x0047a0));
         cairo_fill(cr);
         // Two discs of half the radius turn the straight border into a wave: the red one dips
         // into the lower half on the left, the blue one rises into the upper half on the right.
         disc(cr, W / 2 - 4, H / 2, 4, rgb(0xcd2e3a));
         disc(cr, W / 2 + 4, H / 2, 4, rgb(0x0047a0));
         for (auto [x, y, a] : {std::tuple{8.0, 7.0, -0.6}, std::tuple{40.0, 7.0, 0.6}, std::tuple{8.0, 25.0, 0.6},
                                std::tuple{40.0, 25.0, -0.6}}) {
           // Save and restore keep the shift and rotation of one bar group from adding to the
           // next.
           cairo_save(cr);
           cairo_translate(cr, x, y);
           cairo_rotate(cr, a);
           for (int i = 0; i < 3; ++i) rect(cr, -4, -3 + i * 2.2, 8, 1.3, kFBlack);
           cairo_restore(cr);
         }
       }},
      {"jp", [](cairo_t* cr) { rect(cr, 0, 0, W, H, kFWhite); disc(cr, W / 2, H / 2, 9.5, rgb(0xbc002d)); }},
      {"cn", [](cairo_t* cr) {
         rect(cr, 0, 0, W, H, rgb(0xde2910));
         star(cr, 8, 8, 4.8, kFYellow);
         for (auto [x, y] : {std::pair{16.0, 3.5}, std::pair{19.0, 6.5}, std::pair{19.0, 11.0}, std::pair{16.0, 14.0}})
           star(cr, x, y, 1.6, kFYellow);
       }},
      {"tw", [](cairo_t* cr) {
         rect(cr, 0, 0, W, H, rgb(0xfe0000));
         rect(cr, 0, 0, W / 2, H / 2, rgb(0x000095));
         disc(cr, W / 4, H / 4, 4.8, kFWhite);
         // Blue between two white discs leaves a ring 0.6 wide, from radius 2.6 to 3.2.
         disc(cr, W / 4, H / 4, 3.2, rgb(0x000095));
         disc(cr, W / 4, H / 4, 2.6, kFWhite);
       }},
      {"hk", [](cairo_t* cr) {
         rect(cr, 0, 0, W, H, rgb(0xde2910));
         for (int i = 0; i < 5; ++i) {
           cairo_save(cr);
           cairo_translate(cr, W / 2, H / 2);
           // Five petals at steps of 72 degrees. The vertical scale flattens each circle and also
           // pulls its centre in, from 12 to 6.6 units from the middle.
           cairo_rotate(cr, i * 2 * M_PI / 5);
           cairo_scale(cr, 1, 0.55);
           cairo_arc(cr, 0, -12, 5.5, 0, 2 * M_PI);
           // Path points are transformed as they are added, so the petal keeps its shape after the
           // restore, and the next one starts from an untouched transformation.
           cairo_restore(cr);
           setColor(cr, kFWhite);
           cairo_fill(cr);
         }
       }},
      {"de", [](cairo_t* cr) { hstripes(cr, {kFBlack, rgb(0xdd0000), rgb(0xffce00)}); }},
      {"fr", [](cairo_t* cr) { vstripes(cr, {rgb(0x0055a4), kFWhite, rgb(0xef4135)}); }},
      {"it", [](cairo_t* cr) { vstripes(cr, {rgb(0x009246), kFWhite, rgb(0xce2b37)}); }},
      {"es", [](cairo_t* cr) {
         hstripes(cr, {rgb(0xaa151b), rgb(0xf1bf00), rgb(0xaa151b)}, {1, 2, 1});
         rect(cr, 10, 12, 5, 8, rgb(0xaa151b));
       }},
      {"pt", [](cairo_t* cr) {
         rect(cr, 0, 0, W, H, rgb(0xff0000));
         rect(cr, 0, 0, W * 0.4, H, rgb(0x006600));
         // The three discs are centred on the border between the two fields, at x = 19.2.
         disc(cr, W * 0.4, H / 2, 7, kFYellow);
         disc(cr, W * 0.4, H / 2, 4.5, rgb(0xff0000));
         disc(cr, W * 0.4, H / 2, 3, kFWhite);
       }},
      {"br", [](cairo_t* cr) {
         rect(cr, 0, 0, W, H, rgb(0x009c3b));
         cairo_move_to(cr, W / 2, 3);
         cairo_line_to(cr, W - 4, H / 2);
         cairo_line_to(cr, W / 2, H - 3);
         cairo_line_to(cr, 4, H / 2);
         cairo_close_path(cr);
         setColor(cr, rgb(0xffdf00));
         cairo_fill(cr);
         disc(cr, W / 2, H / 2, 7, rgb(0x002776));
         cairo_set_line_width(cr, 1.4);
         setColor(cr, kFWhite);
         // A piece of a larger circle centred below the disc at (22, 26). The angles -2.1 to -1.0
         // lie around straight up, so the band arches over and peaks at (22, 15).
         cairo_arc(cr, W / 2 - 2, H / 2 + 10, 11, -2.1, -1.0);
         cairo_stroke(cr);
       }},
      {"mx", [](cairo_t* cr) {
         vstripes(cr, {rgb(0x006847), kFWhite, rgb(0xce1126)});
         disc(cr, W / 2, H / 2, 4, rgb(0x8c6d31));
       }},
      {"ar", [](cairo_t* cr) {
         hstripes(cr, {kFSky, kFWhite, kFSky});
         disc(cr, W / 2, H / 2, 3.5, rgb(0xf6b40e));
       }},
      {"ca", [](cairo_t* cr) {
         rect(cr, 0, 0, W, H, kFWhite);
         rect(cr, 0, 0, 12, H, kFRed);
         rect(cr, 36, 0, 12, H, kFRed);
         // A star stands for the leaf, and the stem starts at y = 20 to overlap it.
         star(cr, W / 2, H / 2 - 1, 8, kFRed);
         rect(cr, W / 2 - 0.8, H / 2 + 4, 1.6, 6, kFRed);
       }},
      {"au", [](cairo_t* cr) {
         rect(cr, 0, 0, W, H, kFNavy);
         cairo_save(cr);
         // Half the width and height give the upper left quarter, since the shape is drawn from
         // the origin.
         unionJack(cr, W / 2, H / 2);
         cairo_restore(cr);
         star(cr, 12, 24, 4, kFWhite);
         for (auto [x, y] : {std::pair{36.0, 7.0}, std::pair{30.0, 15.0}, std::pair{42.0, 13.0}, std::pair{36.0, 26.0}})
           star(cr, x, y, 2.2, kFWhite);
       }},
      {"nz", [](cairo_t* cr) {
         rect(cr, 0, 0, W, H, kFNavy);
         unionJack(cr, W / 2, H / 2);
         for (auto [x, y] : {std::pair{36.0, 7.0}, std::pair{31.0, 15.0}, std::pair{41.0, 14.0}, std::pair{36.0, 26.0}}) {
           // The smaller red star on top leaves a white edge around it.
           star(cr, x, y, 2.8, kFWhite);
           star(cr, x, y, 1.9, kFRed);
         }
       }},
      {"ru", [](cairo_t* cr) { hstripes(cr, {kFWhite, rgb(0x0039a6), rgb(0xd52b1e)}); }},
      {"ua", [](cairo_t* cr) { hstripes(cr, {rgb(0x0057b7), rgb(0xffd700)}); }},
      {"pl", [](cairo_t* cr) { hstripes(cr, {kFWhite, rgb(0xdc143c)}); }},
      {"nl", [](cairo_t* cr) { hstripes(cr, {rgb(0xae1c28), kFWhite, rgb(0x21468b)}); }},
      {"be", [](cairo_t* cr) { vstripes(cr, {kFBlack, rgb(0xfdda24), rgb(0xef3340)}); }},
      {"at", [](cairo_t* cr) { hstripes(cr, {rgb(0xed2939), kFWhite, rgb(0xed2939)}); }},
      {"ch", [](cairo_t* cr) {
         rect(cr, 0, 0, W, H, kFRed);
         rect(cr, W / 2 - 2.5, H / 2 - 9, 5, 18, kFWhite);
         rect(cr, W / 2 - 9, H / 2 - 2.5, 18, 5, kFWhite);
       }},
      {"se", [](cairo_t* cr) { nordic(cr, rgb(0x006aa7), rgb(0xfecc00)); }},
      {"no", [](cairo_t* cr) { nordic(cr, rgb(0xba0c2f), kFWhite, rgb(0x00205b)); }},
      {"dk", [](cairo_t* cr) { nordic(cr, rgb(0xc8102e), kFWhite); }},
      {"fi", [](cairo_t* cr) { nordic(cr, kFWhite, rgb(0x002f6c)); }},
      {"is", [](cairo_t* cr) { nordic(cr, rgb(0x02529c), kFWhite, rgb(0xdc1e35)); }},
      {"ie", [](cairo_t* cr) { vstripes(cr, {rgb(0x169b62), kFWhite, rgb(0xff883e)}); }},
      {"cz", [](cairo_t* cr) {
         hstripes(cr, {kFWhite, rgb(0xd7141a)});
         triangleLeft(cr, 22, rgb(0x11457e));
       }},
      {"hu", [](cairo_t* cr) { hstripes(cr, {rgb(0xce2939), kFWhite, rgb(0x477050)}); }},
      {"ro", [](cairo_t* cr) { vstripes(cr, {rgb(0x002b7f), rgb(0xfcd116), rgb(0xce1126)}); }},
      {"bg", [](cairo_t* cr) { hstripes(cr, {kFWhite, rgb(0x00966e), rgb(0xd62612)}); }},
      {"gr", [](cairo_t* cr) {
         for (int i = 0; i < 9; ++i) rect(cr, 0, i * H / 9, W, H / 9 + 0.3, i % 2 ? kFWhite : rgb(0x0d5eaf));
         // The canton is five stripes high, and the white bar of its cross falls on the third, the
         // middle one of the five.
         rect(cr, 0, 0, 18, H * 5 / 9, rgb(0x0d5eaf));
         rect(cr, 7, 0, 4, H * 5 / 9, kFWhite);
         rect(cr, 0, H * 2 / 9, 18, H / 9, kFWhite);
       }},
      {"tr", [](cairo_t* cr) {
         rect(cr, 0, 0, W, H, rgb(0xe30a17));
         crescent(cr, 17, H / 2, 8, kFWhite, rgb(0xe30a17), 2.5);
         star(cr, 27, H / 2, 3.6, kFWhite, -0.3);
       }},
      {"il", [](cairo_t* cr) {
         rect(cr, 0, 0, W, H, kFWhite);
         rect(cr, 0, 3, W, 4, rgb(0x0038b8));
         rect(cr, 0, H - 7, W, 4, rgb(0x0038b8));
         cairo_set_line_width(cr, 1.3);
         setColor(cr, rgb(0x0038b8));
         for (int t = 0; t < 2; ++t) {
           // The sign turns the triangle over: the first has its tip at y = 10 and base at 19, the
           // second its tip at 22 and base at 13. Together they form the six-pointed star.
           const double s = t ? -1 : 1;
           cairo_move_to(cr, W / 2, H / 2 - 6 * s);
           cairo_line_to(cr, W / 2 + 5.2, H / 2 + 3 * s);
           cairo_line_to(cr, W / 2 - 5.2, H / 2 + 3 * s);
           cairo_close_path(cr);
           cairo_stroke(cr);
         }
       }},
      {"sa", [](cairo_t* cr) {
         rect(cr, 0, 0, W, H, rgb(0x006c35));
         rect(cr, 10, 10, 28, 3, kFWhite);
         rect(cr, 12, 21, 24, 1.6, kFWhite);
       }},
      {"ae", [](cairo_t* cr) {
         hstripes(cr, {rgb(0x00732f), kFWhite, kFBlack});
         rect(cr, 0, 0, 12, H, rgb(0xff0000));
       }},
      {"eg", [](cairo_t* cr) {
         hstripes(cr, {rgb(0xce1126), kFWhite, kFBlack});
         disc(cr, W / 2, H / 2, 3, rgb(0xc09300));
       }},
      {"za", [](cairo_t* cr) {
         rect(cr, 0, 0, W, H / 2, rgb(0xe03c31));
         rect(cr, 0, H / 2, W, H / 2, rgb(0x001489));
         // The same Y-shaped path is stroked twice, white at 10 and then green at 6, which leaves
         // a white edge 2 units wide on both sides. The black triangle comes last and covers the
         // left ends of the strokes.
         cairo_set_line_width(cr, 10);
         setColor(cr, kFWhite);
         cairo_move_to(cr, 0, 0);
         cairo_line_to(cr, 20, H / 2);
         cairo_line_to(cr, 0, H);
         cairo_move_to(cr, 20, H / 2);
         cairo_line_to(cr, W, H / 2);
         cairo_stroke(cr);
         cairo_set_line_width(cr, 6);
         setColor(cr, rgb(0x007749));
         cairo_move_to(cr, 0, 0);
         cairo_line_to(cr, 20, H / 2);
         cairo_line_to(cr, 0, H);
         cairo_move_to(cr, 20, H / 2);
         cairo_line_to(cr, W, H / 2);
         cairo_stroke(cr);
         triangleLeft(cr, 13, kFBlack);
       }},
      {"ng", [](cairo_t* cr) { vstripes(cr, {rgb(0x008751), kFWhite, rgb(0x008751)}); }},
      {"in", [](cairo_t* cr) {
         hstripes(cr, {kFOrange, kFWhite, rgb(0x138808)});
         cairo_set_line_width(cr, 1.2);
         setColor(cr, rgb(0x000080));
         // With its line the ring reaches from about 11.2 to 20.8, inside the middle stripe, which
         // runs from 10.7 to 21.3.
         cairo_arc(cr, W / 2, H / 2, 4.2, 0, 2 * M_PI);
         cairo_stroke(cr);
         disc(cr, W / 2, H / 2, 1.2, rgb(0x000080));
       }},
      {"pk", [](cairo_t* cr) {
         rect(cr, 0, 0, W, H, rgb(0x01411c));
         rect(cr, 0, 0, 12, H, kFWhite);
         crescent(cr, 30, H / 2, 8, kFWhite, rgb(0x01411c), 2.8);
         star(cr, 34, 12, 3, kFWhite);
       }},
      {"bd", [](cairo_t* cr) { rect(cr, 0, 0, W, H, rgb(0x006a4e)); disc(cr, 21, H / 2, 9, rgb(0xf42a41)); }},
      {"th", [](cairo_t* cr) {
         // The weights add up to 6, so the middle stripe is 10.7 high and the other four 5.3 each.
         hstripes(cr, {rgb(0xa51931), kFWhite, rgb(0x2d2a4a), kFWhite, rgb(0xa51931)}, {1, 1, 2, 1, 1});
       }},
      {"vn", [](cairo_t* cr) { rect(cr, 0, 0, W, H, rgb(0xda251d)); star(cr, W / 2, H / 2 + 1, 9, rgb(0xffff00)); }},
      {"id", [](cairo_t* cr) { hstripes(cr, {rgb(0xff0000), kFWhite}); }},
      {"my", [](cairo_t* cr) {
         for (int i = 0; i < 14; ++i) rect(cr, 0, i * H / 14, W, H / 14 + 0.3, i % 2 ? kFWhite : rgb(0xcc0001));
         // Eight of the fourteen stripes high. The crescent below is cut with this blue, not with
         // a stripe colour.
         rect(cr, 0, 0, 24, H * 8 / 14, rgb(0x010066));
         crescent(cr, 9, 9, 6, rgb(0xffcc00), rgb(0x010066), 2.2);
         star(cr, 17, 9, 3.5, rgb(0xffcc00));
       }},
      {"sg", [](cairo_t* cr) {
         hstripes(cr, {rgb(0xef3340), kFWhite});
         crescent(cr, 10, 8, 5.5, kFWhite, rgb(0xef3340), 2.2);
         for (int i = 0; i < 5; ++i) {
           // Starting at -pi/2 puts the first star straight above the centre (16, 8); the others
           // follow at steps of 72 degrees.
           const double a = -M_PI / 2 + i * 2 * M_PI / 5;
           star(cr, 16 + 3.2 * std::cos(a), 8 + 3.2 * std::sin(a), 1.1, kFWhite);
         }
       }},
      {"ph", [](cairo_t* cr) {
         hstripes(cr, {rgb(0x0038a8), rgb(0xce1126)});
         triangleLeft(cr, 24, kFWhite);
         disc(cr, 8, H / 2, 3.2, rgb(0xfcd116));
       }},
      {"co", [](cairo_t* cr) { hstripes(cr, {rgb(0xfcd116), rgb(0x003893), rgb(0xce1126)}, {2, 1, 1}); }},
      {"cl", [](cairo_t* cr) {
         hstripes(cr, {kFWhite, rgb(0xd52b1e)});
         rect(cr, 0, 0, 16, H / 2, rgb(0x0039a6));
         star(cr, 8, 8, 4.2, kFWhite);
       }},
      {"pe", [](cairo_t* cr) { vstripes(cr, {rgb(0xd91023), kFWhite, rgb(0xd91023)}); }},
      {"lt", [](cairo_t* cr) { hstripes(cr, {rgb(0xfdb913), rgb(0x006a44), rgb(0xc1272d)}); }},
      {"lv", [](cairo_t* cr) { hstripes(cr, {rgb(0x9e3039), kFWhite, rgb(0x9e3039)}, {2, 1, 2}); }},
      {"ee", [](cairo_t* cr) { hstripes(cr, {rgb(0x0072ce), kFBlack, kFWhite}); }},
      {"sk", [](cairo_t* cr) {
         hstripes(cr, {kFWhite, rgb(0x0b4ea2), rgb(0xee1c25)});
         roundedRect(cr, 10, 7, 12, 16, 5);
         setColor(cr, rgb(0xee1c25));
         // The path is kept so that the white edge can follow the outline of the shield.
         cairo_fill_preserve(cr);
         cairo_set_line_width(cr, 1.2);
         setColor(cr, kFWhite);
         cairo_stroke(cr);
         rect(cr, 15.3, 9, 1.4, 11, kFWhite);
         rect(cr, 12.5, 12, 7, 1.4, kFWhite);
       }},
      {"si", [](cairo_t* cr) {
         hstripes(cr, {kFWhite, rgb(0x0000ff), rgb(0xff0000)});
         roundedRect(cr, 9, 6, 10, 12, 4);
         setColor(cr, rgb(0x0000ff));
         cairo_fill_preserve(cr);
         cairo_set_line_width(cr, 1.2);
         setColor(cr, rgb(0xff0000));
         cairo_stroke(cr);
       }},
      {"hr", [](cairo_t* cr) {
         hstripes(cr, {rgb(0xff0000), kFWhite, rgb(0x171796)});
         // Nine squares in a chequered pattern; red falls where row plus column is even, so all
         // four corners are red.
         for (int r = 0; r < 3; ++r)
           for (int c = 0; c < 3; ++c)
             rect(cr, 19 + c * 3.4, 9 + r * 3.4, 3.4, 3.4, (r + c) % 2 ? kFWhite : rgb(0xff0000));
       }},
      {"lu", [](cairo_t* cr) { hstripes(cr, {rgb(0xed2939), kFWhite, rgb(0x00a1de)}); }},
      {"com", [](cairo_t* cr) {
         rect(cr, 0, 0, W, H, rgb(0x22324e));
         roundedRect(cr, 15, 7, 18, 18, 3);
         setColor(cr, rgb(0x4fd1c5));
         cairo_fill(cr);
         // Each pass adds one pin to each side of the chip. They are 5 units apart and just touch
         // the square, which spans 15 to 33 across and 7 to 25 down.
         for (int i = 0; i < 3; ++i) {
           rect(cr, 17.5 + i * 5, 3.5, 2, 3.5, rgb(0x4fd1c5));
           rect(cr, 17.5 + i * 5, 25, 2, 3.5, rgb(0x4fd1c5));
           rect(cr, 11.5, 9.5 + i * 5, 3.5, 2, rgb(0x4fd1c5));
           rect(cr, 33, 9.5 + i * 5, 3.5, 2, rgb(0x4fd1c5));
         }
         disc(cr, 24, 16, 3.5, rgb(0x22324e));
       }},
  };
  return kFlags;
}

// The scale changes the canvas and the transformation together, so a design keeps its 48 x 32
// coordinates at any size.
Canvas flag(const FlagFn& draw, double scale) {
  Canvas c(static_cast<int>(W * scale), static_cast<int>(H * scale));
  cairo_t* cr = c.cr();
  cairo_scale(cr, scale, scale);
  roundedRect(cr, 0, 0, W, H, 3);
  // Rounds the corners and cuts off whatever a design paints past its edges, such as the overlap
  // of the last stripe.
  cairo_clip(cr);
  draw(cr);
  // a soft sheen and a thin edge so light flags stand out on light panels
  cairo_pattern_t* sheen = cairo_pattern_create_linear(0, 0, 0, H);
  cairo_pattern_add_color_stop_rgba(sheen, 0, 1, 1, 1, 0.22);
  cairo_pattern_add_color_stop_rgba(sheen, 0.5, 1, 1, 1, 0);
  cairo_pattern_add_color_stop_rgba(sheen, 1, 0, 0, 0, 0.12);
  cairo_rectangle(cr, 0, 0, W, H);
  cairo_set_source(cr, sheen);
  cairo_fill(cr);
  cairo_pattern_destroy(sheen);
  // The border must not be drawn under the clip, or its outer edge would be trimmed along the
  // corners.
  cairo_reset_clip(cr);
  roundedRect(cr, 0.5, 0.5, W - 1, H - 1, 3);
  cairo_set_line_width(cr, 1);
  setColor(cr, {0, 0, 0, 0.35});
  cairo_stroke(cr);
  return c;
}

}  // namespace

void addFlagArt(ArtTable& t) {
  for (const auto& [code, draw] : flags()) {
    // The drawer stores its own copy of the function, so it holds no reference to the loop's
    // variables when it is called later.
    const FlagFn fn = draw;
    t["country/" + code + ".png"] = [fn](const std::string&) { return flag(fn, 1.0); };
  }
  t["country/none.png"] = [](const std::string&) {
    // Scale 2.0 gives a 96 x 64 canvas, while the rectangle and the question mark are still placed
    // in 48 x 32 units. The mark is no translated word, so its language is fixed.
    return flag(
        [](cairo_t* cr) {
          rect(cr, 0, 0, W, H, rgb(0x8b95a3));
          TextStyle q;
          q.size = 22;
          q.outlineWidth = 1.5;
          q.outline = rgb(0x4a5360);
          drawText(cr, "?", "en", W / 2, H / 2, W, q);
        },
        2.0);
  };
}

}  // namespace assetgen
