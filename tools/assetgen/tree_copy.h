// Copies the files the tool does not make into the asset tree: the committed source assets and
// the Debian system fonts. Both return false, with a message in `error`, when a copy fails.
#pragma once

#include <string>

namespace assetgen {

// Every regular file below `sourceDir` (hidden files and build scripts left out) to the same
// relative path below `outDir`.
bool copySourceTree(const std::string& sourceDir, const std::string& outDir, std::string& error);

// Each font of the system font table, found anywhere below `fontRoot`, to "<outDir>/fonts/".
bool copySystemFonts(const std::string& fontRoot, const std::string& outDir, std::string& error);

}  // namespace assetgen
