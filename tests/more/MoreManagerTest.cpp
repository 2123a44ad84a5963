// MoreManager against a real HTTP server on 127.0.0.1: the catalogue request, filtering,
// picture downloads into the writable directory, the final check, readiness and the icon
// list, and catalogues or answers that must never make the page ready.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <thread>

#include <json/json.h>

#include "CatalogueServer.h"
#include "engine/testkit/TestKit.h"
#include "more/MoreEntryPoints.h"
#include "more/MoreManager.h"

namespace {

using moretest::pngBytes;
namespace fs = std::filesystem;

// Kept in lower case here; tests pass the upper-case form in catalogues to show that ids are
// compared without regard to case.
constexpr const char* kOwnId = "com.zorvane.velmstone";
// Seven pictures are served, but a layout uses just one of the two backgrounds, so a complete page
// has loaded six.
const char* const kPagePictures[] = {"bg_row", "bg_col", "gotit", "iconback", "more", "start", "close"};

// The kit, the local server and the MoreManager singleton work together here: the manager requests
// over real HTTP, and its answers are delivered while the kit steps frames. The singleton is
// closed on both sides of a test so that no counters, icons or installed packages carry over.
class MoreManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MoreManager::closeInstance();
    // Port 0 would mean that the server never started listening, so later failures would be
    // misleading.
    ASSERT_NE(server.port(), 0);
    // Routes carry the .png that the catalogue's addresses leave out, because the manager appends
    // the extension it was given.
    for (const char* name : kPagePictures) server.route(std::string("/page/") + name + ".png", 200, pngBytes(64, 64));
    for (int i = 0; i < 14; ++i) server.route("/icons/game" + std::to_string(i) + ".png", 200, pngBytes(80, 80));
  }
  void TearDown() override { MoreManager::closeInstance(); }

  // Sets no IMG_URL; add() supplies it. The default lists, "all" and "empty", let the entry
  // through for any country.
  static Json::Value entry(int i, const std::string& allow = "all", const std::string& deny = "empty") {
    Json::Value e;
    e["AOS_PACKAGE"] = "com.maker.game" + std::to_string(i);
    e["AOS_ALLOW_CONTRY_CODE"] = allow;
    e["AOS_DENY_CONTRY_CODE"] = deny;
    e["iOS_APPID"] = "ios" + std::to_string(i);
    return e;
  }
  // Builds a complete catalogue that is acceptable for kOwnId. Entry i uses picture i, so
  // com.maker.game3 ends up with game3.png, which the download test relies on.
  Json::Value catalogue(int entries, int rate = 100) {
    Json::Value root;
    root["RATE"] = rate;
    root["DENY_APPID"] = "com.other.app|com.second.app";
    root["BG_IMG_URL_ROW"] = server.url("/page/bg_row");
    root["BG_IMG_URL_COL"] = server.url("/page/bg_col");
    root["GOTIT_IMG_URL"] = server.url("/page/gotit");
    root["ICONBACK_IMG_URL"] = server.url("/page/iconback");
    root["MORE_IMG_URL"] = server.url("/page/more");
    root["START_IMG_URL"] = server.url("/page/start");
    root["X_IMG_URL"] = server.url("/page/close");
    root["PACKAGE"] = Json::arrayValue;
    for (int i = 0; i < entries; ++i) add(root, entry(i), i);
    return root;
  }
  // The entry is taken by value, so setting its address does not alter the caller's copy. It also
  // overwrites any IMG_URL already there.
  void add(Json::Value& root, Json::Value e, int picture) {
    e["IMG_URL"] = server.url("/icons/game" + std::to_string(picture));
    root["PACKAGE"].append(e);
  }
  static std::string text(const Json::Value& root) { return Json::writeString(Json::StreamWriterBuilder(), root); }

  void serve(const Json::Value& root) { server.route("/catalogue.json", 200, text(root)); }
  // Goes through the host's entry point, which takes the type as "png" without the dot. The 0
  // before noAutoShow is the layout, the one that uses the row background.
  void request(const std::string& country = "kr", int noAutoShow = 0) {
    NativeMoreSet("AOS_PACKAGE", "png", country, kOwnId, server.url("/catalogue.json"), 0, noAutoShow);
  }
  MoreManager& manager() { return *MoreManager::getInstance(); }

  // Steps engine frames (delivering HTTP answers) until `done` or 10 s of real time.
  bool pumpUntil(const std::function<bool()>& done) {
    // The limit is in real time, not engine time, because the answers come from a real server
    // whose speed has nothing to do with the number of frames stepped.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      kit.step(1.0f / 60.0f);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Asked once more after the loop, so a condition met by the very last step still counts as
    // success.
    return done();
  }
  // Lets answers still on their way arrive.
  void settle() {
    // Used before checking that something did not happen. There is no condition to wait for in
    // that case, so a fixed 300 ms of stepping gives a late answer its chance to do harm.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    while (std::chrono::steady_clock::now() < until) {
      kit.step(1.0f / 60.0f);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  // Counts finished downloads, not usable pictures: a broken file that arrived with status 200 is
  // included. This can therefore be true while isReady() stays false.
  bool allDownloaded() {
    return manager().getExtrasLoaded() == kMoreEtcCount &&
           manager().getIconsLoaded() == static_cast<int>(manager().getIcons().size());
  }
  std::string local(const std::string& name) const { return kit.writablePath() + name; }

  ve::TestKit kit;
  moretest::CatalogueServer server;
};

