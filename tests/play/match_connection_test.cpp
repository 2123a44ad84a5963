// Watching a match's connection and the early ends: pings and the signal icon, the dialog
// after four unanswered pings, give-ups both ways, the host's room reports and errors, and a
// scene destroyed mid-match.
#include <gtest/gtest.h>

#include "MatchFixture.h"

using match::MatchCommand;

namespace {

// Drives a headless match through lost pings, give-ups, room reports and early exits. The outcome
// is checked in the play scene's state, the saved win, draw and loss counts, and the requests
// recorded by the host. Time advances as a test steps the kit, so ping intervals and delays can be
// counted exactly. The other device's messages go in through deliverJson() and room reports
// through report(), which dispatch them before returning; one test uses the host's queue instead.
// Tests that need a running board begin with startAsGuest(), and those about the ping timer alone
// with enter(false).
class MatchConnection : public MatchFixture, public ::testing::Test {
protected:
    PopLayer* dialog(const std::string& name) { return kit().findByName<PopLayer>(name); }
    void ackPing() { deliverJson(match::commandMessage(MatchCommand::PingAck)); }
};

}  // namespace

TEST_F(MatchConnection, RoundTripSetsTheSignalLevel)
{
    PlayScene* play = startAsGuest();
    const struct {
        float wait;
        // The sooner the answer, the higher the level: 0.4 s gives 4 and 4.5 s gives 1. Every wait
        // is shorter than the 5 s between pings, so each answer belongs to the ping just seen.
        int level;
    } cases[] = {{0.8f, 3}, {0.4f, 4}, {2.0f, 2}, {4.5f, 1}};
    for (const auto& c : cases) {
        // Counting first lets the loop below stop on the very frame that sends a new ping, which
        // is where the measured wait has to begin.
        const size_t pings = matchHost().sentOf(MatchCommand::Ping).size();
        // Run up to the next ping, then answer after the given time.
        for (int frame = 0; frame < 6 * 60 && matchHost().sentOf(MatchCommand::Ping).size() == pings; ++frame) {
            kit().stepFrames(1);  // pings go every 5 s of the manual clock
        }
        ASSERT_GT(matchHost().sentOf(MatchCommand::Ping).size(), pings) << "no ping within 6 s";
        kit().stepSeconds(c.wait);
        ackPing();
        EXPECT_EQ(play->pingLevel(), c.level) << c.wait;
        EXPECT_EQ(play->pingIcon()->getTileIndex(), c.level);
    }
    deliverJson(match::commandMessage(MatchCommand::Ping));
    // The earlier acks were delivered to the game, not sent by it, so its only PingAck is the
    // reply to this ping.
    EXPECT_EQ(matchHost().sentOf(MatchCommand::PingAck).size(), 1u) << "a ping is answered";
}

TEST_F(MatchConnection, FourUnansweredPingsRaiseTheDialogAndYesKeepsWaiting)
{
    PlayScene* play = enter(false);
    // Pings go out at 5, 10, 15 and 20 s, and the extra 0.1 s makes sure the fourth is included.
    // At 25 s the dialog comes in place of a fifth.
    kit().stepSeconds(20.1f);
    EXPECT_EQ(matchHost().sentOf(MatchCommand::Ping).size(), 4u);
    EXPECT_EQ(dialog("pingError"), nullptr);
    kit().stepSeconds(5.0f);
    ASSERT_NE(dialog("pingError"), nullptr);
    EXPECT_EQ(matchHost().sentOf(MatchCommand::Ping).size(), 4u) << "no fifth ping";
    EXPECT_EQ(play->pingIcon()->getTileIndex(), 0);
    EXPECT_EQ(effectsPlayed("pop_warn.wav"), 1);
    // Two more intervals pass with the dialog open and no ping is sent; Yes starts the interval
    // again, so the fifth follows about 5 s after the tap.
    kit().stepSeconds(10.0f);
    EXPECT_EQ(matchHost().sentOf(MatchCommand::Ping).size(), 4u) << "the check waits for the player";

    kit().tapNode(dialogButton(dialog("pingError"), PopLayer::kYesZ));
    kit().stepSeconds(5.1f);
    EXPECT_EQ(matchHost().sentOf(MatchCommand::Ping).size(), 5u);
    EXPECT_FALSE(play->isLeaving());
}

