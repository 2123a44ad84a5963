// The device library's SDL_main, loaded the way SDL's activity loads it and run headless: it
// launches the game, runs the frames it is asked for and writes the settings to the data
// directory it is given.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

TEST(SdlMain, RunsTheGameInTheGivenFolders) {
  std::string pattern = (std::filesystem::temp_directory_path() / "velmstone-sdlmain-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const std::string data = pattern;

  void* library = ::dlopen(VELMSTONE_JNI_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << ::dlerror();
  using MainFunction = int (*)(int, char**);
  auto sdlMain = reinterpret_cast<MainFunction>(::dlsym(library, "SDL_main"));
  ASSERT_NE(sdlMain, nullptr);

  std::vector<std::string> args = {"app_process", "--headless", "--frames", "240", "--assets",
                                   VELMSTONE_TEST_ASSETS, "--data-dir", data};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  EXPECT_EQ(sdlMain(static_cast<int>(args.size()), argv.data()), 0);
  EXPECT_TRUE(std::filesystem::exists(data + "/settings.sqlite"));

  std::vector<std::string> bad = {"app_process", "--no-such-option"};
  std::vector<char*> badArgv = {bad[0].data(), bad[1].data(), nullptr};
  EXPECT_EQ(sdlMain(2, badArgv.data()), 2);

  std::filesystem::remove_all(data);
}

}  // namespace
