// The store in PostgreSQL (libpq), for a service several processes may share. The schema is
// created or brought up to date when the store opens; every statement is prepared once per
// connection and run with bound values; every write is one transaction. A lost connection is
// retried with back-off: until it is back, every call fails at once (the caller tells the
// player the records cannot be kept right now) instead of waiting on the network.
#pragma once

#include <chrono>
#include <functional>

#include "ServiceStore.h"

struct pg_conn;

namespace vs {

class PostgresStore : public ServiceStore {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  static constexpr int kSchemaVersion = 2;
  static constexpr double kFirstRetrySeconds = 0.5;
  static constexpr double kLongestRetrySeconds = 30.0;

  // `url`: a "postgresql://" URL or libpq's "key=value" form. `clock` (the steady clock when
  // unset) decides when the next attempt after a lost connection is due.
  explicit PostgresStore(std::string url, Clock clock = {});
  ~PostgresStore() override;

  // Connects and sets up the schema; false with a reason (the password masked) when it cannot.
  bool open(std::string& error);
  // True when the store answers a trivial query now (a reconnect is tried when one is due).
  bool answers() override;
  // What the last failure was, for the log; the password is never in it.
  const std::string& lastError() const { return m_lastError; }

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
  std::vector<MetEntry> playersMet(int64_t player, int count) override;
  std::optional<int64_t> playerKeyOf(const std::string& playerId) override;

  class Result;

 private:
  // A usable connection, connecting again when the back-off allows; false when there is none.
  bool ready();
  bool connect(std::string& error);
  bool setUpSchema(std::string& error);
  bool prepareAll(std::string& error);
  // Runs a prepared statement; the result is bad (and a lost connection noted) on failure.
  Result run(const char* name, std::initializer_list<std::string> values);
  bool command(const char* sql);
  // Ends a write: COMMIT when `ok`, ROLLBACK otherwise; true when committed.
  bool finish(bool ok);
  void lost();

  std::string m_url;
  Clock m_clock;
  pg_conn* m_conn = nullptr;
  std::chrono::steady_clock::time_point m_retryAt{};
  double m_retrySeconds = kFirstRetrySeconds;
  std::string m_lastError;
};

// A database URL fit for a log line: the password of a "postgresql://user:password@host" URL
// or a "password=..." setting replaced by "***".
std::string maskedDatabaseUrl(const std::string& url);

}  // namespace vs
