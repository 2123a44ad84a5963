// The desktop program's command line, its scripts, and one whole headless run.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "OptionParser.h"
#include "Script.h"
#include "ScriptPlayer.h"
#include "WindowFit.h"

namespace {

// The closure keeps its own copy of the map, so the lookup stays valid after the argument is gone.
// A variable missing from the map reads as an empty string, so a test cannot tell "unset" from
// "set but empty" through it.
EnvironmentLookup environmentOf(std::map<std::string, std::string> variables)
{
    return [variables](const std::string& name) {
        auto it = variables.find(name);
        return it == variables.end() ? std::string() : it->second;
    };
}

// This environment has a display, so headless is off by default here. A test that parses with it
// and gets headless true therefore knows that the option did it.
const EnvironmentLookup kDesktop = environmentOf({{"HOME", "/home/ana"}, {"DISPLAY", ":0"}});

TEST(OptionParserTest, DefaultsComeFromTheEnvironmentAndTheBuild)
{
    struct Case {
        std::map<std::string, std::string> environment;
        std::string dataDir;
        bool headless;
    };
    // The rows differ by one influence at a time. An absolute XDG_DATA_HOME replaces the path
    // under HOME, WAYLAND_DISPLAY alone counts as a display, and the offscreen SDL driver means
    // headless even though DISPLAY is set.
    const Case cases[] = {
        {{{"HOME", "/home/ana"}, {"DISPLAY", ":0"}}, "/home/ana/.local/share/velmstone", false},
        {{{"HOME", "/home/ana"}, {"XDG_DATA_HOME", "/data"}, {"WAYLAND_DISPLAY", "wayland-0"}},
         "/data/velmstone", false},
        {{{"HOME", "/home/ana"}, {"XDG_DATA_HOME", "relative/dir"}, {"DISPLAY", ":0"}},
         "/home/ana/.local/share/velmstone", false},                      // a relative XDG path is ignored
        {{{"HOME", "/home/ana"}}, "/home/ana/.local/share/velmstone", true},  // no display: headless
        {{{"HOME", "/home/ana"}, {"DISPLAY", ":0"}, {"SDL_VIDEODRIVER", "offscreen"}},
         "/home/ana/.local/share/velmstone", true},
    };
    for (const Case& c : cases) {
        const OptionParseResult result = parseDesktopOptions({}, environmentOf(c.environment), "/build/assets");
        EXPECT_EQ(result.error, "");
        EXPECT_EQ(result.options.dataDir, c.dataDir);
        EXPECT_EQ(result.options.headless, c.headless);
        EXPECT_EQ(result.options.assetsDir, "/build/assets");
        // Zero stands for "no frame count given". It cannot be confused with a count from the
        // command line, because "--frames 0" is refused as an error.
        EXPECT_EQ(result.options.frames, 0);
    }
}

TEST(OptionParserTest, EveryOptionIsRead)
{
    // Most values follow their option as a separate argument, while "--assets=/a" uses the joined
    // form, so both spellings are covered. The data folder, the assets folder and headless all
    // differ from what kDesktop and the build path would give, which shows that an option wins
    // over its default.
    const OptionParseResult result = parseDesktopOptions(
        {"--data-dir", "/tmp/d", "--assets=/a", "--lang", "ko_KR", "--country", "KR", "--headless", "--frames",
         "600", "--screenshot", "s.png", "--script", "demo.txt", "--verbose", "--showcase",
         "--player-name", "Mina", "--open-links", "--more-catalog", "http://127.0.0.1:8080/more.json"},
        kDesktop, "/build/assets");
    ASSERT_EQ(result.error, "");
    const DesktopOptions& o = result.options;
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_EQ(o.assetsDir, "/a");
    EXPECT_EQ(o.language, "ko_KR");
    EXPECT_EQ(o.country, "KR");
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 600);
    EXPECT_EQ(o.screenshot, "s.png");
    EXPECT_EQ(o.script, "demo.txt");
    EXPECT_TRUE(o.verbose);
    EXPECT_TRUE(o.showcase);
    EXPECT_EQ(o.playerName, "Mina");
    EXPECT_TRUE(o.openLinks);
    EXPECT_EQ(o.moreCatalogUrl, "http://127.0.0.1:8080/more.json");
    EXPECT_TRUE(parseDesktopOptions({"--help"}, kDesktop, "").help);
}

