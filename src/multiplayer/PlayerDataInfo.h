// PlayerDataInfo: the identity (names, ids, country) and match record of one online player;
// the application manager keeps one for the local player and one for the current opponent.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/UVarEncrypt.h"
#include "engine/base/Ref.h"

class PlayerDataInfo : public ve::Ref {
 public:
  PlayerDataInfo();
  ~PlayerDataInfo() override;

  // Copies the five texts and the three counters; given itself it keeps its texts.
  void setUserInfo(const PlayerDataInfo* other);

  std::unique_ptr<UVarEncrypt> m_store;  // kept for the record's layout; not used further
  std::string m_realname;
  std::string m_name;
  std::string m_id;
  std::string m_parid;
  std::string m_country;
  int32_t m_win = 0;
  int32_t m_draw = 0;
  int32_t m_lose = 0;
};
