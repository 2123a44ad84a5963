// The script commands that ask the game: waiting for a named screen with its time-out, playing
// a board's solution by drags at a pace, echo lines and a trip to the background.
#include <gtest/gtest.h>

#include <unistd.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "OptionParser.h"
#include "Script.h"
#include "ScriptPlayer.h"
#include "ScriptProbe.h"

namespace {

// A probe driven by the test: a screen appears at a given time, moves are handed out in turn.
class FakeProbe : public ScriptProbe {
public:
    // Only the name "result" can ever be shown; any other name is refused whatever the time.
    bool isScreenShown(const std::string& name) override { return name == "result" && now >= shownAt; }
    // False means either that the board is not there yet or that its moves have run out. The solve
    // tests below rely on the player telling the two apart by whether it has already played a
    // move.
    bool nextSolutionMove(ScriptMove& move) override
    {
        if (now < boardAt || moves.empty()) return false;
        move = moves.front();
        moves.pop_front();
        return true;
    }

    // run() sets this before each frame, so the probe and the player work from the same clock.
    double now = 0.0;
    // Far beyond the time of any run here, so by default the screen does not appear.
    double shownAt = 1e9;
    double boardAt = 0.0;
    std::deque<ScriptMove> moves;
};

// Per frame: touches as "D/M/U x,y", echo lines as "E text", background as "B+"/"B-", a failure as "F".
std::vector<std::string> run(ScriptPlayer& player, FakeProbe& probe, int frames, double step)
{
    std::vector<std::string> out;
    for (int i = 0; i < frames; ++i) {
        // Time starts from 0 on each call, so a player already under way cannot be continued with
        // a second run().
        probe.now = i * step;
        const ScriptFrame frame = player.beforeFrame(probe.now);
        std::ostringstream text;
        for (const ve::InputEvent& e : frame.input) {
            const char* kind = e.type == ve::InputEvent::Type::TouchDown ? "D"
                               : e.type == ve::InputEvent::Type::TouchUp ? "U"
                                                                         : "M";
            text << kind << e.x << "," << e.y << " ";
        }
        for (const std::string& line : frame.output) text << "E " << line << " ";
        // The sign tells the direction: positive leaves for the background, negative comes back, 0
        // means no change.
        if (frame.background != 0) text << (frame.background > 0 ? "B+ " : "B- ");
        if (!frame.failure.empty()) text << "F";
        // A failing frame gets no "end", which keeps its text to "F" when nothing else happened in
        // it.
        if (player.finished() && frame.failure.empty()) text << "end";
        out.push_back(text.str());
    }
    return out;
}

}  // namespace

TEST(ScriptProbeTest, NewCommandsParseAndBadOnesAreRefused)
{
    const ScriptParseResult good = parseScript("waitfor pingError 12\nsolve 1.5\nsolve 2 40\necho hello there\nbackground 3\nlabel moves\n", "s");
    ASSERT_TRUE(good.error.empty()) << good.error;
    ASSERT_EQ(good.commands.size(), 6u);
    // The same field carries the word argument of different commands: a label, a screen name or
    // the text to echo.
    EXPECT_EQ(good.commands[5].file, "moves");
    EXPECT_EQ(good.commands[0].file, "pingError");
    EXPECT_EQ(good.commands[0].timeout, 12.0);
    EXPECT_EQ(good.commands[1].seconds, 1.5);
    // With one number solve takes it as the pace and uses the default time-out; a second number,
    // as in the next check, replaces that time-out.
    EXPECT_EQ(good.commands[1].timeout, kDefaultSolveTimeout);
    EXPECT_EQ(good.commands[2].timeout, 40.0);
    // Echo keeps the rest of the line, spaces included, whereas "label a 1" is refused below.
    EXPECT_EQ(good.commands[3].file, "hello there");
    EXPECT_EQ(good.commands[4].seconds, 3.0);

    // Each line breaks one rule: a name or number is absent, an argument is not a number, a number
    // is negative, or there is an argument too many.
    const char* bad[] = {"waitfor 12", "waitfor title", "waitfor title x", "solve", "solve 1 2 3", "solve -1",
                         "echo", "background", "waitfor title -2", "label", "label a 1"};
    for (const char* line : bad) EXPECT_FALSE(parseScript(line, "s").error.empty()) << line;
}

TEST(ScriptProbeTest, WaitForGoesOnOnceTheScreenIsShownAndFailsAfterItsTime)
{
    FakeProbe probe;
    probe.shownAt = 0.75;
    ScriptPlayer shown(parseScript("waitfor result 2\necho seen\n", "s").commands, &probe);
    const std::vector<std::string> frames = run(shown, probe, 5, 0.25);
    // Frames fall at 0, 0.25, 0.5 and 0.75 s, so index 3 is the first to see the screen. The echo
    // comes in that same frame, with no frame lost between the commands.
    EXPECT_EQ(frames[2], "");
    EXPECT_EQ(frames[3], "E seen end");

    FakeProbe never;
    ScriptPlayer missing(parseScript("waitfor result 1\necho never\n", "s").commands, &never);
    const std::vector<std::string> failed = run(missing, never, 6, 0.25);
    EXPECT_EQ(failed[3], "");
    // Index 4 is at 4 * 0.25 = 1 s: reaching the time-out exactly is enough to fail.
    EXPECT_EQ(failed[4], "F") << "fails at its time-out and plays nothing after";
    EXPECT_TRUE(missing.finished());
}

