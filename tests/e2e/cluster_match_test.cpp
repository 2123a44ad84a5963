// Matches between two service programs sharing one game through a real Redis server: a game
// program on each, matched through the shared queue and relayed between the processes; a
// service process killed mid-match leaves the player on the other the win.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <memory>
#include <thread>

#include "e2e/MatchProgramTest.h"
#include "service/RedisServer.h"

#if defined(VELMSTONE_PROGRAM) && defined(VELMSTONE_SERVICE_PROGRAM)

namespace {

class ClusterMatch : public MatchProgramTest {
protected:
    ClusterMatch() : MatchProgramTest("velmstone-cluster-") {}

    // Starts service program `index` (0 or 1) on the cluster; games started after it use it.
    void startClusterService(int index)
    {
        ASSERT_TRUE(m_redis.ok()) << m_redis.error();
        startServiceProgram({"--no-practice", "--cluster", m_redis.url()});
        m_services[index] = std::move(m_service);
        m_ports[index] = m_port;
    }
    // Waits until both services' heartbeats are in Redis: their links are up.
    void waitLinked()
    {
        ASSERT_TRUE(m_redis.waitLinked(2)) << m_services[0]->output() << m_services[1]->output();
    }
    std::unique_ptr<ChildProcess> startGameOn(int index, const std::string& name, const std::string& script)
    {
        m_port = m_ports[index];
        return startGame(name, script);
    }

    RedisServer m_redis;
    std::unique_ptr<ChildProcess> m_services[2];
    int m_ports[2] = {0, 0};
};

}  // namespace

TEST_F(ClusterMatch, TwoGamesOnTwoProcessesRaceAWholeMatch)
{
    ASSERT_NO_FATAL_FAILURE(startClusterService(0));
    ASSERT_NO_FATAL_FAILURE(startClusterService(1));
    ASSERT_NO_FATAL_FAILURE(waitLinked());
    // Bob makes no move, so the boards must agree whatever the machine's load (as on one process).
    auto alice = startGameOn(0, "Alice", kReachMatch + "solve 0.25\nsolve 0.25\nsolve 0.25\nwaitfor matchBoard 40\n" +
                                             kPrintResult);
    auto bob = startGameOn(1, "Bob", kReachMatch + "waitfor matchBoard 60\n" + kPrintResult);
    expectFinished(*alice, "Alice");
    expectFinished(*bob, "Bob");
    EXPECT_EQ(alice->value("resultMapsMe"), "3");
    expectMirroredBoards(*alice, *bob);
    EXPECT_EQ(save("Alice").win, 1);
    EXPECT_EQ(save("Bob").lose, 1);
}

TEST_F(ClusterMatch, AProcessKilledMidMatchLeavesTheSurvivorTheWin)
{
    ASSERT_NO_FATAL_FAILURE(startClusterService(0));
    ASSERT_NO_FATAL_FAILURE(startClusterService(1));
    ASSERT_NO_FATAL_FAILURE(waitLinked());
    // Alice holds still until the end; her service process dies under her.
    auto alice = startGameOn(0, "Alice", kReachMatch + "waitfile " + m_folder.path("never") + " 100\n");
    auto bob = startGameOn(1, "Bob", kReachMatch + "waitfor oppGone 30\n");
    ASSERT_TRUE(alice->waitForLine("playing", kProcessWait)) << alice->output();
    ASSERT_TRUE(bob->waitForLine("playing", kProcessWait)) << bob->output();
    m_services[0]->stop(SIGKILL);
    expectFinished(*bob, "Bob");
    alice->stop(SIGKILL);
    EXPECT_EQ(save("Bob").win, 1);
    EXPECT_NE(m_services[1]->output().find("stopped: its players left their rooms"), std::string::npos)
        << m_services[1]->output();
}

#endif
