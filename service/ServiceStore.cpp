// Which store a configuration names.
#include "ServiceStore.h"

#include "SqliteStore.h"

namespace vs {

std::unique_ptr<ServiceStore> openServiceStore(const ServiceConfig& config, std::string& error) {
  auto store = std::make_unique<SqliteStore>();
  if (!store->open(config.dataDir, error)) return nullptr;
  return store;
}

}  // namespace vs
