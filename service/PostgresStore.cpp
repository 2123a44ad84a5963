// The service's records in PostgreSQL.
#include "PostgresStore.h"

#include <libpq-fe.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <utility>
#include <vector>

namespace vs {
namespace {

int64_t now() { return static_cast<int64_t>(std::time(nullptr)); }

// The schema's steps, in order: step N brings a database at version N-1 to version N. A step
// already taken is never changed; an upgrade adds a step.
const char* const kSchemaSteps[] = {
    "CREATE TABLE players ("
    " key BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY, player_id TEXT NOT NULL UNIQUE,"
    " device TEXT NOT NULL UNIQUE, salt TEXT NOT NULL, secret_hash TEXT NOT NULL, name TEXT NOT NULL,"
    " created BIGINT NOT NULL, last_seen BIGINT NOT NULL);"
    "CREATE TABLE leaderboard ("
    " player BIGINT PRIMARY KEY REFERENCES players(key), score BIGINT NOT NULL, updated BIGINT NOT NULL);"
    "CREATE INDEX leaderboard_rank ON leaderboard (score DESC, updated ASC);"
    "CREATE TABLE achievements ("
    " player BIGINT NOT NULL REFERENCES players(key), key TEXT NOT NULL, value BIGINT NOT NULL,"
    " updated BIGINT NOT NULL, PRIMARY KEY (player, key));"
    "CREATE TABLE cloud ("
    " player BIGINT PRIMARY KEY REFERENCES players(key), win BIGINT NOT NULL, draw BIGINT NOT NULL,"
    " lose BIGINT NOT NULL, updated BIGINT NOT NULL);",
    // The players each player met, newest (highest "ord") first.
    "CREATE SEQUENCE met_order;"
    "CREATE TABLE met ("
    " player BIGINT NOT NULL REFERENCES players(key), other BIGINT NOT NULL REFERENCES players(key),"
    " ord BIGINT NOT NULL, PRIMARY KEY (player, other));"
    "CREATE INDEX met_newest ON met (player, ord);",
};
static_assert(std::size(kSchemaSteps) == PostgresStore::kSchemaVersion);

// Any number: the lock only keeps two processes from setting up the schema at once.
constexpr const char* kSchemaLock = "SELECT pg_advisory_xact_lock(7401)";

struct Prepared {
  const char* name;
  const char* sql;
};
const Prepared kStatements[] = {
    {"find_device", "SELECT key, player_id, salt, secret_hash FROM players WHERE device = $1"},
    {"touch_player", "UPDATE players SET name = $1, last_seen = $2 WHERE key = $3"},
    {"insert_player",
     "INSERT INTO players (player_id, device, salt, secret_hash, name, created, last_seen)"
     " VALUES ($1, $2, $3, $4, $5, $6, $6) ON CONFLICT DO NOTHING RETURNING key"},
    {"set_score",
     "INSERT INTO leaderboard (player, score, updated) VALUES ($1, $2, $3) ON CONFLICT (player) DO UPDATE"
     " SET score = GREATEST(leaderboard.score, EXCLUDED.score), updated = EXCLUDED.updated"},
    {"lock_player", "SELECT key FROM players WHERE key = $1 FOR UPDATE"},
    {"raise_achievement",
     "UPDATE achievements SET value = GREATEST(value, $3::BIGINT), updated = $4 WHERE player = $1 AND key = $2"},
    {"count_achievements", "SELECT count(*) FROM achievements WHERE player = $1"},
    {"insert_achievement", "INSERT INTO achievements (player, key, value, updated) VALUES ($1, $2, $3, $4)"},
    {"set_cloud",
     "INSERT INTO cloud (player, win, draw, lose, updated) VALUES ($1, $2, $3, $4, $5) ON CONFLICT (player)"
     " DO UPDATE SET win = EXCLUDED.win, draw = EXCLUDED.draw, lose = EXCLUDED.lose, updated = EXCLUDED.updated"},
    {"get_cloud", "SELECT win, draw, lose FROM cloud WHERE player = $1"},
    {"top_scores",
     "SELECT players.name, leaderboard.score, leaderboard.player FROM leaderboard"
     " JOIN players ON players.key = leaderboard.player"
     " ORDER BY leaderboard.score DESC, leaderboard.updated ASC, leaderboard.player ASC LIMIT $1"},
    {"score_of",
     "SELECT players.name, mine.score, (SELECT count(*) FROM leaderboard WHERE leaderboard.score > mine.score)"
     " FROM leaderboard AS mine JOIN players ON players.key = mine.player WHERE mine.player = $1"},
    {"list_achievements", "SELECT key, value FROM achievements WHERE player = $1 ORDER BY key LIMIT $2"},
    {"met_newest",
     "INSERT INTO met (player, other, ord) VALUES ($1, $2, nextval('met_order'))"
     " ON CONFLICT (player, other) DO UPDATE SET ord = EXCLUDED.ord"},
    {"met_trim",
     "DELETE FROM met WHERE player = $1 AND ord <="
     " (SELECT ord FROM met WHERE player = $1 ORDER BY ord DESC LIMIT 1 OFFSET $2)"},
    {"players_met",
     "SELECT players.player_id, players.name FROM met JOIN players ON players.key = met.other"
     " WHERE met.player = $1 ORDER BY met.ord DESC LIMIT $2"},
    {"player_key", "SELECT key FROM players WHERE player_id = $1"},
    {"ping", "SELECT 1"},
};

std::string oneLine(const char* text) {
  std::string line = text ? text : "";
  while (!line.empty() && (line.back() == '\n' || line.back() == ' ')) line.pop_back();
  std::replace(line.begin(), line.end(), '\n', ' ');
  return line;
}

}  // namespace

// One query's result, cleared when it goes out of scope.
class PostgresStore::Result {
 public:
  explicit Result(PGresult* result = nullptr) : m_result(result) {}
  ~Result() { PQclear(m_result); }
  Result(Result&& other) noexcept : m_result(other.m_result) { other.m_result = nullptr; }
  Result(const Result&) = delete;
  Result& operator=(const Result&) = delete;
  bool ok() const {
    const auto status = PQresultStatus(m_result);
    return m_result && (status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK);
  }
  int rows() const { return ok() ? PQntuples(m_result) : 0; }
  int64_t affected() const { return ok() ? std::strtoll(PQcmdTuples(m_result), nullptr, 10) : 0; }
  int64_t integer(int row, int column) const { return std::strtoll(PQgetvalue(m_result, row, column), nullptr, 10); }
  std::string text(int row, int column) const {
    return std::string(PQgetvalue(m_result, row, column), static_cast<std::size_t>(PQgetlength(m_result, row, column)));
  }

