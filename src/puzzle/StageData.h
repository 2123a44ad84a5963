// One parsed stage record: three header fields, the block count and the 36 cells of the 6 x 6
// board, row by row from the top (0 empty, otherwise the number of the covering block).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The built-in fallback record (eight blocks, five moves).
extern const char* const kDefaultStageRecord;

struct StageData {
  int32_t header0 = 0;     // kept, not used by the game
  int32_t parMoves = 0;    // the target move count scoring measures against
  int32_t header2 = 0;     // kept, not used by the game
  int32_t rows = 0;        // 6 after parsing
  int32_t cols = 0;        // 6 after parsing
  int32_t blockCount = 0;
  std::vector<int32_t> cells;

  // Parses one "|"-separated record. A text of one character or less leaves the record as it
  // was. Only the fields present are read: a short record gives fewer than 36 cells (the
  // validating reader rejects such records before they reach the board).
  void setData(const std::string& text);
};