TEST_F(MatchConnection, NoOnThePingDialogLeavesTheMatch)
{
    PlayScene* play = enter(false);
    // Four unanswered pings take 20 s, and the check that raises the dialog comes 5 s later.
    kit().stepSeconds(25.1f);
    ASSERT_NE(dialog("pingError"), nullptr);
    kit().tapNode(dialogButton(dialog("pingError"), PopLayer::kNoZ));
    EXPECT_TRUE(play->isLeaving());
}

TEST_F(MatchConnection, BackgroundingARunningMatchGivesItUpAsALoss)
{
    PlayScene* play = startAsGuest();
    play->onPause();
    EXPECT_EQ(matchHost().sentOf(MatchCommand::GiveUp).size(), 1u);
    EXPECT_EQ(play->gameData().state, GAME_ST_MATCH_END);
    // The match ends at once, but the loss is looked for only after the short delay that follows
    // the end.
    kit().stepSeconds(0.7f);
    EXPECT_EQ(save().getLose(), 1);
    play->onPause();
    EXPECT_EQ(matchHost().sentOf(MatchCommand::GiveUp).size(), 1u) << "nothing once the match stopped";
}

TEST_F(MatchConnection, OpponentsGiveUpIsAWinAndAfterTheEndLeaves)
{
    PlayScene* play = startAsGuest();
    deliverJson(match::commandMessage(MatchCommand::GiveUp));
    EXPECT_TRUE(play->gameData().won);
    EXPECT_TRUE(play->gameData().oppGaveUp);
    kit().stepSeconds(0.7f);
    EXPECT_EQ(save().getWin(), 1);
    EXPECT_FALSE(play->isLeaving());
    // The same message has two meanings: during the match it ends it as a win, and after the end
    // it sends the player back to the title without counting a second win.
    deliverJson(match::commandMessage(MatchCommand::GiveUp));
    EXPECT_TRUE(play->isLeaving()) << "a give-up after the end goes back to the title";
    EXPECT_EQ(save().getWin(), 1);
}

TEST_F(MatchConnection, OpponentGoneMidMatchWinsOnceAndTheClockChangesNothing)
{
    PlayScene* play = startAsGuest();
    report("oppout");
    ASSERT_NE(dialog("oppGone"), nullptr);
    EXPECT_TRUE(play->matchResultLayer()->isVisible());
    EXPECT_FALSE(kit().findByName("matchRetry")->isVisible()) << "no rematch with a departed opponent";
    // No time has been stepped since the report, so this win is saved at once, unlike one from a
    // give-up message.
    EXPECT_EQ(save().getWin(), 1);
    // Answering each second keeps the ping dialog out of the way while the clock runs on. The late
    // end message must not change the saved result either.
    stepAnswering(85.0f);
    deliverJson(match::endMessage(3));
    EXPECT_EQ(save().getWin(), 1);
    EXPECT_EQ(save().getLose() + save().getDraw(), 0);

    kit().tapNode(dialogButton(dialog("oppGone"), PopLayer::kOkZ));
    EXPECT_EQ(matchHost().requestsOf("leavematch").size(), 1u);
    EXPECT_TRUE(play->isLeaving()) << "the match was still on the board: ok leaves it";
}

TEST_F(MatchConnection, OpponentGoneDuringTheOpeningNeverStartsTheMatch)
{
    PlayScene* play = enter(false);
    const int32_t maps[3] = {1, 2, 3};
    deliverJson(match::initMessage(false, maps, oppMapData()));
    // Stops inside the opening; startAsGuest() would step past it to a board that already takes
    // moves.
    ASSERT_TRUE(kit().stepUntil([&] { return play->gameData().state == GAME_ST_STARTING; }));
    report("oppout");
    stepAnswering(85.0f);
    EXPECT_NE(play->gameData().state, GAME_ST_PLAYING) << "no match against a departed opponent";
    EXPECT_FALSE(play->gameData().running);
    EXPECT_EQ(save().getWin() + save().getDraw() + save().getLose(), 0) << "the clock never ran";

    kit().tapNode(dialogButton(dialog("oppGone"), PopLayer::kOkZ));
    EXPECT_TRUE(play->isLeaving());
    // Replacing the scene destroys the play scene. In a running match that counts as a loss, so
    // this shows that a match which never started counts nothing.
    kit().runScene(ve::Scene::create());
    kit().stepFrames(2);
    EXPECT_EQ(save().getWin() + save().getDraw() + save().getLose(), 0) << "leaving counts nothing";
}

