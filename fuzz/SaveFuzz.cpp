// The save file: the input is the save record's text as the game writes it (JSON), stored
// scrambled as the file on disk and read back with the game's reader. Whatever was applied
// must survive the game's own write and read unchanged, and reading the text directly must
// agree with reading the file (up to a zero byte, where the file's text ends).
#include <fstream>
#include <string>

#include "FuzzKit.h"
#include "persistence/SaveData.h"
#include "persistence/SaveFile.h"

namespace {

struct Record {
  int win, draw, lose, hints;
  int64_t login;
  bool operator==(const Record&) const = default;
};

Record recordOf(const SaveData& data) {
  return {data.getWin(), data.getDraw(), data.getLose(), data.getHintCnt(), data.getLoginTime()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = fuzz::kit().writablePath() + "zvgames.sav";
  const std::string text = fuzz::text(data, size);
  {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << scrambleFileBytes(text);
  }

  SaveData fromFile;
  const bool applied = readSaveFile(fromFile, path);
  if (text.find('\0') == std::string::npos) {
    SaveData direct;
    FUZZ_CHECK(direct.setfromJsonString(text) == applied);
    FUZZ_CHECK(recordOf(direct) == recordOf(fromFile));
  }
  if (!applied) FUZZ_CHECK(recordOf(fromFile) == recordOf(SaveData()));

  // The game's own text of the record reads back to the same record.
  SaveData copy;
  FUZZ_CHECK(copy.setfromJsonString(scrambleFileBytes(scrambleFileBytes(fromFile.toJsonStr()))));
  FUZZ_CHECK(recordOf(copy) == recordOf(fromFile));
  return 0;
}
