// The match on the play scene, headless: the start handshake from both sides, moves and map
// changes reported to the other device, the mirrored opponent board, the clocks and their
// warning, the result rule, and the other device's messages read as outside input.
#include <gtest/gtest.h>

#include "MatchFixture.h"

using match::MatchCommand;

namespace {

// The tests open one play scene through the fixture, as guest or host, hand it the other device's
// messages with deliver and deliverJson, and step the clock by hand. What the scene did is then
// read from three places: its gameData, the messages and requests recorded by matchHost, and the
// counters in save. A decision shows in gameData at once, while the result board and the saved
// record are checked after a further step, so the order of delivering, stepping and checking
// matters throughout.
class MatchFlow : public MatchFixture, public ::testing::Test {};

}  // namespace

// The guest's half of the handshake: it stays silent until the host's start message arrives,
// answers with its own board in the same call, and plays once the opening has run.
TEST_F(MatchFlow, GuestLoadsTheHostsMapsAnswersAndStartsPlaying)
{
    PlayScene* play = enter(false);
    EXPECT_TRUE(play->waitingLayer()->isVisible()) << "waiting for the host";
    EXPECT_TRUE(matchHost().sentOf(MatchCommand::Init).empty()) << "only the host starts";

    const int32_t maps[3] = {4, 5, 6};
    // The first argument tells the two handshake messages apart: false for the start a guest
    // receives, true for the answer a host receives.
    deliverJson(match::initMessage(false, maps, oppMapData()));
    const auto acks = matchHost().sentOf(MatchCommand::InitAck);
    ASSERT_EQ(acks.size(), 1u);
    EXPECT_EQ(acks[0].intMember("map1"), 4);
    EXPECT_EQ(acks[0].intMember("map3"), 6);
    EXPECT_EQ(match::decodeMapData(acks[0].textMember("mapdata")).size(), 3u) << "its own board";
    EXPECT_EQ(play->gameData().mapIndex[2], 6);

    // The opponent's blocks sit on the reduced board by the cell rule.
    ASSERT_EQ(play->oppBlockSprites().size(), 2u);
    EXPECT_FLOAT_EQ(play->oppBlockSprites()[0]->getPositionX(), 201.5f);
    // The height follows the same rule as the mirrored moves further down: 470 - 2.5 * 77 = 277.5,
    // with 77 to a cell and rows counted downwards from 470.
    EXPECT_FLOAT_EQ(play->oppBlockSprites()[0]->getPositionY(), 277.5f);
    EXPECT_FLOAT_EQ(play->oppBoard()->getScale(), 0.45f);
    for (int m = 0; m < 3; ++m) EXPECT_EQ(play->miniBoard(m)->getChildrenCount(), 3u) << "miniature " << m;

    kit().stepSeconds(1.0f);
    EXPECT_NE(play->gameData().state, GAME_ST_PLAYING) << "the opening lasts 1.5 s";
    // The two steps add up to 1.7 s, just past the 1.5 s opening, so the start is bracketed
    // between 1.0 s and 1.7 s.
    kit().stepSeconds(0.7f);
    EXPECT_EQ(play->gameData().state, GAME_ST_PLAYING);
    EXPECT_TRUE(play->gameData().running);
    EXPECT_EQ(effectsPlayed("netjoin.wav"), 1);

    // A second start message in the middle of the match changes nothing.
    const int32_t other[3] = {9, 10, 11};
    // Both the map numbers and the board text differ from the first start, so a partly applied
    // message would show: index 0 would turn from 4 to 9, or the two blocks would go.
    deliverJson(match::initMessage(false, other, "{}"));
    EXPECT_EQ(play->gameData().mapIndex[0], 4);
    EXPECT_EQ(play->oppBlockSprites().size(), 2u);
    EXPECT_EQ(matchHost().sentOf(MatchCommand::InitAck).size(), 1u);
}

