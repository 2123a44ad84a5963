// One verdict per match between real processes: two headless game programs race through the
// service program, with the service's faults forcing what a real network does now and then
// (a delay that makes both ends cross, a cut across a finish). Whatever the order in which the
// ends arrive, both saves count one outcome, both result boards show the same numbers and the
// service's leaderboard has at most one winner. Also a departed opponent: nothing more is
// sent to it, so no error piles up on the survivor's screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "e2e/MatchProgramTest.h"
#include "service/LineClient.h"
#include "SqliteStore.h"

#if defined(VELMSTONE_PROGRAM) && defined(VELMSTONE_SERVICE_PROGRAM)

namespace {

class MatchVerdictRace : public MatchProgramTest {
protected:
    MatchVerdictRace() : MatchProgramTest("velmstone-verdict-") {}

    // The service program with its faults honoured; verbose, it logs every request as
    // "(NAME) COMMAND".
    void startService(const std::string& data)
    {
        startServiceProgram({"--data", m_folder.path(data), "--faults", "--no-practice", "--verbose"});
    }

    std::string waitForGo(const std::string& go) const { return "waitfile " + m_folder.path("go-" + go) + " 100\n"; }
    void letGo(ChildProcess& a, ChildProcess& b, const std::string& go)
    {
        ASSERT_TRUE(a.waitForLine("playing", kProcessWait)) << a.output();
        ASSERT_TRUE(b.waitForLine("playing", kProcessWait)) << b.output();
        m_folder.write("go-" + go, "go\n");
    }

    void fault(const std::string& action, const std::string& player, double seconds = 0,
               const std::string& direction = "both")
    {
        LineClient client(static_cast<unsigned short>(m_port));
        ASSERT_TRUE(client.connected());
        Json::Value request(Json::objectValue);
        request["command"] = "fault";
        request["action"] = action;
        request["player"] = player;
        if (seconds > 0) request["seconds"] = seconds;
        request["direction"] = direction;
        ASSERT_TRUE(client.send(request));
        const std::optional<Json::Value> answer = client.next();
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ((*answer)["ret_code"].asString(), "0") << LineClient::text(*answer);
    }

    // Players on the service's leaderboard with at least one win, read once it has stopped.
    int winnersOnRecord(const std::string& data)
    {
        m_service->stop(SIGTERM);
        vs::SqliteStore store;
        std::string error;
        EXPECT_TRUE(store.open(m_folder.path(data), error)) << error;
        int winners = 0;
        for (const vs::LeaderEntry& entry : store.topScores(10)) winners += entry.score > 0 ? 1 : 0;
        return winners;
    }

    // One outcome on both sides and both boards with the same numbers, mirrored.
    void expectOneVerdict(ChildProcess& alice, ChildProcess& bob)
    {
        const Record a = save("Alice");
        const Record b = save("Bob");
        const bool winLoss = a.win == 1 && b.lose == 1 && a.lose + a.draw + b.win + b.draw == 0;
        const bool lossWin = a.lose == 1 && b.win == 1 && a.win + a.draw + b.lose + b.draw == 0;
        const bool draws = a.draw == 1 && b.draw == 1 && a.win + a.lose + b.win + b.lose == 0;
        EXPECT_TRUE(winLoss || lossWin || draws) << "Alice " << a.win << "/" << a.draw << "/" << a.lose << ", Bob "
                                                 << b.win << "/" << b.draw << "/" << b.lose << "\nAlice:\n"
                                                 << alice.output() << "Bob:\n" << bob.output() << "service:\n"
                                                 << m_service->output();
        expectMirroredBoards(alice, bob);
    }

