// The breadth-first pass's table of reached positions: one 64-bit word per slot holding the
// position's compact code (see SeenTable), a 12-bit round number and a 4-bit value. A slot whose
// round is not the current one counts as free, so starting a new search is a counter bump
// instead of wiping the table, and one table per thread is kept across searches at the size
// the largest search needed. Lookups and inserts are a single linear probe sequence each, and a
// caller may keep the slots it was given to reach entries again without a lookup.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class LevelTable {
 public:
  static constexpr int kAbsent = -1;
  static constexpr int kMaxValue = 0xF;

  // The calling thread's table, emptied.
  static LevelTable& forThisThread();

  // Forgets every entry.
  void reset();

  // Bit of place()'s result that says the call stored the code.
  static constexpr size_t kStored = size_t{1} << 63;

  // Stores `value` for `code` unless the code is present, and returns the code's slot, with
  // kStored added when this call stored it. Slots stay where they are until the table grows
  // (see growths()).
  size_t place(uint64_t code, int value) {
    if (m_size * 2 >= m_slots.size()) grow();
    const uint64_t key = code << kCodeShift;
    for (size_t i = slotOf(code);; i = (i + 1) & m_mask) {
      const uint64_t slot = m_slots[i];
      if ((slot & kRoundMask) != m_round) {
        m_slots[i] = key | m_round | static_cast<uint64_t>(value);
        ++m_size;
        return i | kStored;
      }
      if ((slot >> kCodeShift) == code) return i;
    }
  }

  // The value stored for `code`, or kAbsent.
  int get(uint64_t code) const {
    for (size_t i = slotOf(code);; i = (i + 1) & m_mask) {
      const uint64_t slot = m_slots[i];
      if ((slot & kRoundMask) != m_round) return kAbsent;
      if ((slot >> kCodeShift) == code) return static_cast<int>(slot & kMaxValue);
    }
  }

  // The value in a slot place() returned.
  int valueAt(size_t slot) const { return static_cast<int>(m_slots[slot] & kMaxValue); }
  // Sets the lowest bit of a slot's value.
  void markAt(size_t slot) { m_slots[slot] |= 1; }
  // Sets the lowest bit of slot `to`'s value when it is set in slot `from`'s.
  void passMark(size_t from, size_t to) { m_slots[to] |= m_slots[from] & 1; }

  // How many times the table has grown since it was made.
  size_t growths() const { return m_growths; }

  size_t size() const { return m_size; }

 private:
  static constexpr int kCodeShift = 16;
  // The round takes the twelve bits above the value, so the table is wiped only once every
  // 4,095 searches.
  static constexpr uint64_t kRoundMask = 0xFFF0;
  static constexpr uint64_t kRoundUnit = 0x10;
  static constexpr int kInitialBits = 17;  // room for 64 K positions before the first growth

  LevelTable();

  size_t slotOf(uint64_t code) const { return static_cast<size_t>((code * 0x9E3779B97F4A7C15ull) >> m_shift); }

  void grow();

  std::vector<uint64_t> m_slots;
  size_t m_mask = 0;
  size_t m_shift = 0;
  size_t m_size = 0;
  size_t m_growths = 0;
  uint64_t m_round = kRoundUnit;  // never 0, so a zeroed slot is always free
};
