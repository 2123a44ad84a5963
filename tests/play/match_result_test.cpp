// The match result board, the counting of outcomes, achievements and the rematch in both orders.
#include <gtest/gtest.h>

#include "MatchFixture.h"
#include "engine/settings/SettingsStore.h"

using match::MatchCommand;

namespace {

// The tests bring a match to a decided result, wait for the board, and compare what it shows with
// what was counted, saved and sent. The finish helper covers plain outcomes; tests that depend on
// message order deliver the messages themselves. Rematch tests rely on both sides having asked:
// the reset needs the local tap and the opponent's Retry, in either order, and a decided match.
class MatchResult : public MatchFixture, public ::testing::Test {
protected:
    // On the verdict tiles index 0 stands for won, 1 for lost and 2 for drawn, both in the title
    // and in the rows for maps and moves.
    TiledSprite* tiles(const std::string& name) { return kit().findByName<TiledSprite>(name); }
    // The name must belong to a label already on the scene, so this is called after the board has
    // been built.
    std::string label(const std::string& name) { return kit().findByName<ve::Label>(name)->getString(); }

    // The guest solves `maps` maps, the opponent reports `oppMaps` with `oppMoves` on its last,
    // then the opponent's end (or the clock) decides.
    PlayScene* finish(int maps, int oppMaps, int oppMoves)
    {
        PlayScene* play = startAsGuest();
        for (int m = 0; m < maps; ++m) {
            solveBoard();
            // The wait opens the next map, or after the third solve brings up the result board.
            kit().stepSeconds(0.6f);
        }
        // The third solve has already ended the match as a win, so the opponent's two numbers play
        // no part in this case.
        if (maps == 3) return play;
        // The report has to come before the end message, because moves reported after the decision
        // no longer change the counts.
        deliverJson(match::turnEndMessage(0, 0, 1, 1, 1, oppMaps, oppMoves, ""));
        deliverJson(match::endMessage(oppMaps));
        kit().stepSeconds(0.6f);
        return play;
    }
};

}  // namespace

TEST_F(MatchResult, WinCountsEverywhereSendsScoreAchievementsAndAHint)
{
    // The win count lives in the save and in the player's info. Both start at 11 so that a single
    // win must bring each to 12.
    save().setWin(11);
    app().m_myInfo->m_win = 11;
    const int hints = save().getHintCnt();
    PlayScene* play = finish(3, 0, 0);
    EXPECT_TRUE(play->matchResultLayer()->isVisible());
    EXPECT_EQ(tiles("matchVerdict")->getTileIndex(), 0);
    EXPECT_TRUE(kit().findByName("rewardBadge")->isVisible());
    EXPECT_EQ(label("resultMapsMe"), "3");
    // Solving a board takes two moves, so three maps make 6.
    EXPECT_EQ(label("resultTotalMe"), "6");
    EXPECT_EQ(tiles("mapsVerdictMe")->getTileIndex(), 0);
    EXPECT_EQ(tiles("mapsVerdictOpp")->getTileIndex(), 1);
    EXPECT_FALSE(tiles("movesVerdictMe")->isVisible()) << "maps decided it";

    EXPECT_EQ(save().getWin(), 12);
    EXPECT_EQ(app().m_myInfo->m_win, 12);
    EXPECT_EQ(play->gameData().m_me->m_win, 12);
    EXPECT_EQ(save().getHintCnt(), hints + 1);
    const auto board = matchHost().requestsOf("changeleaderboard_multiwin");
    ASSERT_EQ(board.size(), 1u);
    EXPECT_EQ(board[0]["value"].asInt(), 12);
    // Twelve wins pass three thresholds at once and none had been recorded before, so three
    // unlocks go out together. The last one carries the current count of 12 as its subvalue.
    const auto achievements = matchHost().requestsOf("unlockachivement");
    ASSERT_EQ(achievements.size(), 3u) << "1, 3 and 10 wins reached";
    EXPECT_EQ(achievements[2]["value"].asString(), "achievement10st_multiplayer_win");
    EXPECT_EQ(achievements[2]["subvalue"].asInt(), 12);
    EXPECT_TRUE(kit().settings().getBoolForKey("USERACHIV10"));
    EXPECT_FALSE(kit().settings().getBoolForKey("USERACHIV11"));
    EXPECT_EQ(matchHost().requestsOf("changejavadata").size(), 1u);
    // The opponent gets the new totals too, in one message that already includes this win.
    const auto records = matchHost().sentOf(MatchCommand::SendSaveData);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].intMember("win"), 12);
    EXPECT_EQ(effectsPlayed("win.wav"), 1);
}

