// String tables: the input is a string file as it lies among the resources; it is found
// through the search path and loaded into a table, every value is read as text and shown
// the way pop-ups show it ("|" as a line break), and loading the same file again over the
// table keeps every first value. The input's first bytes are also taken as a device language.
#include <fstream>
#include <string>

#include "FuzzKit.h"
#include "app/StringTable.h"
#include "engine/files/FileUtils.h"
#include "util/zvutils.h"

namespace {

const std::string& resources() {
  static const std::string folder = [] {
    const std::string path = fuzz::kit().writablePath() + "resources/";
    ve::FileUtils::getInstance().createDirectory(path + "raw/");
    fuzz::kit().setSearchPaths({path});
    return path;
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = fuzz::text(data, size);
  {
    std::ofstream file(resources() + "raw/string_fuzz.xml", std::ios::binary | std::ios::trunc);
    file << text;
  }
  StringTableMap table;
  loadStringTable(table, "raw/string_fuzz.xml");
  for (const auto& [key, value] : table) {
    std::string shown = value.asString();
    zvutils::ReplaceString(shown, "|", "\n");
    FUZZ_CHECK(shown.find('|') == std::string::npos);
  }
  const StringTableMap first = table;
  loadStringTable(table, "raw/string_fuzz.xml");
  FUZZ_CHECK(table == first);

  const char* file = stringTableFileForLanguage(text.substr(0, 12));
  FUZZ_CHECK(file != nullptr && std::string(file).rfind("raw/string_", 0) == 0);
  return 0;
}
