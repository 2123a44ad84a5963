// The desktop host's game-service settings.
#include "host/desktop/DesktopServiceConfig.h"

namespace {
// Built at the first call, so code running before main already reads the defaults, such as
// practice being on.
DesktopServiceConfig& serviceConfigSlot() {
  static DesktopServiceConfig config;
  return config;
}
}  // namespace

void setDesktopServiceConfig(const DesktopServiceConfig& config) { serviceConfigSlot() = config; }

const DesktopServiceConfig& desktopServiceConfig() { return serviceConfigSlot(); }
