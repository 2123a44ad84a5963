// Choosing and loading the string file of the device language.
#include "app/StringTable.h"

#include <cctype>

#include "engine/files/FileUtils.h"

namespace {
struct LanguageRow {
  const char* prefix;
  const char* file;
};

// Two-letter languages after the Chinese rows, first match wins.
constexpr LanguageRow kLanguageRows[] = {
    {"es", "raw/string_es.xml"}, {"ru", "raw/string_ru.xml"}, {"pt", "raw/string_pt.xml"},
    {"de", "raw/string_de.xml"}, {"fr", "raw/string_fr.xml"}, {"it", "raw/string_it.xml"},
    {"th", "raw/string_th.xml"}, {"in", "raw/string_in.xml"}, {"vi", "raw/string_vi.xml"},
    {"hi", "raw/string_hi.xml"}, {"tr", "raw/string_tr.xml"},
};

// Chinese variants, tested in order; none matching gives simplified Chinese.
constexpr LanguageRow kChineseRows[] = {
    {"zh_CN", "raw/string_zh_cn.xml"}, {"zh_TW", "raw/string_zh.xml"}, {"zh_HK", "raw/string_zh.xml"},
    {"zh-hant", "raw/string_zh.xml"},  {"zh-hk", "raw/string_zh.xml"}, {"zh-hans", "raw/string_zh_cn.xml"},
};

// The language's first characters equal the prefix, ignoring letter case.
bool startsWith(const std::string& language, const char* prefix) {
  size_t i = 0;
  for (; prefix[i] != '\0'; ++i) {
    if (i >= language.size()) return false;
    if (std::tolower(static_cast<unsigned char>(language[i])) != std::tolower(static_cast<unsigned char>(prefix[i]))) {
      return false;
    }
  }
  return true;
}
}  // namespace

const char* stringTableFileForLanguage(const std::string& language) {
  if (startsWith(language, "ko")) return "raw/string_k.xml";
  if (startsWith(language, "ja")) return "raw/string_j.xml";
  if (startsWith(language, "zh")) {
    for (const LanguageRow& row : kChineseRows) {
      if (startsWith(language, row.prefix)) return row.file;
    }
    return "raw/string_zh_cn.xml";
  }
  for (const LanguageRow& row : kLanguageRows) {
    if (startsWith(language, row.prefix)) return row.file;
  }
  return "raw/string_e.xml";
}

void loadStringTable(StringTableMap& table, const std::string& fileName) {
  ve::FileUtils& files = ve::FileUtils::getInstance();
  const std::string path = files.fullPathForFilename(fileName);
  if (path.empty()) return;
  for (const auto& [key, value] : files.getValueMapFromFile(path)) table.emplace(key, value);
}
