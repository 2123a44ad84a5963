// The table of positions reached during one search try, with the smallest depth each was
// reached at. Positions are keyed by a compact 48-bit code (the moving coordinate of every
// block, three bits each), which identifies a position uniquely within one search because a
// block's other coordinate never changes. Open addressing keeps lookups to a probe or two.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class SeenTable {
 public:
  SeenTable() { clear(); }

  void clear() {
    m_slots.assign(kInitialCapacity, Slot{});
    m_mask = kInitialCapacity - 1;
    m_size = 0;
  }
  size_t size() const { return m_size; }

  // The entry for `code`, inserted with `kAbsent` when missing.
  int16_t& at(uint64_t code) {
    if ((m_size + 1) * 2 > m_slots.size()) grow();
    Slot* slot = find(code);
    if (slot->key == 0) {
      slot->key = code | kUsed;
      slot->depth = kAbsent;
      ++m_size;
    }
    return slot->depth;
  }

  static constexpr int16_t kAbsent = 0x7FFF;

 private:
  struct Slot {
    uint64_t key = 0;  // code | kUsed, or 0 for a free slot
    int16_t depth = kAbsent;
  };
  static constexpr uint64_t kUsed = 1ull << 63;
  static constexpr size_t kInitialCapacity = 1 << 12;

  Slot* find(uint64_t code) {
    const uint64_t key = code | kUsed;
    size_t i = static_cast<size_t>((code * 0x9E3779B97F4A7C15ull) >> 20) & m_mask;
    while (m_slots[i].key != 0 && m_slots[i].key != key) i = (i + 1) & m_mask;
    return &m_slots[i];
  }

  void grow() {
    std::vector<Slot> old;
    old.swap(m_slots);
    m_slots.assign(old.size() * 2, Slot{});
    m_mask = m_slots.size() - 1;
    for (const Slot& s : old) {
      if (s.key != 0) *find(s.key & ~kUsed) = s;
    }
  }

  std::vector<Slot> m_slots;
  size_t m_mask = 0;
  size_t m_size = 0;
};