    // Both players solve the three maps at the same pace from the same moment.
    void evenRace(const std::string& round, double delaySeconds)
    {
        ASSERT_NO_FATAL_FAILURE(startService("service-" + round));
        // Each quits once its board is up; what a delay still holds for the other arrives
        // before the notice that it left.
        const std::string script = kReachMatch + waitForGo(round) +
                                   "solve 0.2\nsolve 0.2\nsolve 0.2\nwaitfor matchBoard 40\n" + kPrintResult +
                                   "echo printed\n";
        auto alice = startGame("Alice", script);
        auto bob = startGame("Bob", script);
        if (delaySeconds > 0) {
            ASSERT_TRUE(alice->waitForLine("playing", kProcessWait)) << alice->output();
            ASSERT_NO_FATAL_FAILURE(fault("delay", "Alice", delaySeconds));
        }
        ASSERT_NO_FATAL_FAILURE(letGo(*alice, *bob, round));
        ASSERT_TRUE(alice->waitForLine("printed", kProcessWait)) << alice->output();
        ASSERT_TRUE(bob->waitForLine("printed", kProcessWait)) << bob->output();
        expectFinished(*alice, "Alice");
        expectFinished(*bob, "Bob");
        // Whoever finished first ended the other's match, maybe on its third map.
        EXPECT_TRUE(alice->value("resultMapsMe") == "3" || bob->value("resultMapsMe") == "3");
        expectOneVerdict(*alice, *bob);
        EXPECT_LE(winnersOnRecord("service-" + round), 1);
        std::filesystem::remove_all(m_folder.path("Alice"));
        std::filesystem::remove_all(m_folder.path("Bob"));
    }

};

}  // namespace

// Even races: each side's end may reach the other before or after its own.
TEST_F(MatchVerdictRace, EvenRacesEndInOneVerdict)
{
    for (const char* round : {"1", "2"}) {
        SCOPED_TRACE(round);
        ASSERT_NO_FATAL_FAILURE(evenRace(round, 0));
    }
}

// Every message between the two waits two seconds, so the two ends surely cross.
TEST_F(MatchVerdictRace, DelayedEndsThatCrossEndInOneVerdict) { evenRace("delayed", 2.0); }

// Alice's link is down while she solves her last map (what she sends is lost), then cut: Bob
// is told she left and wins; she, without his report and without her room, loses.
TEST_F(MatchVerdictRace, ACutAcrossTheFinishGivesOneWinner)
{
    ASSERT_NO_FATAL_FAILURE(startService("service"));
    auto alice = startGame("Alice", kReachMatch + waitForGo("start") +
                                        "solve 0.2\nsolve 0.2\necho last map\nsolve 0.2\necho maps solved\n"
                                        "waitfor matchBoard 40\n" +
                                        kPrintResult);
    auto bob = startGame("Bob", kReachMatch + "waitfor oppGone 60\nwaitfor matchBoard 5\n");
    ASSERT_NO_FATAL_FAILURE(letGo(*alice, *bob, "start"));
    ASSERT_TRUE(alice->waitForLine("last map", kProcessWait)) << alice->output();
    ASSERT_TRUE(alice->hold()) << alice->output();
    ASSERT_FALSE(alice->waitForLine("maps solved", 0.0)) << "the finish came before the hold";
    ASSERT_NO_FATAL_FAILURE(fault("drop", "Alice", 0, "from"));
    alice->release();
    ASSERT_TRUE(alice->waitForLine("maps solved", kProcessWait)) << alice->output();
    ASSERT_NO_FATAL_FAILURE(fault("cut", "Alice"));
    expectFinished(*alice, "Alice");
    expectFinished(*bob, "Bob");
    EXPECT_EQ(alice->value("resultMapsMe"), "3");
    EXPECT_EQ(save("Alice").lose, 1);
    EXPECT_EQ(save("Alice").win, 0);
    EXPECT_EQ(save("Bob").win, 1);
    EXPECT_LE(winnersOnRecord("service"), 1);
}

