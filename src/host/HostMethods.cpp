// The host method table.
#include "host/HostMethods.h"

#include <array>

namespace {

// Maps each native wrapper name to the Java class, method and signature behind it, as constant
// data searched from the top. Wrapper and method names may differ: toast calls makeToast, and
// gomyapp shares goMarketApp with the wrapper of that name. The array size must equal the number
// of rows. Too many rows do not compile, while too few leave a null wrapper name that the search
// would then compare.
constexpr std::array<HostMethod, 24> kTable{{
    {"showAd", kHostClassJniMethods, "showAd", "(I)V"},
    {"hideAd", kHostClassJniMethods, "hideAd", "()V"},
    {"showMidAd", kHostClassJniMethods, "showMidAd", "(I)I"},
    {"hideMidAd", kHostClassJniMethods, "hideMidAd", "()V"},
    {"showFullAd", kHostClassJniMethods, "showFullAd", "()V"},
    {"plusBtn_visible", kHostClassJniMethods, "plusBtn_visible", "(ZZ)V"},
    {"goMarketApp", kHostClassJniMethods, "goMarketApp", "(ILjava/lang/String;)V"},
    {"gomyapp", kHostClassJniMethods, "goMarketApp", "(ILjava/lang/String;)V"},
    {"goGoogleZorvane", kHostClassJniMethods, "goGoogleZorvane", "()V"},
    {"goZorvaneYouTube", kHostClassJniMethods, "goZorvaneYouTube", "()V"},
    {"checkNet", kHostClassJniMethods, "checkNet", "()Z"},
    {"sendTrackerInfo", kHostClassJniMethods, "sendTrackerInfo",
     "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;J)V"},
    {"sendTrackerScreenInfo", kHostClassJniMethods, "sendTrackerScreenInfo", "(Ljava/lang/String;)V"},
    {"openUrl", kHostClassJniMethods, "openUrl", "(Ljava/lang/String;)V"},
    {"toast", kHostClassJniMethods, "makeToast", "(Ljava/lang/String;)V"},
    {"goshare", kHostClassJniMethods, "goshare", "(I)V"},
    {"getDeviceCountry", kHostClassJniMethods, "getCountry", "()Ljava/lang/String;"},
    {"getDeviceLanguage", kHostClassJniMethods, "getLanguage", "()Ljava/lang/String;"},
    {"getDeviceUuid", kHostClassJniMethods, "getDeviceUuid", "()Ljava/lang/String;"},
    {"zvPlayGameMessage", kHostClassGame, "zvPlayGameMessage", "(Ljava/lang/String;)Ljava/lang/String;"},
    {"gdpr_getDeviceCountry", kHostClassGdpr, "gdpr_getCountry", "()Ljava/lang/String;"},
    {"gdpr_openUrl", kHostClassGdpr, "gdpr_openUrl", "(Ljava/lang/String;)V"},
    {"cross_goMarketApp", kHostClassCross, "cross_goMarketApp", "(ILjava/lang/String;)V"},
    {"cross_sendAnalytics", kHostClassCross, "cross_sendAnalytics",
     "(Ljava/lang/String;Ljava/lang/String;)V"},
}};
}  // namespace

// The span views the static table without copying it, so it stays valid for the whole run.
std::span<const HostMethod> hostMethodTable() { return kTable; }

const HostMethod* findHostMethod(std::string_view wrapper) {
  for (const HostMethod& method : kTable) {
    // Comparing with a string_view compares characters, not pointers, so the name may come from
    // any buffer. The returned row lives in the static table, and callers may keep its address.
    if (wrapper == method.wrapper) return &method;
  }
  return nullptr;
}
