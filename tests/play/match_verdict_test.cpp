// One verdict per match: both devices report their counts at their end and settle from the
// same two reports, whatever order they arrive in; a room lost or an opponent gone before the
// other report settles it as a leave. Also the opponent's counts checked as outside values.
#include <gtest/gtest.h>

#include "MatchFixture.h"
#include "multiplayer/MatchVerdict.h"
#include "play/PauseLayer.h"

using match::MatchCommand;

namespace {

class MatchVerdict : public MatchFixture, public ::testing::Test {
protected:
    // A guest against an opponent whose start message announces end reports.
    PlayScene* startReporting()
    {
        PlayScene* play = enter(false);
        const int32_t maps[3] = {1, 2, 3};
        Json::Value start = match::initMessage(false, maps, oppMapData());
        match::announceEndCounts(start);
        deliverJson(start);
        kit().stepSeconds(1.7f);
        return play;
    }
    void solveAll()
    {
        for (int map = 0; map < 3; ++map) {
            solveBoard();
            if (map < 2) kit().stepSeconds(0.6f);
        }
    }
    // The opponent's end report, as its device sends it.
    void deliverReport(int maps, int m1, int m2, int m3)
    {
        match::EndCounts counts;
        counts.maps = maps;
        counts.moves[0] = m1;
        counts.moves[1] = m2;
        counts.moves[2] = m3;
        Json::Value report = match::turnEndMessage(0, 0, 0, 3, 2, maps, match::mapSlot(maps) == 2 ? m3 : m1, "");
        report[match::kFinalMember] = match::finalMember(counts);
        deliverJson(report);
    }
    void expectWaitEndedBy(const std::string& what, bool won)
    {
        PlayScene* play = startReporting();
        deliverJson(match::turnEndMessage(0, 0, 1, 1, 1, 2, 1, ""));
        solveAll();
        kit().stepSeconds(1.0f);
        ASSERT_EQ(play->gameData().state, GAME_ST_MATCH_END);
        if (what == "giveup") {
            deliverJson(match::commandMessage(MatchCommand::GiveUp));
        } else {
            report(what);
        }
        kit().stepSeconds(0.2f);
        EXPECT_EQ(play->gameData().state, GAME_ST_OVER);
        EXPECT_FALSE(play->isLeaving());
        EXPECT_EQ(save().getWin(), won ? 1 : 0);
        EXPECT_EQ(save().getLose(), won ? 0 : 1);
    }
    // The game service's word on the last match, as it hands it over after a reconnection.
    void deliverEndReport(const std::string& members)
    {
        Json::Value event(Json::objectValue);
        event["command"] = "onsetdata";
        event["ret_code"] = "0";
        event["ret_msg"] = std::string("{\"setdatacom\":\"endreport\",") + members + "}";
        app().ZvPlayGameMessageEnd(match::styledText(event));
    }
    std::string label(const std::string& name) { return kit().findByName<ve::Label>(name)->getString(); }
    // Ends its match with three maps in six moves, loses the room while the other report is
    // out, and is handed `handOver` (the "endreport" members; null: nothing) after 30 s.
    void expectRoomLostWaitEndedBy(const char* handOver, bool won, const char* oppTotal)
    {
        PlayScene* play = startReporting();
        solveAll();
        kit().stepSeconds(1.0f);
        ASSERT_EQ(play->gameData().state, GAME_ST_MATCH_END);
        // Before the room is lost a hand-over is nobody's: the other report may still come.
        deliverEndReport("\"final\":[0,0,0,0]");
        report("disconroom");
        kit().stepSeconds(30.0f);
        EXPECT_EQ(play->gameData().state, GAME_ST_MATCH_END) << "the result waits for the link";
        EXPECT_TRUE(play->waitingLayer()->isVisible());
        EXPECT_EQ(save().getWin() + save().getLose() + save().getDraw(), 0);
        if (handOver) deliverEndReport(handOver);
        kit().stepSeconds(handOver ? 0.7f : 16.0f);
        EXPECT_EQ(play->gameData().state, GAME_ST_OVER);
        EXPECT_EQ(save().getWin(), won ? 1 : 0);
        EXPECT_EQ(save().getLose(), won ? 0 : 1);
        EXPECT_EQ(label("resultTotalMe"), "6");
        EXPECT_EQ(label("resultTotalOpp"), oppTotal);
        // Nothing handed over later changes a settled match.
        deliverEndReport("\"final\":[0,0,0,0]");
        EXPECT_EQ(save().getWin(), won ? 1 : 0);
        EXPECT_EQ(label("resultTotalOpp"), oppTotal);
    }
    std::vector<match::MatchMessage> reportsSent()
    {
        std::vector<match::MatchMessage> out;
        for (const match::MatchMessage& m : matchHost().sentOf(MatchCommand::TurnEnd)) {
            if (m.body.isMember(match::kFinalMember)) out.push_back(m);
        }
        return out;
    }
};

}  // namespace