// The host's half: its start message is out by the time the scene is entered, and the state stays
// GAME_ST_INIT until the guest's answer is delivered.
TEST_F(MatchFlow, HostChoosesThreeFollowingMapsAndStartsOnTheAnswer)
{
    PlayScene* play = enter(true);
    const auto inits = matchHost().sentOf(MatchCommand::Init);
    ASSERT_EQ(inits.size(), 1u);
    const int first = inits[0].intMember("map1");
    EXPECT_GE(first, 1);
    // The upper limit leaves room for the two maps that follow: a first map of 165 gives 165, 166
    // and 167.
    EXPECT_LE(first, 165);
    EXPECT_EQ(inits[0].intMember("map2"), first + 1);
    EXPECT_EQ(inits[0].intMember("map3"), first + 2);
    EXPECT_EQ(play->solver().pieceCount, 3) << "the first map is on the board";
    EXPECT_EQ(play->gameData().state, GAME_ST_INIT);

    // The first map is chosen at run time, so the answer is built from the numbers the host sent
    // instead of fixed ones.
    const int32_t maps[3] = {first, first + 1, first + 2};
    deliverJson(match::initMessage(true, maps, oppMapData()));
    EXPECT_EQ(play->oppBlockSprites().size(), 2u);
    kit().stepSeconds(1.7f);
    EXPECT_EQ(play->gameData().state, GAME_ST_PLAYING);
    EXPECT_EQ(matchHost().sentOf(MatchCommand::Init).size(), 1u);
}

TEST_F(MatchFlow, MovesAndMapsAreReportedAndThreeSolvedMapsEndTheMatch)
{
    PlayScene* play = startAsGuest();
    // Two cells down in y is two rows up in number: the block goes from row 3 to row 5, and the
    // undo below reports row 3 again.
    moveBlockCells(1, -2);
    auto moves = matchHost().sentOf(MatchCommand::TurnEnd);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].intMember("ki"), 0);
    EXPECT_EQ(moves[0].intMember("i"), 1);
    EXPECT_EQ(moves[0].intMember("r"), 5);
    EXPECT_EQ(moves[0].intMember("c"), 5);
    EXPECT_EQ(moves[0].intMember("or"), 0);
    EXPECT_EQ(moves[0].intMember("cn"), 1);
    EXPECT_EQ(play->moveLabel(0)->getString(), "1");

    tapNamed("undo");
    // The list is fetched again because the earlier copy holds just the first move. The undo goes
    // out as an ordinary turn message with the old row and the count back at 0.
    moves = matchHost().sentOf(MatchCommand::TurnEnd);
    ASSERT_EQ(moves.size(), 2u) << "an undo is reported too";
    EXPECT_EQ(moves[1].intMember("r"), 3);
    EXPECT_EQ(moves[1].intMember("cn"), 0);

    solveBoard();
    EXPECT_EQ(play->gameData().state, GAME_ST_NEXT_MAP);
    EXPECT_EQ(play->gameData().myMapIdx, 1);
    // A solved map puts the scene in GAME_ST_NEXT_MAP first; 0.6 s is enough for the next board to
    // open and play to resume.
    kit().stepSeconds(0.6f);
    EXPECT_EQ(play->gameData().state, GAME_ST_PLAYING);
    moves = matchHost().sentOf(MatchCommand::TurnEnd);
    // The newest message announces the new map: map index 1, one map solved, and the new board's
    // blocks as text so that the other device can redraw its mirror.
    EXPECT_EQ(moves.back().intMember("ki"), 1);
    EXPECT_EQ(moves.back().intMember("or"), 1);
    EXPECT_EQ(match::decodeMapData(moves.back().textMember("mapdata")).size(), 3u);
    EXPECT_FLOAT_EQ(play->myMarker()->getPositionY(), 80.0f);

    solveBoard();
    kit().stepSeconds(0.6f);
    solveBoard();
    // No step is needed after the third solve: the end message and the win are there at once,
    // whereas GAME_ST_OVER is checked after 0.7 s.
    const auto ends = matchHost().sentOf(MatchCommand::End);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].intMember("result"), 3);
    EXPECT_TRUE(play->gameData().won);
    EXPECT_FLOAT_EQ(play->myMarker()->getPositionY(), 30.0f) << "clamped at the third map";

    // The opponent's own late end message finds the match decided.
    deliverJson(match::endMessage(3));
    EXPECT_TRUE(play->gameData().won);
    kit().stepSeconds(0.7f);
    EXPECT_EQ(play->gameData().state, GAME_ST_OVER);
    EXPECT_EQ(save().getWin(), 1);
}

