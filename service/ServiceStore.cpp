// Which store a configuration names.
#include "ServiceStore.h"

#include "PostgresStore.h"
#include "SqliteStore.h"

namespace vs {

bool ServiceStore::addMeetings(const std::vector<std::pair<int64_t, int64_t>>& meetings, int keep) {
  bool ok = true;
  for (const auto& meeting : meetings) ok = addMeeting(meeting.first, meeting.second, keep) && ok;
  return ok;
}

std::unique_ptr<ServiceStore> openServiceStore(const ServiceConfig& config, std::string& error) {
  const std::string& name = config.store;
  if (name.rfind("postgresql://", 0) == 0 || name.rfind("postgres://", 0) == 0) {
    auto store = std::make_unique<PostgresStore>(name);
    if (!store->open(error)) return nullptr;
    return store;
  }
  auto store = std::make_unique<SqliteStore>();
  if (name.rfind("sqlite:", 0) == 0) {
    const std::string path = name.substr(7);
    if (path.empty()) {
      error = "the store \"sqlite:\" needs a file";
      return nullptr;
    }
    if (!store->openFile(path, error)) return nullptr;
    return store;
  }
  if (!name.empty()) {
    error = "unknown store \"" + maskedDatabaseUrl(name) + "\": use sqlite:PATH or postgresql://...";
    return nullptr;
  }
  if (!store->open(config.dataDir, error)) return nullptr;
  return store;
}

bool ServiceStore::answers() { return true; }

}  // namespace vs