TEST(OptionParserTest, BadArgumentsAreRefusedWithTheReason)
{
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    // "--frame" must not pass as a short form of "--frames". A value that is present but empty, as
    // in "--country=" or the empty screenshot name, gets the option's own message instead of
    // "needs a value". The long run of nines overflows any 64-bit integer, and 65536 is one above
    // the highest port. "::1:7401" lacks the brackets that separate an IPv6 address from its port.
    const Case cases[] = {
        {{"--frame", "5"}, "unknown option --frame"},
        {{"extra"}, "unexpected argument extra"},
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "0"}, "--frames needs a whole number of frames above 0"},
        {{"--frames", "-3"}, "--frames needs a whole number of frames above 0"},
        {{"--frames", "12x"}, "--frames needs a whole number of frames above 0"},
        {{"--frames", "99999999999999999999999"}, "--frames needs a whole number of frames above 0"},
        {{"--lang", "ko;rm"}, "--lang needs a language code such as ko or en_US"},
        {{"--country="}, "--country needs a country code such as KR or US"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--screenshot", ""}, "--screenshot needs a file name"},
        {{"--service", "localhost"}, "--service needs HOST:PORT or tls://HOST:PORT, e.g. localhost:7401 or [::1]:7401"},
        {{"--service", "127.0.0.1:0"}, "--service needs HOST:PORT or tls://HOST:PORT, e.g. localhost:7401 or [::1]:7401"},
        {{"--service", "127.0.0.1:65536"}, "--service needs HOST:PORT or tls://HOST:PORT, e.g. localhost:7401 or [::1]:7401"},
        {{"--service", "::1:7401"}, "--service needs HOST:PORT or tls://HOST:PORT, e.g. localhost:7401 or [::1]:7401"},
        {{"--service", "bad_host:7401"}, "--service needs HOST:PORT or tls://HOST:PORT, e.g. localhost:7401 or [::1]:7401"},
    };
    for (const Case& c : cases) {
        // Each case has at least one argument, so args[0] exists and can label a failure.
        EXPECT_EQ(parseDesktopOptions(c.args, kDesktop, "").error, c.error) << c.args[0];
    }
}

TEST(WindowFitTest, LargestDesignShapedSizeThatFitsTheFreeDisplay)
{
    struct Case {
        WindowSize usable;
        WindowSize decoration;
        WindowSize expected;
    };
    // The design reduces to 3:5, so a window of exactly these proportions in whole units is 3n by
    // 5n, and the fit looks for the largest n.
    const WindowSize design{480, 800};
    // The decoration comes off the usable size first. For the laptop, 740 - 37 leaves 703 units of
    // height, 703 / 5 gives n = 140, and the window is 420x700. For 479 units of width, 479 / 3
    // gives n = 159 and so 477x795. When n would be zero or the free space is negative, the design
    // size comes back instead of an empty window.
    const Case cases[] = {
        {{1366, 740}, {0, 37}, {420, 700}},     // a laptop: height decides, top and bottom stay on screen
        {{1920, 1050}, {2, 37}, {606, 1010}},   // larger than the design where there is room
        {{1080, 1880}, {0, 40}, {1080, 1800}},  // a portrait screen: width decides
        {{3840, 2130}, {0, 40}, {1254, 2090}},
        {{480, 840}, {0, 40}, {480, 800}},      // exactly the design
        {{479, 840}, {0, 40}, {477, 795}},      // one unit short: the next smaller step
        {{2, 2}, {0, 0}, {480, 800}},           // no room for one step: the design size
        {{-5, 900}, {0, 0}, {480, 800}},
        {{1920, 1080}, {5000, 5000}, {480, 800}},
    };
    for (const Case& c : cases) {
        const WindowSize size = fitWindowToDisplay(design, c.usable, c.decoration);
        EXPECT_EQ(size.width, c.expected.width) << c.usable.width << "x" << c.usable.height;
        EXPECT_EQ(size.height, c.expected.height) << c.usable.width << "x" << c.usable.height;
        // Cross-multiplying keeps the check in integers, so a window even one unit off the
        // proportions fails. With 420x700 both sides are 336000.
        EXPECT_EQ(size.width * 800, size.height * 480) << "design proportions";
    }
}