TEST_F(MatchFlow, OpponentMovesMirrorAndHostileMovesChangeNothingElse)
{
    PlayScene* play = startAsGuest();
    const ve::Vec2 before = play->oppBlockSprites()[1]->getPosition();
    // Block 1 goes to row 4, column 6, so its expected height is 470 - 4 * 77 = 162.
    deliverJson(match::turnEndMessage(0, 0, 1, 4, 6, 0, 1, ""));
    EXPECT_FLOAT_EQ(play->oppBlockSprites()[1]->getPositionY(), 470.0f - 4.0f * 77.0f);
    EXPECT_NE(play->oppBlockSprites()[1]->getPosition(), before);
    EXPECT_EQ(matchHost().sentOf(MatchCommand::TurnEndAck).size(), 1u);

    // Unknown blocks, huge cells, wrong types and junk: positions of the others stay put.
    const ve::Vec2 red = play->oppBlockSprites()[0]->getPosition();
    deliverJson(match::turnEndMessage(0, 0, 99, 1, 1, 0, 2, ""));
    // A negative index comes with a row and column at the ends of the 32-bit range, where
    // multiplying by the cell size of 77 would no longer fit an int.
    deliverJson(match::turnEndMessage(0, 0, -1, 2147483647, -2147483647, 0, 2, ""));
    EXPECT_EQ(play->oppBlockSprites()[0]->getPosition(), red);
    EXPECT_EQ(play->oppBlockSprites()[1]->getPositionY(), 470.0f - 4.0f * 77.0f);
    deliver("{\"command\":\"msg_main_trunend\",\"i\":\"0\",\"r\":[1],\"c\":{},\"ki\":\"1\"}");
    // A hundred thousand open brackets try the parser's nesting depth; the scene has to come
    // through it still playing.
    std::string deep(100000, '[');
    const std::string junk[] = {"", "nonsense", "[]", "{\"command\":[]}", deep, "{\"command\":\"msg_main_init_ack\"}",
                                "{\"command\":\"msg_main_trunend\",\"ki\":1,\"mapdata\":\"" + std::string(5000, '{') + "\"}"};
    for (const std::string& text : junk) deliver(text);
    // By now the last junk text has emptied the opponent's board, so block 1 no longer exists and
    // these 2000 moves must be taken without a sprite to move.
    for (int i = 0; i < 2000; ++i) deliverJson(match::turnEndMessage(0, 0, 1, 1 + i % 5, 6, 0, i, ""));
    EXPECT_EQ(play->gameData().state, GAME_ST_PLAYING);
    EXPECT_TRUE(play->oppBlockSprites().empty()) << "a map text that is not JSON leaves the board empty";

    // The third map's count is kept at its slot; a solved-map count no match has is ignored.
    deliverJson(match::turnEndMessage(0, 0, 1, 1, 1, 3, 7, ""));
    EXPECT_EQ(play->gameData().oppMoves[2], 7);
    EXPECT_FLOAT_EQ(play->oppMarker()->getPositionY(), 30.0f);
    EXPECT_EQ(play->moveLabel(5)->getString(), "7");
    deliverJson(match::turnEndMessage(0, 0, 1, 1, 1, 5, 8, ""));
    EXPECT_EQ(play->gameData().oppMapIdx, 3);
    EXPECT_EQ(play->moveLabel(5)->getString(), "7");
    // Reporting three solved maps does not finish the match by itself; the state is still playing
    // two frames later. The end message does that.
    kit().stepFrames(2);
    EXPECT_EQ(play->gameData().state, GAME_ST_PLAYING);
}