TEST_F(MatchResult, LossAndDrawShowTheirVerdictsWithoutReward)
{
    const int hints = save().getHintCnt();
    // One map against three loses on maps alone; the opponent's 9 moves do not matter.
    PlayScene* play = finish(1, 3, 9);
    EXPECT_EQ(tiles("matchVerdict")->getTileIndex(), 1);
    EXPECT_FALSE(kit().findByName("rewardBadge")->isVisible());
    EXPECT_EQ(tiles("mapsVerdictMe")->getTileIndex(), 1);
    EXPECT_EQ(save().getLose(), 1);
    EXPECT_EQ(save().getHintCnt(), hints);
    EXPECT_TRUE(matchHost().requestsOf("changeleaderboard_multiwin").empty());
    EXPECT_EQ(effectsPlayed("gameover_lose.wav"), 1);
    EXPECT_EQ(play->gameData().state, GAME_ST_OVER);
}

TEST_F(MatchResult, EqualMapsAndMovesDrawOnEveryVerdict)
{
    PlayScene* play = startAsGuest();
    solveBoard();
    kit().stepSeconds(0.6f);
    // The opponent first reports 2 moves on map 0, then one solved map with 0 moves on map 1. That
    // makes one map and 2 moves on both sides, matching the single board solved locally.
    deliverJson(match::turnEndMessage(0, 0, 1, 1, 1, 0, 2, ""));
    deliverJson(match::turnEndMessage(0, 1, 0, 0, 0, 1, 0, "{}"));
    // This ends the match without bringing a map count of its own, so the reported numbers stand.
    deliverJson(match::commandMessage(MatchCommand::TimeOver));
    kit().stepSeconds(0.6f);
    EXPECT_TRUE(play->gameData().draw);
    for (const char* name : {"matchVerdict", "mapsVerdictMe", "mapsVerdictOpp", "movesVerdictMe", "movesVerdictOpp"}) {
        EXPECT_EQ(tiles(name)->getTileIndex(), 2) << name;
    }
    // The moves row appears because the maps are level; in a match decided by maps it stays
    // hidden.
    EXPECT_TRUE(tiles("movesVerdictMe")->isVisible());
    EXPECT_FALSE(kit().findByName("rewardBadge")->isVisible());
    EXPECT_EQ(save().getDraw(), 1);
}

// The counts are frozen at the decision. The board is drawn later, so without this a late report
// could make its rows contradict the title.
TEST_F(MatchResult, MovesReportedAfterTheDecisionLeaveTheCountsTheVerdictCameFrom)
{
    PlayScene* play = startAsGuest();
    solveBoard();
    kit().stepSeconds(0.6f);
    deliverJson(match::commandMessage(MatchCommand::TimeOver));
    ASSERT_TRUE(play->gameData().won) << "one map against none";
    // Taken before the late messages so that their two answers can be counted on their own.
    const size_t acks = matchHost().sentOf(MatchCommand::TurnEndAck).size();
    // The other device, still inside its own time, solves two maps before the board is drawn.
    deliverJson(match::turnEndMessage(0, 0, 1, 1, 1, 1, 3, ""));
    // If these counted, the opponent would stand at two maps against one and the board would show
    // a loss under a winning title.
    deliverJson(match::turnEndMessage(0, 1, 0, 0, 0, 2, 0, oppMapData()));
    EXPECT_EQ(matchHost().sentOf(MatchCommand::TurnEndAck).size(), acks + 2) << "each is still answered";
    kit().stepSeconds(0.6f);
    ASSERT_EQ(play->gameData().state, GAME_ST_OVER);
    EXPECT_EQ(tiles("matchVerdict")->getTileIndex(), 0);
    EXPECT_EQ(tiles("mapsVerdictMe")->getTileIndex(), 0) << "the maps agree with the title";
    EXPECT_EQ(label("resultMapsOpp"), "0");
    EXPECT_EQ(label("resultTotalOpp"), "0");
    EXPECT_EQ(save().getWin(), 1);
}

TEST_F(MatchResult, GuestsResultBoardGoesWithTheResetBeforeTheHostsStart)
{
    PlayScene* play = startAsGuest();
    deliverJson(match::endMessage(3));
    kit().stepSeconds(0.6f);
    ASSERT_TRUE(tapNamed("matchRetry"));
    // The local player has asked already, so this second request resets the match within the call,
    // with no step in between.
    deliverJson(match::commandMessage(MatchCommand::Retry));
    ASSERT_EQ(play->gameData().state, GAME_ST_INIT) << "both asked";
    EXPECT_FALSE(play->overlayLayer()->isVisible()) << "the board goes before the host's start arrives";

    // The hidden button is tapped directly on its node. A press that still worked would set
    // myRetry for the new match and send a second Retry.
    kit().tapNode(kit().findByName("matchRetry"));
    EXPECT_FALSE(play->gameData().myRetry);
    EXPECT_EQ(matchHost().sentOf(MatchCommand::Retry).size(), 1u) << "nothing asked for the new match";
    const int32_t maps[3] = {20, 21, 22};
    deliverJson(match::initMessage(false, maps, oppMapData()));
    kit().stepSeconds(1.7f);
    EXPECT_EQ(play->gameData().state, GAME_ST_PLAYING);
}