TEST(ScriptTest, CommandsCommentsAndBlankLinesParse)
{
    const ScriptParseResult result = parseScript(
        "# demo\n\nwait 0.5\ntap 240 400   # the middle\ndrag 10 20 30 40 1.5\nback\n"
        "screenshot shots/first frame.png\nquit\n",
        "demo.txt");
    ASSERT_EQ(result.error, "");
    ASSERT_EQ(result.commands.size(), 6u);
    EXPECT_EQ(result.commands[0].kind, ScriptCommand::Kind::Wait);
    EXPECT_DOUBLE_EQ(result.commands[0].seconds, 0.5);
    EXPECT_EQ(result.commands[0].line, 3);
    EXPECT_EQ(result.commands[1].kind, ScriptCommand::Kind::Tap);
    EXPECT_FLOAT_EQ(result.commands[1].x1, 240);
    EXPECT_FLOAT_EQ(result.commands[1].y1, 400);
    EXPECT_EQ(result.commands[2].kind, ScriptCommand::Kind::Drag);
    EXPECT_FLOAT_EQ(result.commands[2].y2, 40);
    EXPECT_DOUBLE_EQ(result.commands[2].seconds, 1.5);
    EXPECT_EQ(result.commands[3].kind, ScriptCommand::Kind::Back);
    // The file name runs to the end of the line, so the space inside it is kept and needs no
    // quoting.
    EXPECT_EQ(result.commands[4].file, "shots/first frame.png");
    EXPECT_EQ(result.commands[5].kind, ScriptCommand::Kind::Quit);
}

TEST(ScriptTest, FirstBadLineStopsWithItsNumber)
{
    struct Case {
        std::string text;
        std::string error;
    };
    // Some of these would get through a plain number conversion. "nan" is accepted by the C
    // library's strtod but refused here. 1e39 fits a double but not a float, whose largest value
    // is about 3.4e38, and coordinates are held as floats. "screenshot   # no file" shows that the
    // comment is removed before the file name is looked for.
    const Case cases[] = {
        {"wait 1\njump 3\n", "s.txt line 2: unknown command \"jump\""},
        {"tap 10\n", "s.txt line 1: expected tap X Y"},
        {"tap 10 20 30\n", "s.txt line 1: expected tap X Y"},
        {"\n\nwait soon\n", "s.txt line 3: \"soon\" is not a number; expected wait S"},
        {"wait -1\n", "s.txt line 1: a time cannot be negative"},
        {"wait nan\n", "s.txt line 1: \"nan\" is not a number; expected wait S"},
        {"drag 1 2 3 4\n", "s.txt line 1: expected drag X1 Y1 X2 Y2 S"},
        {"screenshot   # no file\n", "s.txt line 1: expected screenshot FILE"},
        {"Tap 1 2\n", "s.txt line 1: unknown command \"Tap\""},
        {"tap 10 1e39\n", "s.txt line 1: a coordinate is out of range"},
        {"drag 1 2 -1e300 4 1\n", "s.txt line 1: a coordinate is out of range"},
    };
    for (const Case& c : cases) {
        const ScriptParseResult result = parseScript(c.text, "s.txt");
        EXPECT_EQ(result.error, c.error) << c.text;
        // A script is accepted whole or not at all. In the first case "wait 1" is a good line, yet
        // it is dropped as well, so a faulty script cannot run halfway.
        EXPECT_TRUE(result.commands.empty());
    }
}