TEST_F(MoreManagerTest, DownloadsEveryPictureAndBecomesReady) {
  // One entry more than the twelve a page shows, so the choice made by getIconlist can be checked
  // as well.
  serve(catalogue(13));
  // Reported in upper case and before the request, so the package must both survive the request's
  // fresh start and match com.maker.game3 regardless of case.
  NativeInstallPackage("COM.MAKER.GAME3");
  request();
  ASSERT_TRUE(pumpUntil([&] { return manager().isReady(); }));

  for (int i = 0; i < 13; ++i) EXPECT_TRUE(fs::exists(local("game" + std::to_string(i) + ".png"))) << i;
  EXPECT_EQ(g_etcInfo[kMoreEtcBackground].path, local("bg_row.png"));
  // Layout 0 needs the row background only, so the column one must not cost a download.
  EXPECT_EQ(server.requestsFor("/page/bg_col.png"), 0);
  for (const _IconInfo& icon : manager().getIcons()) {
    // Once downloaded, an icon's image is a local path. Cutting the ten characters of "com.maker."
    // from com.maker.game3 leaves game3, hence game3.png in the writable directory.
    EXPECT_EQ(icon.image, local(icon.package.substr(std::string("com.maker.").size()) + ".png"));
    EXPECT_EQ(icon.state, icon.package == "com.maker.game3" ? 1 : 0) << icon.package;
  }

  EXPECT_TRUE(manager().isMoreViewOk());  // rate 100
  EXPECT_TRUE(manager().isMoreViewOk());

  std::array<_IconInfo, kMoreIconCount> icons;
  _MoreEtcImgInfo etc;
  manager().getIconlist(icons, etc);
  std::set<std::string> packages;
  for (const _IconInfo& icon : icons) packages.insert(icon.package);
  // Twelve slots giving twelve distinct names means that no entry was drawn twice.
  EXPECT_EQ(packages.size(), 12u);  // twelve different entries of the thirteen
  EXPECT_EQ(etc.path[kMoreEtcCloseButton], local("close.png"));
}

TEST_F(MoreManagerTest, PicturesOnDiskAreReusedAndTheNextLaunchIsReadyAtOnce) {
  serve(catalogue(12));
  request();
  ASSERT_TRUE(pumpUntil([&] { return manager().isReady(); }));
  // Holds the first launch's total: one catalogue, twelve icons and six page pictures, 19
  // requests. The second launch should bring it to 20.
  const int requests = server.totalRequests();

  request();  // a new launch: the manager starts over and finds every picture on disk
  // The old readiness must be dropped at once; the new catalogue can only arrive in a later frame.
  EXPECT_FALSE(manager().isReady());
  ASSERT_TRUE(pumpUntil([&] { return manager().isReady(); }));
  EXPECT_EQ(server.totalRequests(), requests + 1);  // only the catalogue again
  EXPECT_EQ(server.requestsFor("/catalogue.json"), 2);
}

