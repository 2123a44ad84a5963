// The fixture of the tests that race real processes: the service program on a port the system
// picks and headless game programs playing scripts against it, each with its own data folder
// under one temporary folder. Also the script pieces every match test starts from and the
// saves' match record read back.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "e2e/MatchProcesses.h"
#include "persistence/SaveData.h"
#include "persistence/SaveFile.h"

// Seconds any one wait of a test may take; the scripts' own time-outs are shorter.
constexpr double kProcessWait = 60.0;

// From launch to a match that takes moves: the day's gift closed once its dialog is up, the
// multiplayer button (sign-in first, then the match queue). The dialog leaves on the game's
// next tick after its button; until the sign-in the headless frames are fixed steps, so the
// half second before the next tap is counted on the same clock and always outlasts it.
inline const std::string kReachMatch =
    "waitfor title 20\n"
    "waitfor title_attendance_dialog 20\n"
    "tap 240 130\n"
    "wait 0.5\n"
    "tap 240 196\n"
    "waitfor matchplay 30\n"
    "echo playing\n";

// The result board's four numbers.
inline const char* const kPrintResult =
    "label resultMapsMe\n"
    "label resultTotalMe\n"
    "label resultMapsOpp\n"
    "label resultTotalOpp\n";

// The two players' result boards mirror each other: each side's maps and total moves are the
// other's numbers for its opponent.
inline void expectMirroredBoards(ChildProcess& alice, ChildProcess& bob)
{
    EXPECT_EQ(alice.value("resultMapsMe"), bob.value("resultMapsOpp"));
    EXPECT_EQ(alice.value("resultTotalMe"), bob.value("resultTotalOpp"));
    EXPECT_EQ(alice.value("resultMapsOpp"), bob.value("resultMapsMe"));
    EXPECT_EQ(alice.value("resultTotalOpp"), bob.value("resultTotalMe"));
}

// A save's match record.
struct Record {
    int win = 0, draw = 0, lose = 0;
};

class MatchProgramTest : public ::testing::Test {
protected:
    explicit MatchProgramTest(const std::string& prefix)
        : m_folder(prefix + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()))
    {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    }

    // Starts the service program on 127.0.0.1 with `args` added; its port comes from its
    // first log line.
    void startServiceProgram(const std::vector<std::string>& args)
    {
        std::vector<std::string> all = {"--listen", "127.0.0.1:0"};
        all.insert(all.end(), args.begin(), args.end());
        m_service = std::make_unique<ChildProcess>(VELMSTONE_SERVICE_PROGRAM, all);
        ASSERT_TRUE(m_service->waitForLine("listening on", 10.0)) << m_service->output();
        const std::string log = m_service->output();
        const std::string head = "listening on 127.0.0.1:";
        const size_t at = log.find(head);
        ASSERT_NE(at, std::string::npos) << log;
        m_port = std::atoi(log.c_str() + at + head.size());
        ASSERT_GT(m_port, 0) << log;
    }

    // A headless game program named `name` with its own data folder, playing `script` and
    // then quitting.
    std::unique_ptr<ChildProcess> startGame(const std::string& name, const std::string& script)
    {
        const std::string file = m_folder.write(name + ".txt", script + "quit\n");
        return std::make_unique<ChildProcess>(
            VELMSTONE_PROGRAM, std::vector<std::string>{"--headless", "--data-dir", m_folder.path(name), "--service",
                                                        "127.0.0.1:" + std::to_string(m_port), "--player-name", name,
                                                        "--lang", "en", "--country", "US", "--script", file});
    }

    static void expectFinished(ChildProcess& game, const char* who)
    {
        const std::optional<int> code = game.waitExit(kProcessWait);
        ASSERT_TRUE(code.has_value()) << who << " still running:\n" << game.output();
        EXPECT_EQ(*code, 0) << who << ":\n" << game.output();
    }

    Record save(const std::string& name)
    {
        SaveData record;
        EXPECT_TRUE(readSaveFile(record, m_folder.path(name + "/zvgames.sav"))) << name;
        return {record.getWin(), record.getDraw(), record.getLose()};
    }

    TempFolder m_folder;
    std::unique_ptr<ChildProcess> m_service;
    int m_port = 0;
};
