// The single-play rules taken on their own: stars against par per level, and the geometry of
// the stage path.
#include <gtest/gtest.h>

#include "play/PlayRules.h"
#include "play/StageGridLayout.h"

TEST(PlayRules, StarsFollowTheLevelsMarginsOverPar)
{
    struct Case {
        int level, moves, par, stars;
    };
    // The cases sit on both sides of a margin: at level 0 with par 5, 8 moves still earn three
    // stars and 9 earn two, 15 earn two and 16 one. Fewer moves than par also give three.
    const Case cases[] = {
        {0, 5, 5, 3}, {0, 8, 5, 3}, {0, 9, 5, 2}, {0, 15, 5, 2}, {0, 16, 5, 1}, {0, 3, 5, 3},
        {1, 14, 10, 3}, {1, 15, 10, 2}, {1, 24, 10, 2}, {1, 25, 10, 1},
        {2, 30, 20, 3}, {2, 45, 20, 2}, {2, 46, 20, 1},
        {3, 35, 20, 3}, {3, 55, 20, 2}, {3, 56, 20, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(starsFor(c.level, c.moves, c.par), c.stars) << c.level << " " << c.moves << "/" << c.par;
    }
    EXPECT_TRUE(isPerfect(5, 5));
    EXPECT_FALSE(isPerfect(6, 5));
}

TEST(StageGridLayout, RowsOfThreeWindUpwardsAndTheContentFitsThem)
{
    EXPECT_FLOAT_EQ(stageContentHeight(273), 15470.0f);
    EXPECT_FLOAT_EQ(stageContentHeight(607), 203 * 170.0f) << "a part-filled last row counts";
    EXPECT_EQ(stageGridRow(272), 90);
    // Even rows run left to right and odd rows back, so stage 3, the first of row 1, stands in
    // column 2.
    EXPECT_EQ(stageGridColumn(272), 2);
    EXPECT_EQ(stageGridColumn(3), 2);
    EXPECT_EQ(stageGridColumn(5), 0);
    // Connector 2 joins stages 2 and 3, where the path climbs to the next row.
    EXPECT_TRUE(connectorIsVertical(2));
    EXPECT_FALSE(connectorIsVertical(3));
}