TEST_F(MatchResult, RematchWhenTheOpponentAsksFirstPollsUntilBothAsked)
{
    PlayScene* play = startAsGuest();
    // During play the request is just remembered; the match goes on until the end message.
    deliverJson(match::commandMessage(MatchCommand::Retry));
    EXPECT_TRUE(play->gameData().oppRetry);
    deliverJson(match::endMessage(3));
    kit().stepSeconds(0.6f);
    ASSERT_EQ(play->gameData().state, GAME_ST_OVER);
    kit().stepSeconds(1.0f);
    EXPECT_EQ(play->gameData().state, GAME_ST_OVER) << "waits for the local player";

    ASSERT_TRUE(tapNamed("matchRetry"));
    EXPECT_EQ(matchHost().toasts.size(), 1u);
    // Checked without a step: the tap was the last condition missing, so the reset happens inside
    // it.
    EXPECT_EQ(play->gameData().state, GAME_ST_INIT) << "reset at once: both asked and the match ended";
    EXPECT_FALSE(play->gameData().myRetry);
    EXPECT_EQ(play->gameData().m_me->m_side, 0) << "sides swap after a decided match";

    const int32_t maps[3] = {20, 21, 22};
    deliverJson(match::initMessage(false, maps, oppMapData()));
    kit().stepSeconds(1.7f);
    EXPECT_EQ(play->gameData().state, GAME_ST_PLAYING);
    EXPECT_EQ(play->gameData().mapIndex[0], 20);
    // The end message had put this at 3, so 0 shows that the reset cleared the old match's
    // progress.
    EXPECT_EQ(play->gameData().oppMapIdx, 0);
}

TEST_F(MatchResult, HostRematchAskedLocallyFirstRestartsTheHandshake)
{
    PlayScene* play = enter(true);
    const int32_t maps[3] = {1, 2, 3};
    deliverJson(match::initMessage(true, maps, oppMapData()));
    kit().stepSeconds(1.7f);
    deliverJson(match::endMessage(3));
    kit().stepSeconds(0.6f);
    ASSERT_TRUE(tapNamed("matchRetry"));
    // The button still takes the press, but the request is already pending, so the count of Retry
    // messages stays at 1.
    ASSERT_TRUE(tapNamed("matchRetry"));
    EXPECT_EQ(matchHost().sentOf(MatchCommand::Retry).size(), 1u) << "a second press sends nothing";
    kit().stepSeconds(0.5f);
    EXPECT_EQ(play->gameData().state, GAME_ST_OVER);
    EXPECT_EQ(matchHost().sentOf(MatchCommand::Init).size(), 1u);
    // The opponent's request completes the pair. As host, this device then opens the handshake
    // again by itself, taking the Init count from 1 to 2.
    deliverJson(match::commandMessage(MatchCommand::Retry));
    kit().stepFrames(2);
    EXPECT_EQ(matchHost().sentOf(MatchCommand::Init).size(), 2u) << "a new start on fresh maps";
    EXPECT_EQ(play->gameData().state, GAME_ST_INIT);
}

TEST_F(MatchResult, MenuLeavesForTheTitleOnce)
{
    PlayScene* play = finish(0, 1, 1);
    ASSERT_TRUE(tapNamed("matchMenu"));
    EXPECT_TRUE(play->isLeaving());
    // With touch off while the scene is leaving, a second press cannot start another departure.
    EXPECT_FALSE(play->isTouchInputEnabled());
}

TEST_F(MatchResult, TheOpponentsRequestAloneStartsNoRematch)
{
    // Before or after the local end: either way the local player must ask too.
    for (const bool beforeTheEnd : {true, false}) {
        SCOPED_TRACE(beforeTheEnd ? "asked before the end" : "asked after the end");
        // Sent messages are counted from the record cleared here, so the second round again
        // expects exactly one Init before the rematch.
        matchHost().requests.clear();
        PlayScene* play = enter(true);
        const int32_t maps[3] = {1, 2, 3};
        deliverJson(match::initMessage(true, maps, oppMapData()));
        kit().stepSeconds(1.7f);
        if (beforeTheEnd) deliverJson(match::commandMessage(MatchCommand::Retry));
        deliverJson(match::endMessage(3));
        if (!beforeTheEnd) deliverJson(match::commandMessage(MatchCommand::Retry));
        // Three seconds bring up the board and leave ample time for a rematch to start wrongly on
        // the opponent's request alone.
        stepAnswering(3.0f);
        EXPECT_EQ(play->gameData().state, GAME_ST_OVER);
        EXPECT_EQ(matchHost().sentOf(MatchCommand::Init).size(), 1u) << "no new start";
        EXPECT_TRUE(kit().findByName("matchBoard")->isVisible());
        ASSERT_TRUE(tapNamed("matchRetry"));
        // Two frames let the scene notice that both have asked and send the second start.
        kit().stepFrames(2);
        EXPECT_EQ(matchHost().sentOf(MatchCommand::Init).size(), 2u) << "both asked";
        // An empty scene replaces the play scene so that the next round enters a new match with
        // nothing carried over on screen.
        kit().runScene(ve::Scene::create());
        kit().stepFrames(2);
    }
}