 private:
  PGresult* m_result;
};

std::string maskedDatabaseUrl(const std::string& url) {
  std::string text = url;
  const std::size_t scheme = text.find("://");
  if (scheme != std::string::npos) {
    const std::size_t start = scheme + 3;
    const std::size_t end = std::min(text.find('/', start), text.find('?', start));
    const std::size_t at = text.rfind('@', end == std::string::npos ? text.size() : end);
    if (at != std::string::npos && at > start) {
      const std::size_t colon = text.find(':', start);
      if (colon != std::string::npos && colon < at) text.replace(colon + 1, at - colon - 1, "***");
    }
  }
  // A password given as a setting ("password=..." in the key=value form or the URL's query).
  for (std::size_t at = text.find("password="); at != std::string::npos; at = text.find("password=", at + 1)) {
    const std::size_t value = at + 9;
    std::size_t end = value;
    while (end < text.size() && text[end] != ' ' && text[end] != '&') ++end;
    text.replace(value, end - value, "***");
  }
  return text;
}

PostgresStore::PostgresStore(std::string url, Clock clock) : m_url(std::move(url)), m_clock(std::move(clock)) {
  if (!m_clock) m_clock = [] { return std::chrono::steady_clock::now(); };
}

PostgresStore::~PostgresStore() {
  if (m_conn) PQfinish(m_conn);
}

bool PostgresStore::open(std::string& error) {
  if (!connect(error)) {
    error = "cannot use the store " + maskedDatabaseUrl(m_url) + ": " + error;
    return false;
  }
  return true;
}

bool PostgresStore::connect(std::string& error) {
  if (m_conn) PQfinish(m_conn);
  // The URL's own settings win over these defaults: a short connect timeout, and a statement
  // that hangs ends instead of holding the service's thread.
  const char* const keywords[] = {"connect_timeout", "options", "application_name", "dbname", nullptr};
  const char* const values[] = {"5", "-c statement_timeout=5000 -c client_min_messages=warning", "velmstone-service", m_url.c_str(), nullptr};
  m_conn = PQconnectdbParams(keywords, values, 1);
  if (m_conn == nullptr || PQstatus(m_conn) != CONNECTION_OK) {
    error = m_conn ? oneLine(PQerrorMessage(m_conn)) : "out of memory";
    if (m_conn) PQfinish(m_conn);
    m_conn = nullptr;
    return false;
  }
  if (!setUpSchema(error) || !prepareAll(error)) {
    PQfinish(m_conn);
    m_conn = nullptr;
    return false;
  }
  m_retrySeconds = kFirstRetrySeconds;
  return true;
}

bool PostgresStore::command(const char* sql) {
  Result result(PQexec(m_conn, sql));
  if (!result.ok()) m_lastError = oneLine(PQerrorMessage(m_conn));
  return result.ok();
}

bool PostgresStore::setUpSchema(std::string& error) {
  bool ok = command("BEGIN") && command(kSchemaLock) &&
            command("CREATE TABLE IF NOT EXISTS velmstone_schema (version INTEGER NOT NULL)");
  int version = 0;
  if (ok) {
    Result current(PQexec(m_conn, "SELECT max(version) FROM velmstone_schema"));
    ok = current.ok() && current.rows() == 1;
    if (ok) version = static_cast<int>(current.integer(0, 0));
  }
  if (ok && version > kSchemaVersion) {
    command("ROLLBACK");
    error = "the database's schema (version " + std::to_string(version) + ") is newer than this service's (" +
            std::to_string(kSchemaVersion) + ")";
    return false;
  }
  for (int step = version; ok && step < kSchemaVersion; ++step) {
    ok = command(kSchemaSteps[step]);
  }
  if (ok && version < kSchemaVersion) {
    ok = command("DELETE FROM velmstone_schema") &&
         command(("INSERT INTO velmstone_schema (version) VALUES (" + std::to_string(kSchemaVersion) + ")").c_str());
  }
  ok = ok && command("COMMIT");
  if (!ok) {
    error = "cannot set up the schema: " + m_lastError;
    command("ROLLBACK");
  }
  return ok;
}

bool PostgresStore::prepareAll(std::string& error) {
  for (const Prepared& statement : kStatements) {
    Result result(PQprepare(m_conn, statement.name, statement.sql, 0, nullptr));
    if (!result.ok()) {
      error = std::string("cannot prepare ") + statement.name + ": " + oneLine(PQerrorMessage(m_conn));
      return false;
    }
  }
  return true;
}

void PostgresStore::lost() {
  if (m_conn) PQfinish(m_conn);
  m_conn = nullptr;
  m_retryAt = m_clock() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(m_retrySeconds));
  m_retrySeconds = std::min(m_retrySeconds * 2, kLongestRetrySeconds);
}

