// The service's records in one SQLite file: the registered devices (each with its player id,
// name and a salted hash of its secret), the win leaderboard, unlocked achievements and each
// player's cloud copy of the match record. Every statement is prepared with bound values.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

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
};

struct AchievementEntry {
  std::string key;
  int64_t value = 0;
};

class ServiceStore {
 public:
  static constexpr const char* kFileName = "service.sqlite";

  ServiceStore() = default;
  ~ServiceStore();
  ServiceStore(const ServiceStore&) = delete;
  ServiceStore& operator=(const ServiceStore&) = delete;

  // Opens (creating) dir/service.sqlite, or an in-memory store for an empty dir.
  bool open(const std::string& dir, std::string& error);

  enum class DeviceResult { Registered, Known, Refused, Limited, Failed };
  // Registers a new device with its secret, or checks the secret of a known one; a known
  // device's name is brought up to date. A new device is registered only when `mayRegister`
  // (asked only then) agrees; otherwise the answer is Limited and nothing is stored.
  DeviceResult signInDevice(const std::string& device, const std::string& secret, const std::string& name,
                            PlayerRecord& out, const std::function<bool()>& mayRegister = {});

  bool setScore(int64_t player, int64_t score);  // keeps the higher score
  enum class AchievementResult { Stored, Full, Failed };
  // Unlocks an achievement or raises its value (the higher is kept). A player holds at most
  // `maxKeys` keys: a new key beyond them is Full and not stored; a known key still rises.
  AchievementResult unlockAchievement(int64_t player, const std::string& key, int64_t value, int maxKeys);
  bool setCloud(int64_t player, const CloudRecord& record);
  std::optional<CloudRecord> cloud(int64_t player);
  std::vector<LeaderEntry> topScores(int count);
  // At most `count` of the player's achievements, by key.
  std::vector<AchievementEntry> achievements(int64_t player, int count);

 private:
  bool exec(const char* sql);
  sqlite3* m_db = nullptr;
};

// SHA-256 of salt followed by secret.
std::string hashSecret(const std::string& salt, const std::string& secret);
// `bytes` random bytes from the system's source, as lower-case hex.
std::string randomHex(std::size_t bytes);

}  // namespace vs
