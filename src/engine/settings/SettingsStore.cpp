// SettingsStore over SQLite: WAL journal (a committed write survives the process being
// killed at any moment, and a commit needs no sync to disk), prepared statements with bound
// parameters only (keys are outside input and never become part of the SQL text).
#include "engine/settings/SettingsStore.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <sqlite3.h>
#include <strings.h>

#include "engine/files/FileUtils.h"

namespace ve {

namespace {

// ?1 is the key and ?2 the value. A new key inserts a row; for a key already in the table the
// conflict clause replaces only the value, so one statement serves both the first write and later
// ones.
constexpr const char* kUpsertSql =
    "INSERT INTO settings(key, value) VALUES(?1, ?2) "
    "ON CONFLICT(key) DO UPDATE SET value = excluded.value";
constexpr const char* kDeleteSql = "DELETE FROM settings WHERE key = ?1";

// For statements whose result rows don't matter; only success or failure comes back, and the error
// text is dropped.
bool exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Accepts the text only when the whole of it is one decimal integer: "12" gives 12, while "", "
// 12", "12px" and an overflowing number fail. For "12px" out is already 12 when false is returned,
// so callers must test the result before using out.
bool textToInt64(const std::string& text, int64_t& out) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    auto [ptr, ec] = std::from_chars(begin, end, out);
    return ec == std::errc() && ptr == end && ptr != begin;
}

bool textToDouble(const std::string& text, double& out) {
    // Without this check strtod would consume nothing, leave end at the start of the text, which
    // is also its end, and so report an empty text as a valid 0.
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    // Trailing characters fail the test: "1.5" passes, "1.5x" stops at the x and is refused.
    return end == text.c_str() + text.size();
}

// Guards the cast to int64_t, which is undefined for NaN, infinities and values out of range. The
// limit lies a little under 2^63 (about 9.223e18), so values between the two are refused as well.
bool realFitsInt64(double value) { return std::isfinite(value) && std::fabs(value) < 9.2e18; }

}  // namespace

SettingsStore& SettingsStore::getInstance() {
    static SettingsStore instance;
    return instance;
}

SettingsStore::~SettingsStore() { close(); }

// Closes the old store first, which empties the memory maps, then prepares the new database and
// loads it. m_triedOpen is set before anything can fail, so each failing path leaves the store in
// memory-only mode and ensureOpen does not try again.
bool SettingsStore::open(const std::string& dir) {
    close();
    m_triedOpen = true;
    m_dir = dir;
    std::string folder = dir;
    if (!folder.empty() && folder.back() != '/') {
        folder.push_back('/');
    }
    if (!folder.empty()) {
        FileUtils::getInstance().createDirectory(folder);
    }
    std::string path = folder + kFileName;
    sqlite3* db = nullptr;
    // NOMUTEX leaves out SQLite's own lock on the connection, so the connection and its statements
    // must not be used from two threads at once.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        // SQLite can hand back a handle even when opening fails, and it has to be released;
        // closing a null handle does nothing.
        sqlite3_close(db);
        return false;
    }
    // A locked database is retried for up to 2000 ms before a statement fails as busy, so a write
    // can block the caller that long.
    sqlite3_busy_timeout(db, 2000);
    // The order matters: the table must exist before the two statements are prepared, because
    // SQLite compiles them against the schema. The value column has no declared type, so SQLite
    // keeps each value in the type it was bound with: the text "007" stays text and does not turn
    // into 7.
    bool ok = exec(db, "PRAGMA journal_mode=WAL") && exec(db, "PRAGMA synchronous=NORMAL") &&
              exec(db, "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY, value)") &&
              sqlite3_prepare_v2(db, kUpsertSql, -1, &m_upsert, nullptr) == SQLITE_OK &&
              sqlite3_prepare_v2(db, kDeleteSql, -1, &m_delete, nullptr) == SQLITE_OK;
    // Set before the result is checked, because loadAll reads through m_db, and close needs it to
    // release the connection and whichever statement was prepared.
    m_db = db;
    m_path = path;
    if (!ok || !loadAll()) {
        close();
        m_triedOpen = true;  // stay on memory only instead of retrying at every call
        return false;
    }
    return true;
}

