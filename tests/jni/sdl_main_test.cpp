// The device library's SDL_main, loaded the way SDL's activity loads it and run headless: it
// launches the game, runs the frames it is asked for and writes the settings to the data
// directory it is given, and it does so again when the activity is created anew in the same
// process.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdlib>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using MainFunction = int (*)(int, char**);

// The library and asset tree of this build, or of another (a device build) named in the
// environment.
std::string fromEnvironment(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] != '\0' ? value : fallback;
}
const std::string kLibrary = fromEnvironment("VELMSTONE_JNI_LIBRARY", VELMSTONE_JNI_LIBRARY);
const std::string kAssets = fromEnvironment("VELMSTONE_TEST_ASSETS", VELMSTONE_TEST_ASSETS);

std::string temporaryFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "velmstone-sdlmain-XXXXXX").string();
  return ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
}

int runMain(MainFunction sdlMain, std::vector<std::string> args) {
  args.insert(args.begin(), "app_process");
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  return sdlMain(static_cast<int>(args.size()), argv.data());
}

int runGame(MainFunction sdlMain, const std::string& data) {
  return runMain(sdlMain, {"--headless", "--frames", "120", "--assets", kAssets, "--data-dir", data});
}

// The launch counter the game keeps in the settings store of `data`; -1 when unreadable.
int launchCount(const std::string& data) {
  sqlite3* db = nullptr;
  int count = -1;
  if (sqlite3_open_v2((data + "/settings.sqlite").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* query = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key = 'plcnt'", -1, &query, nullptr) == SQLITE_OK &&
        sqlite3_step(query) == SQLITE_ROW) {
      count = sqlite3_column_int(query, 0);
    }
    sqlite3_finalize(query);
  }
  sqlite3_close(db);
  return count;
}

TEST(SdlMain, RunsTheGameAgainAndAgainInOneProcess) {
  const std::string first = temporaryFolder();
  const std::string second = temporaryFolder();
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());

  void* library = ::dlopen(kLibrary.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << ::dlerror();
  auto sdlMain = reinterpret_cast<MainFunction>(::dlsym(library, "SDL_main"));
  ASSERT_NE(sdlMain, nullptr);

  EXPECT_EQ(runGame(sdlMain, first), 0);
  EXPECT_EQ(launchCount(first), 1);
  EXPECT_EQ(runGame(sdlMain, first), 0);
  EXPECT_EQ(launchCount(first), 2) << "the second run launched the game in full";
  EXPECT_EQ(runGame(sdlMain, second), 0);
  EXPECT_EQ(launchCount(second), 1) << "each run keeps its settings in its own data directory";
  EXPECT_EQ(launchCount(first), 2);

  for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
           {"--no-such-option"}, {"--assets", kAssets}, {"--data-dir"}, {"--headless=yes"}}) {
    EXPECT_EQ(runMain(sdlMain, bad), 2) << bad[0];
  }

  std::filesystem::remove_all(first);
  std::filesystem::remove_all(second);
}

}  // namespace