// What the player puts into each frame, as text: "D x y", "M x y", "U x y", "K+", "K-", "S file", "Q".
std::vector<std::string> playFrames(const std::string& script, int frames, double step = 0.25)
{
    // The parse error is not checked here, so callers must pass a script that parses; a faulty one
    // yields no commands and shows up as frames without events.
    ScriptPlayer player(parseScript(script, "t").commands);
    std::vector<std::string> out;
    for (int i = 0; i < frames; ++i) {
        // The player gets the absolute time since the start, not the time since the last frame.
        // The default step of 0.25 is exact in binary, so a wait that ends on a frame's time is
        // met on that very frame and not one later through rounding.
        const ScriptFrame frame = player.beforeFrame(i * step);
        std::ostringstream text;
        for (const ve::InputEvent& e : frame.input) {
            switch (e.type) {
            case ve::InputEvent::Type::TouchDown: text << "D" << e.x << "," << e.y << " "; break;
            case ve::InputEvent::Type::TouchMove: text << "M" << e.x << "," << e.y << " "; break;
            case ve::InputEvent::Type::TouchUp: text << "U" << e.x << "," << e.y << " "; break;
            case ve::InputEvent::Type::KeyDown: text << "K+ "; break;
            case ve::InputEvent::Type::KeyUp: text << "K- "; break;
            // An event type not listed above still leaves a mark, so an unexpected one breaks the
            // comparison instead of vanishing.
            default: text << "? "; break;
            }
        }
        for (const std::string& file : frame.screenshots) {
            text << "S" << file << " ";
        }
        if (frame.quit) {
            text << "Q ";
        }
        // Asked after beforeFrame, so "end" lands on the same frame as the last event. It has no
        // trailing space, unlike the other marks.
        if (player.finished()) {
            text << "end";
        }
        out.push_back(text.str());
    }
    return out;
}

TEST(ScriptPlayerTest, CommandsUnfoldOverFrames)
{
    // Frames every 0.25 s.
    const std::vector<std::string> frames =
        playFrames("tap 1 2\nwait 0.5\ndrag 0 0 100 0 0.5\nback\nscreenshot a.png\ntap 3 3\n", 9);
    // A tap takes two frames, so the wait runs from 0.25 to 0.75. At 1.00 the drag has used 0.25
    // of its 0.5 s, which puts x at 50. On its last frame it first moves to the exact end point
    // and then lifts, so the release is always at the position the script names.
    const std::vector<std::string> expected = {
        "D1,2 ",           // 0.00 tap down
        "U1,2 ",           // 0.25 tap up, the wait starts
        "",                // 0.50
        "D0,0 ",           // 0.75 the wait is over: drag starts
        "M50,0 ",          // 1.00 half way
        "M100,0 U100,0 K+ ",  // 1.25 drag done; back pressed in the same frame
        "K- Sa.png ",      // 1.50 back released, screenshot of what came before
        "D3,3 ",           // 1.75 the next command waits for the next frame
        "U3,3 end",        // 2.00 script over
    };
    EXPECT_EQ(frames, expected);
}

TEST(ScriptPlayerTest, QuitEndsTheScriptAtOnce)
{
    // The tap after the quit is dropped: the player reports itself finished on the first frame,
    // with no touch issued.
    const std::vector<std::string> frames = playFrames("quit\ntap 1 1\n", 2);
    EXPECT_EQ(frames[0], "Q end");
}

