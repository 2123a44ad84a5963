// Locale names to the language and country codes of the game's tables: subtags split at "-"
// or "_", the POSIX code set and modifier dropped, script and region told apart by their form.
#include "host/desktop/DesktopLocale.h"

#include <cctype>
#include <vector>

namespace {

struct LocaleParts {
  std::string language;  // lower case, 2 or 3 letters; empty when the name has none
  std::string script;    // title case, 4 letters ("Hant"), or empty
  std::string region;    // upper case, 2 letters or 3 digits, or empty
};

// Longer names are not locales; they are not looked at.
constexpr size_t kMaxLocaleLength = 64;

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

bool allOf(const std::string& text, bool (*test)(char)) {
  for (const char c : text) {
    if (!test(c)) return false;
  }
  return !text.empty();
}

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

LocaleParts parseLocale(const std::string& locale) {
  LocaleParts parts;
  if (locale.size() > kMaxLocaleLength) return parts;
  const std::string name = locale.substr(0, locale.find_first_of(".@"));
  std::vector<std::string> subtags(1);
  for (const char c : name) {
    if (c == '-' || c == '_') {
      subtags.emplace_back();
    } else {
      subtags.back() += c;
    }
  }
  const std::string& language = subtags.front();
  if (language.size() < 2 || language.size() > 3 || !allOf(language, isAsciiLetter)) return parts;
  parts.language = lower(language);
  for (size_t i = 1; i < subtags.size(); ++i) {
    const std::string& subtag = subtags[i];
    if (subtag.size() == 1) break;  // an extension or private-use part follows
    if (parts.script.empty() && parts.region.empty() && subtag.size() == 4 && allOf(subtag, isAsciiLetter)) {
      parts.script = upper(subtag.substr(0, 1)) + lower(subtag.substr(1));
    } else if (parts.region.empty() && ((subtag.size() == 2 && allOf(subtag, isAsciiLetter)) ||
                                        (subtag.size() == 3 && allOf(subtag, isAsciiDigit)))) {
      parts.region = upper(subtag);
    }
  }
  return parts;
}

// Languages a phone still reports by their withdrawn codes.
std::string phoneLanguage(const std::string& language) {
  if (language == "id") return "in";
  if (language == "he") return "iw";
  if (language == "yi") return "ji";
  return language;
}

// Traditional Chinese: the Hant script, or no script and a region that writes it.
bool isTraditionalChinese(const LocaleParts& parts) {
  if (!parts.script.empty()) return parts.script == "Hant";
  return parts.region == "TW" || parts.region == "HK" || parts.region == "MO";
}

}  // namespace

std::string deviceLanguageCode(const std::string& locale) {
  const LocaleParts parts = parseLocale(locale);
  if (parts.language.empty()) return std::string();
  if (parts.language == "zh") {
    if (!isTraditionalChinese(parts)) return "zh_CN";
    return parts.region == "HK" ? "zh_HK" : "zh_TW";
  }
  const std::string language = phoneLanguage(parts.language);
  return parts.region.empty() ? language : language + "_" + parts.region;
}

std::string deviceCountryCode(const std::string& locale) { return parseLocale(locale).region; }
