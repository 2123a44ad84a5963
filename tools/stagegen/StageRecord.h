// Stage records as the game reads them: "header0|par|header2|blockCount|36 cells", records
// ended by ",", the whole file XOR-scrambled with the game's stage file key. Blocks are numbered
// with the red block as 1 and the others in the order of their first cell in a row-major scan.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "SlideBoard.h"

namespace stagegen {

// One generated stage before it is written.
struct StageCandidate {
  std::array<int, 36> cells{};  // record numbering
  int par = 0;                  // optimal move count
  int blockCount = 0;
  int reachable = 0;            // positions reachable from the start (filled for chosen stages)
  uint64_t cluster = 0;         // identity of the cluster the stage was taken from
  uint64_t order = 0;           // pseudo-random tie breaker, fixed per position
  std::string key;              // numbering-free identity (Layout::canonicalKey)
};

std::array<int, 36> recordCells(const Layout& layout, State state);

// header0 holds the stage number shown to the player (index + 1), header2 the number of
// positions reachable from the start: both are informational, the game does not read them.
std::string formatRecord(int header0, const StageCandidate& stage);

// The text of a whole stage file: every record followed by ",".
std::string stageFileText(const std::vector<StageCandidate>& stages);

uint64_t hashText(const std::string& text);

}  // namespace stagegen
