// The host's entry points into the more-games and cross-promotion managers (the native
// methods of the host's MoreManager and CrossManager classes). Engine thread.
#pragma once

#include <string>

// Starts a catalogue request. kind: "AOS_PACKAGE" or "iOS_APPID"; imageType: "webp" or "png";
// ownId and catalogueUrl must not be empty; anything else is ignored.
void NativeMoreSet(const std::string& kind, const std::string& imageType, const std::string& country,
                   const std::string& ownId, const std::string& catalogueUrl, int columnLayout,
                   int noAutoShow);
// Records a package id of a game installed on the device.
void NativeInstallPackage(const std::string& packageId);
// Cross-promotion data from the host: accepted and left unused.
void NativeCrossSet(const std::string& first, const std::string& second, const std::string& third,
                    const std::string& fourth, const std::string& fifth);