bool PostgresStore::ready() {
  if (m_conn && PQstatus(m_conn) == CONNECTION_OK) return true;
  if (m_conn) lost();
  if (m_clock() < m_retryAt) return false;
  std::string error;
  if (connect(error)) return true;
  m_lastError = error;
  lost();
  return false;
}

PostgresStore::Result PostgresStore::run(const char* name, std::initializer_list<std::string> values) {
  std::vector<const char*> params;
  params.reserve(values.size());
  for (const auto& value : values) params.push_back(value.c_str());
  Result result(PQexecPrepared(m_conn, name, static_cast<int>(params.size()), params.data(), nullptr, nullptr, 0));
  if (!result.ok()) {
    m_lastError = oneLine(PQerrorMessage(m_conn));
    if (PQstatus(m_conn) != CONNECTION_OK) {
      lost();
      // The first attempt again comes at once: a database that was only restarted answers it.
      m_retryAt = m_clock();
    }
  }
  return result;
}

bool PostgresStore::finish(bool ok) {
  if (m_conn == nullptr) return false;
  if (ok && command("COMMIT")) return true;
  if (m_conn && PQstatus(m_conn) == CONNECTION_OK) {
    command("ROLLBACK");
  } else {
    lost();
  }
  return false;
}

bool PostgresStore::answers() {
  if (!ready()) return false;
  return run("ping", {}).ok();
}

