// SaveData: the player's save record (online wins, draws and losses, the last rewarded login
// time and the hint count) held in an encoded variable store and serialised as JSON, plus the
// per-stage results and level progress kept directly in the engine's settings store.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/UVarEncrypt.h"

class SaveData {
 public:
  static constexpr const char* kWinVar = "SVDT_WIN";
  static constexpr const char* kDrawVar = "SVDT_DRAW";
  static constexpr const char* kLoseVar = "SVDT_LOSE";
  static constexpr const char* kLoginTimeVar = "SVDT_LGNTM";
  static constexpr const char* kHintCountVar = "SVDT_HNTCNT";
  static constexpr int kDefaultHintCount = 3;

  static constexpr const char* kStarKeyFormat = "SVDT_SSSPL%dS%d";
  static constexpr const char* kPerfectKeyFormat = "SVDT_SSPPL%dS%d";
  static constexpr const char* kMoveKeyFormat = "SVDT_SSMPL%dS%d";
  static constexpr const char* kQuestIndexKeyFormat = "SVDT_QSTIDX%d";
  // Stars a stage can hold; a stored value outside 0..kMaxStageStars reads clamped.
  static constexpr int kMaxStageStars = 3;

  SaveData();
  ~SaveData();

  int getWin() const;
  void setWin(int value);
  int getDraw() const;
  void setDraw(int value);
  int getLose() const;
  void setLose(int value);
  int getHintCnt() const;
  void setHintCnt(int value);
  int64_t getLoginTime() const;
  void setLoginTime(int64_t milliseconds);

  // The five values as a styled JSON object ("m_win", "m_draw", "m_lose", "logtime", "hntcnt").
  std::string toJsonStr() const;
  // Replaces the five values from a JSON text. Text that is not a JSON object changes
  // nothing. Absent and null members read as 0, booleans as 1 and 0, fractions are
  // truncated; a member holding a text, an array, an object or a number outside its integer
  // range keeps its current value. Returns false when the text was ignored as a whole.
  bool setfromJsonString(const std::string& text);

  // Per-stage and per-level values in the settings store; every setter flushes at once.
  void setSingleStageStarPoint(int level, int stage, int stars);
  int getSingleStageStarPoint(int level, int stage) const;
  void setSingleStagePerfectPoint(int level, int stage, int value);
  int getSingleStagePerfectPoint(int level, int stage) const;
  void setSingleStageMovePoint(int level, int stage, int moves);
  int getSingleStageMovePoint(int level, int stage) const;
  void setQuestIndex(int level, int index);
  int getQuestIndex(int level) const;  // never more than the level's stage count - 1
  int getSingleStageStarLevelTotalPoint(int level) const;
  int getSingleStageStarAllTotalPoint() const;

  UVarEncrypt& store() { return *m_store; }

 private:
  std::unique_ptr<UVarEncrypt> m_store;
};
