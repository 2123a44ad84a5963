// An open-addressing hash map from packed board states to dense indices 0..n-1, the lookup
// table of cluster enumeration. States never use all 64 bits, so ~0 marks an empty slot.
#pragma once

#include <cstdint>
#include <vector>

#include "SlideBoard.h"

namespace stagegen {

class StateIndex {
 public:
  static constexpr uint32_t kMissing = 0xFFFFFFFFu;

  explicit StateIndex(size_t expected = 1024) { rehash(capacityFor(expected)); }

  size_t size() const { return m_size; }

  uint32_t find(State s) const {
    size_t i = slot(s);
    while (m_keys[i] != kEmpty) {
      if (m_keys[i] == s) return m_values[i];
      i = (i + 1) & m_mask;
    }
    return kMissing;
  }

  // Returns the index of s, inserting it with index size() when absent; `inserted` tells which.
  uint32_t insert(State s, bool& inserted) {
    if ((m_size + 1) * 2 > m_keys.size()) rehash(m_keys.size() * 2);
    size_t i = slot(s);
    while (m_keys[i] != kEmpty) {
      if (m_keys[i] == s) {
        inserted = false;
        return m_values[i];
      }
      i = (i + 1) & m_mask;
    }
    m_keys[i] = s;
    m_values[i] = static_cast<uint32_t>(m_size);
    inserted = true;
    return static_cast<uint32_t>(m_size++);
  }

 private:
  static constexpr State kEmpty = ~State{0};

  static size_t capacityFor(size_t n) {
    size_t c = 64;
    while (c < n * 2) c *= 2;
    return c;
  }
  size_t slot(State s) const {
    uint64_t h = s * 0x9E3779B97F4A7C15ull;
    h ^= h >> 29;
    return static_cast<size_t>(h) & m_mask;
  }
  void rehash(size_t capacity) {
    std::vector<State> keys(capacity, kEmpty);
    std::vector<uint32_t> values(capacity, 0);
    const size_t mask = capacity - 1;
    for (size_t i = 0; i < m_keys.size(); ++i) {
      if (m_keys[i] == kEmpty) continue;
      uint64_t h = m_keys[i] * 0x9E3779B97F4A7C15ull;
      h ^= h >> 29;
      size_t j = static_cast<size_t>(h) & mask;
      while (keys[j] != kEmpty) j = (j + 1) & mask;
      keys[j] = m_keys[i];
      values[j] = m_values[i];
    }
    m_keys.swap(keys);
    m_values.swap(values);
    m_mask = mask;
  }

  std::vector<State> m_keys;
  std::vector<uint32_t> m_values;
  size_t m_mask = 0;
  size_t m_size = 0;
};

}  // namespace stagegen