TEST_F(MatchVerdict, StartMessagesAnnounceReports)
{
    enter(true);
    const auto starts = matchHost().sentOf(MatchCommand::Init);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_TRUE(match::announcesEndCounts(starts[0]));
}

TEST_F(MatchVerdict, TheEndSendsOneReportBeforeTheEndMessage)
{
    startReporting();
    EXPECT_TRUE(match::announcesEndCounts(matchHost().sentOf(MatchCommand::InitAck).at(0)));
    solveAll();
    const auto sent = matchHost().sent();
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent.back().command, MatchCommand::End);
    match::EndCounts counts;
    ASSERT_TRUE(match::readFinalMember(sent[sent.size() - 2], counts));
    EXPECT_EQ(counts.maps, 3);
    EXPECT_EQ(counts.moves[0] + counts.moves[1] + counts.moves[2], 6);
    EXPECT_EQ(reportsSent().size(), 1u);
}

// Both finish three maps before either end arrives: without the reports each would count a win.
TEST_F(MatchVerdict, CrossingFinishesWaitForTheOtherReportAndAgree)
{
    PlayScene* play = startReporting();
    deliverJson(match::turnEndMessage(0, 0, 1, 1, 1, 2, 1, ""));
    solveAll();
    kit().stepSeconds(1.5f);
    EXPECT_EQ(play->gameData().state, GAME_ST_MATCH_END) << "the result waits for the other report";
    EXPECT_TRUE(play->waitingLayer()->isVisible());
    EXPECT_EQ(save().getWin() + save().getLose() + save().getDraw(), 0);

    // The opponent solved its third map in five moves in all, before this side's end reached it.
    deliverReport(3, 2, 2, 1);
    deliverJson(match::endMessage(3));
    kit().stepSeconds(0.7f);
    EXPECT_EQ(play->gameData().state, GAME_ST_OVER);
    EXPECT_EQ(save().getLose(), 1);
    EXPECT_EQ(save().getWin(), 0);
    EXPECT_EQ(label("resultMapsOpp"), "3");
    EXPECT_EQ(label("resultTotalOpp"), "5");
    EXPECT_EQ(label("resultTotalMe"), "6");
}

// The opponent's clock ended first; its report, not the last move that happened to arrive,
// fills the board, and a late end does not change it.
TEST_F(MatchVerdict, AReportThatCameFirstSettlesAtTheLocalEnd)
{
    PlayScene* play = startReporting();
    solveBoard();
    kit().stepSeconds(0.6f);
    deliverJson(match::turnEndMessage(0, 0, 1, 1, 1, 1, 2, ""));
    deliverReport(1, 2, 3, 0);
    EXPECT_EQ(play->gameData().state, GAME_ST_PLAYING) << "the other side's end does not end this match";
    stepAnswering(81.0f);
    EXPECT_EQ(play->gameData().state, GAME_ST_OVER);
    EXPECT_EQ(label("resultMapsOpp"), "1");
    EXPECT_EQ(label("resultTotalOpp"), "5");
    EXPECT_EQ(label("resultTotalMe"), "2");
    EXPECT_EQ(save().getWin(), 1);
    deliverReport(3, 0, 0, 0);
    EXPECT_EQ(label("resultMapsOpp"), "1");
    EXPECT_EQ(save().getWin(), 1);
}

