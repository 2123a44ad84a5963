// Installing the desktop host and the start-up messages it gives the game.
#include <memory>

#include "host/HostCalls.h"
#include "host/desktop/DesktopHost.h"
#include "more/MoreEntryPoints.h"

DesktopHost* installDesktopHost(const DesktopHostConfig& config) {
  setDesktopHostConfig(config);
  auto host = std::make_unique<DesktopHost>();
  DesktopHost* installed = host.get();
  setHost(std::move(host));
  return installed;
}

void desktopHostLaunched() {
  const DesktopHostConfig& config = desktopHostConfig();
  if (config.moreCatalogUrl.empty()) return;
  NativeMoreSet("AOS_PACKAGE", "png", getDeviceCountry(), kOwnPackageId, config.moreCatalogUrl, 0, 0);
}