ServiceStore::DeviceResult PostgresStore::signInDevice(const std::string& device, const std::string& secret,
                                                       const std::string& name, PlayerRecord& out,
                                                       const std::function<bool()>& mayRegister) {
  if (!ready()) return DeviceResult::Failed;
  std::string salt, hash;
  bool asked = false;
  // Another process may register the same device between the look-up and the insert: the
  // insert then adds nothing and the look-up runs again.
  for (int attempt = 0; attempt < 4; ++attempt) {
    if (!command("BEGIN")) {
      finish(false);
      return DeviceResult::Failed;
    }
    const Result found = run("find_device", {device});
    if (!found.ok()) {
      finish(false);
      return DeviceResult::Failed;
    }
    if (found.rows() == 1) {
      if (!sameHash(hashSecret(found.text(0, 2), secret), found.text(0, 3))) {
        finish(false);
        return DeviceResult::Refused;
      }
      out.key = found.integer(0, 0);
      out.playerId = found.text(0, 1);
      const bool touched = run("touch_player", {name, std::to_string(now()), std::to_string(out.key)}).ok();
      return finish(touched) ? DeviceResult::Known : DeviceResult::Failed;
    }
    if (!asked) {
      asked = true;
      if (mayRegister && !mayRegister()) {
        finish(false);
        return DeviceResult::Limited;
      }
      salt = randomHex(16);
      hash = hashSecret(salt, secret);
    }
    if (hash.empty()) {
      finish(false);
      return DeviceResult::Failed;
    }
    const std::string playerId = "vp" + randomHex(8);
    const Result inserted = run("insert_player", {playerId, device, salt, hash, name, std::to_string(now())});
    if (!inserted.ok()) {
      finish(false);
      return DeviceResult::Failed;
    }
    if (inserted.rows() == 1) {
      out.key = inserted.integer(0, 0);
      out.playerId = playerId;
      return finish(true) ? DeviceResult::Registered : DeviceResult::Failed;
    }
    finish(false);
  }
  return DeviceResult::Failed;
}

bool PostgresStore::setScore(int64_t player, int64_t score) {
  if (!ready()) return false;
  return run("set_score", {std::to_string(player), std::to_string(score), std::to_string(now())}).ok();
}

