// A table of positions with one small number each (the search's smallest depth reached, or a
// distance). Positions are keyed by a compact 48-bit code (the moving coordinate of every
// block, three bits each), which identifies a position uniquely within one stage because a
// block's other coordinate never changes. Open addressing over one 64-bit word per entry keeps
// lookups to a probe or two.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class SeenTable {
 public:
  static constexpr int16_t kAbsent = 0x7FFF;

  SeenTable() { clear(); }

  void clear() {
    if (m_slots.size() == kInitialCapacity && m_size <= kLogged) {
      // Few entries: free just their slots instead of wiping the whole table.
      for (size_t k = 0; k < m_size; ++k) m_slots[m_filled[k]] = 0;
      m_size = 0;
      return;
    }
    m_slots.assign(kInitialCapacity, 0);
    m_mask = kInitialCapacity - 1;
    m_size = 0;
  }
  size_t size() const { return m_size; }

  // The value stored for `code`, or kAbsent.
  int16_t get(uint64_t code) const {
    const uint64_t slot = m_slots[slotOf(code)];
    return slot == 0 ? kAbsent : static_cast<int16_t>(slot & 0xFFFF);
  }

  void set(uint64_t code, int16_t value) {
    if ((m_size + 1) * 2 > m_slots.size()) grow();
    const size_t i = slotOf(code);
    uint64_t& slot = m_slots[i];
    if (slot == 0) {
      if (m_size < kLogged) m_filled[m_size] = static_cast<uint8_t>(i);
      ++m_size;
    }
    slot = ((code + 1) << 16) | static_cast<uint16_t>(value);
  }

 private:
  static constexpr size_t kInitialCapacity = 1 << 8;  // the depth-first pass meets few positions
  static constexpr size_t kLogged = 32;               // filled slots remembered for a quick clear

  size_t slotOf(uint64_t code) const {
    const uint64_t tag = code + 1;
    size_t i = static_cast<size_t>((code * 0x9E3779B97F4A7C15ull) >> 24) & m_mask;
    while (m_slots[i] != 0 && (m_slots[i] >> 16) != tag) i = (i + 1) & m_mask;
    return i;
  }

  void grow() {
    std::vector<uint64_t> old;
    old.swap(m_slots);
    m_slots.assign(old.size() * 2, 0);
    m_mask = m_slots.size() - 1;
    for (uint64_t slot : old) {
      if (slot != 0) m_slots[slotOf((slot >> 16) - 1)] = slot;
    }
  }

  std::vector<uint64_t> m_slots;  // ((code + 1) << 16) | value, 0 for a free slot
  size_t m_mask = 0;
  size_t m_size = 0;
  uint8_t m_filled[kLogged] = {};  // the first kLogged slots filled in the first-size table
};
