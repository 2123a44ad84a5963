// The invitations inbox as the player sees it, in English and in Japanese: the game program,
// headless, signed in to a game service the test runs (on a clock the test moves), is invited
// by two players two and a half minutes apart; its script saves the screen once the inbox
// lists both. The picture is read back: the game's light panel, two rows each with a blue
// Accept and Decline button at its right end, a blue Close at the foot, and words in each
// row's name and "how long ago" lines. The pictures stay in the build folder to be looked at.
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "LineClient.h"
#include "ServiceFixture.h"
#include "e2e/MatchProcesses.h"

namespace {

constexpr double kProcessWait = 60.0;

// Where each screen's parts lie, in the picture's pixels (origin top left): the panel is
// centred, two tall rows under its title, no message, one button along the foot.
constexpr int kRowCentres[] = {368, 420};  // picture rows of the two list rows' middles
constexpr int kAcceptX = 257, kDeclineX = 347;  // just inside the left edge of each row button
constexpr int kCloseX = 175, kCloseY = 484;
constexpr int kTextLeft = 112, kTextRight = 240;  // the name and age column

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  const uint8_t* at(int x, int y) const { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
  bool blue(int x, int y) const { return at(x, y)[2] > at(x, y)[0] + 80; }
  // Pixels much darker than the panel's face in a band of picture rows.
  int dark(int top, int bottom) const {
    int count = 0;
    for (int y = top; y <= bottom; ++y) {
      for (int x = kTextLeft; x <= kTextRight; ++x) count += at(x, y)[0] < 120 && at(x, y)[1] < 120 ? 1 : 0;
    }
    return count;
  }
};

Picture readPng(const std::string& path) {
  Picture picture;
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (loaded == nullptr) return picture;
  SDL_Surface* image = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (image == nullptr) return picture;
  picture.width = image->w;
  picture.height = image->h;
  for (int y = 0; y < image->h; ++y) {
    const auto* row = static_cast<const uint8_t*>(image->pixels) + y * image->pitch;
    picture.rgba.insert(picture.rgba.end(), row, row + image->w * 4);
  }
  SDL_FreeSurface(image);
  return picture;
}

struct Language {
  const char* code;
  const char* country;
  const char* firstInviter;
};

void PrintTo(const Language& language, std::ostream* out) { *out << language.code; }

class InboxScreenshot : public ::testing::TestWithParam<Language> {
 protected:
  InboxScreenshot() : m_running(clockedConfig(m_seconds)), m_folder(std::string("velmstone-inbox-") + GetParam().code) {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  }

  static vs::ServiceConfig clockedConfig(std::atomic<int>& seconds) {
    vs::ServiceConfig config = plainConfig();
    config.idleSeconds = 300;  // the line clients send no keep-alive
    const auto start = std::chrono::steady_clock::now();
    config.clock = [&seconds, start] { return start + std::chrono::seconds(seconds.load()); };
    return config;
  }

  // A player on a line client who invites every free player.
  std::unique_ptr<LineClient> invite(const std::string& name) {
    auto client = std::make_unique<LineClient>(m_running.port());
    EXPECT_TRUE(client->signIn("dev-" + std::to_string(++m_inviters), name));
    client->request("googleinvite");
    client->request("googleleaderboard");  // answered once the invitation was made
    EXPECT_TRUE(client->waitFor("googleleaderboard"));
    return client;
  }

  std::atomic<int> m_seconds{0};
  RunningService m_running;
  TempFolder m_folder;
  int m_inviters = 0;
};

TEST_P(InboxScreenshot, ListsBothInvitersWithTheirButtons) {
  const Language& language = GetParam();
  std::filesystem::create_directories(VELMSTONE_SHOT_DIR);
  const std::string shot = std::string(VELMSTONE_SHOT_DIR) + "/inbox_" + language.code + ".png";
  std::filesystem::remove(shot);
  // Past the day's gift, the leaderboard button signs in and shows the board: the player is
  // signed in and free. The inbox then comes by itself with each invitation.
  const std::string script = m_folder.write(
      "inbox.txt", "waitfor title 20\nwaitfor title_attendance_dialog 20\ntap 240 130\nwait 0.5\ntap 423 121\n"
                   "waitfor service_button_0 20\necho signedin\nwaitfor service_row_1_button_0 30\nwait 0.3\n"
                   "screenshot " + shot + "\nquit\n");
  ChildProcess game(VELMSTONE_PROGRAM,
                    {"--headless", "--realtime", "--data-dir", m_folder.path("data"), "--service",
                     "127.0.0.1:" + std::to_string(m_running.port()), "--player-name", "Me", "--lang", language.code,
                     "--country", language.country, "--script", script});
  ASSERT_TRUE(game.started());
  ASSERT_TRUE(game.waitForLine("signedin", kProcessWait)) << game.output();
  auto first = invite(language.firstInviter);
  m_seconds += 150;
  auto second = invite("Bo");
  const auto exit = game.waitExit(kProcessWait);
  ASSERT_TRUE(exit) << game.output();
  ASSERT_EQ(*exit, 0) << game.output();

  const Picture picture = readPng(shot);
  ASSERT_EQ(picture.rgba.size(), 480u * 800u * 4u) << IMG_GetError();
  for (const int y : kRowCentres) {
    EXPECT_TRUE(picture.blue(kAcceptX, y)) << "Accept, row at " << y;
    EXPECT_TRUE(picture.blue(kDeclineX, y)) << "Decline, row at " << y;
    EXPECT_FALSE(picture.blue(kAcceptX - 20, y)) << "the name column left of the buttons, row at " << y;
    // The name above the middle, how long ago below it.
    EXPECT_GT(picture.dark(y - 22, y - 4), 20) << "name, row at " << y;
    EXPECT_GT(picture.dark(y + 4, y + 18), 15) << "age, row at " << y;
  }
  EXPECT_TRUE(picture.blue(kCloseX, kCloseY)) << "Close";
  const uint8_t* face = picture.at(60, 400);
  EXPECT_GT(face[0], 200);
  EXPECT_GT(face[1], 200);
}

INSTANTIATE_TEST_SUITE_P(Languages, InboxScreenshot,
                         ::testing::Values(Language{"en", "US", "Ann"}, Language{"ja", "JP", "\xe3\x81\x95\xe3\x81\x8f\xe3\x82\x89"}),
                         [](const ::testing::TestParamInfo<Language>& info) { return std::string(info.param.code); });

}  // namespace
