// ServiceOutbox: the records the game hands the game service (the leaderboard score, the
// unlocked achievements, the cloud record) kept in a file in the writable directory until the
// service has handled them, so a result reached while the service cannot be reached, or just
// before the program ends, is sent at the next connection. Each kind keeps its newest request
// only (the values are totals, not increments), so the file stays small. The file is written
// whole or not at all; a file that is not one of ours is ignored.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <json/value.h>

class ServiceOutbox {
 public:
  static constexpr const char* kFileName = "service_outbox.json";
  // More achievements than the service keeps per player cannot be waiting.
  static constexpr std::size_t kMostEntries = 80;

  // True for the requests the outbox keeps.
  static bool keeps(const std::string& command);

  // Loads what an earlier run left at `path`; an empty path keeps the outbox in memory only.
  explicit ServiceOutbox(std::string path = {});

  // Keeps a request until it is confirmed; a newer one of the same kind replaces it.
  void put(const Json::Value& request);
  // The lines of the requests not yet sent, marked as sent after `probe` keep-alives.
  std::vector<std::string> takeUnsent(uint64_t probe);
  // `answered` keep-alives came back: the service handled every request sent before them.
  void confirm(uint64_t answered);
  // A new connection: every request waiting is sent again.
  void resendAll();
  bool empty() const { return m_entries.empty(); }
  std::size_t size() const { return m_entries.size(); }

 private:
  struct Entry {
    std::string key;
    Json::Value request;
    bool sent = false;
    uint64_t probe = 0;
  };
  static std::string keyOf(const Json::Value& request);
  void load();
  void save() const;

  std::string m_path;
  std::vector<Entry> m_entries;
};
