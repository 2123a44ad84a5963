// Review screens put together from the generated pictures (see preview.cpp).
#pragma once

#include <string>

namespace assetgen {

// Writes play_en.png, result_en.png, title_en.png, stage_en.png and the Korean ones into the
// directory.
bool writePreviews(const std::string& directory);

}  // namespace assetgen
