// PlayerGameInfo: one player's record for the match on the play scene: the identity and the
// win/draw/lose counters copied from a PlayerDataInfo, the player's side, and the match clock
// (the time used of the allowance, which only runs for the record's own side).
#pragma once

#include <cstdint>
#include <string>

class PlayerDataInfo;

class PlayerGameInfo {
 public:
  // Copies the five texts and the three counters; a null record copies nothing.
  void setUserInfo(const PlayerDataInfo* info);

  // The clock stands at zero and does not run.
  void initGameTime();
  // A new allowance of `limit` seconds, clock at zero and running.
  void resetGameTime(float limit);
  // Advances the clock by dt when `side` is this record's side and the clock runs. False on
  // the step that uses the allowance up (the clock then stops and stands at zero again);
  // true otherwise, including for another side or a stopped clock.
  bool checkGameTime(int side, float dt);
  // The share of the allowance left (1 for another side or without an allowance).
  float getRemainTimePercent(int side) const;

  std::string m_realname;
  std::string m_name;
  std::string m_id;
  std::string m_parid;
  std::string m_country;
  int32_t m_win = 0;
  int32_t m_draw = 0;
  int32_t m_lose = 0;
  int32_t m_side = 0;
  int32_t m_side2 = 0;  // written together with m_side; nothing reads it
  bool m_clockRunning = false;
  float m_elapsed = 0.0f;
  float m_limit = 0.0f;
};