TEST_F(MoreManagerTest, NonSuccessCatalogueIsIgnored) {
  // The body is a perfectly valid catalogue, so the status alone has to cause its rejection.
  server.route("/catalogue.json", 503, text(catalogue(12)));
  request();
  // The server counts a request before its answer has travelled back, so settle() must follow for
  // the manager to receive the 503 at all.
  ASSERT_TRUE(pumpUntil([&] { return server.requestsFor("/catalogue.json") == 1; }));
  settle();
  EXPECT_EQ(server.totalRequests(), 1);
  EXPECT_TRUE(manager().getIcons().empty());
  EXPECT_FALSE(manager().isMoreViewOk());
}

TEST_F(MoreManagerTest, BrokenPictureIsDeletedAndFetchedAgainNextLaunch) {
  // Status 200 with a body that is no picture: the download itself succeeds, and only the final
  // check can find the problem.
  server.route("/icons/game5.png", 200, "this is no picture");
  serve(catalogue(12));
  request();
  // Waiting for isReady() would run into the time limit here, so the wait is on the download
  // counts instead.
  ASSERT_TRUE(pumpUntil([&] { return allDownloaded(); }));
  EXPECT_FALSE(manager().isReady());
  EXPECT_FALSE(fs::exists(local("game5.png")));
  EXPECT_TRUE(fs::exists(local("game4.png")));

  server.route("/icons/game5.png", 200, pngBytes(80, 80));
  request();
  ASSERT_TRUE(pumpUntil([&] { return manager().isReady(); }));
  // Only the deleted file is fetched again. The good pictures stayed on disk, so game4 remains at
  // a single request.
  EXPECT_EQ(server.requestsFor("/icons/game5.png"), 2);
  EXPECT_EQ(server.requestsFor("/icons/game4.png"), 1);
}

TEST_F(MoreManagerTest, NonSuccessPictureLeavesThePageNotReady) {
  // Replaces the route made in SetUp, since routing a path again overwrites its status and body.
  server.route("/icons/game2.png", 404, "gone");
  serve(catalogue(12));
  request();
  // A failed picture is not counted as loaded, so the icon count stops at 11 of 12 while all six
  // page pictures arrive.
  ASSERT_TRUE(pumpUntil([&] { return manager().getIconsLoaded() == 11 && manager().getExtrasLoaded() == 6; }));
  settle();
  EXPECT_FALSE(manager().isReady());
  EXPECT_FALSE(fs::exists(local("game2.png")));
}

TEST_F(MoreManagerTest, ElevenUsableEntriesNeverMakeThePageReady) {
  Json::Value root = catalogue(11);
  // The twelfth entry is filtered out for "kr", which leaves the page one icon short of the twelve
  // it needs.
  add(root, entry(11, "JP|US"), 11);  // not for this device's country
  serve(root);
  request("kr");
  // With the six page pictures and all accepted icons loaded, the number of entries is the only
  // thing left that can hold readiness back.
  ASSERT_TRUE(pumpUntil([&] { return manager().getIconsLoaded() == 11 && manager().getExtrasLoaded() == 6; }));
  settle();
  EXPECT_EQ(manager().getIcons().size(), 11u);
  EXPECT_FALSE(manager().isReady());
  EXPECT_EQ(server.requestsFor("/icons/game11.png"), 0);
  std::array<_IconInfo, kMoreIconCount> icons;
  _MoreEtcImgInfo etc;
  // On a page that is not ready the call leaves both results empty instead of filling them partly.
  manager().getIconlist(icons, etc);
  EXPECT_TRUE(icons[0].package.empty());
  EXPECT_TRUE(etc.path[0].empty());
}

