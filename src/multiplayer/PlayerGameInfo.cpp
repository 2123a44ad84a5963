// The per-match player record and its clock.
#include "multiplayer/PlayerGameInfo.h"

#include "multiplayer/PlayerDataInfo.h"

// Copies a player's identity and counters, and runs a clock that resetGameTime starts and
// checkGameTime advances until the limit is reached.
void PlayerGameInfo::setUserInfo(const PlayerDataInfo* info) {
  if (info == nullptr) return;
  m_realname = info->m_realname;
  m_name = info->m_name;
  m_id = info->m_id;
  m_parid = info->m_parid;
  m_country = info->m_country;
  m_win = info->m_win;
  m_draw = info->m_draw;
  m_lose = info->m_lose;
}

void PlayerGameInfo::initGameTime() {
  m_elapsed = 0.0f;
  m_clockRunning = false;
}

void PlayerGameInfo::resetGameTime(float limit) {
  m_elapsed = 0.0f;
  m_limit = limit;
  m_clockRunning = true;
}

bool PlayerGameInfo::checkGameTime(int side, float dt) {
  if (side != m_side || !m_clockRunning) return true;
  m_elapsed += dt;
  // Reaching the limit exactly counts as used up. With limit 30 and 29.5 elapsed, a step of 0.5
  // returns false once; later calls return true until the next reset.
  if (m_limit <= m_elapsed) {
    m_clockRunning = false;
    m_elapsed = 0.0f;
    return false;
  }
  return true;
}

float PlayerGameInfo::getRemainTimePercent(int side) const {
  if (side != m_side || m_limit == 0.0f) return 1.0f;
  return (m_limit - m_elapsed) / m_limit;
}