// Both ends cross and Alice's link is cut right after: Bob's report, lost on its way to her,
// never reached her. Bob settled from both reports (Alice won on maps); Alice, back on the
// service, is handed his report and settles the same, instead of losing for her lost room.
TEST_F(MatchVerdictRace, ACutRightAfterBothEndsSettlesByTheReportHandedOver)
{
    ASSERT_NO_FATAL_FAILURE(startService("service"));
    auto alice = startGame("Alice", kReachMatch + waitForGo("start") +
                                        "solve 0.2\nsolve 0.2\nsolve 0.2\necho maps solved\nwaitfor matchBoard 40\n" +
                                        kPrintResult + "echo printed\n");
    // Bob stays until the end: his leave would tell Alice he left, which settles her match too.
    auto bob = startGame("Bob", kReachMatch + "waitfor matchBoard 40\n" + kPrintResult + "echo printed\n" +
                                    waitForGo("leave"));
    ASSERT_TRUE(alice->waitForLine("playing", kProcessWait)) << alice->output();
    ASSERT_TRUE(bob->waitForLine("playing", kProcessWait)) << bob->output();
    ASSERT_NO_FATAL_FAILURE(fault("drop", "Alice", 0, "to"));
    m_folder.write("go-start", "go\n");
    ASSERT_TRUE(bob->waitForLine("printed", kProcessWait)) << bob->output();
    // Bob's record follows his end report on his line: once the service has it, it has both.
    ASSERT_TRUE(m_service->waitForLine("(Bob) changejavadata", kProcessWait)) << m_service->output();
    ASSERT_FALSE(alice->waitForLine("printed", 0.0)) << "Alice's result waits for Bob's report";
    ASSERT_NO_FATAL_FAILURE(fault("cut", "Alice"));
    expectFinished(*alice, "Alice");
    m_folder.write("go-leave", "go\n");
    expectFinished(*bob, "Bob");
    EXPECT_EQ(alice->value("resultMapsMe"), "3");
    EXPECT_EQ(save("Alice").win, 1);
    expectOneVerdict(*alice, *bob);
    EXPECT_EQ(winnersOnRecord("service"), 1);
}

// Once the opponent has gone nothing more is sent to it (a ping would have gone within the
// six seconds watched): no pings whose refusals would stack
// "There is no other player to send to." over the result board.
TEST_F(MatchVerdictRace, NothingIsSentToADepartedOpponent)
{
    ASSERT_NO_FATAL_FAILURE(startService("service"));
    auto alice = startGame("Alice", kReachMatch + "waitfor oppGone 40\necho gone\nwait 6\necho waited\n");
    auto bob = startGame("Bob", kReachMatch + "waitfor title 60\n");
    ASSERT_TRUE(bob->waitForLine("playing", kProcessWait)) << bob->output();
    ASSERT_TRUE(alice->waitForLine("playing", kProcessWait)) << alice->output();
    bob->stop(SIGKILL);
    ASSERT_TRUE(alice->waitForLine("gone", kProcessWait)) << alice->output();
    const size_t sent = m_service->countLines("(Alice) sendmessage");
    ASSERT_TRUE(alice->waitForLine("waited", kProcessWait)) << alice->output();
    EXPECT_EQ(m_service->countLines("(Alice) sendmessage"), sent) << m_service->output();
    expectFinished(*alice, "Alice");
    EXPECT_EQ(save("Alice").win, 1);
}

// Paused, then sent to the background: the match is given up, the loss counted and shown,
// and the other side wins.
TEST_F(MatchVerdictRace, PausedThenBackgroundedLosesAndTheOtherSideWins)
{
    ASSERT_NO_FATAL_FAILURE(startService("service"));
    auto alice = startGame("Alice", kReachMatch + waitForGo("start") + "tap 461 683\nwait 0.5\nbackground 1\n"
                                                                       "waitfor matchBoard 10\n");
    auto bob = startGame("Bob", kReachMatch + "waitfor matchBoard 40\n");
    ASSERT_NO_FATAL_FAILURE(letGo(*alice, *bob, "start"));
    expectFinished(*alice, "Alice");
    expectFinished(*bob, "Bob");
    EXPECT_EQ(save("Alice").lose, 1);
    EXPECT_EQ(save("Bob").win, 1);
}

#endif
