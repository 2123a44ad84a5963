// The host method table: every static host method the game calls, with the native wrapper
// that calls it, its class, name and JNI signature.
#pragma once

#include <span>
#include <string_view>

#include "host/Host.h"

inline constexpr const char* kHostClassJniMethods = "com/zorvane/util/JniMethods";
inline constexpr const char* kHostClassGame = "com/zorvane/velmstone/Velmstone";
inline constexpr const char* kHostClassGdpr = "com/zorvane/util/GdprManager";
inline constexpr const char* kHostClassCross = "com/zorvane/util/CrossManager";

// Every row, in table order.
std::span<const HostMethod> hostMethodTable();
// The row of a native wrapper; null for a name not in the table.
const HostMethod* findHostMethod(std::string_view wrapper);
