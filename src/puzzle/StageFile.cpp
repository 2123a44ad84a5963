/*
 * Fetches one stage record out of a scrambled file and lets it through only when it describes a
 * well-formed board. readStageRecord picks the path from the level, takes the bytes from the
 * source, has them unscrambled and split, and passes the record at the stage index to
 * parseStageRecord. That counts the fields in the text, fills a StageData and hands it to
 * validateStageData for the checks on the board itself. The first check that fails decides the
 * result.
 */
#include "puzzle/StageFile.h"

#include <array>
#include <fstream>
#include <iterator>

#include "util/zvutils.h"

const char* stageFilePath(int level) {
  static const char* const kPaths[kStageLevelCount] = {"raw/stage0_all.dat", "raw/stage1_all.dat",
                                                       "raw/stage2_all.dat", "raw/stage3_all.dat"};
  return level >= 0 && level < kStageLevelCount ? kPaths[level] : nullptr;
}

std::vector<uint8_t> DirectoryFileSource::readAll(const std::string& path) {
  std::string full = m_root;
  // Adds the slash only where it is needed: the roots "data" and "data/" both give
  // "data/raw/stage0_all.dat".
  if (!full.empty() && full.back() != '/') full += '/';
  full += path;
  std::ifstream file(full, std::ios::binary);
  if (!file) return {};
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

const char* describe(StageReadResult result) {
  switch (result) {
    case StageReadResult::Ok: return "ok";
    case StageReadResult::FileUnreadable: return "stage file missing, unreadable or empty";
    case StageReadResult::IndexOutOfRange: return "no such level or stage";
    case StageReadResult::TooFewFields: return "record has fewer than 40 fields";
    case StageReadResult::TooManyFields: return "record has more than 40 fields";
    case StageReadResult::BadBlockNumber: return "block number outside 0..16 or above the block count";
    case StageReadResult::BadBlockShape: return "a block is not two or three cells in one row or column";
    case StageReadResult::NoBlocks: return "record has no blocks";
    case StageReadResult::RedBlockOffGate: return "the red block is not horizontal in the gate row";
  }
  return "unknown";
}

// XOR with the same key undoes itself, so splitStageRecords applies it again to get the text back:
// '1' (0x31) is stored as 0x5A.
std::vector<uint8_t> scrambleStageText(const std::string& text) {
  std::vector<uint8_t> bytes(text.begin(), text.end());
  for (uint8_t& b : bytes) b ^= kFileXorKey;
  return bytes;
}

std::vector<std::string> splitStageRecords(const std::vector<uint8_t>& scrambled) {
  std::string text;
  text.reserve(scrambled.size());
  for (uint8_t b : scrambled) {
    const char c = static_cast<char>(b ^ kFileXorKey);
    // Quotes are dropped before the split, so they do not protect a comma between them.
    if (c != '"') text += c;
  }
  std::vector<std::string> records;
  zvutils::parse(records, text, ',');
  // Text after the last "," that holds nothing but white space (a final newline) is no record.
  if (!records.empty() && records.back().find_first_not_of(" \t\r\n") == std::string::npos) records.pop_back();
  return records;
}

StageReadResult validateStageData(const StageData& parsed) {
  // Comes first because the loops below read 36 cells by index.
  if (parsed.rows != 6 || parsed.cols != 6 || parsed.cells.size() != 36) return StageReadResult::TooFewFields;
  if (parsed.blockCount < 0 || parsed.blockCount > kMaxStageBlocks) return StageReadResult::BadBlockNumber;
  if (parsed.blockCount == 0) return StageReadResult::NoBlocks;
  for (int32_t v : parsed.cells) {
    if (v < 0 || v > parsed.blockCount) return StageReadResult::BadBlockNumber;
  }

  // Every block 1..blockCount must cover two or three consecutive cells of one row or column.
  for (int block = 1; block <= parsed.blockCount; ++block) {
    // The scan runs row by row, so for a straight block the first and last hits are its two ends.
    int count = 0, firstRow = -1, firstCol = -1, lastRow = -1, lastCol = -1;
    bool sameRow = true, sameCol = true;
    for (int i = 0; i < 36; ++i) {
      if (parsed.cells[i] != block) continue;
      const int r = i / 6, c = i % 6;
      if (count == 0) {
        firstRow = r;
        firstCol = c;
      }
      sameRow = sameRow && r == firstRow;
      sameCol = sameCol && c == firstCol;
      lastRow = r;
      lastCol = c;
      ++count;
    }
    // The span must equal the count, which rules out gaps: cells in columns 1 and 3 of one row
    // span 3 but count 2. A block without cells fails the count test.
    const bool straight = (sameRow && lastCol - firstCol + 1 == count) || (sameCol && lastRow - firstRow + 1 == count);
    if (count < 2 || count > 3 || !straight) return StageReadResult::BadBlockShape;
    // The red block can only leave through the gate: it must lie along the gate row.
    if (block == 1 && !(sameRow && firstRow == kStageGateRow)) return StageReadResult::RedBlockOffGate;
  }
  return StageReadResult::Ok;
}

StageReadResult parseStageRecord(const std::string& text, StageData& out) {
  // A "," ends a record (the built-in record is stored with it); nothing after it is read.
  const std::string record = text.substr(0, text.find(','));
  std::vector<std::string> fields;
  zvutils::parse(fields, record, '|');
  // setData ignores fields past the fortieth, so a surplus can only be noticed by counting here.
  if (fields.size() < static_cast<size_t>(kStageFieldCount)) return StageReadResult::TooFewFields;
  if (fields.size() > static_cast<size_t>(kStageFieldCount)) return StageReadResult::TooManyFields;

  // Parsing goes into a local record so that a failed check leaves the caller's record untouched.
  StageData parsed;
  parsed.setData(record);
  const StageReadResult result = validateStageData(parsed);
  if (result != StageReadResult::Ok) return result;
  out = parsed;
  return StageReadResult::Ok;
}

StageReadResult readStageRecord(StageFileSource& source, int level, int stage, StageData& out) {
  const char* path = stageFilePath(level);
  // A null path must not reach readAll, whose std::string parameter cannot be built from null.
  if (path == nullptr || stage < 0) return StageReadResult::IndexOutOfRange;
  const std::vector<uint8_t> bytes = source.readAll(path);
  if (bytes.empty()) return StageReadResult::FileUnreadable;
  const std::vector<std::string> records = splitStageRecords(bytes);
  if (static_cast<size_t>(stage) >= records.size()) return StageReadResult::IndexOutOfRange;
  return parseStageRecord(records[static_cast<size_t>(stage)], out);
}
