// Matches between real processes: the game service program and two headless game programs,
// each playing a script from launch through the title's multiplayer button to the match and
// its end. The scripts wait on screens, play the boards' solutions by drags and print the
// result boards; the tests wait on the programs' output and exits, then read both saves and
// the service's store. A player who acts first waits until both boards take moves.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <memory>
#include <set>

#include "e2e/MatchProgramTest.h"
#include "engine/testkit/TestKit.h"
#include "service/LineClient.h"
#include "SqliteStore.h"

#if defined(VELMSTONE_PROGRAM) && defined(VELMSTONE_SERVICE_PROGRAM)

namespace {

const char* const kSolveAll = "solve 0.25\nsolve 0.25\nsolve 0.25\n";

class MatchRace : public MatchProgramTest {
protected:
    MatchRace() : MatchProgramTest("velmstone-match-") {}

    // Starts the service program; its port comes from its first log line. A verbose service
    // logs every request, as "(NAME) COMMAND" after the session's number and address.
    void startService(bool practice, bool verbose = false)
    {
        std::vector<std::string> args = {"--data", m_folder.path("service"), "--faults"};
        if (verbose) args.push_back("--verbose");
        if (practice) {
            args.insert(args.end(), {"--practice-wait", "1", "--practice-pace", "0.3:0.6", "--assets",
                                     ve::TestKit::builtAssetRoot()});
        } else {
            args.push_back("--no-practice");
        }
        startServiceProgram(args);
    }

    // The service's stored leaderboard and unlocked achievements, read once it has stopped.
    std::vector<vs::LeaderEntry> leaderboard()
    {
        m_service->stop(SIGTERM);
        vs::SqliteStore store;
        std::string error;
        EXPECT_TRUE(store.open(m_folder.path("service"), error)) << error;
        return store.topScores(10);
    }
    // The player must be on record and the store readable: a query that cannot run fails
    // the test rather than reading as "no achievements".
    std::set<std::string> achievementsOf(const std::string& name)
    {
        std::set<std::string> keys;
        const std::string file = m_folder.path("service/service.sqlite");
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << "cannot open " << file << ": " << sqlite3_errmsg(db);
            sqlite3_close(db);
            return keys;
        }
        // One row per achievement, or a single row without a key for a player who has none.
        sqlite3_stmt* query = nullptr;
        const char* const sql =
            "SELECT a.key FROM players p LEFT JOIN achievements a ON a.player = p.key WHERE p.name = ?";
        if (sqlite3_prepare_v2(db, sql, -1, &query, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << "cannot query the achievements: " << sqlite3_errmsg(db);
        } else {
            EXPECT_EQ(sqlite3_bind_text(query, 1, name.c_str(), -1, SQLITE_TRANSIENT), SQLITE_OK)
                << sqlite3_errmsg(db);
            int rows = 0;
            int step = SQLITE_ROW;
            while ((step = sqlite3_step(query)) == SQLITE_ROW) {
                ++rows;
                const unsigned char* key = sqlite3_column_text(query, 0);
                if (key != nullptr) keys.insert(reinterpret_cast<const char*>(key));
            }
            EXPECT_EQ(step, SQLITE_DONE) << "reading the achievements: " << sqlite3_errmsg(db);
            EXPECT_GT(rows, 0) << name << " is not on record";
        }
        sqlite3_finalize(query);
        sqlite3_close(db);
        return keys;
    }

    // A script line that holds a player until the test lets it go with `letGo`: a player who
    // acts at once (solves, pauses, gives up) would otherwise end or hold the other side's
    // opening whenever that program runs behind, and the match would not be the one tested.
    std::string waitForGo(const std::string& name) const
    {
        return "waitfile " + m_folder.path("go-" + name) + " 100\n";
    }
    // Lets the scripts waiting on `go` go on once both programs have printed `line`.
    void letGo(ChildProcess& a, ChildProcess& b, const std::string& line, const std::string& go)
    {
        ASSERT_TRUE(a.waitForLine(line, kProcessWait)) << a.output();
        ASSERT_TRUE(b.waitForLine(line, kProcessWait)) << b.output();
        m_folder.write("go-" + go, "go\n");
    }