ServiceStore::AchievementResult PostgresStore::unlockAchievement(int64_t player, const std::string& key,
                                                                 int64_t value, int maxKeys) {
  if (!ready()) return AchievementResult::Failed;
  // The player's row is locked for the transaction, so two processes cannot both add the key
  // that goes past the limit.
  const std::string playerText = std::to_string(player);
  if (!command("BEGIN") || !run("lock_player", {playerText}).ok()) {
    finish(false);
    return AchievementResult::Failed;
  }
  const Result raised = run("raise_achievement", {playerText, key, std::to_string(value), std::to_string(now())});
  if (!raised.ok()) {
    finish(false);
    return AchievementResult::Failed;
  }
  if (raised.affected() > 0) return finish(true) ? AchievementResult::Stored : AchievementResult::Failed;
  const Result count = run("count_achievements", {playerText});
  if (!count.ok() || count.rows() != 1) {
    finish(false);
    return AchievementResult::Failed;
  }
  if (count.integer(0, 0) >= maxKeys) {
    finish(false);
    return AchievementResult::Full;
  }
  const bool inserted =
      run("insert_achievement", {playerText, key, std::to_string(value), std::to_string(now())}).ok();
  return finish(inserted) ? AchievementResult::Stored : AchievementResult::Failed;
}

bool PostgresStore::setCloud(int64_t player, const CloudRecord& record) {
  if (!ready()) return false;
  return run("set_cloud", {std::to_string(player), std::to_string(record.win), std::to_string(record.draw),
                           std::to_string(record.lose), std::to_string(now())})
      .ok();
}

std::optional<CloudRecord> PostgresStore::cloud(int64_t player) {
  if (!ready()) return std::nullopt;
  const Result found = run("get_cloud", {std::to_string(player)});
  if (found.rows() != 1) return std::nullopt;
  return CloudRecord{found.integer(0, 0), found.integer(0, 1), found.integer(0, 2)};
}

std::vector<LeaderEntry> PostgresStore::topScores(int count) {
  std::vector<LeaderEntry> entries;
  if (!ready()) return entries;
  const Result list = run("top_scores", {std::to_string(count)});
  for (int row = 0; row < list.rows(); ++row) {
    entries.push_back({list.text(row, 0), list.integer(row, 1), list.integer(row, 2), 0});
  }
  return entries;
}

std::optional<LeaderEntry> PostgresStore::scoreOf(int64_t player) {
  if (!ready()) return std::nullopt;
  const Result found = run("score_of", {std::to_string(player)});
  if (found.rows() != 1) return std::nullopt;
  return LeaderEntry{found.text(0, 0), found.integer(0, 1), player, found.integer(0, 2) + 1};
}

std::vector<AchievementEntry> PostgresStore::achievements(int64_t player, int count) {
  std::vector<AchievementEntry> entries;
  if (!ready()) return entries;
  const Result list = run("list_achievements", {std::to_string(player), std::to_string(count)});
  for (int row = 0; row < list.rows(); ++row) entries.push_back({list.text(row, 0), list.integer(row, 1)});
  return entries;
}

bool PostgresStore::addMeeting(int64_t a, int64_t b, int keep) {
  if (!ready()) return false;
  if (!command("BEGIN")) {
    finish(false);
    return false;
  }
  // The lower player's list first, in every process, so two meetings of one player never
  // wait on each other's rows in opposite orders.
  const int64_t low = std::min(a, b), high = std::max(a, b);
  bool ok = true;
  for (const auto& [me, other] : {std::pair{low, high}, std::pair{high, low}}) {
    ok = ok && run("met_newest", {std::to_string(me), std::to_string(other)}).ok() &&
         run("met_trim", {std::to_string(me), std::to_string(keep)}).ok();
  }
  return finish(ok);
}

std::vector<MetEntry> PostgresStore::playersMet(int64_t player, int count) {
  std::vector<MetEntry> entries;
  if (!ready()) return entries;
  const Result list = run("players_met", {std::to_string(player), std::to_string(count)});
  for (int row = 0; row < list.rows(); ++row) entries.push_back({list.text(row, 0), list.text(row, 1)});
  return entries;
}

std::optional<int64_t> PostgresStore::playerKeyOf(const std::string& playerId) {
  if (!ready()) return std::nullopt;
  const Result found = run("player_key", {playerId});
  if (found.rows() != 1) return std::nullopt;
  return found.integer(0, 0);
}

}  // namespace vs
