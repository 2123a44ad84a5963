// The store in one SQLite file (the default): every statement is prepared once, on its first
// use, and run with bound values.
#pragma once

#include "ServiceStore.h"

#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace vs {

class SqliteStore : public ServiceStore {
 public:
  static constexpr const char* kFileName = "service.sqlite";

  SqliteStore() = default;
  ~SqliteStore() override;

  // Opens (creating) dir/service.sqlite, or an in-memory store for an empty dir.
  bool open(const std::string& dir, std::string& error);
  // Opens (creating) the file at `path` (":memory:" for one in memory).
  bool openFile(const std::string& path, std::string& error);

  DeviceResult signInDevice(const std::string& device, const std::string& secret, const std::string& name,
                            PlayerRecord& out, const std::function<bool()>& mayRegister = {}) override;
  bool setScore(int64_t player, int64_t score) override;
  AchievementResult unlockAchievement(int64_t player, const std::string& key, int64_t value, int maxKeys) override;
  bool setCloud(int64_t player, const CloudRecord& record) override;
  std::optional<CloudRecord> cloud(int64_t player) override;
  std::vector<LeaderEntry> topScores(int count) override;
  std::optional<LeaderEntry> scoreOf(int64_t player) override;
  std::vector<AchievementEntry> achievements(int64_t player, int count) override;
  bool addMeeting(int64_t a, int64_t b, int keep) override;
  // All in one transaction: one journal of the pages they change instead of one each.
  bool addMeetings(const std::vector<std::pair<int64_t, int64_t>>& meetings, int keep) override;
  std::vector<MetEntry> playersMet(int64_t player, int count) override;
  std::optional<int64_t> playerKeyOf(const std::string& playerId) override;

 private:
  bool exec(const char* sql);
  // Takes the schema's steps the file has not taken yet (versioned by its user_version).
  bool upgradeSchema(const std::string& path, std::string& error);
  sqlite3* m_db = nullptr;
  std::unordered_map<const char*, sqlite3_stmt*> m_statements;  // by their text, prepared on first use
};

}  // namespace vs
