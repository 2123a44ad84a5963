// Test positions drawn as six rows of text ("." empty, "a" the red block, "b".. the others).
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "puzzle/StageData.h"

struct TestPosition {
  std::string name;
  std::vector<std::string> rows;
  int expectedMoves;  // the optimal move count, -1 when unsolvable

  StageData record() const {
    std::string text = "0|";
    text += std::to_string(expectedMoves);
    text += "|0|";
    int count = 0;
    std::string cells;
    for (const std::string& row : rows) {
      for (char ch : row) {
        const int v = ch == '.' ? 0 : ch - 'a' + 1;
        if (v > count) count = v;
        cells += '|';
        cells += std::to_string(v);
      }
    }
    text += std::to_string(count) + cells;
    StageData data;
    data.setData(text);
    return data;
  }
};

// Test names and failure messages show the position's name, not its bytes.
inline void PrintTo(const TestPosition& position, std::ostream* out) { *out << position.name; }

inline std::vector<TestPosition> testPositions() {
  return {
      {"OneMove", {"......", "......", "aa....", "......", "......", "......"}, 1},
      {"AlreadySolved", {"......", "......", "....aa", "......", "......", "......"}, 0},
      {"Unsolvable", {"......", "......", "aa.bb.", "......", "......", "......"}, -1},
      {"ThreeCellBlockers", {"..b...", "..b.c.", "aab.c.", "....c.", "......", "dd...."}, 3},
      {"DefaultStage", {".eee..", "...ddh", "aa.cgh", ".f.cgh", ".f.c..", "..bbb."}, 5},
  };
}