// Two reasons to give up a catalogue as a whole: the running application is on its deny list, or a
// page picture has no address. In both cases no entry may be taken over and no icon requested.
TEST_F(MoreManagerTest, DeniedApplicationOrEmptyPagePictureStopsTheCatalogue) {
  Json::Value denied = catalogue(12);
  // The own id is placed second and in upper case, so the list must be split at the bar and
  // compared without regard to case.
  denied["DENY_APPID"] = "com.other.app|COM.ZORVANE.VELMSTONE";
  Json::Value noClose = catalogue(12);
  noClose["X_IMG_URL"] = "EMPTY";
  for (const Json::Value& root : {denied, noClose}) {
    MoreManager::closeInstance();
    // The server outlives the manager closed above, so its count runs on through both rounds and
    // only the difference is meaningful.
    const int before = server.totalRequests();
    // The address given here answers 404, so the only catalogue the manager sees is the one handed
    // to setMoreJson directly.
    manager().connect_cdn(false, ".png", 0, kOwnId, "kr", server.url("/absent"), false);
    manager().setMoreJson(text(root));
    EXPECT_TRUE(manager().getIcons().empty());
    settle();
    EXPECT_FALSE(manager().isReady());
    // Only the page pictures before the stop may have been asked for.
    EXPECT_EQ(server.requestsFor("/icons/game0.png"), 0);
    // One request is for the absent catalogue. Of the six page pictures in use the close button's
    // is the empty one, which leaves at most five.
    EXPECT_LE(server.totalRequests() - before, 1 + 5);
  }
}

TEST_F(MoreManagerTest, EntriesAreFilteredByCountryOwnIdAndOperatingSystem) {
  struct Case {
    std::string country, allow, deny;
    bool shown;
  };
  // An empty country passes only when neither list restricts anything. An allow list that names
  // the country wins over a deny list that names it too, as in "kr", "KR", "kr". Codes match in
  // any case, and "KRW" is accepted by "kr".
  const std::vector<Case> cases = {
      {"kr", "KR|JP", "", true},     {"us", "KR|JP", "", false},     {"", "KR|JP", "", false},
      {"", "all", "empty", true},    {"", "", "", true},             {"US", "all", "us", false},
      {"kr", "ALL", "us|de", true},  {"kr", "KR", "kr", true},       {"", "all", "us", false},
      {"KRW", "kr", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.country + " / " + c.allow + " / " + c.deny);
    MoreManager::closeInstance();
    manager().connect_cdn(false, ".png", 0, kOwnId, c.country, server.url("/absent"), false);
    // With a single entry in the catalogue, the icon count is directly the filter's verdict.
    Json::Value root = catalogue(0);
    add(root, entry(0, c.allow, c.deny), 0);
    manager().setMoreJson(text(root));
    EXPECT_EQ(manager().getIcons().size(), c.shown ? 1u : 0u);
  }

  // Own id (any case), "empty" ids and pictures are skipped; iOS reads its own members.
  MoreManager::closeInstance();
  // The first argument selects iOS, so ids come from iOS_APPID and the AOS members are ignored.
  // Layout 1 selects the column background.
  manager().connect_cdn(true, ".png", 1, kOwnId, "kr", server.url("/absent"), false);
  Json::Value root = catalogue(0);
  Json::Value own = entry(0);
  own["iOS_APPID"] = "COM.ZORVANE.VELMSTONE";
  add(root, own, 0);
  Json::Value noId = entry(1);
  noId["iOS_APPID"] = "empty";
  add(root, noId, 1);
  Json::Value noPicture = entry(2);
  noPicture["IMG_URL"] = "empty";
  // Appended directly, because add() would replace the "empty" address under test.
  root["PACKAGE"].append(noPicture);
  Json::Value restricted = entry(3);
  // The restriction's key begins with IOS in capitals, unlike iOS_APPID. Entry 4 has no such
  // member at all and is still accepted, so a missing list restricts nothing.
  restricted["IOS_ALLOW_CONTRY_CODE"] = "JP";
  add(root, restricted, 3);
  add(root, entry(4), 4);
  manager().setMoreJson(text(root));
  ASSERT_EQ(manager().getIcons().size(), 1u);
  EXPECT_EQ(manager().getIcons()[0].package, "ios4");
  // No frame has been stepped since the catalogue was read, so the path is still the remote
  // address with the extension appended; it turns into a local path once the picture is there.
  EXPECT_EQ(g_etcInfo[kMoreEtcBackground].path, server.url("/page/bg_col.png"));
}

