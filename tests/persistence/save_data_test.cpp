// The save record, its scrambled file with atomic replacement, and the per-stage values.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "engine/files/AtomicFile.h"
#include "engine/settings/SettingsStore.h"
#include "engine/testkit/TestKit.h"
#include "persistence/SaveData.h"
#include "persistence/SaveFile.h"

namespace {
// Checks that a SaveData record survives the trip through its file, and that damaged files still
// leave usable values. Tests write either through writeSaveFile or as raw bytes, read back into a
// fresh SaveData, and compare all five values through Record. scrambleFileBytes is its own
// inverse, so the same call makes test files and decodes saved ones. Per-stage values take another
// path: they go to the settings store under keys built from level and stage, and never through the
// save file here.
struct Record {
  int win, draw, lose;
  int64_t login;
  int hints;
};

// The values are matched to Record by position, so this order must follow the struct's, as must
// the braces in the tests.
Record recordOf(const SaveData& data) {
  return {data.getWin(), data.getDraw(), data.getLose(), data.getLoginTime(), data.getHintCnt()};
}

void expectRecord(const SaveData& data, const Record& expected, const std::string& context) {
  const Record got = recordOf(data);
  EXPECT_EQ(got.win, expected.win) << context;
  EXPECT_EQ(got.draw, expected.draw) << context;
  EXPECT_EQ(got.lose, expected.lose) << context;
  EXPECT_EQ(got.login, expected.login) << context;
  EXPECT_EQ(got.hints, expected.hints) << context;
}

std::string readBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

void writeBytes(const std::string& path, const std::string& bytes) {
  // The temporary stream closes at the end of the statement, so the bytes are in the file before
  // the next read.
  std::ofstream(path, std::ios::binary) << bytes;
}

class SaveFileTest : public ::testing::Test {
 protected:
  std::string path() const { return m_kit.writablePath() + "zvgames.sav"; }
  ve::TestKit m_kit;
};
}  // namespace

TEST_F(SaveFileTest, FirstStartHasTheDefaults) {
  SaveData data;
  // False reports that nothing was loaded; the record keeps its defaults, which include 3 hints.
  EXPECT_FALSE(readSaveFile(data, path()));
  expectRecord(data, {0, 0, 0, 0, 3}, "no file");
}

TEST_F(SaveFileTest, SavedValuesSurviveExactlyAndTheFileIsScrambled) {
  SaveData data;
  data.setWin(12);
  data.setDraw(3);
  data.setLose(7);
  data.setLoginTime(1735689600123LL);  // beyond 2^31
  data.setHintCnt(999);
  ASSERT_TRUE(writeSaveFile(data, path()));

  const std::string bytes = readBytes(path());
  EXPECT_EQ(bytes.find("m_win"), std::string::npos) << "no plain text on disk";
  EXPECT_EQ(scrambleFileBytes(bytes), data.toJsonStr()) << "exactly the text, no header or terminator";
  EXPECT_NE(data.toJsonStr().find('\n'), std::string::npos) << "styled writer: one member per line";

  SaveData loaded;
  EXPECT_TRUE(readSaveFile(loaded, path()));
  expectRecord(loaded, {12, 3, 7, 1735689600123LL, 999}, "round trip");
}

TEST_F(SaveFileTest, ReplacingLeavesNoTemporaryFilesAndFailsCleanlyWithoutDirectory) {
  SaveData data;
  for (int i = 0; i < 3; ++i) {
    data.setWin(i);
    ASSERT_TRUE(writeSaveFile(data, path()));
  }
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(m_kit.writablePath())) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(std::count(names.begin(), names.end(), "zvgames.sav"), 1);
  // The dot after the name matters: it matches temporary files named after the save but not the
  // save itself.
  for (const std::string& name : names) EXPECT_EQ(name.find("zvgames.sav."), std::string::npos) << name;

  // A missing directory makes the write fail; it is not created on the way.
  EXPECT_FALSE(writeSaveFile(data, m_kit.writablePath() + "missing/zvgames.sav"));
  EXPECT_FALSE(std::filesystem::exists(m_kit.writablePath() + "missing"));
}