TEST_F(MatchConnection, OpponentGoneDuringAMapChangeKeepsTheWonBoardAndLoadsNothing)
{
    PlayScene* play = startAsGuest();
    solveBoard();
    ASSERT_EQ(play->gameData().state, GAME_ST_NEXT_MAP);
    // Taken after the board is solved, so the turn reports already sent for it are not mistaken
    // for a report of the next map.
    const size_t reports = matchHost().sentOf(MatchCommand::TurnEnd).size();
    report("oppout");
    EXPECT_EQ(save().getWin(), 1);
    // Gives the map change time to go on, which it must not do once the opponent has left.
    kit().stepSeconds(1.0f);
    EXPECT_TRUE(play->overlayLayer()->isVisible() && play->matchResultLayer()->isVisible())
        << "the won board stays up";
    EXPECT_NE(play->gameData().state, GAME_ST_PLAYING);
    EXPECT_EQ(matchHost().sentOf(MatchCommand::TurnEnd).size(), reports) << "no next map reported to nobody";

    kit().tapNode(dialogButton(dialog("oppGone"), PopLayer::kOkZ));
    EXPECT_TRUE(play->isLeaving());
    // The win is already saved, so destroying the scene must not add the loss that an undecided
    // match would get.
    kit().runScene(ve::Scene::create());
    kit().stepFrames(2);
    EXPECT_EQ(save().getWin(), 1);
    EXPECT_EQ(save().getLose() + save().getDraw(), 0);
}

TEST_F(MatchConnection, RoomLostWhileRunningShowsADialogWhoseOkLeaves)
{
    PlayScene* play = startAsGuest();
    report("disconroom");
    ASSERT_NE(dialog("roomLost"), nullptr);
    kit().tapNode(dialogButton(dialog("roomLost"), PopLayer::kOkZ));
    EXPECT_TRUE(play->isLeaving());
    EXPECT_EQ(matchHost().requestsOf("leavematch").size(), 1u);
}

TEST_F(MatchConnection, RoomLostAfterTheEndIsOnlyANotice)
{
    startAsGuest();
    deliverJson(match::endMessage(3));
    kit().stepSeconds(0.7f);
    // The match is already decided, so the two reports together produce a single toast and no
    // dialog.
    report("myoutend");
    report("disconroom");
    EXPECT_EQ(dialog("roomLost"), nullptr);
    EXPECT_EQ(matchHost().toasts.size(), 1u);
}

TEST_F(MatchConnection, HostErrorShowsItsTextAndLeavesOnlyWhileUndecided)
{
    PlayScene* play = startAsGuest();
    // Built by hand because report() can only send an "onsetdata" event with return code 0. The
    // dialog shows the event's text in square brackets.
    Json::Value event(Json::objectValue);
    event["command"] = "onerror";
    event["ret_code"] = "1";
    event["ret_msg"] = "room closed";
    app().ZvPlayGameMessageEnd(match::styledText(event));
    PopLayer* error = dialog("matchError");
    ASSERT_NE(error, nullptr);
    EXPECT_NE(error->getMessageLabel()->getString().find("[room closed]"), std::string::npos);
    kit().tapNode(dialogButton(error, PopLayer::kOkZ));
    EXPECT_TRUE(play->isLeaving());
}

TEST_F(MatchConnection, SceneDestroyedMidMatchCountsALossAndLeaves)
{
    startAsGuest();
    // The scene goes away without the player leaving, so its own teardown has to save the loss and
    // tell the service. The two frames let the change of scene finish.
    kit().runScene(ve::Scene::create());
    kit().stepFrames(2);
    EXPECT_EQ(save().getLose(), 1);
    EXPECT_EQ(matchHost().requestsOf("leavematch").size(), 1u);
}

