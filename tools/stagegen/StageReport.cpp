// Report of the stage files.
#include "StageReport.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "puzzle/StageFile.h"

namespace stagegen {

// Reads one level's stage file back into par and block count pairs, then formats them as text.
// readLevel splits the file into records and stops at the first that fails to parse; levelReport
// needs only the resulting list and touches no files.
bool readLevel(const std::string& assetDir, int level, std::vector<ReportStage>& stages, std::string& error) {
  stages.clear();
  DirectoryFileSource source(assetDir);
  const std::string path = assetDir + "/" + stageFilePath(level);
  const std::vector<uint8_t> bytes = source.readAll(stageFilePath(level));
  // An empty result counts as unreadable, so a zero-length file fails here too.
  if (bytes.empty()) {
    error = "cannot read " + path;
    return false;
  }
  const std::vector<std::string> records = splitStageRecords(bytes);
  for (size_t i = 0; i < records.size(); ++i) {
    StageData data;
    const StageReadResult result = parseStageRecord(records[i], data);
    if (result != StageReadResult::Ok) {
      // Stages parsed before the bad record stay in the list, so callers must rely on the return
      // value.
      error = path + ": record " + std::to_string(i) + ": " + describe(result);
      return false;
    }
    stages.push_back({data.parMoves, data.blockCount});
  }
  return true;
}

std::string levelReport(int level, const std::vector<ReportStage>& stages) {
  static const char* const kNames[4] = {"easy", "normal", "hard", "pro"};
  std::string out;
  char line[160];
  std::snprintf(line, sizeof line, "level %d (%s): %zu stages\n", level, kNames[level & 3], stages.size());
  out += line;
  // Leaving here keeps front(), back() and the median lookup below off empty vectors.
  if (stages.empty()) return out;
  std::vector<int> pars, blocks;
  for (const auto& s : stages) {
    pars.push_back(s.par);
    blocks.push_back(s.blockCount);
  }
  std::sort(pars.begin(), pars.end());
  std::sort(blocks.begin(), blocks.end());
  // An even count takes the upper middle value: pars 3, 5, 8, 9 give index 2, so 8.
  const size_t mid = pars.size() / 2;
  std::snprintf(line, sizeof line, "  par: min %d, median %d, max %d\n", pars.front(), pars[mid], pars.back());
  out += line;
  std::snprintf(line, sizeof line, "  blocks: min %d, median %d, max %d; per count:", blocks.front(), blocks[mid],
                blocks.back());
  out += line;
  std::map<int, int> perBlocks, perPar;
  for (int b : blocks) ++perBlocks[b];
  for (int p : pars) ++perPar[p];
  for (auto [b, n] : perBlocks) {
    std::snprintf(line, sizeof line, " %d:%d", b, n);
    out += line;
  }
  out += "\n  par histogram:\n";
  int most = 0;
  for (auto [p, n] : perPar) most = std::max(most, n);
  for (auto [p, n] : perPar) {
    // Bars scale to the commonest par at 50 marks, rounding down: with most at 40, a count of 10
    // gives 12. The outer max keeps rare pars visible, as 1 of 200 would round to 0.
    const int width = std::max(1, n * 50 / std::max(1, most));
    std::snprintf(line, sizeof line, "  %3d %4d ", p, n);
    out += line + std::string(static_cast<size_t>(width), '#') + "\n";
  }
  return out;
}

}  // namespace stagegen