// A writer killed at random moments while it saves over and over must always leave a save
// that reads back whole: one of the records it wrote, never a torn or empty file.
TEST_F(SaveFileTest, KilledWriterLeavesAWholeSave) {
  // Gives the first round a whole file to find even if the child is killed before it completes a
  // single save.
  SaveData first;
  first.setWin(1);
  ASSERT_TRUE(writeSaveFile(first, path()));
  std::mt19937 random(7);
  for (int round = 0; round < 12; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      SaveData data;
      // The child never leaves this loop, so it cannot run on into the rest of the test. Draw
      // count and login time are derived from the win count, so a mix of two records would show.
      for (int win = 2;; ++win) {
        data.setWin(win);
        data.setDraw(win);
        data.setLoginTime(int64_t(win) * 1000000007LL);
        writeSaveFile(data, path());
      }
    }
    // Waits between 1 and just under 21 ms, so the kill lands at varying points of a save.
    usleep(1000 + random() % 20000);
    kill(child, SIGKILL);
    // Returns once the child is gone, so nothing is still writing when the file is read.
    waitpid(child, nullptr, 0);

    SaveData loaded;
    ASSERT_TRUE(readSaveFile(loaded, path())) << "round " << round;
    const int win = loaded.getWin();
    EXPECT_GE(win, 1);
    // A win count of 1 is the record from before the loop, which does not follow the child's
    // pattern.
    if (win >= 2) {
      EXPECT_EQ(loaded.getDraw(), win);
      EXPECT_EQ(loaded.getLoginTime(), int64_t(win) * 1000000007LL);
      EXPECT_EQ(loaded.getHintCnt(), 3);
    }
  }
  // What the killed writers left behind goes at the next start, and only that.
  ve::removeStaleTemporaryFiles(m_kit.writablePath());
  for (const auto& entry : std::filesystem::directory_iterator(m_kit.writablePath())) {
    EXPECT_FALSE(ve::isAtomicWriteTemporaryName(entry.path().filename().string())) << entry.path();
  }
  EXPECT_TRUE(std::filesystem::exists(path()));
}

