// The service's lists as the desktop host's screens read them: ranks shared by equal scores,
// this player's row marked wherever it lies, achievements named from the string tables.
#include <gtest/gtest.h>

#include <map>

#include "ServiceAddress.h"
#include "host/desktop/ServiceListRows.h"

namespace {

// JSON texts as the service sends them go into the row builders, and the resulting rows are
// checked for order, ranks, marks and length limits. Bad entries are left out one by one while
// good ones beside them survive, and unreadable text gives no list entries instead of an error.
// Names and time texts come through a lookup function that the test supplies from a small table.
// The address parser is tested here as well, in both directions. This helper pulls out the ranks
// so that a whole list can be compared at once.
std::vector<int64_t> ranks(const std::vector<LeaderboardRow>& rows) {
  std::vector<int64_t> result;
  for (const LeaderboardRow& row : rows) result.push_back(row.rank);
  return result;
}

}  // namespace

TEST(LeaderboardRows, EqualScoresShareTheRankOfTheFirst) {
  const auto rows = leaderboardRows(
      R"({"leaderboard":[{"name":"A","score":9},{"name":"B","score":7},{"name":"C","score":7},{"name":"D","score":2}]})");
  // B and C tie on 7 and share rank 2. D has three rows before it, so its rank is 4 and not 3.
  EXPECT_EQ(ranks(rows), (std::vector<int64_t>{1, 2, 2, 4}));
  EXPECT_EQ(rows[2].name, "C");
  EXPECT_EQ(rows[2].score, 7);
}

TEST(LeaderboardRows, ThisPlayersRowIsMarkedInsideOrAddedFromOutsideTheFirstTen) {
  // The player is in the list with the me mark and again under mine, so the second copy must not
  // add a row.
  const auto inside =
      leaderboardRows(R"({"leaderboard":[{"name":"A","score":9},{"name":"Me","score":3,"me":true}],
                          "mine":{"name":"Me","score":3,"rank":2}})");
  ASSERT_EQ(inside.size(), 2u) << "not listed twice";
  EXPECT_TRUE(inside[1].mine);
  EXPECT_FALSE(inside[0].mine);

  std::string list = R"({"leaderboard":[)";
  // Twelve rows with scores from 50 down to 39, none marked as this player; the last two fall
  // outside the first ten.
  for (int i = 0; i < 12; ++i) list += std::string(i ? "," : "") + R"({"name":"P","score":)" + std::to_string(50 - i) + "}";
  list += R"(],"mine":{"name":"Me","score":1,"rank":31}})";
  const auto outside = leaderboardRows(list);
  ASSERT_EQ(outside.size(), 11u) << "the first ten, then this player";
  // The added row keeps the rank the service gave, 31, although it stands eleventh in the list.
  EXPECT_EQ(outside.back().rank, 31);
  EXPECT_TRUE(outside.back().mine);
  EXPECT_EQ(outside.back().name, "Me");
}

TEST(LeaderboardRows, MalformedEntriesAreSkipped) {
  struct Case {
    const char* text;
    std::size_t rows;
  } cases[] = {
      {"not json", 0},
      {R"({"leaderboard":5})", 0},
      {R"({"leaderboard":[5,{"name":7,"score":1},{"name":"A","score":"x"},{"name":"B","score":1.5e30},{"name":"C","score":4}]})", 1},
      {R"({"leaderboard":[],"mine":{"name":"Me","score":1,"rank":0}})", 0},
      {R"({"leaderboard":[],"mine":{"name":"Me","score":1}})", 0},
  };
  // In the third text just C survives: the others are a bare number, a numeric name, a text score
  // and 1.5e30, which does not fit in 64 bits. An own row with rank 0 or no rank is left out too.
  for (const Case& c : cases) EXPECT_EQ(leaderboardRows(c.text).size(), c.rows) << c.text;
}

