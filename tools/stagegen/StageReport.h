// The `stagegen --report` text: per level the stage count, the smallest, median and largest
// par, block counts and a histogram of par, read back from the stage files.
#pragma once

#include <string>
#include <vector>

namespace stagegen {

struct ReportStage {
  int par = 0;
  int blockCount = 0;
};

// Reads "raw/stageN_all.dat" under `assetDir`; false with `error` set when a file is missing or
// a record does not parse.
bool readLevel(const std::string& assetDir, int level, std::vector<ReportStage>& stages, std::string& error);

std::string levelReport(int level, const std::vector<ReportStage>& stages);

}  // namespace stagegen
