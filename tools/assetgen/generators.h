// The non-picture parts of the asset tree: bitmap fonts, the minimap sprite sheet, sounds and the
// property-list files. Each writes below the asset root and returns false on failure; pictures
// made on the way are appended to `sheet` for the contact sheet.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "canvas.h"

namespace assetgen {

using SheetItems = std::vector<std::pair<std::string, Canvas>>;

// The font "fonts/numN.fnt" written to fntPath with its page "numN.png" beside it; an empty path
// writes nothing (a review run).
bool writeBitmapFont(const std::string& resourceName, const std::string& fntPath, SheetItems& sheet);
// "minimap/minimap.plist" and its texture "minimap/minimap.pvr.ccz", below the given directory.
bool writeMinimapSheet(const std::string& directory, SheetItems& sheet);

// One effect of the sound table, by its sound name, or the title music.
bool writeSoundEffect(const std::string& soundName, const std::string& path);
bool writeTitleMusic(const std::string& path);

// "raw/SoundEffects.plist" and "fonts/fonts.plist".
std::string soundTablePlist();
std::string fontsPlist();

// Draws every picture on one labelled sheet.
bool writeContactSheet(const SheetItems& items, const std::string& path);

}  // namespace assetgen