// Statements are finalized before the connection, since sqlite3_close refuses to close while any
// remain. Writes still waiting in m_unsaved and m_unsavedRemovals are dropped, so call flush first
// when they matter. m_dir is kept so that the next access can reopen the same folder.
void SettingsStore::close() {
    if (m_upsert != nullptr) {
        sqlite3_finalize(m_upsert);
        m_upsert = nullptr;
    }
    if (m_delete != nullptr) {
        sqlite3_finalize(m_delete);
        m_delete = nullptr;
    }
    if (m_db != nullptr) {
        sqlite3_close(m_db);
        m_db = nullptr;
    }
    m_path.clear();
    m_values.clear();
    m_unsaved.clear();
    m_unsavedRemovals.clear();
    m_triedOpen = false;
}

bool SettingsStore::loadAll() {
    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(m_db, "SELECT key, value FROM settings", -1, &select, nullptr) !=
        SQLITE_OK) {
        return false;
    }
    int status = SQLITE_ROW;
    while ((status = sqlite3_step(select)) == SQLITE_ROW) {
        const unsigned char* keyText = sqlite3_column_text(select, 0);
        // SQLite allows NULL in a TEXT primary key, and such a row has no usable key.
        if (keyText == nullptr) {
            continue;
        }
        // The byte count is asked for after the text, so it describes the UTF-8 form just fetched.
        // Passing the length also keeps a key that contains a zero byte whole.
        std::string key(reinterpret_cast<const char*>(keyText),
                        static_cast<std::size_t>(sqlite3_column_bytes(select, 0)));
        switch (sqlite3_column_type(select, 1)) {
            case SQLITE_INTEGER:
                m_values[key] = static_cast<int64_t>(sqlite3_column_int64(select, 1));
                break;
            case SQLITE_FLOAT:
                m_values[key] = sqlite3_column_double(select, 1);
                break;
            case SQLITE_TEXT:
            case SQLITE_BLOB: {
                // Reading text through the blob call gives its bytes unchanged. A zero-length blob
                // comes back as a null pointer, which becomes an empty string and not a missing
                // key.
                const char* text = static_cast<const char*>(sqlite3_column_blob(select, 1));
                int bytes = sqlite3_column_bytes(select, 1);
                m_values[key] = text == nullptr ? std::string()
                                                : std::string(text, static_cast<std::size_t>(bytes));
                break;
            }
            default:
                break;  // NULL: as if the key were absent
        }
    }
    sqlite3_finalize(select);
    // The loop also ends on an error; only SQLITE_DONE means that every row was read. On false,
    // open closes the store, which discards the values loaded so far.
    return status == SQLITE_DONE;
}

// Opens lazily on first use or after close, at most once: after a failed open m_triedOpen stays
// true and the accessors work on m_values alone.
void SettingsStore::ensureOpen() {
    if (m_db == nullptr && !m_triedOpen) {
        open(m_dir.empty() ? FileUtils::getInstance().getWritablePath() : m_dir);
    }
}

// The pointer leads into m_values, so it is good only until that key is stored again or removed,
// or the store is closed or reopened. The transparent hash lets the string_view be searched
// without building a std::string.
const SettingsStore::StoredValue* SettingsStore::lookup(std::string_view key) {
    ensureOpen();
    auto it = m_values.find(key);
    return it == m_values.end() ? nullptr : &it->second;
}