TEST(AchievementRows, EveryKnownAchievementIsNamedAndMarkedByTheList) {
  // Table keys are the achievement key with _name or _desc added.
  const std::map<std::string, std::string> table = {
      {"achievement1st_multiplayer_win_name", "First win"}, {"achievement1st_multiplayer_win_desc", "Win a match."},
      {"achievement3st_multiplayer_win_name", "Three wins"}, {"achievement3st_multiplayer_win_desc", "Win 3."},
  };
  // Empty text stands for a missing entry, which makes the builder leave that achievement out.
  auto lookup = [&](const std::string& key) {
    const auto it = table.find(key);
    return it == table.end() ? std::string() : it->second;
  };
  // The service lists what has been unlocked. The first achievement is absent from it and so stays
  // locked, while the unknown key and the numeric key add no row.
  const auto rows = achievementRows(
      R"({"achievements":[{"key":"achievement3st_multiplayer_win","value":3},{"key":"unknown"},{"key":4}]})", lookup);
  ASSERT_EQ(rows.size(), 2u) << "an achievement the tables cannot name is not shown as its key";
  EXPECT_EQ(rows[0].name, "First win");
  EXPECT_EQ(rows[0].description, "Win a match.");
  EXPECT_FALSE(rows[0].unlocked);
  EXPECT_EQ(rows[1].name, "Three wins");
  EXPECT_TRUE(rows[1].unlocked);
  // Unreadable text must not mark anything as unlocked.
  for (const AchievementRow& row : achievementRows("not json", lookup)) EXPECT_FALSE(row.unlocked);
}

TEST(ServiceAddress, HostNamesAndBothAddressFamiliesAreTakenAndWrittenBack) {
  struct Case {
    const char* text;
    bool valid;
    // Holds the name or address without brackets: [::1]:7401 gives ::1, and the brackets return
    // when the text is written back. Without them ::1:7401 is refused, as the port could not be
    // told from the address.
    const char* host;
    // 65535 is the largest port, so 65536 is refused instead of wrapping round to 0.
    unsigned short port;
    const char* shown;
  } cases[] = {
      {"localhost:7401", true, "localhost", 7401, "localhost:7401"},
      {"game-1.example.org:80", true, "game-1.example.org", 80, "game-1.example.org:80"},
      {"192.168.1.20:7401", true, "192.168.1.20", 7401, "192.168.1.20:7401"},
      {"[::1]:7401", true, "::1", 7401, "[::1]:7401"},
      {"[fe80::1]:1", true, "fe80::1", 1, "[fe80::1]:1"},
      {"::1:7401", false, "", 0, ""},
      {"[::1:7401", false, "", 0, ""},
      {"[nonsense]:7401", false, "", 0, ""},
      {"localhost", false, "", 0, ""},
      {"localhost:", false, "", 0, ""},
      {":7401", false, "", 0, ""},
      {"localhost:65536", false, "", 0, ""},
      {"localhost:74x1", false, "", 0, ""},
      {"bad_host:7401", false, "", 0, ""},
      {"-dash.org:7401", false, "", 0, ""},
      {"a..b:7401", false, "", 0, ""},
      {"1.2.3:7401", false, "", 0, ""},
      {"host name:7401", false, "", 0, ""},
  };
  for (const Case& c : cases) {
    vs::ServiceAddress address;
    ASSERT_EQ(vs::parseServiceAddress(c.text, address), c.valid) << c.text;
    // For refused text the host, port and shown columns are just fillers, and the output is not
    // examined.
    if (!c.valid) continue;
    EXPECT_FALSE(address.tls) << c.text;
    EXPECT_EQ(address.host, c.host) << c.text;
    EXPECT_EQ(address.port, c.port) << c.text;
    EXPECT_EQ(vs::serviceAddressText(address.host, address.port), c.shown) << c.text;
  }
}

TEST(InviteRows, MetPlayersComeFirstAndEachPlayerOnce) {
  // Bo is in both lists and appears once, from the met list, so he keeps the met mark and stands
  // before Cy.
  const auto rows = inviteRows(R"({"met":[{"id":"vp-b","name":"Bo"}],
                                   "online":[{"id":"vp-c","name":"Cy"},{"id":"vp-b","name":"Bo"}]})");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].id, "vp-b");
  EXPECT_TRUE(rows[0].met);
  EXPECT_EQ(rows[1].name, "Cy");
  EXPECT_FALSE(rows[1].met);
}

