// Entering a match through the real service: a headless game program on the title and other
// players speaking the service's protocol directly (one of them hostile). The tests prove that
// a refused opponent leaves the player free for the next match, and that a search given up by
// leaving the title is cancelled on the service.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "e2e/MatchProgramTest.h"
#include "engine/testkit/TestKit.h"
#include "service/LineClient.h"

#if defined(VELMSTONE_PROGRAM) && defined(VELMSTONE_SERVICE_PROGRAM)

namespace {

// From launch to the title's multiplayer button pressed (it signs in first, then asks for a
// match) and the sign-in shown on the side panel; the day's gift is closed once its dialog
// is up. From the sign-in on, the headless program keeps real time.
const std::string kAskForMatch =
    "waitfor title 20\n"
    "waitfor title_attendance_dialog 20\n"
    "tap 240 130\n"
    "wait 0.5\n"
    "tap 240 196\n"
    "waitfor side_signout 20\n"
    "echo asked\n";

class MatchEntry : public MatchProgramTest {
protected:
    MatchEntry() : MatchProgramTest("velmstone-entry-") {}

    // The service program without its practice player, logging every request. The test's line
    // clients stand in for waiting devices but send no keep-alive, so the idle cut is set far
    // beyond the longest wait here.
    void startService()
    {
        startServiceProgram({"--data", m_folder.path("service"), "--no-practice", "--idle", "300", "--verbose"});
    }

    // A script line that waits until the test lets the player go on with `letGo`.
    std::string waitForGo(const std::string& name) const { return "waitfile " + m_folder.path("go-" + name) + " 60\n"; }
    void letGo(const std::string& name) { m_folder.write("go-" + name, "go\n"); }

    // A player of the protocol's own, signed in and waiting for a match.
    std::unique_ptr<LineClient> waitingPlayer(const std::string& device, const std::string& name)
    {
        auto client = std::make_unique<LineClient>(static_cast<unsigned short>(m_port));
        EXPECT_TRUE(client->connected());
        EXPECT_TRUE(client->signIn(device, name));
        client->request("startmatch");
        // The queue holds the request once the service has logged it.
        EXPECT_TRUE(m_service->waitForLine("(" + name + ") startmatch", kProcessWait)) << m_service->output();
        return client;
    }

    // The opponent's record as the devices exchange it when a room forms.
    static bool sendRecord(LineClient& client, int version)
    {
        Json::Value record(Json::objectValue);
        record["command"] = "sendsavedata";
        record["win"] = 0;
        record["lose"] = 0;
        record["ver"] = version;
        record["country"] = "US";
        Json::Value request(Json::objectValue);
        request["command"] = "sendmessage";
        request["ret_msg"] = LineClient::text(record);
        return client.send(request);
    }
};

}  // namespace

TEST_F(MatchEntry, OpponentOfAnotherVersionIsRefusedAndTheNextRequestFindsAMatch)
{
    startService();
    auto hostile = waitingPlayer("hostile-device", "Hostile");
    auto alice = startGame("Alice", kAskForMatch + "waitfor title_online_dialog 30\necho refused\nback\nwait 3.5\n" +
                                        waitForGo("again") + "tap 240 196\nwaitfor match 30\necho matched\n");
    ASSERT_TRUE(hostile->waitForData("setopp", kProcessWait).has_value());
    ASSERT_TRUE(sendRecord(*hostile, -1));
    ASSERT_TRUE(alice->waitForLine("refused", kProcessWait)) << alice->output();

    // Alice's next request is matched with the next player who waits.
    auto bob = waitingPlayer("bob-device", "Bob");
    letGo("again");
    ASSERT_TRUE(bob->waitForData("setopp", kProcessWait).has_value()) << m_service->output();
    ASSERT_TRUE(sendRecord(*bob, 0));
    expectFinished(*alice, "Alice");
    EXPECT_TRUE(alice->waitForLine("matched", 0.0)) << alice->output();
}

TEST_F(MatchEntry, ASearchLeftInTheBackgroundTooLongIsGivenUpAndTheNextRequestFindsAMatch)
{
    startService();
    // Alice asks, then stays away longer than a match may be paused.
    auto alice = startGame("Alice", kAskForMatch + "background 21\necho back\nwait 3.5\n" + waitForGo("again") +
                                        "tap 240 196\nwaitfor match 30\necho matched\n");
    ASSERT_TRUE(alice->waitForLine("asked", kProcessWait)) << alice->output();
    // Bob is seated with the absent Alice; her return gives the room up.
    auto bob = waitingPlayer("bob-device", "Bob");
    ASSERT_TRUE(bob->waitForData("setopp", kProcessWait).has_value()) << m_service->output();
    ASSERT_TRUE(alice->waitForLine("back", kProcessWait)) << alice->output();
    EXPECT_TRUE(bob->waitForData("oppout", 10.0).has_value()) << m_service->output() << alice->output();

    auto carol = waitingPlayer("carol-device", "Carol");
    letGo("again");
    ASSERT_TRUE(carol->waitForData("setopp", kProcessWait).has_value()) << m_service->output();
    ASSERT_TRUE(sendRecord(*carol, 0));
    expectFinished(*alice, "Alice");
    EXPECT_TRUE(alice->waitForLine("matched", 0.0)) << alice->output();
}

#endif