    // Once both boards take moves Alice's script goes on with `aliceLeaves`; Bob's waits with
    // `bobSees`. Both programs must end well, Alice's save with a loss and Bob's with a win.
    void expectLeavingLoses(const std::string& aliceLeaves, const std::string& bobSees)
    {
        startService(false);
        auto alice = startGame("Alice", kReachMatch + waitForGo("start") + aliceLeaves);
        auto bob = startGame("Bob", kReachMatch + bobSees);
        ASSERT_NO_FATAL_FAILURE(letGo(*alice, *bob, "playing", "start"));
        expectFinished(*alice, "Alice");
        expectFinished(*bob, "Bob");
        EXPECT_EQ(save("Alice").lose, 1);
        EXPECT_EQ(save("Bob").win, 1);
    }

    // Asks the service to drop what the player receives.
    void dropMessagesTo(const std::string& name)
    {
        LineClient client(static_cast<unsigned short>(m_port));
        ASSERT_TRUE(client.connected());
        Json::Value fault(Json::objectValue);
        fault["command"] = "fault";
        fault["action"] = "drop";
        fault["player"] = name;
        fault["direction"] = "to";
        ASSERT_TRUE(client.send(fault));
        const std::optional<Json::Value> answer = client.next();
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ((*answer)["ret_code"].asString(), "0") << LineClient::text(*answer);
    }
};

}  // namespace

TEST_F(MatchRace, ThreeMapsGiveOneWinAndOneLossInBothSavesTheBoardsAgreeAndTheServiceKeepsTheScore)
{
    startService(false);
    auto alice =
        startGame("Alice", kReachMatch + waitForGo("start") + kSolveAll + "waitfor matchBoard 40\n" + kPrintResult);
    // Bob makes no move. A map Bob solved while Alice's last move was on its way would reach
    // her after her match had ended, so only an idle Bob gives boards that must agree
    // whatever the machine's load.
    auto bob = startGame("Bob", kReachMatch + "waitfor matchBoard 60\n" + kPrintResult);
    ASSERT_NO_FATAL_FAILURE(letGo(*alice, *bob, "playing", "start"));
    expectFinished(*alice, "Alice");
    expectFinished(*bob, "Bob");

    EXPECT_EQ(alice->value("resultMapsMe"), "3");
    expectMirroredBoards(*alice, *bob);
    EXPECT_NE(alice->value("resultTotalMe"), "0");

    const Record a = save("Alice");
    const Record b = save("Bob");
    EXPECT_EQ(a.win, 1);
    EXPECT_EQ(a.lose + a.draw, 0);
    EXPECT_EQ(b.lose, 1);
    EXPECT_EQ(b.win + b.draw, 0);

    const std::vector<vs::LeaderEntry> board = leaderboard();
    ASSERT_FALSE(board.empty());
    EXPECT_EQ(board[0].name, "Alice");
    EXPECT_EQ(board[0].score, 1);
    EXPECT_EQ(achievementsOf("Alice").count("achievement1st_multiplayer_win"), 1u);
    EXPECT_TRUE(achievementsOf("Bob").empty());
}

