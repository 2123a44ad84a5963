// The service's records in one SQLite file.
#include "SqliteStore.h"

#include <sqlite3.h>

#include <ctime>
#include <iterator>
#include <utility>
#include <filesystem>

namespace vs {
namespace {

// One use of a prepared statement. Each statement is prepared once, on its first use, and kept
// by the store; a use ends by resetting it and clearing its values.
class Statement {
 public:
  Statement(sqlite3* db, std::unordered_map<const char*, sqlite3_stmt*>& cache, const char* sql) {
    sqlite3_stmt*& cached = cache[sql];
    // A failed prepare leaves the slot null, so the next use of the same text tries again instead
    // of remembering the failure.
    if (cached == nullptr && sqlite3_prepare_v2(db, sql, -1, &cached, nullptr) != SQLITE_OK) {
      sqlite3_finalize(cached);
      cached = nullptr;
    }
    m_stmt = cached;
  }
  // Reset ends a SELECT that stopped on a row, which would otherwise keep its read open. It does
  // not clear bound values, so that is a separate call.
  ~Statement() {
    if (m_stmt == nullptr) return;
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
  }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  Statement& bind(int index, int64_t value) {
    if (m_stmt) sqlite3_bind_int64(m_stmt, index, value);
    return *this;
  }
  // SQLITE_TRANSIENT makes SQLite copy the bytes at once, so a temporary string may be gone by the
  // time step runs.
  Statement& bind(int index, const std::string& value) {
    if (m_stmt) sqlite3_bind_text(m_stmt, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    return *this;
  }
  // SQLITE_ROW, SQLITE_DONE or an error code.
  int step() { return m_stmt ? sqlite3_step(m_stmt) : SQLITE_ERROR; }
  // Valid only after step returned SQLITE_ROW. Columns count from 0, while the indexes given to
  // bind count from 1.
  int64_t integer(int column) const { return sqlite3_column_int64(m_stmt, column); }
  std::string text(int column) const {
    // The text is fetched before its byte count because fetching may convert the value and change
    // its length. It is copied because the pointer dies with the next step or reset. NULL becomes
    // an empty string.
    const unsigned char* data = sqlite3_column_text(m_stmt, column);
    return data ? std::string(reinterpret_cast<const char*>(data), sqlite3_column_bytes(m_stmt, column))
                : std::string();
  }

 private:
  sqlite3_stmt* m_stmt = nullptr;
};

// Whole seconds, so two rows can easily carry the same time and an ordering by it needs a further
// tie-breaker, as topScores has.
int64_t now() { return static_cast<int64_t>(std::time(nullptr)); }

// This runs at every open and leaves existing tables as they are, so a column added here would not
// reach an existing file; such a change belongs in kUpgrades. As an INTEGER PRIMARY KEY,
// players.key is the rowid itself, which signInDevice relies on when it reads the key of a new
// row.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS players ("
    " key INTEGER PRIMARY KEY, player_id TEXT NOT NULL UNIQUE, device TEXT NOT NULL UNIQUE,"
    " salt TEXT NOT NULL, secret_hash TEXT NOT NULL, name TEXT NOT NULL,"
    " created INTEGER NOT NULL, last_seen INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS leaderboard ("
    " player INTEGER PRIMARY KEY REFERENCES players(key), score INTEGER NOT NULL, updated INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS achievements ("
    " player INTEGER NOT NULL REFERENCES players(key), key TEXT NOT NULL, value INTEGER NOT NULL,"
    " updated INTEGER NOT NULL, PRIMARY KEY (player, key));"
    "CREATE TABLE IF NOT EXISTS cloud ("
    " player INTEGER PRIMARY KEY REFERENCES players(key), win INTEGER NOT NULL, draw INTEGER NOT NULL,"
    " lose INTEGER NOT NULL, updated INTEGER NOT NULL);";

// The schema's steps after the tables above: step N brings a file at version N (its
// user_version; files from before the steps are at 0) to version N + 1. A step already taken
// is never changed; an upgrade adds a step.
const char* const kUpgrades[] = {
    // The players each player met, newest (highest "ord") first.
    "CREATE TABLE met ("
    " player INTEGER NOT NULL REFERENCES players(key), other INTEGER NOT NULL REFERENCES players(key),"
    " ord INTEGER NOT NULL, PRIMARY KEY (player, other));"
    "CREATE INDEX met_newest ON met (player, ord);",
};

}  // namespace

SqliteStore::~SqliteStore() {
  // Statements go first: sqlite3_close refuses to close a connection that still has unfinalized
  // ones.
  for (const auto& [sql, statement] : m_statements) sqlite3_finalize(statement);
  if (m_db) sqlite3_close(m_db);
}

bool SqliteStore::exec(const char* sql) { return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

bool SqliteStore::open(const std::string& dir, std::string& error) {
  if (dir.empty()) return openFile(":memory:", error);
  std::error_code code;
  // The result in `code` is not examined: if the directory could not be made, opening the file in
  // it fails and openFile gives the reason.
  std::filesystem::create_directories(dir, code);
  return openFile((std::filesystem::path(dir) / kFileName).string(), error);
}

// Sets up the connection in order: open, lock timeout, journal, tables, then upgrades. It expects
// a store that is not open yet, since m_db is overwritten. SQLITE_OPEN_NOMUTEX leaves out the
// connection's own locking, so two threads must not use the store at the same time.
bool SqliteStore::openFile(const std::string& path, std::string& error) {
  if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                      nullptr) != SQLITE_OK) {
    // SQLite usually hands back a handle even when opening fails. It holds the error text and is
    // closed by the destructor.
    error = "cannot open " + path + ": " + (m_db ? sqlite3_errmsg(m_db) : "out of memory");
    return false;
  }
  // A lock held by another connection is waited for, up to 2000 milliseconds, before a statement
  // fails as busy.
  sqlite3_busy_timeout(m_db, 2000);
  exec("PRAGMA journal_mode=WAL;");  // not fatal when refused: the default journal works too
  if (!exec(kSchema)) {
    error = std::string("cannot set up ") + path + ": " + sqlite3_errmsg(m_db);
    return false;
  }
  return upgradeSchema(path, error);
}

// Runs the steps from the file's version up to the length of kUpgrades. With one step, a file at
// version 0 runs kUpgrades[0] and becomes version 1, and a file at version 1 runs nothing.
bool SqliteStore::upgradeSchema(const std::string& path, std::string& error) {
  constexpr int kVersion = static_cast<int>(std::size(kUpgrades));
  int version = 0;
  {
    // The inner scope resets this read before the first upgrade transaction begins.
    Statement current(m_db, m_statements, "PRAGMA user_version");
    if (current.step() != SQLITE_ROW) {
      error = "cannot read the schema's version of " + path + ": " + sqlite3_errmsg(m_db);
      return false;
    }
    version = static_cast<int>(current.integer(0));
  }
  // A file with more steps than this list knows is refused before any of its data is used.
  if (version > kVersion) {
    error = path + " has a newer schema (version " + std::to_string(version) + ") than this service's (" +
            std::to_string(kVersion) + ")";
    return false;
  }
  // Each step and its new version in one transaction: a step is taken whole or not at all.
  for (; version < kVersion; ++version) {
    const std::string next = "PRAGMA user_version = " + std::to_string(version + 1);
    if (!exec("BEGIN IMMEDIATE")) {
      error = std::string("cannot upgrade ") + path + ": " + sqlite3_errmsg(m_db);
      return false;
    }
    if (!exec(kUpgrades[version]) || !exec(next.c_str()) || !exec("COMMIT")) {
      // The message is read before ROLLBACK, which would replace the connection's last error.
      error = std::string("cannot upgrade ") + path + ": " + sqlite3_errmsg(m_db);
      exec("ROLLBACK");
      return false;
    }
  }
  return true;
}

// Looks the device up first: a known one must present the secret whose salted hash is stored, an
// unknown one is registered. `out` is filled only for Known and Registered.
ServiceStore::DeviceResult SqliteStore::signInDevice(const std::string& device, const std::string& secret,
                                                      const std::string& name, PlayerRecord& out,
                                                      const std::function<bool()>& mayRegister) {
  {
    Statement find(m_db, m_statements, "SELECT key, player_id, salt, secret_hash FROM players WHERE device = ?1");
    find.bind(1, device);
    const int result = find.step();
    if (result == SQLITE_ROW) {
      const std::string expected = find.text(3);
      // The stored salt goes into the hash again, so the same secret gives the same text to
      // compare.
      const std::string actual = hashSecret(find.text(2), secret);
      if (!sameHash(actual, expected)) {
        return DeviceResult::Refused;
      }
      out.key = find.integer(0);
      out.playerId = find.text(1);
      Statement touch(m_db, m_statements, "UPDATE players SET name = ?1, last_seen = ?2 WHERE key = ?3");
      // The result is ignored on purpose: the sign-in stands even if the new name and time could
      // not be written.
      touch.bind(1, name).bind(2, now()).bind(3, out.key).step();
      return DeviceResult::Known;
    }
    // SQLITE_DONE means that no row has this device. Any other result is an error and must not
    // lead to a registration.
    if (result != SQLITE_DONE) return DeviceResult::Failed;
  }
  // Asked only for an unknown device, so a returning player is not held up by the limit. An empty
  // function means no limit.
  if (mayRegister && !mayRegister()) return DeviceResult::Limited;
  const std::string salt = randomHex(16);
  const std::string hash = hashSecret(salt, secret);
  if (hash.empty()) return DeviceResult::Failed;
  // A generated id may already be taken, which the UNIQUE column rejects, so each attempt draws a
  // new one. The loop does not tell causes apart: a failure for another reason also uses up the
  // four attempts and ends as Failed.
  for (int attempt = 0; attempt < 4; ++attempt) {
    const std::string playerId = "vp" + randomHex(8);
    Statement insert(m_db, m_statements,
                     "INSERT INTO players (player_id, device, salt, secret_hash, name, created, last_seen)"
                     " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?6)");
    // ?6 stands twice in the statement, so created and last_seen start out equal.
    insert.bind(1, playerId).bind(2, device).bind(3, salt).bind(4, hash).bind(5, name).bind(6, now());
    if (insert.step() == SQLITE_DONE) {
      out.key = sqlite3_last_insert_rowid(m_db);
      out.playerId = playerId;
      return DeviceResult::Registered;
    }
  }
  return DeviceResult::Failed;
}

// Keeps the best score: with 900 stored, a report of 700 leaves 900, and 950 replaces it. In the
// update, plain `score` is the stored value and `excluded.score` the reported one.
bool SqliteStore::setScore(int64_t player, int64_t score) {
  Statement upsert(m_db, m_statements,
                   "INSERT INTO leaderboard (player, score, updated) VALUES (?1, ?2, ?3)"
                   " ON CONFLICT(player) DO UPDATE SET score = max(score, excluded.score), updated = excluded.updated");
  upsert.bind(1, player).bind(2, score).bind(3, now());
  return upsert.step() == SQLITE_DONE;
}

// Tries to raise an existing key first and inserts only when there was none, so maxKeys limits new
// keys alone. With maxKeys 3 and three keys stored, raising one of them gives Stored and a fourth
// key gives Full.
ServiceStore::AchievementResult SqliteStore::unlockAchievement(int64_t player, const std::string& key,
                                                                int64_t value, int maxKeys) {
  // The service runs its store on one thread, so nothing comes between the count and the insert.
  Statement raise(m_db, m_statements,
                  "UPDATE achievements SET value = max(value, ?3), updated = ?4 WHERE player = ?1 AND key = ?2");
  raise.bind(1, player).bind(2, key).bind(3, value).bind(4, now());
  if (raise.step() != SQLITE_DONE) return AchievementResult::Failed;
  // The count covers rows the UPDATE matched, even when max left the value as it was, so a lower
  // value for an existing key is Stored too. It must be read before another write replaces it.
  if (sqlite3_changes(m_db) > 0) return AchievementResult::Stored;
  Statement count(m_db, m_statements, "SELECT count(*) FROM achievements WHERE player = ?1");
  count.bind(1, player);
  if (count.step() != SQLITE_ROW) return AchievementResult::Failed;
  if (count.integer(0) >= maxKeys) return AchievementResult::Full;
  Statement insert(m_db, m_statements, "INSERT INTO achievements (player, key, value, updated) VALUES (?1, ?2, ?3, ?4)");
  insert.bind(1, player).bind(2, key).bind(3, value).bind(4, now());
  return insert.step() == SQLITE_DONE ? AchievementResult::Stored : AchievementResult::Failed;
}

// Replaces the whole record with the given totals, so lower numbers overwrite higher ones, unlike
// in setScore.
bool SqliteStore::setCloud(int64_t player, const CloudRecord& record) {
  Statement upsert(m_db, m_statements,
                   "INSERT INTO cloud (player, win, draw, lose, updated) VALUES (?1, ?2, ?3, ?4, ?5)"
                   " ON CONFLICT(player) DO UPDATE SET win = excluded.win, draw = excluded.draw,"
                   " lose = excluded.lose, updated = excluded.updated");
  upsert.bind(1, player).bind(2, record.win).bind(3, record.draw).bind(4, record.lose).bind(5, now());
  return upsert.step() == SQLITE_DONE;
}

std::optional<CloudRecord> SqliteStore::cloud(int64_t player) {
  Statement find(m_db, m_statements, "SELECT win, draw, lose FROM cloud WHERE player = ?1");
  find.bind(1, player);
  // A player without a record and a failed query both give nullopt.
  if (find.step() != SQLITE_ROW) return std::nullopt;
  return CloudRecord{find.integer(0), find.integer(1), find.integer(2)};
}

// Equal scores are ordered by the earlier update, then by the lower player key, so the order is
// fully determined. The last value of each entry stays 0 here; scoreOf is the one that works it
// out. An error midway ends the list with the rows read so far.
std::vector<LeaderEntry> SqliteStore::topScores(int count) {
  std::vector<LeaderEntry> entries;
  Statement list(m_db, m_statements,
                 "SELECT players.name, leaderboard.score, leaderboard.player FROM leaderboard JOIN players ON"
                 " players.key ="
                 " leaderboard.player ORDER BY leaderboard.score DESC, leaderboard.updated ASC, leaderboard.player ASC"
                 " LIMIT ?1");
  list.bind(1, static_cast<int64_t>(count));
  while (list.step() == SQLITE_ROW) entries.push_back({list.text(0), list.integer(1), list.integer(2), 0});
  return entries;
}

// The place is one more than the number of higher scores. With 50, 40, 40 and 30, both 40s are at
// place 2 and 30 is at place 4.
std::optional<LeaderEntry> SqliteStore::scoreOf(int64_t player) {
  Statement find(m_db, m_statements,
                 "SELECT players.name, mine.score, (SELECT count(*) FROM leaderboard WHERE leaderboard.score >"
                 " mine.score) FROM leaderboard AS mine JOIN players ON players.key = mine.player"
                 " WHERE mine.player = ?1");
  find.bind(1, player);
  if (find.step() != SQLITE_ROW) return std::nullopt;
  return LeaderEntry{find.text(0), find.integer(1), player, find.integer(2) + 1};
}

std::vector<AchievementEntry> SqliteStore::achievements(int64_t player, int count) {
  std::vector<AchievementEntry> entries;
  Statement list(m_db, m_statements, "SELECT key, value FROM achievements WHERE player = ?1 ORDER BY key LIMIT ?2");
  list.bind(1, player).bind(2, static_cast<int64_t>(count));
  while (list.step() == SQLITE_ROW) entries.push_back({list.text(0), list.integer(1)});
  return entries;
}

}  // namespace vs

