// The service's records: the registered devices (each with its player id, name and a salted
// hash of its secret), the win leaderboard, unlocked achievements, each player's cloud copy
// of the match record and the players each player met in a room.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ServiceConfig.h"
#include "ServiceSecrets.h"

namespace vs {

struct PlayerRecord {
  int64_t key = 0;       // row of the player
  std::string playerId;  // the id other players and the game see
};

struct CloudRecord {
  int64_t win = 0, draw = 0, lose = 0;
};

struct LeaderEntry {
  std::string name;
  int64_t score = 0;
  int64_t player = 0;  // row of the player
  int64_t rank = 0;    // 1 + the number of higher scores, so equal scores share a rank
};

struct AchievementEntry {
  std::string key;
  int64_t value = 0;
};

struct MetEntry {
  std::string playerId;
  std::string name;  // the player's name as last signed in
};

// The store interface the rules keep their records behind. Calls come from the service's one
// thread; each write is whole or not at all.
class ServiceStore {
 public:
  ServiceStore() = default;
  virtual ~ServiceStore() = default;
  ServiceStore(const ServiceStore&) = delete;
  ServiceStore& operator=(const ServiceStore&) = delete;

  enum class DeviceResult { Registered, Known, Refused, Limited, Failed };
  // Registers a new device with its secret, or checks the secret of a known one; a known
  // device's name is brought up to date. A new device is registered only when `mayRegister`
  // (asked only then) agrees; otherwise the answer is Limited and nothing is stored.
  virtual DeviceResult signInDevice(const std::string& device, const std::string& secret, const std::string& name,
                                    PlayerRecord& out, const std::function<bool()>& mayRegister = {}) = 0;

  virtual bool setScore(int64_t player, int64_t score) = 0;  // keeps the higher score
  enum class AchievementResult { Stored, Full, Failed };
  // Unlocks an achievement or raises its value (the higher is kept). A player holds at most
  // `maxKeys` keys: a new key beyond them is Full and not stored; a known key still rises.
  virtual AchievementResult unlockAchievement(int64_t player, const std::string& key, int64_t value,
                                              int maxKeys) = 0;
  virtual bool setCloud(int64_t player, const CloudRecord& record) = 0;
  virtual std::optional<CloudRecord> cloud(int64_t player) = 0;
  // The best `count` scores, highest first; equal scores in the order they were reached.
  virtual std::vector<LeaderEntry> topScores(int count) = 0;
  // The player's own score with its rank; none when the player has no score.
  virtual std::optional<LeaderEntry> scoreOf(int64_t player) = 0;
  // At most `count` of the player's achievements, by key.
  virtual std::vector<AchievementEntry> achievements(int64_t player, int count) = 0;
  // Two players met in a room: each becomes the newest in the other's list, and each list
  // keeps its newest `keep` players. One write for both.
  virtual bool addMeeting(int64_t a, int64_t b, int keep) = 0;
  // Several meetings, in order, each as addMeeting takes it; false when any was not kept.
  // A store that can takes them in one write (whole or not at all).
  virtual bool addMeetings(const std::vector<std::pair<int64_t, int64_t>>& meetings, int keep);
  // At most `count` of the players this one met, newest first.
  virtual std::vector<MetEntry> playersMet(int64_t player, int count) = 0;
  // The row of the player with this id; none when the store holds no such player (or fails).
  virtual std::optional<int64_t> playerKeyOf(const std::string& playerId) = 0;
  // True when the store answers now (a health check).
  virtual bool answers();
};

// Opens the store a configuration names (its "store", else the SQLite file in its data
// folder); null with a reason when it cannot. A database password is never in the reason.
std::unique_ptr<ServiceStore> openServiceStore(const ServiceConfig& config, std::string& error);

}  // namespace vs
