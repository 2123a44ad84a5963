// Desktop scripts: any text gives either commands or one error naming a line, never both,
// and every command it gives can be run (finite coordinates, times not negative, a file name
// for a screenshot).
#include <cmath>
#include <string>

#include "FuzzKit.h"
#include "Script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const ScriptParseResult result = parseScript(fuzz::text(data, size), "fuzz.txt");
  if (!result.error.empty()) {
    FUZZ_CHECK(result.commands.empty());
    FUZZ_CHECK(result.error.rfind("fuzz.txt line ", 0) == 0);
    return 0;
  }
  int previousLine = 0;
  for (const ScriptCommand& command : result.commands) {
    FUZZ_CHECK(command.line > previousLine);
    previousLine = command.line;
    FUZZ_CHECK(std::isfinite(command.seconds) && command.seconds >= 0);
    FUZZ_CHECK(std::isfinite(command.x1) && std::isfinite(command.y1));
    FUZZ_CHECK(std::isfinite(command.x2) && std::isfinite(command.y2));
    if (command.kind == ScriptCommand::Kind::Screenshot) FUZZ_CHECK(!command.file.empty());
  }
  return 0;
}