namespace vs {

bool SqliteStore::addMeeting(int64_t a, int64_t b, int keep) { return addMeetings({{a, b}}, keep); }

// Writes each meeting twice, once from each player's side, so playersMet needs to look at one
// column only. SQLite does not nest transactions, so this must not be called inside another one.
bool SqliteStore::addMeetings(const std::vector<std::pair<int64_t, int64_t>>& meetings, int keep) {
  if (meetings.empty()) return true;
  {
    // IMMEDIATE takes the write lock now, so waiting for another writer happens here, before
    // anything has been read or changed.
    Statement begin(m_db, m_statements, "BEGIN IMMEDIATE");
    if (begin.step() != SQLITE_DONE) return false;
  }
  bool ok = true;
  for (const auto& [a, b] : meetings) {
    for (const auto& [me, other] : {std::pair{a, b}, std::pair{b, a}}) {
      int64_t ord = 0;
      {
        // One above the player's highest number, or 1 for a first meeting. Meeting the same player
        // again moves the existing row to this number, which makes it the newest and leaves a gap
        // where it was.
        Statement newest(m_db, m_statements, "SELECT coalesce(max(ord), 0) + 1 FROM met WHERE player = ?1");
        ok = newest.bind(1, me).step() == SQLITE_ROW;
        ord = newest.integer(0);
      }
      Statement meet(m_db, m_statements,
                     "INSERT INTO met (player, other, ord) VALUES (?1, ?2, ?3)"
                     " ON CONFLICT(player, other) DO UPDATE SET ord = excluded.ord");
      ok = ok && meet.bind(1, me).bind(2, other).bind(3, ord).step() == SQLITE_DONE;
      // A player's ords are distinct and positive, so one whose newest is within the bound
      // has no more rows than it keeps: nothing to trim.
      if (!ok || ord <= keep) continue;
      // The subquery finds the newest row beyond the kept ones. With keep 2 and numbers 3, 2, 1,
      // OFFSET 2 lands on 1, so only that row goes. When gaps make the number high but no row is
      // beyond the bound, it yields NULL and nothing is deleted.
      Statement trim(m_db, m_statements,
                     "DELETE FROM met WHERE player = ?1 AND ord <="
                     " (SELECT ord FROM met WHERE player = ?1 ORDER BY ord DESC LIMIT 1 OFFSET ?2)");
      ok = trim.bind(1, me).bind(2, static_cast<int64_t>(keep)).step() == SQLITE_DONE;
    }
    if (!ok) break;
  }
  Statement end(m_db, m_statements, ok ? "COMMIT" : "ROLLBACK");
  const bool ended = end.step() == SQLITE_DONE;
  // A COMMIT that fails as busy leaves the transaction open, and the next BEGIN would then fail,
  // so it is rolled back here.
  if (ok && !ended) {
    Statement rollback(m_db, m_statements, "ROLLBACK");
    rollback.step();
  }
  return ok && ended;
}

// Names come from the players table at the time of the call, so a player who signed in under a new
// name since the meeting appears with that one.
std::vector<MetEntry> SqliteStore::playersMet(int64_t player, int count) {
  std::vector<MetEntry> entries;
  Statement list(m_db, m_statements,
                 "SELECT players.player_id, players.name FROM met JOIN players ON players.key = met.other"
                 " WHERE met.player = ?1 ORDER BY met.ord DESC LIMIT ?2");
  list.bind(1, player).bind(2, static_cast<int64_t>(count));
  while (list.step() == SQLITE_ROW) entries.push_back({list.text(0), list.text(1)});
  return entries;
}

std::optional<int64_t> SqliteStore::playerKeyOf(const std::string& playerId) {
  Statement find(m_db, m_statements, "SELECT key FROM players WHERE player_id = ?1");
  find.bind(1, playerId);
  // An unknown id and a failed query look the same to the caller.
  if (find.step() != SQLITE_ROW) return std::nullopt;
  return find.integer(0);
}

}  // namespace vs
