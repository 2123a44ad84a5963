// Stage files from the asset search paths.
#include "play/StageRecordSource.h"

#include "engine/files/FileUtils.h"

std::vector<uint8_t> AssetStageFileSource::readAll(const std::string& path)
{
    return ve::FileUtils::getInstance().getDataFromFile(path);
}