TEST_F(MoreManagerTest, RateAndNoAutoShowDecideOnlyTheFirstQuery) {
  // Every picture is on disk already, so the catalogue alone makes the page ready.
  serve(catalogue(12));
  request();
  ASSERT_TRUE(pumpUntil([&] { return manager().isReady(); }));
  struct Case {
    int rate;
    int noAutoShow;
    bool first;
  };
  // Rate 0 refuses the first query and rate 100 grants it, unless noAutoShow is 1, which refuses
  // it whatever the rate. Using the two extremes keeps the result independent of chance.
  for (const Case& c : {Case{0, 0, false}, Case{100, 1, false}, Case{100, 0, true}}) {
    SCOPED_TRACE(c.rate);
    NativeMoreSet("AOS_PACKAGE", "png", "kr", kOwnId, server.url("/absent"), 0, c.noAutoShow);
    manager().setMoreJson(text(catalogue(12, c.rate)));
    // Holds without stepping a frame: with the files on disk, readiness is reached inside
    // setMoreJson.
    ASSERT_TRUE(manager().isReady());
    EXPECT_EQ(manager().isMoreViewOk(), c.first);
    // The rate is spent on the first query, so the second is granted in all three cases.
    EXPECT_TRUE(manager().isMoreViewOk());
  }
}

TEST_F(MoreManagerTest, MalformedCataloguesAreIgnored) {
  manager().connect_cdn(false, ".png", 0, kOwnId, "kr", server.url("/absent"), false);
  // The nesting is far deeper than a parser should follow by recursion. RATE stands before it, so
  // a rate of 55 afterwards would show that part of a rejected document had been kept.
  const std::string deep = "{\"RATE\": 55, \"X\": " + std::string(100000, '[') + std::string(100000, ']') + "}";
  // Covers text that does not parse, roots that are not objects, members of the wrong type, and
  // entries that are not objects or hold wrongly typed members.
  for (const std::string& bad : {deep, std::string("not json at all"), std::string("[1, 2, 3]"), std::string("\"text\""),
                                std::string("42"),
                                std::string("{\"RATE\": \"often\", \"DENY_APPID\": 7, \"BG_IMG_URL_ROW\": [1], \"PACKAGE\": 5}"),
                                std::string("{\"PACKAGE\": [1, \"x\", null, {\"AOS_PACKAGE\": 3, \"IMG_URL\": {}}]}")}) {
    SCOPED_TRACE(bad.substr(0, 40));
    // The same manager receives all of these in turn, so anything left behind by one would also
    // show up in the following rounds.
    manager().setMoreJson(bad);
    EXPECT_TRUE(manager().getIcons().empty());
    EXPECT_EQ(manager().getRate(), MoreManager::kDefaultRate);
    EXPECT_FALSE(manager().isReady());
  }
  // Comments are allowed.
  Json::Value root = catalogue(1, 55);
  manager().setMoreJson("// the maker's games\n" + text(root));
  EXPECT_EQ(manager().getRate(), 55);
}

TEST_F(MoreManagerTest, PicturesAreOnlyWrittenAsPlainNamesInTheWritableDirectory) {
  const std::string dir = kit.writablePath();
  // The local name is what follows the last slash, and an empty result means refusal. Refused are
  // empty and dot names, names with backslashes or a zero byte, a bare extension, and files
  // without a picture extension. The zero-byte case passes its length, 19 for the address plus 7
  // for the name, because a plain literal would end at the zero.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"http://cdn.example/a/b/icon.png", dir + "icon.png"},
      {"plain.webp", dir + "plain.webp"},
      {"http://cdn.example/a/", ""},
      {"http://cdn.example/a/..", ""},
      {"http://cdn.example/.", ""},
      {"..", ""},
      {"http://cdn.example/..\\..\\evil.png", ""},
      {std::string("http://cdn.example/x\0y.png", 26), ""},
      {"http://cdn.example/zvgames.sav", ""},
      {"http://cdn.example/settings.sqlite", ""},
      {"http://cdn.example/device_uuid", ""},
      {"http://cdn.example/.png", ""},
      {"http://cdn.example/ICON.PNG", dir + "ICON.PNG"},
  };
  for (const auto& [address, expected] : cases) EXPECT_EQ(MoreManager::localPathFor(address), expected) << address;

  // An entry whose picture could not be kept is not accepted.
  manager().connect_cdn(false, "", 0, kOwnId, "kr", server.url("/absent"), false);
  Json::Value root = catalogue(1);
  root["PACKAGE"][0]["IMG_URL"] = server.url("/icons/..");
  manager().setMoreJson(text(root));
  EXPECT_TRUE(manager().getIcons().empty());
}

