// The store's rules as one table of cases, run against the SQLite store and against the
// PostgreSQL store on a real server the test starts; the players met surviving a restart of
// the service on each store, and each store's schema brought up from its first version; then
// what only PostgreSQL has: a lost database and its return, the schema's version, and the
// service on a PostgreSQL store.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <tuple>
#include <random>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "HttpGet.h"
#include "LineClient.h"
#include "PostgresServer.h"
#include "PostgresStore.h"
#include "ServiceFixture.h"
#include "SqliteStore.h"

namespace {

using Result = vs::ServiceStore::DeviceResult;
const std::string kSecret(40, 's');

// One server for the whole program: each case gets a database of its own on it.
PostgresServer& server() {
  static PostgresServer instance;
  return instance;
}

// Where one case keeps its records: opened, and opened again to see what was kept.
class StorePlace {
 public:
  virtual ~StorePlace() = default;
  virtual std::unique_ptr<vs::ServiceStore> open() = 0;
};

class SqlitePlace : public StorePlace {
 public:
  SqlitePlace() {
    std::random_device random;
    m_dir = std::filesystem::temp_directory_path() / ("velmstone-store-" + std::to_string(random()));
  }
  ~SqlitePlace() override { std::filesystem::remove_all(m_dir); }
  std::string file() const { return (m_dir / vs::SqliteStore::kFileName).string(); }
  std::unique_ptr<vs::ServiceStore> open() override {
    auto store = std::make_unique<vs::SqliteStore>();
    std::string error;
    EXPECT_TRUE(store->open(m_dir.string(), error)) << error;
    return store;
  }

 private:
  std::filesystem::path m_dir;
};

class PostgresPlace : public StorePlace {
 public:
  PostgresPlace() {
    static int next = 0;
    m_database = "case" + std::to_string(++next);
    EXPECT_TRUE(server().ok()) << server().error();
    EXPECT_TRUE(server().createDatabase(m_database)) << server().error();
  }
  const std::string& database() const { return m_database; }
  std::unique_ptr<vs::ServiceStore> open() override {
    auto store = std::make_unique<vs::PostgresStore>(server().url(m_database));
    std::string error;
    EXPECT_TRUE(store->open(error)) << error;
    return store;
  }

