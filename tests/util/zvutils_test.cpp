// The utility library's exact behaviour: other code relies on every one of these results.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "util/zvutils.h"

// Pins the results of the zvutils functions case by case: the seeded random sequence, the UTC
// clock, the text helpers and file access. Most tests feed a fixed input and compare with a
// literal result, while the calendar test derives each expected date from the previous one. The
// random seed and the writable path are state kept between calls, so the tests that need them set
// them first.
TEST(Random, SeedZeroGivesTheKnownSequence) {
  zvutils::srand(0);
  EXPECT_EQ(zvutils::rand(), 0x49616E42u);
  EXPECT_EQ(zvutils::rand(), 0xCAA0F11Cu);
  zvutils::srand(0);
  EXPECT_EQ(zvutils::rand(), 0x49616E42u) << "reseeding restarts the sequence";
}

TEST(Clock, BreaksMillisecondsIntoUtcDates) {
  struct Case {
    int64_t ms;
    int year, month, day, hour, min, sec, msec;
  };
  const int64_t day = 86400000;
  // Months count from 0 and days from 1, so 2000-02-29 is written as {2000, 1, 29}. Negative times
  // are expected to clamp to the epoch, not to count backwards.
  const Case cases[] = {
      {0, 1970, 0, 1, 0, 0, 0, 0},
      {1500, 1970, 0, 1, 0, 0, 1, 500},
      {951782400000, 2000, 1, 29, 0, 0, 0, 0},          // 2000-02-29, a leap day
      {4107542400000, 2100, 2, 1, 0, 0, 0, 0},          // 2100-03-01
      {4107542400000 - day, 2100, 1, 28, 0, 0, 0, 0},   // 2100 is not a leap year
      {1798761599999, 2026, 11, 31, 23, 59, 59, 999},  // the last millisecond of 2026
      {-1, 1970, 0, 1, 0, 0, 0, 0},                     // before 1970 reads as its start
      {INT64_MIN, 1970, 0, 1, 0, 0, 0, 0},
      {64065686400000, 4000, 1, 29, 0, 0, 0, 0},        // 4000-02-29
      {253402300799999, 9999, 11, 31, 23, 59, 59, 999},
      {INT64_MAX, 292278994, 7, 17, 7, 12, 55, 807},    // the last representable instant
  };
  for (const Case& c : cases) {
    _timeData t;
    zvutils::gettime(t, c.ms);
    EXPECT_EQ(t.year, c.year) << c.ms;
    EXPECT_EQ(t.month, c.month) << c.ms;
    EXPECT_EQ(t.day, c.day) << c.ms;
    EXPECT_EQ(t.hour, c.hour) << c.ms;
    EXPECT_EQ(t.min, c.min) << c.ms;
    EXPECT_EQ(t.sec, c.sec) << c.ms;
    EXPECT_EQ(t.msec, c.msec) << c.ms;
  }
}

// Day after day from 1970 to 2800, each date follows from the one before by the calendar's
// own rules: month lengths, Gregorian leap years, and the year's rollover.
TEST(Clock, ConsecutiveDaysFollowTheCalendar) {
  // A year divisible by 100 is a leap year only when 400 divides it too: 2000 and 2400 pass, 2100
  // does not.
  const auto leap = [](int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; };
  const auto length = [&](int year, int month) {
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 1 && leap(year) ? 29 : kDays[month];
  };
  _timeData previous;
  zvutils::gettime(previous, 0);
  // Day 0 is read before the loop, so day 1 already has a predecessor. The loop ends once a date
  // in 2800 has been checked and stored.
  for (int64_t day = 1; previous.year < 2800; ++day) {
    _timeData t;
    // 3723004 is 3600000 + 2 * 60000 + 3 * 1000 + 4. A time inside the day, not midnight, also
    // shows that the time of day doesn't disturb the date.
    zvutils::gettime(t, day * 86400000 + 3723004);  // 01:02:03.004 that day
    const bool monthEnds = previous.day == length(previous.year, previous.month);
    const int expectedDay = monthEnds ? 1 : previous.day + 1;
    // After 31 December the month wraps from 11 to 0, and that is also the one case in which the
    // year moves on.
    const int expectedMonth = monthEnds ? (previous.month + 1) % 12 : previous.month;
    const int expectedYear = monthEnds && previous.month == 11 ? previous.year + 1 : previous.year;
    ASSERT_EQ(t.day, expectedDay) << day;
    ASSERT_EQ(t.month, expectedMonth) << day;
    ASSERT_EQ(t.year, expectedYear) << day;
    // Packs the four fields into one number, so one comparison checks them all: 1, 2, 3 and 4 give
    // 10203004.
    ASSERT_EQ(t.hour * 10000000 + t.min * 100000 + t.sec * 1000 + t.msec, 10203004) << day;
    previous = t;
  }
}

