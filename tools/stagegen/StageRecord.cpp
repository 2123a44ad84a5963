// Record numbering and formatting of generated stages.
#include "StageRecord.h"

namespace stagegen {

// Turns a board state into record cells and finished candidates into stage file text. The cells
// come from the layout's own numbering and are renumbered in scan order.
std::array<int, 36> recordCells(const Layout& layout, State state) {
  const std::array<int, 36> raw = layout.cells(state);
  std::array<int, kMaxBlocks + 1> number{};
  number[1] = 1;
  int next = 2;
  std::array<int, 36> out{};
  for (int c = 0; c < 36; ++c) {
    const int v = raw[c];
    if (v == 0) continue;
    // Zero means not yet met: raw blocks 1, 5, 3 in scan order become 1, 2, 3.
    if (number[v] == 0) number[v] = next++;
    out[c] = number[v];
  }
  return out;
}

std::string formatRecord(int header0, const StageCandidate& stage) {
  std::string text = std::to_string(header0) + "|" + std::to_string(stage.par) + "|" +
                     std::to_string(stage.reachable) + "|" + std::to_string(stage.blockCount);
  for (int v : stage.cells) {
    text.push_back('|');
    text.append(std::to_string(v));
  }
  return text;
}

std::string stageFileText(const std::vector<StageCandidate>& stages) {
  std::string text;
  for (size_t i = 0; i < stages.size(); ++i) text += formatRecord(static_cast<int>(i) + 1, stages[i]) + ",";
  return text;
}

uint64_t hashText(const std::string& text) {
  uint64_t h = 1469598103934665603ull;
  // Reading bytes as unsigned keeps values above 127 from sign-extending into the high bits; the
  // product wraps modulo 2^64.
  for (unsigned char ch : text) h = (h ^ ch) * 1099511628211ull;
  return h;
}

}  // namespace stagegen