// The clock is 80 s, so fifteen percent is 12 s. The steps below are chosen around that mark.
TEST_F(MatchFlow, ClocksRunOnlyWhilePlayingAndWarnBelowFifteenPercent)
{
    PlayScene* play = startAsGuest();
    const auto warnings = [&] {
        return effectsPlayed("time_warn.wav");
    };
    const int before = warnings();
    ASSERT_EQ(effectsPlayed("time_warn.wav"), 0);
    // Sixty seconds leave 20 of 80, a gauge of 75 out of 300. The stepping answers the connection
    // check, because long silence would raise a dialog in the middle of the match.
    stepAnswering(60.0f);
    EXPECT_FALSE(play->isTimeWarning());
    const float halfWidth = play->gaugeBar()->getTextureRect().size.width;
    EXPECT_NEAR(halfWidth, 300.0f * 20.0f / 80.0f, 3.0f);

    // Pausing stops the clock.
    ASSERT_TRUE(tapNamed("pause"));
    ASSERT_EQ(play->gameData().state, GAME_ST_PAUSED);
    // If the clock ran on during the pause, 10 s would be left, which is under the 12 s mark, and
    // the check after endPause would see the warning.
    stepAnswering(10.0f);
    play->endPause();
    EXPECT_FALSE(play->isTimeWarning());

    // This leaves 11.5 s, half a second into the warning, so one sound has played. The next 3.05 s
    // add three repeats, making 4.
    stepAnswering(8.5f);
    EXPECT_TRUE(play->isTimeWarning());
    EXPECT_TRUE(play->warningFrame()->isVisible());
    EXPECT_EQ(warnings() - before, 1) << "one warning at once";
    stepAnswering(3.05f);
    EXPECT_EQ(warnings() - before, 4) << "then one a second";

    // About 8.45 s remained, so 9 s run the clock out.
    stepAnswering(9.0f);
    EXPECT_TRUE(play->gameData().ended);
    EXPECT_FALSE(play->warningFrame()->isVisible());
    const int after = warnings();
    stepAnswering(2.0f);
    EXPECT_EQ(warnings(), after) << "the warning stops with the match";
    EXPECT_TRUE(play->gameData().draw) << "no maps and no moves on either side";
    EXPECT_TRUE(matchHost().sentOf(MatchCommand::End).empty()) << "a clock end is not announced";

    // Taken at face value this message would give the opponent three maps against none and turn
    // the draw into a loss.
    deliverJson(match::endMessage(3));
    EXPECT_TRUE(play->gameData().draw) << "a late end message is ignored";
    EXPECT_EQ(save().getDraw(), 1);
}

TEST_F(MatchFlow, OpponentFinishingFirstEndsTheMatchByTheRule)
{
    PlayScene* play = startAsGuest();
    solveBoard();
    kit().stepSeconds(0.6f);
    deliverJson(match::turnEndMessage(0, 0, 1, 1, 1, 1, 4, ""));
    // The opponent last reported one map, and the end message raises that to three. With one map
    // solved locally the rule gives a loss, 1 against 3.
    deliverJson(match::endMessage(3));
    EXPECT_EQ(play->gameData().state, GAME_ST_MATCH_END);
    EXPECT_FALSE(play->gameData().won);
    EXPECT_FALSE(play->gameData().draw);
    EXPECT_EQ(play->gameData().oppMapIdx, 3);
    // If this were applied, the opponent would drop to 0 maps and the local player's single map
    // would win.
    deliverJson(match::endMessage(0));
    EXPECT_EQ(play->gameData().oppMapIdx, 3) << "repeated end messages are ignored";
}

TEST_F(MatchFlow, StartMessageWithAHostileBoardGivesAtMostSixteenBlocks)
{
    PlayScene* play = enter(false);
    // These are the highest three maps a match accepts, so the answer is still sent; the board
    // text beside them claims 99 blocks and gives a number where the list belongs.
    const int32_t maps[3] = {165, 166, 167};
    deliverJson(match::initMessage(false, maps, "{\"blockcnt\": 99, \"blocklist\": 3}"));
    EXPECT_EQ(matchHost().sentOf(MatchCommand::InitAck).size(), 1u);
    EXPECT_EQ(play->oppBlockSprites().size(), 16u) << "at most sixteen blocks, all zero";
    stepAnswering(2.0f);
    EXPECT_EQ(play->gameData().state, GAME_ST_PLAYING);
}

