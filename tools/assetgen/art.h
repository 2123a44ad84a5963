// The drawers of every picture, by resource name, and the shared pieces they are built from
// (icons, round icon buttons, word buttons, the board tray).
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "canvas.h"

namespace assetgen {

// Draws one picture; the language ("en", "ko", "ja") matters only for pictures with words.
using Drawer = std::function<Canvas(const std::string& language)>;
using ArtTable = std::map<std::string, Drawer>;

void addPlayArt(ArtTable& table);     // game/, tutorial/, bg/, logo/
void addMenuArt(ArtTable& table);     // title/, stage/, common/
void addMatchArt(ArtTable& table);    // multi/
void addConsentArt(ArtTable& table);  // gdpr/, agree/, attend/
void addFlagArt(ArtTable& table);     // country/

// All drawers.
ArtTable buildArtTable();

// The sprite-sheet frames of the stage selection, by frame name.
std::vector<std::pair<std::string, Canvas>> minimapFrames();

enum class Icon {
  Retry, Undo, Hint, Pause, Home, Share, SoundOn, SoundOff, Trophy, Medal, Gamepad, Back,
  Close, Check, Play, Star, People, More, Lock, Clock, Grid, Next, Gear,
};
void drawIcon(cairo_t* cr, Icon icon, double cx, double cy, double size, Color color);

// A round button of the given diameter with an icon; the disabled look is grey and flat.
Canvas roundIconButton(int size, Color base, Icon icon, bool disabled = false);
// A flat round badge (not a button): a drop shadow, a face in `base` with a white ring and a
// white icon.
Canvas roundBadge(int size, Color base, Icon icon);
// A rounded rectangular button with a word (and an optional icon on its left).
Canvas wordButton(int w, int h, Color base, const std::string& text, const std::string& language,
                  double textSize, const Icon* icon = nullptr);

// The wooden tray with its 6 x 6 floor: the cells span (x0, y0) to (x0 + 462, y0 + 462) at 77
// units per cell, scaled by `scale`.
void drawTray(cairo_t* cr, double w, double h, double cellLeft, double cellTop, double cell, double rim);

}  // namespace assetgen