// Returns false when no database is open, which makes store record the key as unsaved.
bool SettingsStore::writeRow(const std::string& key, const StoredValue& value) {
    if (m_upsert == nullptr) {
        return false;
    }
    sqlite3_reset(m_upsert);
    sqlite3_clear_bindings(m_upsert);
    // SQLITE_STATIC means SQLite doesn't copy the bytes, so key and value must stay alive and
    // unchanged until the step below has run.
    sqlite3_bind_text(m_upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (const int64_t* integer = std::get_if<int64_t>(&value)) {
        sqlite3_bind_int64(m_upsert, 2, *integer);
    } else if (const double* real = std::get_if<double>(&value)) {
        sqlite3_bind_double(m_upsert, 2, *real);
    } else {
        const std::string& text = std::get<std::string>(value);
        sqlite3_bind_text(m_upsert, 2, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    }
    bool ok = sqlite3_step(m_upsert) == SQLITE_DONE;
    // Ends the statement at once, also after a failure, so that it holds no lock between writes.
    sqlite3_reset(m_upsert);
    return ok;
}

// Memory is updated first and the row after it, so getters see the new value even when the write
// fails; the key then waits in m_unsaved for flush or the next store. Setting 3 twice writes once,
// but if the first write failed, the second call tries again. The comparison includes the type, so
// integer 1 and real 1.0 count as different.
void SettingsStore::store(std::string_view key, StoredValue value) {
    ensureOpen();
    auto it = m_values.find(key);
    if (it == m_values.end()) {
        it = m_values.emplace(std::string(key), std::move(value)).first;
    } else if (it->second == value && m_unsaved.count(it->first) == 0) {
        return;  // unchanged and already in the database: no write needed
    } else {
        it->second = std::move(value);
    }
    // If an earlier removal of this key is still pending, flush would otherwise delete the row
    // that is written now.
    m_unsavedRemovals.erase(it->first);
    if (writeRow(it->first, it->second)) {
        m_unsaved.erase(it->first);
    } else {
        m_unsaved.insert(it->first);
    }
}

// Any nonzero number is true. Text counts as "true" or "false" in any letter case, then as an
// integer: "TRUE" and "2" give true, "0" gives false, while "yes" and "1.5" give the default.
bool SettingsStore::getBoolForKey(std::string_view key, bool defaultValue) {
    const StoredValue* value = lookup(key);
    if (value == nullptr) {
        return defaultValue;
    }
    if (const int64_t* integer = std::get_if<int64_t>(value)) {
        return *integer != 0;
    }
    if (const double* real = std::get_if<double>(value)) {
        return *real != 0.0;
    }
    const std::string& text = std::get<std::string>(*value);
    if (strcasecmp(text.c_str(), "true") == 0) {
        return true;
    }
    if (strcasecmp(text.c_str(), "false") == 0) {
        return false;
    }
    int64_t number = 0;
    return textToInt64(text, number) ? number != 0 : defaultValue;
}

int64_t SettingsStore::getInt64ForKey(std::string_view key, int64_t defaultValue) {
    const StoredValue* value = lookup(key);
    if (value == nullptr) {
        return defaultValue;
    }
    if (const int64_t* integer = std::get_if<int64_t>(value)) {
        return *integer;
    }
    if (const double* real = std::get_if<double>(value)) {
        // The cast drops the fraction toward zero: 2.9 gives 2 and -2.9 gives -2.
        return realFitsInt64(*real) ? static_cast<int64_t>(*real) : defaultValue;
    }
    const std::string& text = std::get<std::string>(*value);
    int64_t number = 0;
    // Integers are tried first because a double holds only 53 bits exactly: "9007199254740993"
    // would lose its last digit on the way through a double. Text such as "3.7" or "1e3" fails
    // here and becomes 3 or 1000 below.
    if (textToInt64(text, number)) {
        return number;
    }
    double real = 0.0;
    return textToDouble(text, real) && realFitsInt64(real) ? static_cast<int64_t>(real)
                                                           : defaultValue;
}

int SettingsStore::getIntegerForKey(std::string_view key, int defaultValue) {
    const StoredValue* value = lookup(key);
    if (value != nullptr) {
        if (const int64_t* integer = std::get_if<int64_t>(value)) {
            return static_cast<int>(*integer);  // the common case, kept short
        }
    }
    // A missing key, a real or a text takes the full conversion, with a second lookup. The default
    // widens to 64 bits and narrows back unchanged.
    return static_cast<int>(getInt64ForKey(key, defaultValue));
}

float SettingsStore::getFloatForKey(std::string_view key, float defaultValue) {
    const StoredValue* value = lookup(key);
    if (value == nullptr) {
        return defaultValue;
    }
    if (const double* real = std::get_if<double>(value)) {
        return static_cast<float>(*real);
    }
    if (const int64_t* integer = std::get_if<int64_t>(value)) {
        return static_cast<float>(*integer);
    }
    double real = 0.0;
    return textToDouble(std::get<std::string>(*value), real) ? static_cast<float>(real)
                                                            : defaultValue;
}

std::string SettingsStore::getStringForKey(std::string_view key,
                                           const std::string& defaultValue) {
    const StoredValue* value = lookup(key);
    if (value == nullptr) {
        return defaultValue;
    }
    if (const std::string* text = std::get_if<std::string>(value)) {
        return *text;
    }
    if (const int64_t* integer = std::get_if<int64_t>(value)) {
        return std::to_string(*integer);
    }
    // to_chars writes the shortest text that reads back as the same double, which fits easily in
    // 64 characters, and adds no terminator, so the string is built from the range. A float 0.1f
    // was widened when stored and reads as "0.10000000149011612".
    char buffer[64];
    auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof(buffer), std::get<double>(*value));
    return ec == std::errc() ? std::string(buffer, ptr) : defaultValue;
}

void SettingsStore::setBoolForKey(std::string_view key, bool value) {
    store(key, static_cast<int64_t>(value ? 1 : 0));
}

void SettingsStore::setIntegerForKey(std::string_view key, int value) {
    store(key, static_cast<int64_t>(value));
}

void SettingsStore::setInt64ForKey(std::string_view key, int64_t value) { store(key, value); }

void SettingsStore::setFloatForKey(std::string_view key, float value) {
    // Widening a float to double is exact, so getFloatForKey returns the very value that was set.
    store(key, static_cast<double>(value));
}

void SettingsStore::setStringForKey(std::string_view key, const std::string& value) {
    store(key, value);
}

bool SettingsStore::hasKey(std::string_view key) { return lookup(key) != nullptr; }

void SettingsStore::removeKey(std::string_view key) {
    ensureOpen();
    auto it = m_values.find(key);
    if (it == m_values.end()) {
        return;
    }
    // A copy is needed because erasing the entry destroys the key string, which is still used for
    // the delete and the pending set.
    std::string name = it->first;
    m_values.erase(it);
    m_unsaved.erase(name);
    bool ok = false;
    if (m_delete != nullptr) {
        sqlite3_reset(m_delete);
        sqlite3_bind_text(m_delete, 1, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
        // Deleting a key that has no row also ends in SQLITE_DONE, so a value that never reached
        // the database needs no special case.
        ok = sqlite3_step(m_delete) == SQLITE_DONE;
        sqlite3_reset(m_delete);
    }
    if (!ok) {
        // The row is still in the database and would be loaded again at the next open unless flush
        // manages to delete it.
        m_unsavedRemovals.insert(name);
    }
}

// Returns false in memory-only mode, even with nothing pending. A failed key stays in its set for
// the next call, and the loops go on to the remaining keys.
bool SettingsStore::flush() {
    ensureOpen();
    if (m_db == nullptr) {
        return false;
    }
    for (auto it = m_unsaved.begin(); it != m_unsaved.end();) {
        auto value = m_values.find(*it);
        if (value == m_values.end() || writeRow(value->first, value->second)) {
            it = m_unsaved.erase(it);
        } else {
            ++it;
        }
    }
    // A key is never in both sets, since store and removeKey each take it out of the other one, so
    // the order of the two loops doesn't matter. m_delete needs no null check: open keeps a
    // connection only when both statements were prepared.
    for (auto it = m_unsavedRemovals.begin(); it != m_unsavedRemovals.end();) {
        sqlite3_reset(m_delete);
        sqlite3_bind_text(m_delete, 1, it->data(), static_cast<int>(it->size()), SQLITE_STATIC);
        bool ok = sqlite3_step(m_delete) == SQLITE_DONE;
        sqlite3_reset(m_delete);
        it = ok ? m_unsavedRemovals.erase(it) : std::next(it);
    }
    return m_unsaved.empty() && m_unsavedRemovals.empty();
}

}  // namespace ve