TEST(Text, ClarifyNumberGroupsThousands) {
  const std::pair<int64_t, const char*> cases[] = {
      {0, "0"},           {999, "999"},         {1000, "1,000"},     {100000, "100,000"},
      {1234567, "1,234,567"}, {-123, "-123"},   {-1234, "-1,234"},  {-100000, "-100,000"},
      {INT64_MIN, "-9,223,372,036,854,775,808"},
  };
  for (const auto& [n, text] : cases) {
    // Just large enough for INT64_MIN: a sign, 19 digits, 6 commas and the terminating zero make
    // 27.
    char buffer[27];
    EXPECT_STREQ(zvutils::clarify_number(n, buffer), text);
  }
}

TEST(Text, CaseHelpers) {
  EXPECT_TRUE(zvutils::iequals("Ping", "PING"));
  EXPECT_FALSE(zvutils::iequals("ping", "pin"));
  EXPECT_TRUE(zvutils::iequals("", ""));
  char text[] = "MiXeD 42!";
  // The text is lowered in place and its length comes back; the space, digits and punctuation
  // count but stay as they are.
  EXPECT_EQ(zvutils::xstrlor(text), 9u);
  EXPECT_STREQ(text, "mixed 42!");
}

TEST(Text, ReplaceStringNeverRescansItsReplacement) {
  std::string text = "a|b|c";
  zvutils::ReplaceString(text, "|", "\n");
  EXPECT_EQ(text, "a\nb\nc");
  text = "abc";
  // An empty search text matches nothing and must leave the string alone.
  zvutils::ReplaceString(text, "", "x");
  EXPECT_EQ(text, "abc");
  text = "aa";
  // The replacement contains the searched text, so scanning it again would never finish. Each
  // original letter is replaced once, giving four.
  zvutils::ReplaceString(text, "a", "aa");
  EXPECT_EQ(text, "aaaa");
}

TEST(Text, ParseKeepsEmptyFieldsButNoTrailingOne) {
  // The entry already present shows that parse appends and does not clear the vector.
  std::vector<std::string> fields{"kept"};
  zvutils::parse(fields, "1,2,,3,", ',');
  EXPECT_EQ(fields, (std::vector<std::string>{"kept", "1", "2", "", "3"}));
  fields.clear();
  zvutils::parse(fields, "", ',');
  EXPECT_TRUE(fields.empty());
}

TEST(Text, SplitGivesOnlyNonEmptyTokens) {
  char text[] = ",,a,,b,";
  EXPECT_EQ(zvutils::split(text, ","), (std::vector<std::string>{"a", "b"}));
  char none[] = ",;,";
  // The second argument is a set of single separators. Taken as one whole separator, ",;" would
  // leave a final "," as a token.
  EXPECT_TRUE(zvutils::split(none, ",;").empty());
}

TEST(Text, ReadIntegerLikeTheDataFilesDo) {
  // Leading white space and a sign are accepted and reading stops at the first other character.
  // Text without digits gives 0, and values out of range clamp to the nearest limit.
  const std::pair<const char*, int32_t> cases[] = {
      {"42", 42}, {"  \n-7x", -7}, {"+5", 5}, {"", 0}, {"abc", 0},
      {"99999999999", INT32_MAX}, {"-99999999999", INT32_MIN},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(zvutils::readInt32(text), value) << text;
  EXPECT_EQ(zvutils::readInt64("-9223372036854775808"), INT64_MIN);
}

TEST(Files, SaveAndLoadInTheWritableDirectory) {
  // The process id keeps test runs going on at the same time out of each other's directory.
  const auto dir = std::filesystem::temp_directory_path() / ("zvutils_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  zvutils::setWritablePath(dir.string());
  // The path was passed without a final slash, so this one was added by setWritablePath.
  EXPECT_EQ(zvutils::writablePath().back(), '/');

  ASSERT_TRUE(zvutils::saveFile("data.bin", "\x01\x02\x03", 3));
  // 99 is a marker no load here would produce, so the checks can tell a length that was written
  // from one left untouched.
  size_t length = 99;
  auto block = zvutils::loadFile("data.bin", "rb", length);
  ASSERT_TRUE(block);
  EXPECT_EQ(length, 3u);
  EXPECT_EQ(block[2], 3);

  ASSERT_TRUE(zvutils::saveFile("empty.bin", "", 0));
  length = 99;
  EXPECT_FALSE(zvutils::loadFile("empty.bin", "rb", length));
  EXPECT_EQ(length, 0u) << "an empty file reports length 0";

  length = 99;
  EXPECT_FALSE(zvutils::loadFile("missing.bin", "rb", length));
  EXPECT_EQ(length, 99u) << "a missing file leaves the length alone";

  // A directory is no file to load: a clear failure, the length left alone.
  std::filesystem::create_directories(dir / "folder");
  length = 99;
  EXPECT_FALSE(zvutils::loadFile("folder", "rb", length));
  EXPECT_EQ(length, 99u);

  // Saving does not create missing parent directories; it reports failure.
  EXPECT_FALSE(zvutils::saveFile("no/such/dir/file", "x", 1));
  std::filesystem::remove_all(dir);
}