TEST(ScriptProbeTest, WaitFileGoesOnOnceTheFileExistsAndFailsAfterItsTime)
{
    // The process id keeps test processes running side by side from using the same file.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("velmstone-waitfile-" + std::to_string(::getpid()));
    // Clears a file left by an earlier process with the same id; removing an absent file is no
    // error.
    std::filesystem::remove(file);
    FakeProbe probe;
    ScriptPlayer player(parseScript("waitfile " + file.string() + " 2\necho go\n", "s").commands, &probe);
    EXPECT_EQ(run(player, probe, 3, 0.25)[2], "");
    // The temporary stream closes at the end of this statement, so the file is on disk before the
    // next frame looks for it.
    std::ofstream(file).put('\n');
    probe.now = 0.75;
    // Called directly because run() would set the clock back to 0 in the middle of the wait.
    ScriptFrame frame = player.beforeFrame(probe.now);
    ASSERT_EQ(frame.output.size(), 1u);
    EXPECT_EQ(frame.output[0], "go");
    // The second player below waits for the same path, so it has to be gone again.
    std::filesystem::remove(file);

    ScriptPlayer missing(parseScript("waitfile " + file.string() + " 1\necho never\n", "s").commands, &probe);
    const std::vector<std::string> failed = run(missing, probe, 6, 0.25);
    EXPECT_EQ(failed[3], "");
    EXPECT_EQ(failed[4], "F") << "fails at its time-out and plays nothing after";
    EXPECT_FALSE(parseScript("waitfile 3", "s").error.empty());
}

TEST(ScriptProbeTest, SolvePlaysEachMoveAsADragAtThePace)
{
    FakeProbe probe;
    probe.boardAt = 0.5;
    // Each move is a start point followed by an end point. The second falls due at 0.5 + 1 = 1.5
    // s, while the twelve frames end at 1.375 s, so it must not show up.
    probe.moves = {{10, 20, 87, 20}, {50, 50, 50, -104}};
    ScriptPlayer player(parseScript("solve 1\necho solved\n", "s").commands, &probe);
    // Steps of 0.125 are exact in binary, so the frames land precisely on 0.5 and 0.75 s.
    const std::vector<std::string> frames = run(player, probe, 12, 0.125);
    const std::vector<std::string> expected = {
        "", "", "", "",           // no board before 0.5 s
        "D10,20 ",                // 0.500 the first move: down on the block
        "M48.5,20 ",              // 0.625 half of a 0.25 s drag
        "M87,20 U87,20 ",         // 0.750 lifted at the end point
        "", "", "", "", "",       // the pace holds the next move until 1.5 s
    };
    // Comparing whole lists also catches a stray touch in a frame that should be silent.
    EXPECT_EQ(frames, expected);
}

TEST(ScriptProbeTest, SolveEndsWithTheBoardAndFailsWithoutOne)
{
    FakeProbe probe;
    probe.moves = {{0, 0, 77, 0}};
    ScriptPlayer player(parseScript("solve 0.5\necho next\n", "s").commands, &probe);
    const std::vector<std::string> frames = run(player, probe, 6, 0.125);
    // The board is there from the start by default, so the drag begins in the first frame and ends
    // 0.25 s later, at index 2.
    EXPECT_EQ(frames[0], "D0,0 ");
    EXPECT_EQ(frames[2], "M77,0 U77,0 ");
    EXPECT_EQ(frames[4], "E next end") << "no further move once the pace is over: done";

    FakeProbe empty;
    // Here the second number is what counts: no move comes within 0.5 s, so index 4 fails,
    // although running out of moves after one was played ended the solve above normally.
    ScriptPlayer nothing(parseScript("solve 1 0.5\n", "s").commands, &empty);
    const std::vector<std::string> failed = run(nothing, empty, 6, 0.125);
    EXPECT_EQ(failed[3], "");
    EXPECT_EQ(failed[4], "F");
}

TEST(ScriptProbeTest, BackgroundLeavesAndReturnsAfterItsTime)
{
    FakeProbe probe;
    ScriptPlayer player(parseScript("background 0.5\necho back\n", "s").commands, &probe);
    const std::vector<std::string> frames = run(player, probe, 4, 0.25);
    // The trip starts at 0 s and its 0.5 s are over at index 2. Unlike the waits, the return takes
    // up its frame, so the echo comes one frame later.
    EXPECT_EQ(frames[0], "B+ ");
    EXPECT_EQ(frames[1], "");
    EXPECT_EQ(frames[2], "B- ");
    EXPECT_EQ(frames[3], "E back end");
}

TEST(ScriptProbeTest, RealTimeIsAnOptionOfItsOwn)
{
    // The lookup answers alike for every variable, so the results below differ only through the
    // arguments.
    const EnvironmentLookup none = [](const std::string&) { return std::string(); };
    EXPECT_TRUE(parseDesktopOptions({"--headless", "--realtime"}, none, "").options.realtime);
    EXPECT_FALSE(parseDesktopOptions({"--headless"}, none, "").options.realtime);
    // The option is a plain switch, so giving it a value is an error.
    EXPECT_FALSE(parseDesktopOptions({"--realtime=yes"}, none, "").error.empty());
}
