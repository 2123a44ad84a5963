// A board position packed into two 64-bit words: one hexadecimal digit per block, block 0 the
// most significant used digit, rows in `first` and columns in `second`.
#pragma once

#include <cstdint>

struct BoardProfile {
  uint64_t first = 0;
  uint64_t second = 0;

  friend bool operator==(const BoardProfile& a, const BoardProfile& b) {
    return a.first == b.first && a.second == b.second;
  }
  friend bool operator<(const BoardProfile& a, const BoardProfile& b) {
    return a.first != b.first ? a.first < b.first : a.second < b.second;
  }
};
