// The host's entry points into the more-games and cross-promotion managers.
#include "more/MoreEntryPoints.h"

#include "more/CrossManager.h"
#include "more/MoreManager.h"

// Checks the host's texts and turns them into the arguments of MoreManager::connect_cdn, or passes
// a package id on to the manager. The texts are compared with exact case, and the manager is
// created even when the request is then ignored. For instance, "iOS_APPID", "webp" and a
// columnLayout of 3 become true, ".webp" and layout 1.
void NativeMoreSet(const std::string& kind, const std::string& imageType, const std::string& country,
                   const std::string& ownId, const std::string& catalogueUrl, int columnLayout,
                   int noAutoShow) {
  MoreManager* manager = MoreManager::getInstance();
  const bool android = kind == "AOS_PACKAGE";
  const bool ios = kind == "iOS_APPID";
  const bool png = imageType == "png";
  const bool webp = imageType == "webp";
  if ((!android && !ios) || (!png && !webp) || ownId.empty() || catalogueUrl.empty()) return;
  manager->connect_cdn(ios, png ? ".png" : ".webp", columnLayout != 0 ? 1 : 0, ownId, country,
                       catalogueUrl, noAutoShow != 0);
}

void NativeInstallPackage(const std::string& packageId) {
  MoreManager::getInstance()->addInstalledPackage(packageId);
}

// The one effect is that the CrossManager exists afterwards.
void NativeCrossSet(const std::string&, const std::string&, const std::string&, const std::string&,
                    const std::string&) {
  CrossManager::getInstance();
}
