// Making stages minimal: blocks that do not matter go, blocks that matter only through another
// block stay, and the optimal move count never changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Cluster.h"
#include "Minimize.h"
#include "SlideBoard.h"

namespace {

// Six rows of text: "." empty, "a" the red block, "b".. the others.
void load(const std::vector<std::string>& rows, stagegen::Layout& layout, stagegen::State& state) {
  std::array<int, 36> cells{};
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 6; ++c) cells[r * 6 + c] = rows[r][c] == '.' ? 0 : rows[r][c] - 'a' + 1;
  ASSERT_TRUE(stagegen::layoutFromCells(cells, layout, state));
}

// "d" must move left to let "b" up; "c" keeps "b" from going down; "e" is in nobody's way.
const std::vector<std::string> kWithSpareBlock = {
    "..ddd.",
    "......",
    "aa.b..",
    "...b..",
    "...c..",
    "...cee",
};

TEST(Minimize, RemovesOnlyTheBlockThatDoesNotMatterAndKeepsThePar) {
  stagegen::Layout layout;
  stagegen::State state = 0;
  load(kWithSpareBlock, layout, state);
  ASSERT_EQ(stagegen::solveOptimal(layout, state), 3);
  EXPECT_FALSE(stagegen::isMinimal(layout, state, 3));

  EXPECT_EQ(stagegen::reduceToMinimal(layout, state), 3);
  EXPECT_EQ(layout.blockCount(), 4);
  EXPECT_EQ(stagegen::solveOptimal(layout, state), 3);
  EXPECT_TRUE(stagegen::isMinimal(layout, state, 3));
  // "c" matters only because "d" blocks the way up; it must survive the reduction.
  const std::array<int, 36> cells = layout.cells(state);
  EXPECT_NE(cells[4 * 6 + 3], 0);
  EXPECT_EQ(cells[5 * 6 + 4], 0);
}

TEST(Minimize, LeavesAnUnsolvablePositionAlone) {
  stagegen::Layout layout;
  stagegen::State state = 0;
  load({"......", "......", "aa.bb.", "......", "......", "......"}, layout, state);
  EXPECT_EQ(stagegen::reduceToMinimal(layout, state), -1);
  EXPECT_EQ(layout.blockCount(), 2);
}

}  // namespace
