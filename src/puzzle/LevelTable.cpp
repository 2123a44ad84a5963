#include "puzzle/LevelTable.h"

#include <algorithm>

LevelTable::LevelTable() {
  m_slots.assign(size_t{1} << kInitialBits, 0);
  m_mask = m_slots.size() - 1;
  m_shift = 64 - kInitialBits;
}

LevelTable& LevelTable::forThisThread() {
  thread_local LevelTable table;
  table.reset();
  return table;
}

void LevelTable::reset() {
  m_size = 0;
  m_round += kRoundUnit;
  if ((m_round & kRoundMask) == 0) {
    // The round counter wrapped: wipe once so that no old slot can pass for the new round.
    std::fill(m_slots.begin(), m_slots.end(), 0);
    m_round = kRoundUnit;
  }
}

void LevelTable::grow() {
  std::vector<uint64_t> old(m_slots.size() * 4, 0);
  old.swap(m_slots);
  m_mask = m_slots.size() - 1;
  m_shift -= 2;
  ++m_growths;
  for (uint64_t slot : old) {
    if ((slot & kRoundMask) != m_round) continue;
    size_t i = slotOf(slot >> kCodeShift);
    while ((m_slots[i] & kRoundMask) == m_round) i = (i + 1) & m_mask;
    m_slots[i] = slot;
  }
}