 private:
  std::string m_database;
};

vs::PlayerRecord registered(vs::ServiceStore& store, const std::string& device, const std::string& name) {
  vs::PlayerRecord record;
  EXPECT_EQ(store.signInDevice(device, kSecret, name, record), Result::Registered) << device;
  return record;
}

struct StoreCase {
  const char* name;
  std::function<void(StorePlace&)> run;
};

const StoreCase kCases[] = {
    {"DevicesRegisterOnceAndKeepTheirSecret",
     [](StorePlace& place) {
       auto store = place.open();
       const vs::PlayerRecord first = registered(*store, "dev-a", "Ann");
       EXPECT_EQ(first.playerId.size(), 18u);
       EXPECT_EQ(first.playerId.rfind("vp", 0), 0u);
       vs::PlayerRecord again;
       EXPECT_EQ(store->signInDevice("dev-a", kSecret, "Annie", again), Result::Known);
       EXPECT_EQ(again.key, first.key);
       EXPECT_EQ(again.playerId, first.playerId);
       vs::PlayerRecord thief;
       EXPECT_EQ(store->signInDevice("dev-a", std::string(40, 'x'), "Thief", thief), Result::Refused);
       const vs::PlayerRecord other = registered(*store, "dev-b", "Bo");
       EXPECT_NE(other.key, first.key);
       EXPECT_NE(other.playerId, first.playerId);
       // The known device's newer name is the one the leaderboard shows.
       ASSERT_TRUE(store->setScore(first.key, 3));
       const auto top = store->topScores(10);
       ASSERT_EQ(top.size(), 1u);
       EXPECT_EQ(top[0].name, "Annie");
     }},
    {"ARegistrationRefusedByTheLimitStoresNothing",
     [](StorePlace& place) {
       auto store = place.open();
       int asked = 0;
       vs::PlayerRecord record;
       EXPECT_EQ(store->signInDevice("dev-a", kSecret, "Ann", record, [&] { return ++asked, false; }), Result::Limited);
       EXPECT_EQ(store->signInDevice("dev-a", std::string(40, 'x'), "Ann", record, [&] { return ++asked, true; }),
                 Result::Registered)
           << "the refused registration left no device behind";
       EXPECT_EQ(store->signInDevice("dev-a", std::string(40, 'x'), "Ann", record, [&] { return ++asked, false; }),
                 Result::Known);
       EXPECT_EQ(asked, 2) << "a known device is not asked about";
     }},
    {"TheLeaderboardKeepsEachPlayersHighestScoreInOrder",
     [](StorePlace& place) {
       auto store = place.open();
       const auto a = registered(*store, "dev-a", "Ann");
       const auto b = registered(*store, "dev-b", "Bo");
       const auto c = registered(*store, "dev-c", "Cy");
       ASSERT_TRUE(store->setScore(a.key, 5));
       ASSERT_TRUE(store->setScore(b.key, 9));
       ASSERT_TRUE(store->setScore(c.key, 7));
       ASSERT_TRUE(store->setScore(b.key, 2));  // lower: kept at 9
       const auto top = store->topScores(2);
       ASSERT_EQ(top.size(), 2u);
       EXPECT_EQ(top[0].name, "Bo");
       EXPECT_EQ(top[0].score, 9);
       EXPECT_EQ(top[1].name, "Cy");
       EXPECT_EQ(top[1].score, 7);
     }},
    {"APlayersOwnScoreComesWithItsRankAndTiesShareIt",
     [](StorePlace& place) {
       auto store = place.open();
       const auto a = registered(*store, "dev-a", "Ann");
       const auto b = registered(*store, "dev-b", "Bo");
       const auto c = registered(*store, "dev-c", "Cy");
       const auto d = registered(*store, "dev-d", "Di");
       ASSERT_TRUE(store->setScore(a.key, 9));
       ASSERT_TRUE(store->setScore(b.key, 5));
       ASSERT_TRUE(store->setScore(c.key, 5));
       const struct {
         int64_t player;
         const char* name;
         int64_t score, rank;
       } kExpected[] = {{a.key, "Ann", 9, 1}, {b.key, "Bo", 5, 2}, {c.key, "Cy", 5, 2}};
       for (const auto& expected : kExpected) {
         const auto mine = store->scoreOf(expected.player);
         ASSERT_TRUE(mine) << expected.name;
         EXPECT_EQ(mine->name, expected.name);
         EXPECT_EQ(mine->score, expected.score);
         EXPECT_EQ(mine->rank, expected.rank) << expected.name;
         EXPECT_EQ(mine->player, expected.player);
       }
       EXPECT_FALSE(store->scoreOf(d.key)) << "no score, no rank";
       const auto top = store->topScores(10);
       ASSERT_EQ(top.size(), 3u);
       EXPECT_EQ(top[0].player, a.key) << "each listed score names its player";
       EXPECT_EQ(top[1].player, b.key);
       EXPECT_EQ(top[2].player, c.key);
     }},
    {"AchievementsRiseAndStopAtTheKeyLimit",
     [](StorePlace& place) {
       using A = vs::ServiceStore::AchievementResult;
       auto store = place.open();
       const auto a = registered(*store, "dev-a", "Ann");
       const auto b = registered(*store, "dev-b", "Bo");
       EXPECT_EQ(store->unlockAchievement(a.key, "zeta", 4, 2), A::Stored);
       EXPECT_EQ(store->unlockAchievement(a.key, "alpha", 1, 2), A::Stored);
       EXPECT_EQ(store->unlockAchievement(a.key, "beta", 1, 2), A::Full);
       EXPECT_EQ(store->unlockAchievement(a.key, "zeta", 2, 2), A::Stored) << "a known key is never full";
       EXPECT_EQ(store->unlockAchievement(a.key, "alpha", 8, 2), A::Stored);
       EXPECT_EQ(store->unlockAchievement(b.key, "beta", 1, 2), A::Stored) << "the limit is per player";
       const auto list = store->achievements(a.key, 10);
       ASSERT_EQ(list.size(), 2u);
       EXPECT_EQ(list[0].key, "alpha");
       EXPECT_EQ(list[0].value, 8);
       EXPECT_EQ(list[1].key, "zeta");
       EXPECT_EQ(list[1].value, 4) << "the higher value is kept";
       EXPECT_EQ(store->achievements(a.key, 1).size(), 1u);
     }},
    {"TheCloudRecordIsReplacedWhole",
     [](StorePlace& place) {
       auto store = place.open();
       const auto a = registered(*store, "dev-a", "Ann");
       EXPECT_FALSE(store->cloud(a.key));
       ASSERT_TRUE(store->setCloud(a.key, {3, 1, 2}));
       ASSERT_TRUE(store->setCloud(a.key, {1, 0, 0}));
       const auto cloud = store->cloud(a.key);
       ASSERT_TRUE(cloud);
       EXPECT_EQ(cloud->win, 1);
       EXPECT_EQ(cloud->draw, 0);
       EXPECT_EQ(cloud->lose, 0);
     }},
    {"ThePlayersMetAreListedNewestFirstAndBounded",
     [](StorePlace& place) {
       auto store = place.open();
       std::vector<vs::PlayerRecord> p;
       for (const char* name : {"Ann", "Bo", "Cy", "Di", "Ed"}) {
         p.push_back(registered(*store, std::string("dev-") + name, name));
       }
       const auto names = [&](const vs::PlayerRecord& player, int count) {
         std::vector<std::string> listed;
         for (const auto& entry : store->playersMet(player.key, count)) listed.push_back(entry.name);
         return listed;
       };
       EXPECT_TRUE(store->playersMet(p[0].key, 10).empty());
       ASSERT_TRUE(store->addMeeting(p[0].key, p[1].key, 3));
       ASSERT_TRUE(store->addMeeting(p[0].key, p[2].key, 3));
       ASSERT_TRUE(store->addMeeting(p[3].key, p[0].key, 3));
       EXPECT_EQ(names(p[0], 10), (std::vector<std::string>{"Di", "Cy", "Bo"}));
       EXPECT_EQ(names(p[1], 10), (std::vector<std::string>{"Ann"})) << "a meeting is kept on both sides";
       EXPECT_EQ(names(p[3], 10), (std::vector<std::string>{"Ann"}));
       // Meeting again moves a player to the front; past the bound the oldest goes.
       ASSERT_TRUE(store->addMeeting(p[1].key, p[0].key, 3));
       EXPECT_EQ(names(p[0], 10), (std::vector<std::string>{"Bo", "Di", "Cy"}));
       ASSERT_TRUE(store->addMeeting(p[0].key, p[4].key, 3));
       EXPECT_EQ(names(p[0], 10), (std::vector<std::string>{"Ed", "Bo", "Di"}));
       EXPECT_EQ(names(p[0], 2), (std::vector<std::string>{"Ed", "Bo"}));
       EXPECT_EQ(names(p[2], 10), (std::vector<std::string>{"Ann"})) << "the other side keeps its own list";
       // The list names each player as last signed in, with the id others see.
       vs::PlayerRecord renamed;
       ASSERT_EQ(store->signInDevice("dev-Ed", kSecret, "Eddie", renamed), Result::Known);
       const auto listed = store->playersMet(p[0].key, 1);
       ASSERT_EQ(listed.size(), 1u);
       EXPECT_EQ(listed[0].name, "Eddie");
       EXPECT_EQ(listed[0].playerId, p[4].playerId);
     }},
    {"APlayersRowIsFoundByItsIdAndOnlyThat",
     [](StorePlace& place) {
       auto store = place.open();
       const auto a = registered(*store, "dev-a", "Ann");
       const auto b = registered(*store, "dev-b", "Bo");
       EXPECT_EQ(store->playerKeyOf(a.playerId), std::optional<int64_t>(a.key));
       EXPECT_EQ(store->playerKeyOf(b.playerId), std::optional<int64_t>(b.key));
       for (const std::string& unknown : {std::string("vp0000000000000000"), std::string(), std::string("dev-a"),
                                          a.playerId + "%", std::string("' OR 1=1 --")}) {
         EXPECT_FALSE(store->playerKeyOf(unknown)) << unknown;
       }
     }},
    {"RecordsOutliveTheStore",
     [](StorePlace& place) {
       vs::PlayerRecord first, second;
       {
         auto store = place.open();
         first = registered(*store, "dev-a", "Ann");
         second = registered(*store, "dev-b", "Bo");
         ASSERT_TRUE(store->setScore(first.key, 4));
         ASSERT_TRUE(store->setCloud(first.key, {4, 0, 1}));
         ASSERT_EQ(store->unlockAchievement(first.key, "alpha", 1, 8), vs::ServiceStore::AchievementResult::Stored);
         ASSERT_TRUE(store->addMeeting(first.key, second.key, 50));
       }
       auto store = place.open();
       vs::PlayerRecord again;
       EXPECT_EQ(store->signInDevice("dev-a", kSecret, "Ann", again), Result::Known);
       EXPECT_EQ(again.playerId, first.playerId);
       EXPECT_EQ(store->topScores(10).size(), 1u);
       EXPECT_TRUE(store->cloud(first.key));
       EXPECT_EQ(store->achievements(first.key, 10).size(), 1u);
       const auto met = store->playersMet(first.key, 10);
       ASSERT_EQ(met.size(), 1u);
       EXPECT_EQ(met[0].playerId, second.playerId);
     }},
};

struct StoreParam {
  bool postgres;
  const StoreCase* storeCase;
};

class StoreRules : public ::testing::TestWithParam<StoreParam> {};

TEST_P(StoreRules, Hold) {
  const StoreParam& param = GetParam();
  std::unique_ptr<StorePlace> place;
  if (param.postgres) {
    ASSERT_TRUE(server().ok()) << server().error();
    place = std::make_unique<PostgresPlace>();
  } else {
    place = std::make_unique<SqlitePlace>();
  }
  param.storeCase->run(*place);
}

std::vector<StoreParam> allParams() {
  std::vector<StoreParam> params;
  for (const bool postgres : {false, true}) {
    for (const StoreCase& storeCase : kCases) params.push_back({postgres, &storeCase});
  }
  return params;
}

INSTANTIATE_TEST_SUITE_P(BothStores, StoreRules, ::testing::ValuesIn(allParams()),
                         [](const ::testing::TestParamInfo<StoreParam>& info) {
                           return std::string(info.param.postgres ? "Postgres_" : "Sqlite_") +
                                  info.param.storeCase->name;
                         });

// Two players meet in a room of a service that then stops; the service started again on the
// same store still lists each as met by the other.
TEST(StoredMeetings, ThePlayersMetSurviveARestartOfTheService) {
  ASSERT_TRUE(server().ok()) << server().error();
  ASSERT_TRUE(server().createDatabase("meetings"));
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("velmstone-meetings-" + std::to_string(std::random_device()()));
  for (const bool postgres : {false, true}) {
    SCOPED_TRACE(postgres ? "PostgreSQL" : "SQLite");
    vs::ServiceConfig config = plainConfig();
    if (postgres) {
      config.store = server().url("meetings");
    } else {
      config.dataDir = dir.string();
    }
    {
      RunningService running(config);
      LineClient ann(running.port()), bo(running.port());
      ASSERT_TRUE(ann.signIn("dev-a", "Ann"));
      ASSERT_TRUE(bo.signIn("dev-b", "Bo"));
      ann.request("startmatch");
      bo.request("startmatch");
      ASSERT_TRUE(ann.waitForData("setopp"));
      ASSERT_TRUE(bo.waitForData("setopp"));
    }
    RunningService running(config);
    for (const auto& [device, name, other] : {std::tuple{"dev-a", "Ann", "Bo"}, std::tuple{"dev-b", "Bo", "Ann"}}) {
      LineClient client(running.port());
      ASSERT_TRUE(client.signIn(device, name));
      client.request("googleinvitelist");
      const auto list = client.waitFor("googleinvitelist");
      ASSERT_TRUE(list);
      const Json::Value met = LineClient::payload(*list)["met"];
      ASSERT_EQ(met.size(), 1u) << name << ": " << LineClient::text(met);
      EXPECT_EQ(met[0]["name"], other);
      EXPECT_TRUE(LineClient::payload(*list)["online"].empty()) << "the other is not signed in now";
    }
  }
  std::filesystem::remove_all(dir);
}

// A store written before the players met were kept (its schema's first version) is brought up
// to date when it opens, its records kept.
TEST(StoreSchema, AStoreOfTheFirstVersionIsUpgradedWhenItOpens) {
  ASSERT_TRUE(server().ok()) << server().error();
  ASSERT_TRUE(server().createDatabase("upgraded"));
  SqlitePlace sqlite;
  PostgresPlace postgres;
  // Back to the first version: the table of the players met dropped, the version lowered.
  const auto downgradeSqlite = [&] {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(sqlite.file().c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "DROP TABLE met; PRAGMA user_version = 0;", nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);
  };
  const auto downgradePostgres = [&] {
    ASSERT_TRUE(server().execute("DROP TABLE met; DROP SEQUENCE met_order; UPDATE velmstone_schema SET version = 1",
                                 postgres.database()))
        << server().error();
  };
  const struct {
    const char* name;
    StorePlace* place;
    std::function<void()> downgrade;
  } kStores[] = {{"SQLite", &sqlite, downgradeSqlite}, {"PostgreSQL", &postgres, downgradePostgres}};
  for (const auto& entry : kStores) {
    SCOPED_TRACE(entry.name);
    vs::PlayerRecord a, b;
    {
      auto store = entry.place->open();
      a = registered(*store, "dev-a", "Ann");
      b = registered(*store, "dev-b", "Bo");
      ASSERT_TRUE(store->setScore(a.key, 7));
    }
    entry.downgrade();
    auto store = entry.place->open();
    ASSERT_TRUE(store->addMeeting(a.key, b.key, 50));
    ASSERT_EQ(store->playersMet(a.key, 10).size(), 1u);
    EXPECT_EQ(store->playersMet(a.key, 10)[0].name, "Bo");
    ASSERT_EQ(store->topScores(10).size(), 1u) << "the records from before are kept";
  }
}

// A SQLite file of a newer schema than this service's is refused, not written.
TEST(SqliteStore, AFileOfANewerSchemaIsRefused) {
  SqlitePlace place;
  place.open();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(place.file().c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "PRAGMA user_version = 99;", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  vs::SqliteStore store;
  std::string error;
  EXPECT_FALSE(store.openFile(place.file(), error));
  EXPECT_NE(error.find("newer"), std::string::npos) << error;
}

TEST(PostgresStore, ALostDatabaseFailsRequestsAtOnceAndIsRetriedWithBackOff) {
  ASSERT_TRUE(server().ok()) << server().error();
  ASSERT_TRUE(server().createDatabase("lost"));
  auto time = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
  vs::PostgresStore store(server().url("lost"), [&] { return time; });
  std::string error;
  ASSERT_TRUE(store.open(error)) << error;
  const auto a = registered(store, "dev-a", "Ann");
  ASSERT_TRUE(store.answers());

  server().stopServer();
  vs::PlayerRecord record;
  EXPECT_EQ(store.signInDevice("dev-a", kSecret, "Ann", record), Result::Failed);
  EXPECT_FALSE(store.setScore(a.key, 3));
  EXPECT_TRUE(store.topScores(10).empty());
  EXPECT_FALSE(store.answers());
  EXPECT_FALSE(store.lastError().empty());

  ASSERT_TRUE(server().restartServer()) << server().error();
  EXPECT_FALSE(store.answers()) << "no new attempt before the back-off has passed";
  time += std::chrono::seconds(static_cast<int>(vs::PostgresStore::kLongestRetrySeconds) + 1);
  EXPECT_TRUE(store.answers()) << store.lastError();
  EXPECT_EQ(store.signInDevice("dev-a", kSecret, "Ann", record), Result::Known);
  EXPECT_EQ(record.key, a.key);
}

TEST(PostgresStore, ADatabaseOfANewerSchemaIsRefused) {
  ASSERT_TRUE(server().ok()) << server().error();
  ASSERT_TRUE(server().createDatabase("newer"));
  {
    vs::PostgresStore store(server().url("newer"));
    std::string error;
    ASSERT_TRUE(store.open(error)) << error;
  }
  ASSERT_TRUE(server().execute("UPDATE velmstone_schema SET version = 99", "newer"));
  vs::PostgresStore store(server().url("newer"));
  std::string error;
  EXPECT_FALSE(store.open(error));
  EXPECT_NE(error.find("newer"), std::string::npos) << error;
}

TEST(PostgresStore, PasswordsAreMaskedInWhatIsShown) {
  const struct {
    const char* url;
    const char* shown;
  } cases[] = {
      {"postgresql://game:hunter2@db.example:5432/velm", "postgresql://game:***@db.example:5432/velm"},
      {"postgresql://game@db.example/velm", "postgresql://game@db.example/velm"},
      {"postgresql://db.example/velm?password=hunter2&sslmode=require",
       "postgresql://db.example/velm?password=***&sslmode=require"},
      {"host=db user=game password=hunter2 dbname=velm", "host=db user=game password=*** dbname=velm"},
      {"postgresql://game:p@ss@db/velm", "postgresql://game:***@db/velm"},
  };
  for (const auto& c : cases) EXPECT_EQ(vs::maskedDatabaseUrl(c.url), c.shown) << c.url;
  // A store that cannot be reached says so without its password.
  vs::PostgresStore store("postgresql://game:hunter2@127.0.0.1:1/velm");
  std::string error;
  EXPECT_FALSE(store.open(error));
  EXPECT_EQ(error.find("hunter2"), std::string::npos) << error;
  EXPECT_NE(error.find("***"), std::string::npos) << error;
}

TEST(PostgresStore, TheServiceKeepsItsRecordsThereAndSaysWhenItCannot) {
  ASSERT_TRUE(server().ok()) << server().error();
  ASSERT_TRUE(server().createDatabase("service"));
  vs::ServiceConfig config = plainConfig();
  config.store = server().url("service");
  config.metrics = true;
  RunningService running(config);
  EXPECT_EQ(httpGet(running.service().metricsPort(), "/healthz").status, 200);
  {
    LineClient a(running.port());
    ASSERT_TRUE(a.signIn("dev-a", "Ann"));
    Json::Value score(Json::objectValue);
    score["command"] = "changeleaderboard_multiwin";
    score["value"] = 6;
    a.send(score);
    a.request("googleleaderboard");
    const auto board = a.waitFor("googleleaderboard");
    ASSERT_TRUE(board);
    EXPECT_NE((*board)["ret_msg"].asString().find("\"score\":6"), std::string::npos) << (*board)["ret_msg"];
  }
  {
    vs::PostgresStore direct(server().url("service"));
    std::string error;
    ASSERT_TRUE(direct.open(error)) << error;
    ASSERT_EQ(direct.topScores(10).size(), 1u);
    EXPECT_EQ(direct.topScores(10)[0].name, "Ann");
  }
  server().stopServer();
  LineClient b(running.port());
  EXPECT_FALSE(b.hello("dev-b", "Bo"));
  EXPECT_NE(running.log().find("store failed at hello"), std::string::npos) << running.log();
  const HttpAnswer health = httpGet(running.service().metricsPort(), "/healthz");
  EXPECT_EQ(health.status, 503) << health.body;
  EXPECT_GE(sample(httpGet(running.service().metricsPort(), "/metrics").body, "velmstone_store_errors_total"), 1);
  ASSERT_TRUE(server().restartServer()) << server().error();
}

}  // namespace
