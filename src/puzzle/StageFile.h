// Reading the scrambled stage files: one file per level, every byte XORed with kFileXorKey,
// double quotes ignored, records separated by ",", fields by "|". The reader goes through a
// small file-reading interface so the engine's file utility and plain paths both plug in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "puzzle/StageData.h"

// The one-byte key that scrambles the stage files (and the save file).
constexpr unsigned char kFileXorKey = 0x6B;
constexpr int kStageLevelCount = 4;
constexpr int kMaxStageBlocks = 16;
constexpr int kStageFieldCount = 40;
// The row of the exit gate, counted from 0 at the top: the red block (block 1) lies in it.
constexpr int kStageGateRow = 2;

// "raw/stage0_all.dat" to "raw/stage3_all.dat"; null for a level outside 0..3.
const char* stageFilePath(int level);

class StageFileSource {
 public:
  virtual ~StageFileSource() = default;
  // The whole file, or no bytes when it cannot be read.
  virtual std::vector<uint8_t> readAll(const std::string& path) = 0;
};

// Reads files below a root directory ("" reads paths as given).
class DirectoryFileSource : public StageFileSource {
 public:
  explicit DirectoryFileSource(std::string root) : m_root(std::move(root)) {}
  std::vector<uint8_t> readAll(const std::string& path) override;

 private:
  std::string m_root;
};

enum class StageReadResult {
  Ok,
  FileUnreadable,   // no bytes came back (missing, unreadable or empty file)
  IndexOutOfRange,  // the level or the stage index has no record
  TooFewFields,     // the record has fewer than 40 fields
  TooManyFields,    // the record has more than 40 fields
  BadBlockNumber,   // a block count or cell value outside 0..16, or above the block count
  BadBlockShape,    // a block that is not two or three cells in one row or column, or missing
  NoBlocks,         // a block count of 0: nothing to play
  RedBlockOffGate,  // the red block is not horizontal in the gate row
};
const char* describe(StageReadResult result);

std::vector<uint8_t> scrambleStageText(const std::string& text);
// Unscrambles, removes every double quote and splits at ",": a trailing "," makes no empty
// record, text after the last "," is a last record.
std::vector<std::string> splitStageRecords(const std::vector<uint8_t>& scrambled);

// Checks a parsed record: 6 x 6 with 36 cells, at least one block, block count and cell
// values within 0..16 and the count, every block two or three consecutive cells of one row
// or column, and the red block horizontal in the gate row.
StageReadResult validateStageData(const StageData& data);
// Parses and validates one record (a "," ends it); `out` is filled only when the result is Ok.
StageReadResult parseStageRecord(const std::string& record, StageData& out);
// Reads record `stage` of level `level` through `source`.
StageReadResult readStageRecord(StageFileSource& source, int level, int stage, StageData& out);