TEST_F(MatchConnection, PauseLimitLeavesTheMatch)
{
    PlayScene* play = startAsGuest();
    ASSERT_TRUE(tapNamed("pause"));
    // The limit falls between 19 and 20.1 s of pause. With the 1.7 s opening that is about 21.8 s
    // in the scene, short of the 25 s at which unanswered pings would raise their dialog.
    kit().stepSeconds(19.0f);
    EXPECT_FALSE(play->isLeaving());
    kit().stepSeconds(1.1f);
    EXPECT_TRUE(play->isLeaving());
    EXPECT_EQ(matchHost().requestsOf("leavematch").size(), 1u);
    ASSERT_FALSE(matchHost().toasts.empty());
}

TEST_F(MatchConnection, LeavingFromThePauseLayerLeavesTheMatchOnce)
{
    PlayScene* play = startAsGuest();
    // Goes through the pause layer's stage selection and its confirmation; the whole path may send
    // only one leave request.
    leaveThroughThePause(play);
    EXPECT_TRUE(play->isLeaving());
    EXPECT_EQ(matchHost().requestsOf("leavematch").size(), 1u);
}

TEST_F(MatchConnection, BackKeyLeavesOnlyOnceTheMatchIsDecided)
{
    PlayScene* play = startAsGuest();
    kit().pressBack();
    EXPECT_FALSE(play->isLeaving());
    EXPECT_EQ(play->gameData().state, GAME_ST_PLAYING) << "no pause from the back key in a match";
    deliverJson(match::endMessage(3));
    kit().stepSeconds(0.7f);
    kit().pressBack();
    EXPECT_TRUE(play->isLeaving());
}

TEST_F(MatchConnection, TheOpponentsResumePassesTheHoldOfItsPause)
{
    PlayScene* play = startAsGuest();
    // Through the host's queue, as the bridge takes them: a pause, a move held by it, a resume.
    const auto post = [](const Json::Value& payload) {
        // Unlike deliver(), this only puts the event in the queue; the frames stepped afterwards
        // take it out, so the order of posting matters.
        Json::Value event(Json::objectValue);
        event["command"] = "onmessage";
        event["ret_code"] = "0";
        event["ret_msg"] = match::styledText(payload);
        AppManager::setGameMessage(match::styledText(event));
    };
    post(match::commandMessage(MatchCommand::Pause));
    kit().stepFrames(3);
    ASSERT_EQ(play->gameData().state, GAME_ST_PAUSED);
    // The move is queued ahead of the resume and is held while the match is paused. If the resume
    // had to wait its turn behind the move, neither would ever be taken.
    post(match::turnEndMessage(0, 0, 1, 4, 6, 0, 1, ""));
    Json::Value resume(Json::objectValue);
    resume["command"] = "MSG_MAIN_RESUME";
    post(resume);
    kit().stepFrames(3);
    EXPECT_EQ(play->gameData().state, GAME_ST_PLAYING) << "the resume ends the pause";
    kit().stepFrames(3);
    EXPECT_EQ(play->gameData().oppMoves[0], 1) << "then the held move arrives";
    EXPECT_TRUE(AppManager::pendingGameMessages().empty());
    // Runs longer than the pause limit, with pings answered, so a pause timer left running would
    // show up as a leave.
    stepAnswering(21.0f);
    EXPECT_FALSE(play->isLeaving()) << "no pause limit once resumed";
    EXPECT_TRUE(matchHost().requestsOf("leavematch").empty());
}

TEST_F(MatchConnection, AnAnsweredPingStartsTheCountOfMissedOnesAgain)
{
    enter(false);
    // Pings at 5, 10 and 15 s are missed, then the third is answered. The next misses are at 20,
    // 25, 30 and 35 s, so the dialog is due at 40 s; without the new count it would have come at
    // 25 s.
    kit().stepSeconds(15.1f);
    ASSERT_EQ(matchHost().sentOf(MatchCommand::Ping).size(), 3u);
    ackPing();
    // Three misses before the answer and three after it are not four in a row.
    kit().stepSeconds(15.0f);
    EXPECT_EQ(matchHost().sentOf(MatchCommand::Ping).size(), 6u);
    EXPECT_EQ(dialog("pingError"), nullptr);
    kit().stepSeconds(5.0f);
    EXPECT_EQ(matchHost().sentOf(MatchCommand::Ping).size(), 7u);
    EXPECT_EQ(dialog("pingError"), nullptr) << "four misses after the answer are still needed";
    kit().stepSeconds(5.0f);
    EXPECT_NE(dialog("pingError"), nullptr);
}