// While the result waits for the other report, what ends the wait decides as leaving does: the
// device the opponent left wins, the one that lost its room loses.
TEST_F(MatchVerdict, OpponentGoneDuringTheWaitIsAWin) { expectWaitEndedBy("oppout", true); }
TEST_F(MatchVerdict, GiveUpDuringTheWaitIsAWinAndStaysOnTheBoard) { expectWaitEndedBy("giveup", true); }

// The room lost while the result waits: the other device settled from what reached it, and the
// service hands this one the same once the link is back. Only when nothing comes in time does
// the lost room count as leaving.
TEST_F(MatchVerdict, RoomLostDuringTheWaitSettlesByTheReportHandedOver)
{
    expectRoomLostWaitEndedBy("\"final\":[3,4,4,4]", true, "12");
}
TEST_F(MatchVerdict, RoomLostDuringTheWaitWithTheOtherAheadIsALoss)
{
    expectRoomLostWaitEndedBy("\"final\":[3,1,1,1]", false, "3");
}
TEST_F(MatchVerdict, RoomLostDuringTheWaitWithTheOwnReportUnseenIsALoss)
{
    expectRoomLostWaitEndedBy("\"unseen\":true", false, "0");
}
TEST_F(MatchVerdict, RoomLostDuringTheWaitWithNothingHandedOverIsALossInTheEnd)
{
    expectRoomLostWaitEndedBy(nullptr, false, "0");
}

TEST_F(MatchVerdict, ClockEndAfterTheRoomWasLostIsALoss)
{
    PlayScene* play = startReporting();
    solveBoard();
    kit().stepSeconds(0.6f);
    report("disconroom");
    kit().stepSeconds(81.0f);
    EXPECT_EQ(play->gameData().state, GAME_ST_OVER);
    EXPECT_EQ(save().getLose(), 1);
    EXPECT_EQ(save().getWin(), 0);
}

TEST_F(MatchVerdict, OpponentCountsNoBoardCanGiveAreIgnored)
{
    PlayScene* play = enter(false);
    deliverJson(match::endMessage(3));
    EXPECT_EQ(play->gameData().state, GAME_ST_INIT) << "an end before the start handshake";
    const int32_t maps[3] = {1, 2, 3};
    Json::Value start = match::initMessage(false, maps, oppMapData());
    match::announceEndCounts(start);
    deliverJson(start);
    kit().stepSeconds(1.7f);
    deliver("{\"command\":\"msg_main_trunend\",\"ki\":0,\"i\":1,\"r\":1,\"c\":6,\"or\":1000000,\"cn\":1}");
    deliver("{\"command\":\"msg_main_trunend\",\"ki\":0,\"i\":1,\"r\":1,\"c\":6,\"or\":0,\"cn\":-4294967296}");
    deliver("{\"command\":\"msg_main_trunend\",\"ki\":0,\"i\":1,\"r\":1,\"c\":6,\"or\":0,\"cn\":-4}");
    deliver("{\"command\":\"msg_main_trunend\",\"ki\":0,\"i\":1,\"r\":1,\"c\":6,\"or\":-1,\"cn\":4}");
    deliver("{\"command\":\"msg_main_trunend\",\"ki\":0,\"i\":1,\"r\":1,\"c\":6,\"or\":0,\"cn\":4801}");
    EXPECT_EQ(play->gameData().oppMapIdx, 0);
    EXPECT_EQ(match::totalMoves(play->gameData().oppMoves), 0);
    for (const char* bad : {"[3,1,1]", "[4,0,0,0]", "[-1,0,0,0]", "[3,1,1,99999]", "[3,1.5,1,1]", "[\"3\",1,1,1]"}) {
        deliver(std::string("{\"command\":\"msg_main_trunend\",\"ki\":0,\"or\":0,\"cn\":0,\"final\":") + bad + "}");
    }
    deliverJson(match::endMessage(-5));
    deliverJson(match::endMessage(4));
    EXPECT_EQ(play->gameData().state, GAME_ST_PLAYING);
    // A real report still counts once the local clock ends the match.
    deliverReport(0, 0, 0, 0);
    solveBoard();
    stepAnswering(81.0f);
    EXPECT_EQ(play->gameData().state, GAME_ST_OVER);
    EXPECT_EQ(save().getWin(), 1);
}