#ifdef VELMSTONE_PROGRAM
// One whole run of the program, headless, as a shell would start it.
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test's name keep tests that run side by side out of each other's
        // folder. Removing the folder first clears what an earlier process with the same id may
        // have left, and does nothing when there is none.
        m_folder = std::filesystem::temp_directory_path() /
                   ("velmstone-program-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
    }
    // GoogleTest calls this after a failed ASSERT as well, so the folder does not outlive a
    // failing test.
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    // Runs the program with the arguments; returns its exit code, stderr in `errors`.
    int run(const std::string& arguments, std::string& errors)
    {
        const std::string errFile = (m_folder / "stderr.txt").string();
        // The dummy audio driver and --headless let the run work without a sound card or display,
        // and the data folder inside m_folder keeps it away from the player's own saves.
        // `arguments` goes to the shell as it is, so callers quote their own paths. Runs within
        // one test share the data folder.
        const std::string command = "SDL_AUDIODRIVER=dummy '" + std::string(VELMSTONE_PROGRAM) + "' --headless --data-dir '" +
                                    (m_folder / "data").string() + "' " + arguments + " 2> '" + errFile + "'";
        const int status = std::system(command.c_str());
        std::ifstream in(errFile);
        // This replaces the old text, so one string can serve several runs in a row and holds only
        // the latest run's messages.
        errors.assign(std::istreambuf_iterator<char>(in), {});
        // std::system returns a wait status, not the exit code, so it has to be unpacked. An
        // abnormal end gives -1, which matches none of the codes the tests expect.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }


    // The PNG's pixels as RGBA rows; empty when it cannot be read.
    static std::vector<uint8_t> readPng(const std::string& path, int& width, int& height)
    {
        std::vector<uint8_t> rgba;
        SDL_Surface* loaded = IMG_Load(path.c_str());
        // RGBA32 names a byte order, not a packed integer, so the bytes are R, G, B, A on every
        // platform.
        SDL_Surface* image = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
        // The loaded surface is finished with whether or not the conversion worked, and SDL
        // accepts null here. Freeing it before the check below covers both outcomes.
        SDL_FreeSurface(loaded);
        if (!image) {
            return rgba;
        }
        width = image->w;
        height = image->h;
        // Rows are copied one by one because the pitch may exceed width * 4. Without the padding,
        // pixel (x, y) starts at (y * width + x) * 4, which the tests rely on.
        for (int y = 0; y < height; ++y) {
            const auto* row = static_cast<const uint8_t*>(image->pixels) + y * image->pitch;
            rgba.insert(rgba.end(), row, row + width * 4);
        }
        SDL_FreeSurface(image);
        return rgba;
    }

    std::filesystem::path m_folder;
};

TEST_F(ProgramTest, HeadlessShowcaseRunSavesTheLastFrame)
{
    const std::string shot = (m_folder / "shot.png").string();
    std::string errors;
    ASSERT_EQ(run("--showcase --frames 3 --screenshot '" + shot + "'", errors), 0) << errors;
    EXPECT_EQ(errors, "");  // nothing on stderr without --verbose, also without a sound card
    // SetUp creates only m_folder, so this folder must have been made by the program itself.
    EXPECT_TRUE(std::filesystem::is_directory(m_folder / "data"));

    int width = 0;
    int height = 0;
    const std::vector<uint8_t> rgba = readPng(shot, width, height);
    ASSERT_FALSE(rgba.empty()) << IMG_GetError();
    EXPECT_EQ(width, 480);
    EXPECT_EQ(height, 800);
    // The showcase's background in a corner, and the title's letters over it near the top.
    auto at = [&](int x, int y) { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; };
    EXPECT_EQ(at(2, 2)[0], 24);
    EXPECT_EQ(at(2, 2)[1], 28);
    EXPECT_EQ(at(2, 2)[2], 40);
    // The background's red is 24, so a red above 200 can only come from something drawn over it.
    // Asking for more than 200 such pixels out of the 16800 in this band proves that text is there
    // without depending on exact letter shapes.
    int bright = 0;
    for (int y = 15; y < 50; ++y) {
        for (int x = 0; x < 480; ++x) {
            bright += at(x, y)[0] > 200 ? 1 : 0;
        }
    }
    EXPECT_GT(bright, 200);
}

TEST_F(ProgramTest, GameStartsOnTheWhiteLogoScreen)
{
    const std::string shot = (m_folder / "logo.png").string();
    std::string errors;
    ASSERT_EQ(run("--lang en --country US --frames 10 --screenshot '" + shot + "'", errors), 0) << errors;
    int width = 0;
    int height = 0;
    const std::vector<uint8_t> rgba = readPng(shot, width, height);
    // This must be an ASSERT: it also catches an unreadable file, which gives an empty vector,
    // before the loop indexes into it.
    ASSERT_EQ(rgba.size(), 480u * 800u * 4u);
    // These are the byte offsets of the first and the last pixel, 0 and 383999 * 4 = 1535996.
    for (const std::size_t corner : {std::size_t{0}, std::size_t{(480 * 800 - 1) * 4}}) {
        EXPECT_EQ(rgba[corner], 255);
        EXPECT_EQ(rgba[corner + 1], 255);
        EXPECT_EQ(rgba[corner + 2], 255);
    }
}

