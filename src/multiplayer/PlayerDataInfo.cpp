// The online player record.
#include "multiplayer/PlayerDataInfo.h"

// Holds a player's identity and counters, which setUserInfo copies from another record; a null
// source leaves the record unchanged, and the encrypted store is not copied.
PlayerDataInfo::PlayerDataInfo() : m_store(std::make_unique<UVarEncrypt>()) {}

PlayerDataInfo::~PlayerDataInfo() = default;

void PlayerDataInfo::setUserInfo(const PlayerDataInfo* other) {
  if (other == nullptr) return;
  if (other != this) {
    m_realname = other->m_realname;
    m_name = other->m_name;
    m_id = other->m_id;
    m_parid = other->m_parid;
    m_country = other->m_country;
  }
  m_win = other->m_win;
  m_draw = other->m_draw;
  m_lose = other->m_lose;
}
