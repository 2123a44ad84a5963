// The save record and the per-stage values of the settings store.
#include "engine/files/JsonText.h"
#include "persistence/SaveData.h"

#include <json/reader.h>
#include <json/writer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>

#include "app/StageCounts.h"
#include "engine/settings/SettingsStore.h"

namespace {
// The key packs both numbers into one name: level 2 and stage 15 under kStarKeyFormat give
// "SVDT_SSSPL2S15". The format must hold exactly two %d. Even two eleven-character integers stay
// well inside the 64 bytes, so distinct stages never share a truncated key.
std::string stageKey(const char* format, int level, int stage) {
  char key[64];
  std::snprintf(key, sizeof key, format, level, stage);
  return key;
}

std::string levelKey(const char* format, int level) {
  char key[64];
  std::snprintf(key, sizeof key, format, level);
  return key;
}

// The default of 0 makes a stage that was never written read as no stars, no moves and index 0.
int readSetting(const std::string& key) { return ve::SettingsStore::getInstance().getIntegerForKey(key, 0); }

void writeSetting(const std::string& key, int value) {
  ve::SettingsStore& store = ve::SettingsStore::getInstance();
  store.setIntegerForKey(key, value);
  store.flush();
}

// Guards the index into kStageCount, so it must be checked before that table is read with a
// caller's level.
bool validLevel(int level) { return level >= 0 && level < kStageLevelCount; }

// A member read as an integer of [low, high]: absent and null give 0, booleans 1 and 0,
// numbers with a fraction are truncated. Texts, arrays, objects and numbers outside the
// range give nothing, so the caller keeps its current value.
std::optional<int64_t> readMember(const Json::Value& object, const char* name, int64_t low, int64_t high) {
  // The lookup takes the key as a begin and end pointer and gives null for an absent member,
  // without adding one to the object.
  const Json::Value* member = object.find(name, name + std::char_traits<char>::length(name));
  if (member == nullptr) return 0;
  switch (member->type()) {
    case Json::nullValue:
      return 0;
    case Json::booleanValue:
      return member->asBool() ? 1 : 0;
    case Json::intValue: {
      const int64_t value = member->asInt64();
      if (value < low || value > high) return std::nullopt;
      return value;
    }
    case Json::uintValue: {
      const uint64_t value = member->asUInt64();
      // An unsigned value cannot fall below low, which is negative for both ranges used, so one
      // comparison is enough. It is made unsigned: 9223372036854775808 would turn negative if cast
      // first and pass as a login time.
      if (value > static_cast<uint64_t>(high)) return std::nullopt;
      return static_cast<int64_t>(value);
    }
    case Json::realValue: {
      // Truncation comes before the range check, so 2147483647.9 still fits an int32 as
      // 2147483647, and -3.7 becomes -3.
      const double value = std::trunc(member->asDouble());
      // The bounds compared as doubles: high + 1 is a power of two for both ranges used.
      if (!std::isfinite(value) || value < static_cast<double>(low) ||
          value >= static_cast<double>(high) + 1.0) {
        // For the 64-bit range, high already rounds up to 2^63 as a double, so the test has to
        // reject equality too: casting 2^63 to int64_t is undefined.
        return std::nullopt;
      }
      return static_cast<int64_t>(value);
    }
    default:
      return std::nullopt;
  }
}
}  // namespace

// Gives each variable a value before any getter can ask for it. The three hints belong to a new
// record only: loading a JSON object without "hntcnt" sets the count to 0, not back to 3.
SaveData::SaveData() : m_store(std::make_unique<UVarEncrypt>()) {
  m_store->SetVarInt32(kWinVar, 0);
  m_store->SetVarInt32(kDrawVar, 0);
  m_store->SetVarInt32(kLoseVar, 0);
  m_store->SetVarInt64(kLoginTimeVar, 0);
  m_store->SetVarInt32(kHintCountVar, kDefaultHintCount);
}

SaveData::~SaveData() = default;

int SaveData::getWin() const { return m_store->GetVarInt32(kWinVar); }
void SaveData::setWin(int value) { m_store->SetVarInt32(kWinVar, value); }
int SaveData::getDraw() const { return m_store->GetVarInt32(kDrawVar); }
void SaveData::setDraw(int value) { m_store->SetVarInt32(kDrawVar, value); }
int SaveData::getLose() const { return m_store->GetVarInt32(kLoseVar); }
void SaveData::setLose(int value) { m_store->SetVarInt32(kLoseVar, value); }
int SaveData::getHintCnt() const { return m_store->GetVarInt32(kHintCountVar); }
void SaveData::setHintCnt(int value) { m_store->SetVarInt32(kHintCountVar, value); }
int64_t SaveData::getLoginTime() const { return m_store->GetVarInt64(kLoginTimeVar); }
void SaveData::setLoginTime(int64_t milliseconds) { m_store->SetVarInt64(kLoginTimeVar, milliseconds); }