// Whole-file rejection for content that is not a JSON object; member-wise for members:
// absent and null read 0, booleans 1/0, fractions are truncated, and a member of the wrong
// type or out of its integer range keeps the value the record had.
TEST_F(SaveFileTest, BadContentNeverStopsLoadingAndHasTheDocumentedResult) {
  struct Case {
    const char* name;
    std::string text;
    Record expected;
  };
  // Hints show the difference between the two rules: unreadable text leaves the default 3, while a
  // valid object without the member gives 0. Fractions are cut towards zero, so -1.5 reads -1. The
  // out-of-range wins and draws lie just one past the int limits. The last row gives its length
  // explicitly, since construction from a plain literal would stop at the zero byte.
  const Case cases[] = {
      {"not json", "{\"m_win\": 4,", {0, 0, 0, 0, 3}},
      {"array", "[1, 2, 3]", {0, 0, 0, 0, 3}},
      {"string", "\"m_win\"", {0, 0, 0, 0, 3}},
      {"number", "42", {0, 0, 0, 0, 3}},
      {"only wins", "{\"m_win\": 4}", {4, 0, 0, 0, 0}},
      {"null and booleans", "{\"m_win\": true, \"m_draw\": false, \"m_lose\": null, \"hntcnt\": 5}", {1, 0, 0, 0, 5}},
      {"fractions", "{\"m_win\": 2.9, \"m_lose\": -1.5, \"logtime\": 1.5e12, \"hntcnt\": 6}", {2, 0, -1, 1500000000000LL, 6}},
      {"wrong types",
       "{\"m_win\": \"9\", \"m_draw\": [1], \"m_lose\": {\"a\": 1}, \"logtime\": \"x\", \"hntcnt\": \"7\"}",
       {0, 0, 0, 0, 3}},
      {"out of range",
       "{\"m_win\": 2147483648, \"m_draw\": -2147483649, \"logtime\": 18446744073709551615, \"hntcnt\": 1e300}",
       {0, 0, 0, 0, 3}},
      {"comments", "// saved\n{\"m_win\": 8, /* x */ \"hntcnt\": 2}", {8, 0, 0, 0, 2}},
      {"text after a zero byte", std::string("{\"m_win\": 6, \"hntcnt\": 1}\0garbage", 34), {6, 0, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    writeBytes(path(), scrambleFileBytes(c.text));
    SaveData data;
    // The result is not checked because some rows load and others are rejected; the values are
    // what counts.
    readSaveFile(data, path());
    expectRecord(data, c.expected, c.name);
  }
}

TEST_F(SaveFileTest, RandomBytesNeverStopLoading) {
  std::mt19937 random(2024);
  for (int round = 0; round < 200; ++round) {
    // Sizes run from 1 to 300 bytes, so the empty file gets its own check after the loop.
    std::string bytes(1 + random() % 300, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    writeBytes(path(), bytes);
    SaveData data;
    EXPECT_FALSE(readSaveFile(data, path())) << "round " << round;
    expectRecord(data, {0, 0, 0, 0, 3}, "random bytes");
  }
  writeBytes(path(), "");
  SaveData data;
  EXPECT_FALSE(readSaveFile(data, path()));
  expectRecord(data, {0, 0, 0, 0, 3}, "empty file");
}

TEST_F(SaveFileTest, StageValuesAndTotalsLiveInTheSettingsStore) {
  SaveData data;
  data.setSingleStageStarPoint(0, 0, 3);
  data.setSingleStageStarPoint(0, 1, 2);
  data.setSingleStageStarPoint(0, 272, 1);
  data.setSingleStageStarPoint(0, 273, 3);  // past the level's last stage: not counted
  data.setSingleStageStarPoint(3, 606, 2);
  data.setSingleStagePerfectPoint(1, 5, 1);
  data.setSingleStageMovePoint(2, 821, 17);
  // 3 + 2 + 1 = 6, without the 3 stored at stage 273. Level 3 adds 2, which makes 8 in all; the
  // perfect and move values have keys of their own and do not count as stars.
  EXPECT_EQ(data.getSingleStageStarLevelTotalPoint(0), 6);
  EXPECT_EQ(data.getSingleStageStarLevelTotalPoint(3), 2);
  EXPECT_EQ(data.getSingleStageStarAllTotalPoint(), 8);
  EXPECT_EQ(m_kit.settings().getIntegerForKey("SVDT_SSSPL0S272"), 1);
  EXPECT_EQ(m_kit.settings().getIntegerForKey("SVDT_SSPPL1S5"), 1);
  EXPECT_EQ(data.getSingleStageMovePoint(2, 821), 17);
  EXPECT_EQ(data.getSingleStageStarPoint(1, 1), 0);

  EXPECT_EQ(data.getQuestIndex(3), 0);
  data.setQuestIndex(3, 700);
  // The limit applies on reading: the store keeps 700, as checked below, and the getter returns
  // 606, the level's last stage.
  EXPECT_EQ(data.getQuestIndex(3), 606);
  data.setQuestIndex(1, 12);
  EXPECT_EQ(data.getQuestIndex(1), 12);
  EXPECT_EQ(m_kit.settings().getIntegerForKey("SVDT_QSTIDX3"), 700);
}

// The settings file can hold anything: star values read clamped to 0..3 and totals never
// overflow, even with the largest value on every stage.
TEST_F(SaveFileTest, StoredStarValuesOutsideTheirRangeReadClamped) {
  const std::pair<int, int> cases[] = {{3, 3}, {0, 0}, {4, 3}, {-1, 0}, {INT32_MAX, 3}, {INT32_MIN, 0}};
  SaveData data;
  for (const auto& [stored, read] : cases) {
    // Written straight to the store, past the setter, as a damaged settings file would supply it.
    m_kit.settings().setIntegerForKey("SVDT_SSSPL1S4", stored);
    EXPECT_EQ(data.getSingleStageStarPoint(1, 4), read) << stored;
  }
  for (int level = 0; level < 4; ++level) {
    // Stages count from 0, so each number is one more than the last stage: 273 means 0 to 272.
    // Together they make 2524, and with 3 stars each the total is 7572; adding just two unclamped
    // values would already overflow an int.
    const int counts[] = {273, 822, 822, 607};
    for (int stage = 0; stage < counts[level]; ++stage) {
      m_kit.settings().setIntegerForKey("SVDT_SSSPL" + std::to_string(level) + "S" + std::to_string(stage), INT32_MAX);
    }
  }
  EXPECT_EQ(data.getSingleStageStarLevelTotalPoint(0), 3 * 273);
  EXPECT_EQ(data.getSingleStageStarAllTotalPoint(), 3 * 2524);
}
