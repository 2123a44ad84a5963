// A match that ends early as players meet it: paused and then sent to the background, and the
// connection check once the opponent or the room is gone.
#include <gtest/gtest.h>

#include "MatchFixture.h"
#include "play/PauseLayer.h"

using match::MatchCommand;

namespace {

class MatchEarlyEnd : public MatchFixture, public ::testing::Test {
protected:
    PopLayer* dialog(const std::string& name) { return kit().findByName<PopLayer>(name); }
    int dialogsNamed(const std::string& name)
    {
        int count = 0;
        for (ve::Node* child : scene()->getChildren()) count += child->getName() == name ? 1 : 0;
        return count;
    }
    void hostError(const std::string& text)
    {
        Json::Value event(Json::objectValue);
        event["command"] = "onerror";
        event["ret_code"] = "1";
        event["ret_msg"] = text;
        app().ZvPlayGameMessageEnd(match::styledText(event));
    }
};

}  // namespace

TEST_F(MatchEarlyEnd, PausedThenBackgroundedGivesUpWithTheLossShown)
{
    PlayScene* play = startAsGuest();
    ASSERT_TRUE(tapNamed("pause"));
    ASSERT_EQ(play->gameData().state, GAME_ST_PAUSED);
    play->onPause();  // the application goes to the background
    EXPECT_EQ(matchHost().sentOf(MatchCommand::GiveUp).size(), 1u);
    EXPECT_EQ(play->pauseLayer()->getParent(), nullptr) << "the pause layer goes";
    EXPECT_FALSE(app().m_stopMessages);
    kit().stepSeconds(0.7f);
    EXPECT_EQ(play->gameData().state, GAME_ST_OVER);
    EXPECT_TRUE(play->matchResultLayer()->isVisible());
    EXPECT_EQ(save().getLose(), 1);
    EXPECT_EQ(app().m_myInfo->m_lose, 1);
    EXPECT_EQ(matchHost().requestsOf("changejavadata").size(), 1u);
    kit().stepSeconds(21.0f);
    EXPECT_FALSE(play->isLeaving()) << "the pause's time limit went with the pause";
}

// Once the opponent left, nothing more is sent to it: no pings and no record, so no
// "There is no other player to send to." errors pile up; the one notice is the left dialog.
TEST_F(MatchEarlyEnd, OpponentGoneEndsTheConnectionCheck)
{
    PlayScene* play = startAsGuest();
    report("oppout");
    const size_t sent = matchHost().sent().size();
    kit().stepSeconds(30.0f);
    deliverJson(match::commandMessage(MatchCommand::Ping));
    EXPECT_EQ(matchHost().sent().size(), sent) << "no pings, answers or records to nobody";
    hostError("There is no other player to send to.");
    hostError("There is no other player to send to.");
    EXPECT_EQ(dialog("matchError"), nullptr);
    EXPECT_EQ(dialog("pingError"), nullptr);
    ASSERT_EQ(dialogsNamed("oppGone"), 1);
    EXPECT_EQ(dialog("oppGone")->getMessageLabel()->getString(), "Your opponent has left the match.\nThis counts as a win for you.");
    EXPECT_EQ(save().getWin(), 1);
    EXPECT_TRUE(play->matchResultLayer()->isVisible());
}

TEST_F(MatchEarlyEnd, RoomLostAfterTheResultEndsTheConnectionCheck)
{
    PlayScene* play = startAsGuest();
    deliverJson(match::endMessage(3));
    kit().stepSeconds(0.7f);
    report("disconroom");
    const size_t pings = matchHost().sentOf(MatchCommand::Ping).size();
    kit().stepSeconds(30.0f);
    EXPECT_EQ(matchHost().sentOf(MatchCommand::Ping).size(), pings);
    EXPECT_EQ(dialog("pingError"), nullptr);
    EXPECT_TRUE(play->matchResultLayer()->isVisible());
}

// An opponent that stops answering after the result asks nothing: the board stays clear.
TEST_F(MatchEarlyEnd, KeepWaitingNeverStandsOverADecidedResult)
{
    PlayScene* play = startAsGuest();
    deliverJson(match::endMessage(3));
    kit().stepSeconds(30.0f);
    EXPECT_TRUE(play->matchResultLayer()->isVisible());
    EXPECT_EQ(dialog("pingError"), nullptr);
    EXPECT_EQ(play->pingLevel(), 0);
}

TEST_F(MatchEarlyEnd, KeepWaitingRaisedBeforeTheEndGoesWithTheResultBoard)
{
    PlayScene* play = startAsGuest();
    kit().stepSeconds(25.1f);
    ASSERT_NE(dialog("pingError"), nullptr);
    deliverJson(match::endMessage(3));
    kit().stepSeconds(0.7f);
    EXPECT_TRUE(play->matchResultLayer()->isVisible());
    EXPECT_EQ(dialog("pingError"), nullptr);
    EXPECT_TRUE(play->isTouchInputEnabled()) << "the board takes its buttons again";
}