TEST(InviteRows, MalformedEntriesAreSkippedAndEachListIsCut) {
  std::string many = R"({"online":[)";
  // Twenty-five valid players with different ids; the list is cut to 20.
  for (int i = 0; i < 25; ++i) many += std::string(i ? "," : "") + R"({"id":"p)" + std::to_string(i) + R"(","name":"P"})";
  many += "]}";
  struct Case {
    std::string text;
    std::size_t rows;
  } cases[] = {
      {"not json", 0},
      {R"({"met":5,"online":{"id":"a","name":"A"}})", 0},
      {R"({"online":[5,{"id":"a b","name":"A"},{"id":"","name":"A"},{"id":7,"name":"A"},{"id":"a"},
                     {"id":"a\"},{\"id\":\"b","name":"A"},{"id":"ok","name":"A"}]})", 1},
      {R"({"online":[{"id":")" + std::string(65, 'x') + R"(","name":"A"}]})", 0},
      {many, 20},
  };
  // Of the six entries in the third text just "ok" remains. The rest are a bare number, ids with a
  // space, with no characters, of the wrong type or with quotes inside, and an entry without a
  // name. An id of 65 characters is too long.
  for (const Case& c : cases) EXPECT_EQ(inviteRows(c.text).size(), c.rows) << c.text;
}

TEST(InvitationRows, OpenInvitationsAreReadDefensivelyAndEachInviterOnce) {
  const auto rows = invitationRows(R"({"invitations":[{"id":"vp-b","name":"Bo","seconds":5},
      {"id":"vp-a","name":"Ann","seconds":150},{"id":"vp-b","name":"Bo again","seconds":9},
      {"id":"bad id!","name":"X","seconds":1},{"id":"vp-c","name":7,"seconds":1},
      {"id":"vp-d","name":"D","seconds":-3},{"id":"vp-e","name":"E","seconds":"long"},
      {"id":"vp-f","name":"F","seconds":1.5},5]})");
  // Nine entries give two rows. The first of two invitations from the same player wins, so Bo
  // keeps 5 seconds and not 9. Negative, fractional and text ages drop their entry, as do a bad id
  // and a numeric name.
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].id, "vp-b");
  EXPECT_EQ(rows[0].name, "Bo");
  EXPECT_EQ(rows[0].seconds, 5);
  EXPECT_EQ(rows[1].name, "Ann");
  EXPECT_EQ(rows[1].seconds, 150);
  for (const char* text : {"not json", R"({"invitations":{}})", "{}"}) EXPECT_TRUE(invitationRows(text).empty()) << text;
  std::string many = R"({"invitations":[)";
  for (int i = 0; i < 12; ++i) many += std::string(i ? "," : "") + R"({"id":"vp-)" + std::to_string(i) + R"(","name":"P","seconds":1})";
  // The loop leaves the text open, so the closing brackets are added here. Twelve valid
  // invitations are cut to 8.
  EXPECT_EQ(invitationRows(many + "]}").size(), 8u) << "no more than one screen holds";
}

TEST(InvitationRows, HowLongAgoIsJustNowThenWholeMinutesThenWholeHours) {
  const std::map<std::string, std::string> table = {
      {"svc_agenow", "just now"}, {"svc_agemin", "%s min ago"}, {"svc_agehours", "%s h ago"}};
  // at() throws for an unknown key, so asking for a wrong text fails the test.
  auto lookup = [&](const std::string& key) { return table.at(key); };
  // The values sit on both sides of each change of unit. Division rounds down: 150 s is 2 min and
  // 7199 s is 1 h. Hours are the largest unit, so 90000 s reads 25 h and not a day.
  const struct {
    int64_t seconds;
    const char* shown;
  } cases[] = {{0, "just now"},     {59, "just now"},     {60, "1 min ago"}, {150, "2 min ago"},
               {3599, "59 min ago"}, {3600, "1 h ago"}, {7199, "1 h ago"},  {90000, "25 h ago"}};
  for (const auto& c : cases) EXPECT_EQ(agoText(c.seconds, lookup), c.shown) << c.seconds;
}
