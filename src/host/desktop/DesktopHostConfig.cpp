// The desktop host's configuration.
#include "host/desktop/DesktopHostConfig.h"

namespace {
// Built at the first call, so a caller during static initialisation still finds a finished object
// with the defaults.
DesktopHostConfig& configSlot() {
  static DesktopHostConfig config;
  return config;
}
}  // namespace

void setDesktopHostConfig(const DesktopHostConfig& config) { configSlot() = config; }

const DesktopHostConfig& desktopHostConfig() { return configSlot(); }
