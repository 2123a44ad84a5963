/*
 * Fills a stage record from text, reading four leading numbers and then the cells, without
 * checking their values.
 */
#include "puzzle/StageData.h"

#include <cstring>

#include "util/zvutils.h"

const char* const kDefaultStageRecord =
    "1|5|0|8|0|5|5|5|0|0|0|0|0|4|4|8|1|1|0|3|7|8|0|6|0|3|7|8|0|6|0|3|0|0|0|0|2|2|2|0|,";

void StageData::setData(const std::string& text) {
  if (std::strlen(text.c_str()) <= 1) return;
  std::vector<std::string> fields;
  zvutils::parse(fields, text, '|');
  cells.clear();
  // A field missing from the text reads as 0, so short records stay in bounds.
  auto field = [&](size_t i) { return i < fields.size() ? zvutils::readInt32(fields[i].c_str()) : 0; };
  header0 = field(0);
  parMoves = field(1);
  header2 = field(2);
  rows = 6;
  cols = 6;
  blockCount = field(3);
  for (size_t i = 4; i < 40 && i < fields.size(); ++i) cells.push_back(field(i));
}
