// SettingsStore: the key-value store every game setting and counter lives in. Values are
// kept in memory (loaded whole at open) and written through to SQLite at once: the file
// "settings.sqlite" in the writable directory, table settings(key TEXT PRIMARY KEY, value),
// ints and bools as INTEGER (0/1), floats as REAL, texts as TEXT. Engine thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace ve {

class SettingsStore {
public:
    static constexpr const char* kFileName = "settings.sqlite";

    static SettingsStore& getInstance();

    // Opens (creating when needed) `dir` + "settings.sqlite" and loads every value, closing
    // any store open before. False when the database cannot be opened or read; the store
    // then keeps values in memory only, for this run. The first get or set without an open
    // opens the store in FileUtils' writable directory.
    bool open(const std::string& dir);
    void close();
    bool isOpen() const { return m_db != nullptr; }
    // The full path of the open database file; empty when none is open.
    const std::string& path() const { return m_path; }

    bool getBoolForKey(std::string_view key, bool defaultValue = false);
    int getIntegerForKey(std::string_view key, int defaultValue = 0);
    int64_t getInt64ForKey(std::string_view key, int64_t defaultValue = 0);
    float getFloatForKey(std::string_view key, float defaultValue = 0.0f);
    std::string getStringForKey(std::string_view key, const std::string& defaultValue = "");

    // Each setter stores the value and commits it to the database at once.
    void setBoolForKey(std::string_view key, bool value);
    void setIntegerForKey(std::string_view key, int value);
    void setInt64ForKey(std::string_view key, int64_t value);
    void setFloatForKey(std::string_view key, float value);
    void setStringForKey(std::string_view key, const std::string& value);

    bool hasKey(std::string_view key);
    void removeKey(std::string_view key);

    // Every setter has already committed, so a flushed value survives the process being
    // killed. flush retries writes that failed (a full disk, a locked file) and reports
    // whether every value set so far is in the database.
    bool flush();

    ~SettingsStore();

private:
    using StoredValue = std::variant<int64_t, double, std::string>;

    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const {
            return std::hash<std::string_view>()(key);
        }
    };

    SettingsStore() = default;
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    void ensureOpen();
    const StoredValue* lookup(std::string_view key);
    void store(std::string_view key, StoredValue value);
    bool writeRow(const std::string& key, const StoredValue& value);
    bool loadAll();

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_upsert = nullptr;
    sqlite3_stmt* m_delete = nullptr;
    std::string m_path;
    std::string m_dir;  // the folder of the last open, reopened after close
    bool m_triedOpen = false;
    std::unordered_map<std::string, StoredValue, KeyHash, std::equal_to<>> m_values;
    // Keys whose latest value has not reached the database yet.
    std::unordered_set<std::string> m_unsaved;
    // Keys removed in memory whose row could not be deleted yet.
    std::unordered_set<std::string> m_unsavedRemovals;
};

}  // namespace ve