TEST_F(MatchRace, RematchStartsWhicheverPlayerAsksFirst)
{
    startService(false, true);
    // Round one: Alice solves the maps and asks first; Bob's result board is up too (both
    // boards wait for the other side's end report), but he asks only once the service has her
    // request, so he asks second, with her request at hand. Round two swaps the roles. Once
    // both play round three, Alice's program is killed: Bob's side counts a win, Alice's save
    // keeps what it had.
    const std::string asksFirst = std::string("solve 0.25\nsolve 0.25\nsolve 0.25\n") +
                                  "waitfor matchBoard 40\ntap 420 125\necho asked\nwaitfor matchplay 30\n";
    const auto asksSecond = [this](const std::string& go) {
        return "waitfor matchBoard 60\n" + waitForGo(go) + "tap 420 125\nwaitfor matchplay 30\n";
    };
    auto alice = startGame("Alice", kReachMatch + waitForGo("round1") + asksFirst + "echo round2\n" +
                                        asksSecond("second2") + "echo round3\nwaitfor title 60\n");
    auto bob = startGame("Bob", kReachMatch + asksSecond("second1") + "echo round2\n" + waitForGo("round2") +
                                    asksFirst + "echo round3\nwaitfor oppGone 30\n");

    const auto askFirst = [this](ChildProcess& first, const std::string& firstName, const std::string& go) {
        ASSERT_TRUE(first.waitForLine("asked", kProcessWait)) << first.output();
        // The echo comes just before the tap takes effect, so the first message of the sender
        // the service logs after it is the request or one sent after it.
        const std::string request = "(" + firstName + ") sendmessage";
        ASSERT_TRUE(m_service->waitForLines(request, m_service->countLines(request) + 1, kProcessWait))
            << m_service->output();
        m_folder.write("go-" + go, "go\n");
    };
    ASSERT_NO_FATAL_FAILURE(letGo(*alice, *bob, "playing", "round1"));
    ASSERT_NO_FATAL_FAILURE(askFirst(*alice, "Alice", "second1"));
    ASSERT_NO_FATAL_FAILURE(letGo(*alice, *bob, "round2", "round2"));
    ASSERT_NO_FATAL_FAILURE(askFirst(*bob, "Bob", "second2"));
    ASSERT_TRUE(alice->waitForLine("round3", kProcessWait)) << alice->output();
    ASSERT_TRUE(bob->waitForLine("round3", kProcessWait)) << bob->output();
    alice->stop(SIGKILL);
    expectFinished(*bob, "Bob");
    const Record a = save("Alice");
    const Record b = save("Bob");
    EXPECT_EQ(a.win, 1);
    EXPECT_EQ(a.lose, 1);
    EXPECT_EQ(a.draw, 0);
    EXPECT_EQ(b.win, 2);
    EXPECT_EQ(b.lose, 1);
    EXPECT_EQ(b.draw, 0);
}

TEST_F(MatchRace, PracticeOpponentTakesTheSeatOfAMissingPlayer)
{
    startService(true);
    auto alone = startGame("Solo", kReachMatch + kSolveAll + "waitfor matchBoard 60\n" + kPrintResult);
    // The practice player plays the stage file of the built assets; a service that cannot
    // seat it (it logs "the practice player cannot play") leaves Solo waiting until the
    // script gives up.
    ASSERT_TRUE(alone->waitForLine("playing", kProcessWait)) << alone->output() << m_service->output();
    expectFinished(*alone, "Solo");
    EXPECT_EQ(alone->value("resultMapsMe"), "3");
    const Record record = save("Solo");
    EXPECT_EQ(record.win + record.draw + record.lose, 1);
}

TEST_F(MatchRace, GoingToTheBackgroundGivesUpAndTheOtherSideWins)
{
    expectLeavingLoses("background 1\nwaitfor matchBoard 20\n", "waitfor matchBoard 40\n");
}

TEST_F(MatchRace, DroppedMessagesEndInThePingError)
{
    startService(false);
    auto alice = startGame("Alice", kReachMatch + "waitfor pingError 45\necho ping error\n");
    auto bob = startGame("Bob", kReachMatch + "waitfor pingError 45\n");
    ASSERT_TRUE(alice->waitForLine("playing", kProcessWait)) << alice->output();
    dropMessagesTo("Alice");
    expectFinished(*alice, "Alice");
    EXPECT_TRUE(alice->waitForLine("ping error", 0.0));
    bob->stop(SIGTERM);
}

TEST_F(MatchRace, PausingTooLongLeavesTheMatchAndTheOtherSideWins)
{
    expectLeavingLoses("tap 461 683\nwaitfor title 30\n", "waitfor oppGone 45\nwaitfor matchBoard 5\n");
}

TEST_F(MatchRace, KilledOpponentLeavesTheSurvivorAWin)
{
    startService(false);
    auto alice = startGame("Alice", kReachMatch + "waitfor oppGone 40\nwaitfor matchBoard 5\n");
    auto bob = startGame("Bob", kReachMatch + "waitfor title 60\n");
    ASSERT_TRUE(bob->waitForLine("playing", kProcessWait)) << bob->output();
    ASSERT_TRUE(alice->waitForLine("playing", kProcessWait)) << alice->output();
    bob->stop(SIGKILL);
    expectFinished(*alice, "Alice");
    EXPECT_EQ(save("Alice").win, 1);
}

#endif