// The member names must match those read in setfromJsonString, because an absent name loads as 0.
// This text is also what writeSaveFile scrambles and stores.
std::string SaveData::toJsonStr() const {
  Json::Value root(Json::objectValue);
  root["m_win"] = getWin();
  root["m_draw"] = getDraw();
  root["m_lose"] = getLose();
  // Names the JSON library's own 64-bit type, so the matching constructor is chosen whichever
  // built-in type int64_t is.
  root["logtime"] = Json::Int64(getLoginTime());
  root["hntcnt"] = getHintCnt();
  Json::StreamWriterBuilder writer;
  writer["indentation"] = "\t";
  return Json::writeString(writer, root);
}

bool SaveData::setfromJsonString(const std::string& text) {
  Json::Value root;
  if (!ve::parseJsonObject(text, root)) return false;

  constexpr int64_t kInt32Low = std::numeric_limits<int32_t>::min();
  constexpr int64_t kInt32High = std::numeric_limits<int32_t>::max();
  constexpr int64_t kInt64Low = std::numeric_limits<int64_t>::min();
  constexpr int64_t kInt64High = std::numeric_limits<int64_t>::max();
  // The condition tests whether a value was obtained, not whether it is nonzero, so a 0 is stored
  // as well. Members are applied independently: {"m_win":"5","m_draw":2} keeps the current wins,
  // sets draws to 2 and zeroes the other three.
  if (const auto win = readMember(root, "m_win", kInt32Low, kInt32High)) setWin(static_cast<int>(*win));
  if (const auto draw = readMember(root, "m_draw", kInt32Low, kInt32High)) setDraw(static_cast<int>(*draw));
  if (const auto lose = readMember(root, "m_lose", kInt32Low, kInt32High)) setLose(static_cast<int>(*lose));
  if (const auto login = readMember(root, "logtime", kInt64Low, kInt64High)) setLoginTime(*login);
  if (const auto hints = readMember(root, "hntcnt", kInt32Low, kInt32High)) setHintCnt(static_cast<int>(*hints));
  return true;
}

// Overwrites whatever was there, so a worse result replaces a better one unless the caller
// compares first. The count is stored as given; the limit applies on reading.
void SaveData::setSingleStageStarPoint(int level, int stage, int stars) {
  writeSetting(stageKey(kStarKeyFormat, level, stage), stars);
}

int SaveData::getSingleStageStarPoint(int level, int stage) const {
  // The settings file is outside data: whatever it holds reads as a star count.
  return std::clamp(readSetting(stageKey(kStarKeyFormat, level, stage)), 0, kMaxStageStars);
}

void SaveData::setSingleStagePerfectPoint(int level, int stage, int value) {
  writeSetting(stageKey(kPerfectKeyFormat, level, stage), value);
}

// Unlike the star count, this value is returned exactly as stored, with no clamp.
int SaveData::getSingleStagePerfectPoint(int level, int stage) const {
  return readSetting(stageKey(kPerfectKeyFormat, level, stage));
}

void SaveData::setSingleStageMovePoint(int level, int stage, int moves) {
  writeSetting(stageKey(kMoveKeyFormat, level, stage), moves);
}

int SaveData::getSingleStageMovePoint(int level, int stage) const {
  return readSetting(stageKey(kMoveKeyFormat, level, stage));
}

void SaveData::setQuestIndex(int level, int index) { writeSetting(levelKey(kQuestIndexKeyFormat, level), index); }

int SaveData::getQuestIndex(int level) const {
  const int stored = readSetting(levelKey(kQuestIndexKeyFormat, level));
  // A level outside the table has no stage count to cap against, so its stored index is returned
  // unchanged.
  if (!validLevel(level)) return stored;
  const int count = kStageCount[level];
  // With 50 stages the last index is 49: a stored 50 or 70 reads as 49, while 12 stays 12. The
  // stored value itself is not rewritten.
  return stored < count ? stored : count - 1;
}

// Adds the clamped counts, so one damaged entry can shift the sum by at most kMaxStageStars. An
// unknown level adds up to 0.
int SaveData::getSingleStageStarLevelTotalPoint(int level) const {
  if (!validLevel(level)) return 0;
  int64_t total = 0;
  for (int stage = 0; stage < kStageCount[level]; ++stage) total += getSingleStageStarPoint(level, stage);
  return static_cast<int>(total);
}

// Nothing is cached: each call reads one setting for every stage of every level.
int SaveData::getSingleStageStarAllTotalPoint() const {
  int64_t total = 0;
  for (int level = 0; level < kStageLevelCount; ++level) total += getSingleStageStarLevelTotalPoint(level);
  return static_cast<int>(total);
}