TEST_F(MoreManagerTest, TheFinalCheckNeverDeletesFilesThatAreNoDownloadedPictures) {
  // With no extension appended the catalogue's addresses name the local files themselves.
  const std::vector<std::string> own = {"zvgames.sav", "settings.sqlite", "device_uuid", "notes.txt"};
  // Puts real files under the names the catalogue will point at, so a deletion by the final check
  // would be noticed.
  for (const std::string& name : own) std::ofstream(local(name)) << "the game's own data";
  manager().connect_cdn(false, "", 0, kOwnId, "kr", server.url("/absent"), false);
  Json::Value root = catalogue(0);
  // The addresses must now carry .png themselves. BG_IMG_URL_COL is left alone because layout 0
  // does not read it.
  for (const char* member : {"BG_IMG_URL_ROW", "GOTIT_IMG_URL", "ICONBACK_IMG_URL", "MORE_IMG_URL", "START_IMG_URL",
                             "X_IMG_URL"}) {
    root[member] = root[member].asString() + ".png";
  }
  for (int i = 0; i < 12; ++i) {
    Json::Value e = entry(i);
    e["IMG_URL"] = server.url("/icons/game" + std::to_string(i) + ".png");
    root["PACKAGE"].append(e);
  }
  // These come on top of twelve good entries, so the page can still become ready and the final
  // check does run.
  for (std::size_t i = 0; i < own.size(); ++i) {
    Json::Value e = entry(20 + static_cast<int>(i));
    e["IMG_URL"] = server.url("/files/" + own[i]);
    root["PACKAGE"].append(e);
  }
  manager().setMoreJson(text(root));
  ASSERT_TRUE(pumpUntil([&] { return manager().isReady(); }));
  // The four entries naming the game's own files were turned away when the catalogue was read, and
  // so never became icons to check.
  EXPECT_EQ(manager().getIcons().size(), 12u);
  for (const std::string& name : own) EXPECT_TRUE(fs::exists(local(name))) << name;
}

TEST_F(MoreManagerTest, EntryPointChecksItsArguments) {
  struct Case {
    const char* kind;
    const char* type;
    const char* own;
    bool url;
  };
  // Each case spoils exactly one argument: the kind, the picture type, the own id, then the
  // address.
  for (const Case& c : {Case{"ANDROID", "png", kOwnId, true}, Case{"AOS_PACKAGE", "jpg", kOwnId, true},
                        Case{"AOS_PACKAGE", "png", "", true}, Case{"AOS_PACKAGE", "png", kOwnId, false}}) {
    MoreManager::closeInstance();
    NativeMoreSet(c.kind, c.type, "kr", c.own, c.url ? server.url("/catalogue.json") : "", 0, 0);
    // The extension is set when a request is accepted, so an empty one shows that the manager was
    // left unconfigured.
    EXPECT_EQ(manager().getImageExt(), "") << c.kind << " " << c.type;
  }
  MoreManager::closeInstance();
  NativeInstallPackage("com.maker.game1");
  // The kind decides the platform, "webp" gains its dot, and a layout of 7 is stored as 1.
  NativeMoreSet("iOS_APPID", "webp", "", kOwnId, server.url("/absent"), 7, 1);
  EXPECT_TRUE(manager().isIos());
  EXPECT_EQ(manager().getImageExt(), ".webp");
  EXPECT_EQ(manager().getScreenLayout(), 1);
  EXPECT_EQ(manager().getInstalled(), std::vector<std::string>{"com.maker.game1"});
}

}  // namespace
