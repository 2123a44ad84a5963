// Reads stage files through the engine's file utility, so that the stage records are found
// along the same search paths as every other asset.
#pragma once

#include "puzzle/StageFile.h"

class AssetStageFileSource : public StageFileSource {
public:
    std::vector<uint8_t> readAll(const std::string& path) override;
};