TEST_F(ProgramTest, ScriptRunsToItsEndAndStopsOnABadLine)
{
    const std::filesystem::path good = m_folder / "good.txt";
    // The temporary stream is closed at the end of this statement, so the script is completely on
    // disk before the program starts.
    std::ofstream(good) << "wait 0.1\ntap 240 600\nwait 0.3\nscreenshot " << (m_folder / "mid.png").string()
                        << "\nwait 0.1\n";
    std::string errors;
    // The script has no quit and the run no --frames, so reaching the script's end is what stops
    // the program, with code 0.
    EXPECT_EQ(run("--script '" + good.string() + "'", errors), 0) << errors;
    EXPECT_TRUE(std::filesystem::exists(m_folder / "mid.png"));

    const std::filesystem::path bad = m_folder / "bad.txt";
    std::ofstream(bad) << "wait 0.1\n\nfly 3\n";
    // Exit code 2 stands for input the program refuses, the same for a bad script as for the bad
    // option below.
    EXPECT_EQ(run("--script '" + bad.string() + "'", errors), 2);
    EXPECT_NE(errors.find("line 3: unknown command \"fly\""), std::string::npos) << errors;

    EXPECT_EQ(run("--frames nope", errors), 2);
    EXPECT_NE(errors.find("--frames needs a whole number"), std::string::npos) << errors;
}
// The game service's sign-in failure over the title, as the player sees it: the game's panel in
// the middle of the screen with two blue text buttons (Retry, Close) along its foot. The
// address named is one nothing listens on.
TEST_F(ProgramTest, AnUnreachableServiceIsToldOnTheGamesPanelWithTwoButtons)
{
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(probe, 0);
    // Zero-initialising leaves the port at 0, which asks the system to pick a free one.
    // getsockname then tells which it was, in network byte order.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    ASSERT_EQ(::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const int port = ntohs(address.sin_port);
    ::close(probe);  // bound, never listened on: connecting is refused

    const std::string shot = (m_folder / "signin_failed.png").string();
    const std::filesystem::path script = m_folder / "signin.txt";
    // The script waits for named items before it taps or takes the picture, because a run in real
    // time reaches them at no fixed moment.
    std::ofstream(script) << "waitfor title 20\nwaitfor title_attendance_dialog 20\ntap 240 130\nwait 0.5\n"
                          << "tap 240 196\nwaitfor service_button_1 20\nwait 0.2\nscreenshot " << shot << "\n";
    std::string errors;
    // In real time: the refusal comes from the system, not from the game's clock.
    ASSERT_EQ(run("--realtime --lang en --country US --service 127.0.0.1:" + std::to_string(port) + " --script '" +
                      script.string() + "'",
                  errors),
              0)
        << errors;
    int width = 0;
    int height = 0;
    const std::vector<uint8_t> rgba = readPng(shot, width, height);
    ASSERT_EQ(rgba.size(), 480u * 800u * 4u);
    auto at = [&](int x, int y) { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; };
    // The panel's light face at its left margin, beside the text.
    for (const int y : {330, 400}) {
        const uint8_t* face = at(60, y);
        EXPECT_GT(face[0], 220) << y;
        EXPECT_GT(face[1], 210) << y;
        EXPECT_GT(face[2], 190) << y;
    }
    // The two buttons' blue above their words, left and right of the middle.
    for (const int x : {100, 290}) {
        const uint8_t* button = at(x, 452);
        // The bytes are promoted to int, so the sum cannot wrap at 255. The panel's light face
        // could not pass for a button: a red of 221 would need a blue above 301.
        EXPECT_GT(button[2], button[0] + 80) << x;
    }
    // The failure is told to the player on the panel only; without --verbose nothing about it goes
    // to stderr.
    EXPECT_EQ(errors, "");
}
#endif

}  // namespace
