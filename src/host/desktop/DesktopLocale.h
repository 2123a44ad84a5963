// The device language and country the desktop host reports, from a locale name in either of
// the forms a desktop hands out: BCP 47 ("zh-Hant-TW", "id-ID") or POSIX ("zh_TW.UTF-8",
// "id_ID@euro"). The game's language tables expect the codes a phone reports: a lower-case
// language, "_" and an upper-case region, with the older codes for Indonesian ("in"), Hebrew
// ("iw") and Yiddish ("ji"), and Chinese as "zh_CN" (simplified) or "zh_TW"/"zh_HK"
// (traditional) whatever the script or region subtags said.
#pragma once

#include <string>

// "id" -> "in", "pt-BR" -> "pt_BR", "zh-Hant" -> "zh_TW", "zh_Hans_SG" -> "zh_CN"; "C", "POSIX",
// an empty name and names that do not start with a language subtag give "".
std::string deviceLanguageCode(const std::string& locale);
// The region subtag, upper case ("zh-Hant-TW" -> "TW", "es-419" -> "419"); "" without one.
std::string deviceCountryCode(const std::string& locale);