TEST_F(MatchFlow, MapsOutsideTheMatchRangeAreRefusedWithoutARecord)
{
    const struct {
        bool host;
        int32_t maps[3];
    } cases[] = {
        {false, {0, 1, 2}},   {false, {166, 167, 168}}, {false, {-5, -4, -3}},
        {false, {1, 2, 2147483647}}, {true, {1, 2, 300}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.maps[0] << " " << c.maps[1] << " " << c.maps[2] << " host " << c.host);
        // The recorded requests outlive a scene, so they are cleared to let the count of one
        // leavematch hold for each case.
        matchHost().requests.clear();
        PlayScene* play = enter(c.host);
        deliverJson(match::initMessage(c.host, c.maps, oppMapData()));
        EXPECT_TRUE(matchHost().sentOf(MatchCommand::InitAck).empty());
        EXPECT_EQ(matchHost().requestsOf("leavematch").size(), 1u) << "the room is left";
        PopLayer* notice = kit().findByName<PopLayer>("matchRefused");
        ASSERT_NE(notice, nullptr);
        EXPECT_NE(notice->getMessageLabel()->getString().find("cancelled"), std::string::npos);
        // Nothing the other device sends afterwards starts or decides a match.
        const int32_t good[3] = {1, 2, 3};
        deliverJson(match::initMessage(c.host, good, oppMapData()));
        deliverJson(match::endMessage(3));
        // Ninety seconds outlast the opening and the 80 s clock together, so a match that had
        // started unseen would have ended and left a record.
        stepAnswering(90.0f);
        EXPECT_NE(play->gameData().state, GAME_ST_PLAYING);
        deliverJson(match::commandMessage(MatchCommand::GiveUp));
        EXPECT_EQ(save().getWin() + save().getDraw() + save().getLose(), 0);
        kit().tapNode(dialogButton(notice, PopLayer::kOkZ));
        EXPECT_TRUE(play->isLeaving());
        // Replacing the scene takes the play scene down, which is the last point where an outcome
        // could still be counted.
        kit().runScene(ve::Scene::create());
        kit().stepFrames(2);
        EXPECT_EQ(save().getWin() + save().getDraw() + save().getLose(), 0) << "nor does the scene's end";
    }
}

// Each way of ending the warning must also silence sounds already playing, not just stop new ones
// from starting.
TEST_F(MatchFlow, TheWarningSoundStopsWheneverTheWarningDoes)
{
    const struct {
        const char* way;
        void (*stop)(MatchFlow&);
    } cases[] = {
        {"own clock", [](MatchFlow& f) { f.stepAnswering(12.0f); }},
        {"opponent finished", [](MatchFlow& f) { f.deliverJson(match::endMessage(3)); }},
        {"opponent gone", [](MatchFlow& f) { f.report("oppout"); }},
        {"rematch", [](MatchFlow& f) {
             // The opponent asks before the end, so the local tap completes the pair and resets
             // the match at once.
             f.deliverJson(match::commandMessage(MatchCommand::Retry));
             f.deliverJson(match::endMessage(3));
             f.kit().stepSeconds(0.6f);
             f.kit().audio().clearCalls();
             f.tapNamed("matchRetry");
         }},
        {"leaving", [](MatchFlow& f) {
             f.leaveThroughThePause(f.scene());
             f.kit().stepFrames(2);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        PlayScene* play = startAsGuest();
        stepAnswering(60.0f);
        // The log is emptied before the warning begins, so the ids gathered below belong to this
        // round.
        kit().audio().clearCalls();
        // The warning begins 68 s into play and this step ends at 70.5 s, which gives sounds at
        // about 0, 1 and 2 s: the three expected below.
        stepAnswering(10.5f);
        ASSERT_TRUE(play->isTimeWarning());
        ASSERT_GE(effectsPlayed("time_warn.wav"), 3) << "the warning and its repeats";
        std::vector<unsigned> warnings;
        for (const auto& call : kit().audio().callsOf("playEffect")) {
            if (call.path == "mfx/time_warn.wav") warnings.push_back(call.id);
        }
        c.stop(*this);
        kit().stepFrames(1);
        EXPECT_FALSE(play->isTimeWarning());
        // Every playback has its own id, and each one has to be gone; checking the newest alone
        // would miss an earlier repeat still sounding.
        for (const unsigned id : warnings) EXPECT_EQ(kit().audio().activeEffects().count(id), 0u) << id;
        kit().runScene(ve::Scene::create());
        kit().stepFrames(2);
    }
}
