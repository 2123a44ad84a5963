// Stage files and records: the scrambling, quoting and splitting rules, and every kind of bad
// input the reader must reject without reading past a record.
#include <gtest/gtest.h>

#include <map>

#include "puzzle/StageFile.h"

namespace {
// Serves files from memory.
class MemorySource : public StageFileSource {
 public:
  std::map<std::string, std::vector<uint8_t>> files;
  // A missing path gives no bytes, just as an empty file would, and the reader reports both as
  // FileUnreadable.
  std::vector<uint8_t> readAll(const std::string& path) override {
    const auto found = files.find(path);
    return found == files.end() ? std::vector<uint8_t>{} : found->second;
  }
};

// `head` brings the first four fields. Each cell is written with its separator in front, so 36
// cells make 40 fields and no separator is left at the end.
std::string recordWithCells(const std::string& head, const std::vector<int>& cells) {
  std::string text = head;
  for (int v : cells) {
    text += '|';
    text += std::to_string(v);
  }
  return text;
}
}  // namespace

TEST(StageRecord, DefaultRecordParses) {
  StageData data;
  ASSERT_EQ(parseStageRecord(kDefaultStageRecord, data), StageReadResult::Ok);
  EXPECT_EQ(data.header0, 1);
  EXPECT_EQ(data.parMoves, 5);
  EXPECT_EQ(data.header2, 0);
  EXPECT_EQ(data.blockCount, 8);
  EXPECT_EQ(data.rows, 6);
  EXPECT_EQ(data.cols, 6);
  // Cells run row by row, with 0 for empty and 1 for the red block. The first six, 0 5 5 5 0 0,
  // are the row ".eee.." of the default board, e being the fifth letter.
  const std::vector<int32_t> cells = {0, 5, 5, 5, 0, 0, 0, 0, 0, 4, 4, 8, 1, 1, 0, 3, 7, 8,
                                      0, 6, 0, 3, 7, 8, 0, 6, 0, 3, 0, 0, 0, 0, 2, 2, 2, 0};
  EXPECT_EQ(data.cells, cells);
}

TEST(StageRecord, ShortTextLeavesTheRecordUntouched) {
  StageData data;
  data.setData(kDefaultStageRecord);
  // A text with too few fields is dropped and does not clear the record, so the values of the
  // earlier load must still be there afterwards.
  data.setData("7");
  data.setData("");
  EXPECT_EQ(data.parMoves, 5);
  EXPECT_EQ(data.cells.size(), 36u);
}

TEST(StageFile, QuotesNewlinesAndScramblingAreUndone) {
  const std::string record = kDefaultStageRecord;  // ends in ","
  const std::string plain = record + "\n" + record + "\n";
  std::string quoted;
  for (int i = 0; i < 2; ++i) {
    quoted += '"';
    // The record's own trailing comma is left out here and written again after the closing quote,
    // where it separates the records.
    quoted.append(record, 0, record.size() - 1);
    quoted += "\",\n";
  }
  for (const std::string& text : {plain, quoted}) {
    // Scrambling is the inverse of what splitStageRecords undoes, so the test can build its files
    // from readable text.
    const std::vector<uint8_t> bytes = scrambleStageText(text);
    EXPECT_NE(bytes[0], static_cast<uint8_t>('1')) << "the bytes are scrambled";
    const std::vector<std::string> records = splitStageRecords(bytes);
    ASSERT_EQ(records.size(), 2u) << "a trailing comma and newline make no record";
    for (const std::string& record : records) {
      StageData data;
      ASSERT_EQ(parseStageRecord(record, data), StageReadResult::Ok) << record;
      // The second record follows a newline. If that newline stayed in the first field, this value
      // would not read as 1.
      EXPECT_EQ(data.header0, 1) << "a newline before a record does not disturb its first field";
    }
  }
}

TEST(StageFile, ReadsTheRequestedStageThroughTheSource) {
  MemorySource source;
  std::vector<int> cells(36, 0);
  cells[12] = cells[13] = 1;
  // The 9 in the first field tells this record from the default one, which has 1 there.
  const std::string second = recordWithCells("9|1|0|1", cells);
  // The default record already ends in a comma, so the second can follow directly. The last comma
  // must not count as a third record, which the request for index 2 checks.
  source.files["raw/stage2_all.dat"] = scrambleStageText(std::string(kDefaultStageRecord) + second + ",");
  StageData data;
  ASSERT_EQ(readStageRecord(source, 2, 0, data), StageReadResult::Ok);
  EXPECT_EQ(data.parMoves, 5);
  ASSERT_EQ(readStageRecord(source, 2, 1, data), StageReadResult::Ok);
  EXPECT_EQ(data.header0, 9);
  EXPECT_EQ(data.blockCount, 1);
  EXPECT_EQ(readStageRecord(source, 2, 2, data), StageReadResult::IndexOutOfRange);
  EXPECT_EQ(readStageRecord(source, 2, -1, data), StageReadResult::IndexOutOfRange);
  // There is no file for level 4 either, yet the answer is IndexOutOfRange and not FileUnreadable:
  // a level outside the range is refused as such, whatever the source holds.
  EXPECT_EQ(readStageRecord(source, 4, 0, data), StageReadResult::IndexOutOfRange);
  // Level 1 is a valid level whose file is missing, so here the file is to blame.
  EXPECT_EQ(readStageRecord(source, 1, 0, data), StageReadResult::FileUnreadable);
  source.files["raw/stage1_all.dat"] = {};
  EXPECT_EQ(readStageRecord(source, 1, 0, data), StageReadResult::FileUnreadable);
}

