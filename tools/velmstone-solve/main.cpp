// velmstone-solve: runs the game's own solver on stage records and prints, per record,
// "<index> <moves or -1> <solve microseconds>" and with --profiles the solution path.
// Records come one per line from standard input (plain or quoted), or from a scrambled stage
// file with --file PATH.
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "puzzle/StageFile.h"
#include "puzzle/StageSolver.h"

namespace {

// Solves stage records one at a time and prints a result line for each. Records come from a stage
// file or standard input, pass through cleanRecord, and reach solveRecord, which parses, solves,
// times and prints. A rejected record still gets its line, so output stays matched to input by
// index.
void usage() {
  std::fprintf(stderr,
               "usage: velmstone-solve [--profiles] [--file PATH]\n"
               "  Reads stage records, one per line, from standard input, or every record of a\n"
               "  scrambled stage file with --file, and prints for each record:\n"
               "  <record index> <moves, or -1 when rejected or unsolvable> <solve microseconds>\n"
               "  --profiles appends the solution path as first:second hexadecimal profiles.\n");
}

// A line holds one record: quotes, surrounding white space and the terminating "," go.
std::string cleanRecord(const std::string& line) {
  std::string text;
  for (char c : line) {
    if (c != '"') text += c;
  }
  const size_t begin = text.find_first_not_of(" \t\r\n");
  if (begin == std::string::npos) return {};
  // Commas are trimmed only at the end, where they close a record; a leading one stays and is left
  // to the parser.
  size_t end = text.find_last_not_of(" \t\r\n,");
  // A line of nothing but commas has a begin but no end, and counts as blank.
  if (end == std::string::npos || end < begin) return {};
  return text.substr(begin, end - begin + 1);
}

void solveRecord(size_t index, const std::string& record, bool profiles) {
  StageData data;
  long long micros = 0;
  // Stays -1 when parsing fails or the solver leaves its path empty.
  int moves = -1;
  std::string path;
  if (parseStageRecord(record, data) == StageReadResult::Ok) {
    StageSolver solver;
    // The solver is handed a pointer to data, which is declared first and so outlives it. Both
    // input calls come before Solve and outside the timed span.
    solver.ReadInput(&data);
    solver.ReadInputInit();
    const auto start = std::chrono::steady_clock::now();
    solver.Solve();
    micros = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
    // The path includes the starting position, so 6 entries mean 5 moves.
    if (!solver.solutionPath.empty()) moves = static_cast<int>(solver.solutionPath.size()) - 1;
    if (profiles) {
      char buffer[48];
      for (const auto& [step, profile] : solver.solutionPath) {
        // Step 0 gets no comma, so the steps join into one field without spaces.
        std::snprintf(buffer, sizeof buffer, "%s%" PRIx64 ":%" PRIx64, step == 0 ? "" : ",", profile.first,
                      profile.second);
        path += buffer;
      }
    }
  }
  std::printf("%zu %d %lld", index, moves, micros);
  if (profiles) std::printf(" %s", path.c_str());
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  bool profiles = false;
  const char* file = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--profiles") == 0) {
      profiles = true;
    } else if (std::strcmp(argv[i], "--file") == 0 && i + 1 < argc) {
      // Taking the value here advances i past it; a final --file with no value falls through to
      // the unknown argument error.
      file = argv[++i];
    } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      usage();
      return 0;
    } else {
      std::fprintf(stderr, "velmstone-solve: unknown argument '%s'\n", argv[i]);
      usage();
      return 2;
    }
  }

  if (file != nullptr) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "velmstone-solve: cannot read '%s'\n", file);
      return 1;
    }
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::vector<std::string> records = splitStageRecords(bytes);
    // The index is the record's place in the file, counting rejected ones.
    for (size_t i = 0; i < records.size(); ++i) solveRecord(i, cleanRecord(records[i]), profiles);
    return 0;
  }

  std::string line;
  size_t index = 0;
  while (std::getline(std::cin, line)) {
    const std::string record = cleanRecord(line);
    // Blank lines are skipped before the index advances, so it counts records, not input lines.
    if (record.empty()) continue;
    solveRecord(index++, record, profiles);
  }
  return 0;
}
