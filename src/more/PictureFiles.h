// The file names the more-games pages keep their downloaded pictures under: a plain name in
// the writable directory ending in one of the picture extensions the catalogue uses. Only
// such names are ever written or deleted for pictures, so a hostile catalogue or download
// list can never reach the save, the settings or any other file of the game.
#pragma once

#include <string>

// True for a plain file name (no directory part, not "." or "..", no '\' or NUL byte) with
// at least one character before a ".png" or ".webp" ending (any letter case).
bool isDownloadedPictureName(const std::string& name);