TEST(StageFile, DirectorySourceReportsAMissingFileAsNoBytes) {
  DirectoryFileSource source("/nonexistent-velmstone-dir");
  StageData data;
  EXPECT_EQ(readStageRecord(source, 0, 0, data), StageReadResult::FileUnreadable);
}

TEST(StageRecord, BadRecordsAreRejected) {
  // Row 3 holds the red block in columns 1 and 2; each case changes the rest of the board.
  auto board = [](std::vector<int> cells, int count = 2, const std::string& head = "0|1|0|") {
    // The cells come in by value, so a case can alter its board without touching the others. The
    // block count is appended to `head`; where `head` already ends in a long number, the count
    // only adds one more digit to it.
    std::string text = head;
    text += std::to_string(count);
    return recordWithCells(text, cells);
  };
  std::vector<int> good(36, 0);
  good[12] = good[13] = 1;
  // Cells 3 and 9 are rows 1 and 2 of column 4, a vertical block of two. Adding cell 10 bends it
  // into an L, and adding 15 and 21 stretches it to four cells, one more than a block may have.
  good[3] = good[9] = 2;
  // Each case breaks one rule of the valid board. A record needs exactly 40 fields, so 39 are too
  // few and an extra one is refused even when empty. The count and the cells may not pass 16, and
  // a number too big for an integer must be refused as well. Each block from 1 to the count must
  // be one straight, unbroken run of two or three cells. The red block must lie horizontally in
  // row 3, where standing at the gate already is allowed.
  const struct {
    const char* name;
    std::string record;
    StageReadResult expected;
  } cases[] = {
      {"valid", board(good), StageReadResult::Ok},
      {"empty text", "", StageReadResult::TooFewFields},
      {"garbage text", "hello, world|||", StageReadResult::TooFewFields},
      {"39 fields", board(std::vector<int>(good.begin(), good.end() - 1)), StageReadResult::TooFewFields},
      {"block count 17", board(good, 17), StageReadResult::BadBlockNumber},
      {"negative block count", board(good, -1), StageReadResult::BadBlockNumber},
      {"huge block count", board(good, 0, "0|1|0|99999999999999999999"), StageReadResult::BadBlockNumber},
      {"cell above the count", [&] { auto c = good; c[35] = 3; return board(c); }(), StageReadResult::BadBlockNumber},
      {"cell 17", [&] { auto c = good; c[35] = 17; return board(c, 17); }(), StageReadResult::BadBlockNumber},
      {"negative cell", [&] { auto c = good; c[35] = -2; return board(c); }(), StageReadResult::BadBlockNumber},
      {"one-cell block", [&] { auto c = good; c[9] = 0; return board(c); }(), StageReadResult::BadBlockShape},
      {"two groups, one number", [&] { auto c = good; c[3] = c[9] = 0; c[0] = c[35] = 2; return board(c); }(),
       StageReadResult::BadBlockShape},
      {"three cells, split", [&] { auto c = good; c[3] = c[9] = 0; c[0] = c[1] = c[5] = 2; return board(c); }(),
       StageReadResult::BadBlockShape},
      {"gap in a row", [&] { auto c = good; c[13] = 0; c[14] = 1; return board(c); }(), StageReadResult::BadBlockShape},
      {"L shape", [&] { auto c = good; c[10] = 2; return board(c); }(), StageReadResult::BadBlockShape},
      {"four cells", [&] { auto c = good; c[15] = 2; c[21] = 2; return board(c); }(), StageReadResult::BadBlockShape},
      {"missing block", board(good, 3), StageReadResult::BadBlockShape},
      {"41 fields", board(good) + "|0", StageReadResult::TooManyFields},
      {"41 fields, the last empty", board(good) + "||", StageReadResult::TooManyFields},
      {"no blocks", board(std::vector<int>(36, 0), 0), StageReadResult::NoBlocks},
      {"red block vertical in the gate row",
       [&] { auto c = good; c[13] = 0; c[6] = 1; return board(c); }(), StageReadResult::RedBlockOffGate},
      {"red block horizontal in another row",
       [&] { auto c = good; c[12] = c[13] = 0; c[18] = c[19] = 1; return board(c); }(), StageReadResult::RedBlockOffGate},
      {"red block at the gate", [&] { auto c = good; c[12] = c[13] = 0; c[16] = c[17] = 1; return board(c); }(),
       StageReadResult::Ok},
  };
  for (const auto& c : cases) {
    StageData data;
    // The records here carry other move counts, so 77 can survive only if the parser wrote
    // nothing. It has to check the whole record before it fills in the result.
    data.parMoves = 77;
    EXPECT_EQ(parseStageRecord(c.record, data), c.expected) << c.name;
    if (c.expected != StageReadResult::Ok) {
      EXPECT_EQ(data.parMoves, 77) << c.name << ": rejected records change nothing";
    }
  }
}
