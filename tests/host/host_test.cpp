// Host calls without a host and through a scripted host, the desktop host (records, notices,
// links, device id, locale, the local game service) and the native entry points.
#include <gtest/gtest.h>
#include <json/json.h>

#include <regex>
#include <sstream>

#include "app/AppFixture.h"
#include "app/StringTable.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/scene/Label.h"
#include "engine/settings/SettingsStore.h"
#include "engine/scene/Scene.h"
#include "host/HostCalls.h"
#include "host/HostMethods.h"
#include "host/desktop/DesktopLocale.h"
#include "host/NativeEntryPoints.h"
#include "ui/ZvLayer.h"

namespace {
// These tests put different hosts behind the global host calls and check what the callers get
// back. First come no host and a scripted one, to show the fallback answers and the exact method
// and arguments sent. Then AppFixture supplies a desktop host, whose recorded calls, stored device
// id, toasts and opened links are inspected. The last tests drive the native entry points
// directly. Anything that arrives through the message queue or ends after a time shows up when the
// fixture's clock is stepped, so those checks follow a stepSeconds call.
bool parseJson(const std::string& text, Json::Value& out) {
  std::istringstream stream(text);
  std::string errors;
  return Json::parseFromStream(Json::CharReaderBuilder(), stream, &out, &errors);
}

// A host that answers every method with one fixed value.
class ScriptedHost : public Host {
 public:
  // An empty optional plays a host that lacks the method; a HostValue holding monostate plays a
  // method that returned nothing.
  explicit ScriptedHost(std::optional<HostValue> answer) : m_answer(std::move(answer)) {}
  // Records the call before answering, so a test can check what was asked even when the answer is
  // nullopt. The recorded text is class, dot, method name and signature run together.
  std::optional<HostValue> callStatic(const HostMethod& method, const std::vector<HostValue>& arguments) override {
    methods.push_back(std::string(method.className) + "." + method.methodName + method.signature);
    lastArguments = arguments;
    return m_answer;
  }
  std::vector<std::string> methods;
  // Replaced on each call, while methods keeps growing; read it before making the next host call.
  std::vector<HostValue> lastArguments;

 private:
  std::optional<HostValue> m_answer;
};

// Counts onPause calls, which shows whether NativeSetPause got as far as this layer.
class PauseCountingLayer : public ZvLayer {
 public:
  // Two-step creation: a layer whose init fails is deleted and null comes back. Otherwise the
  // layer goes to autorelease, so the caller must not delete it.
  static PauseCountingLayer* create() {
    auto* layer = new PauseCountingLayer();
    if (!layer->init()) {
      delete layer;
      return nullptr;
    }
    layer->autorelease();
    return layer;
  }
  void onPause() override { ++pauses; }
  int pauses = 0;
};

// Checks the fallback of the calls that return a value: false, 0, empty text, or a reply object
// with ret_code 50001. The context text names the kind of host in a failure message, because
// several tests share these checks.
void expectDefaults(const char* context) {
  EXPECT_FALSE(checkNet()) << context;
  EXPECT_EQ(showMidAd(0), 0) << context;
  EXPECT_EQ(getDeviceCountry(), "") << context;
  EXPECT_EQ(getDeviceLanguage(), "") << context;
  EXPECT_EQ(getDeviceUuid(), "") << context;
  EXPECT_EQ(gdpr_getDeviceCountry(), "") << context;
  Json::Value request(Json::objectValue);
  request["command"] = "googlelogin";
  const Json::Value reply = zvPlayGameMessage(request);
  // A missing ret_code would read as empty text, so this also shows that the wrapper supplies a
  // reply object of its own.
  EXPECT_EQ(reply["ret_code"].asString(), "50001") << context;
}
}  // namespace

TEST(HostCalls, WithoutAHostEveryCallGivesItsDefault) {
  // The host is global, so one left by an earlier test is dropped first.
  setHost(nullptr);
  showAd(0);
  hideAd();
  toast("nobody hears this");
  gomyapp();
  sendTrackerInfo("TITLE", "menu", "click", "start", 1);
  expectDefaults("no host");
}

TEST(HostCalls, MissingMethodsAndRepliesOfTheWrongKindGiveDefaults) {
  setHost(std::make_unique<ScriptedHost>(std::nullopt));
  expectDefaults("method missing");
  // Here an answer does exist but holds no value, so the wrappers have to check the kind of value
  // and not just its presence.
  setHost(std::make_unique<ScriptedHost>(HostValue{std::monostate{}}));
  expectDefaults("void answers");
  // The brackets balance, but 100000 levels are far beyond JsonCpp's default depth limit, which it
  // reports by throwing. The wrapper still has to end at its default reply.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  // Empty text, text that is not JSON, an object cut off in the middle and the deeply nested array
  // all lead to the same default.
  for (const std::string& reply : {std::string(), std::string("not json"), std::string("{\"ret_code\": "), deep}) {
    setHost(std::make_unique<ScriptedHost>(HostValue{reply}));
    EXPECT_EQ(zvPlayGameMessage(Json::Value(Json::objectValue))["ret_code"].asString(), "50001")
        << reply.substr(0, 20);
  }
  // A comment after the object does not spoil the reply: x is still read as 1 instead of the
  // default being returned.
  setHost(std::make_unique<ScriptedHost>(HostValue{std::string("{\"ret_code\":\"0\",\"x\":1} // ok")}));
  EXPECT_EQ(zvPlayGameMessage(Json::Value(Json::objectValue))["x"].asInt(), 1);
  setHost(nullptr);
}

TEST(HostCalls, WrappersReachTheirHostMethodWithTheirArguments) {
  auto owned = std::make_unique<ScriptedHost>(std::nullopt);
  // setHost takes the ownership, so the plain pointer is fetched before the move. It may be used
  // until the next setHost replaces this host.
  ScriptedHost* host = owned.get();
  setHost(std::move(owned));
  gomyapp();
  EXPECT_EQ(host->methods.back(), "com/zorvane/util/JniMethods.goMarketApp(ILjava/lang/String;)V");
  EXPECT_EQ(host->lastArguments, (std::vector<HostValue>{int32_t(4), std::string("com.zorvane.velmstone")}));
  toast("hi");
  EXPECT_EQ(host->methods.back(), "com/zorvane/util/JniMethods.makeToast(Ljava/lang/String;)V");
  sendTrackerInfo("a", "b", "c", "d", 1);
  // The caller passes a plain int, but the host must receive a 64-bit value; an int32_t 1 would
  // compare unequal.
  EXPECT_EQ(host->lastArguments.back(), HostValue{int64_t(1)});
  Json::Value request(Json::objectValue);
  request["command"] = "leavematch";
  zvPlayGameMessage(request);
  EXPECT_EQ(host->methods.back(),
            "com/zorvane/velmstone/Velmstone.zvPlayGameMessage(Ljava/lang/String;)Ljava/lang/String;");
  Json::Value sent;
  ASSERT_TRUE(parseJson(std::get<std::string>(host->lastArguments[0]), sent));
  // The text is parsed before comparing, so spacing and key order in the sent message do not
  // matter.
  EXPECT_EQ(sent, request);
  gdpr_getDeviceCountry();
  // The host method has a different name from its wrapper: gdpr_getDeviceCountry calls
  // gdpr_getCountry.
  EXPECT_EQ(host->methods.back(), "com/zorvane/util/GdprManager.gdpr_getCountry()Ljava/lang/String;");
  setHost(nullptr);

  // Every wrapper has exactly one row.
  for (const HostMethod& row : hostMethodTable()) EXPECT_EQ(findHostMethod(row.wrapper), &row) << row.wrapper;
}

TEST(DesktopHost, RecordsCallsAndAnswersDeviceQueriesFromItsConfiguration) {
  AppFixture app(DesktopHostConfig{.lang = "ko_KR", .country = "KR"});
  // The manager is fetched before the records are read, because the language, the country and the
  // three queries are expected to be there by then.
  app.manager();
  EXPECT_EQ(VarList::getInstance()->getSVR_VAR_Language(), "ko_KR");
  EXPECT_EQ(VarList::getInstance()->getSVR_VAR_Country(), "KR");
  const auto queries = app.host().calls();
  // Guards the three indexes below. Later queries are allowed; the order is fixed for the first
  // three.
  ASSERT_GE(queries.size(), 3u);
  EXPECT_EQ(queries[0].function, "getDeviceUuid");
  EXPECT_EQ(queries[1].function, "getDeviceCountry");
  EXPECT_EQ(queries[2].function, "getDeviceLanguage");

  // Drops the startup queries, so that the count of two covers just the calls made here.
  app.host().clearCalls();
  goMarketApp(4, "com.zorvane.other");
  showAd(0);
  const auto calls = app.host().calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].function, "goMarketApp");
  // Arguments are recorded as text, so the number 4 appears as "4".
  EXPECT_EQ(calls[0].arguments, (std::vector<std::string>{"4", "com.zorvane.other"}));
  EXPECT_EQ(calls[1].function, "showAd");
}

TEST(DesktopHost, GameServiceRequestsThatAreNotJsonObjectsAreRefused) {
  AppFixture app;
  // The host is called directly, without the wrapper, so its own reply is seen: ret_code 1 is the
  // host refusing, while 50001 would be the wrapper's default.
  const HostMethod* method = findHostMethod("zvPlayGameMessage");
  ASSERT_NE(method, nullptr);
  // Builds {"a":{"a":...1}} with 5000 levels. It is placed inside a request with a known command,
  // so the depth is the reason for the refusal.
  std::string deepObject;
  for (int i = 0; i < 5000; ++i) deepObject += "{\"a\":";
  deepObject += '1';
  deepObject.append(5000, '}');
  for (const std::string& request :
       {std::string(100000, '[') + std::string(100000, ']'), "{\"command\":\"googlelogin\",\"x\":" + deepObject + "}",
        std::string("[1]"), std::string("{\"command\":5}")}) {
    const auto reply = app.host().callStatic(*method, {request});
    // A refusal is still an answer: the host returns a JSON reply and not an empty optional, which
    // would mean a missing method.
    ASSERT_TRUE(reply.has_value());
    Json::Value parsed;
    ASSERT_TRUE(parseJson(std::get<std::string>(*reply), parsed));
    EXPECT_EQ(parsed["ret_code"].asString(), "1") << request.substr(0, 20);
  }
}

// Locale names as desktops and users write them, to the code the host reports and the string
// table the game then loads with it.
TEST(DesktopHost, StandardLocaleNamesReachTheirLanguagesTable) {
  struct Case {
    const char* locale;
    // The older codes are expected here, in for id and iw for he, and a script is turned into a
    // region: zh-Hant becomes zh_TW.
    const char* language;
    // Comes from the region written in the name and stays empty without one, even where the
    // language code gained a region: zh-Hant gives zh_TW but no country.
    const char* country;
    const char* table;
  };
  // For Chinese, a written script outweighs the region: zh-Hans-HK gives zh_CN with country HK,
  // while zh-HK gives zh_HK. Other scripts are dropped, as in sr-Latn-RS to sr_RS. Languages
  // without a table here, and names that hold no language, end at string_e.xml.
  const Case cases[] = {
      {"id", "in", "", "raw/string_in.xml"},
      {"id_ID.UTF-8", "in_ID", "ID", "raw/string_in.xml"},
      {"id-ID", "in_ID", "ID", "raw/string_in.xml"},
      {"zh-TW", "zh_TW", "TW", "raw/string_zh.xml"},
      {"zh_TW.UTF-8", "zh_TW", "TW", "raw/string_zh.xml"},
      {"zh-Hant", "zh_TW", "", "raw/string_zh.xml"},
      {"zh_Hant", "zh_TW", "", "raw/string_zh.xml"},
      {"zh_Hant_TW", "zh_TW", "TW", "raw/string_zh.xml"},
      {"zh-Hant-HK", "zh_HK", "HK", "raw/string_zh.xml"},
      {"zh-HK", "zh_HK", "HK", "raw/string_zh.xml"},
      {"zh-MO", "zh_TW", "MO", "raw/string_zh.xml"},
      {"zh-CN", "zh_CN", "CN", "raw/string_zh_cn.xml"},
      {"zh-Hans", "zh_CN", "", "raw/string_zh_cn.xml"},
      {"zh-Hans-HK", "zh_CN", "HK", "raw/string_zh_cn.xml"},
      {"zh-SG", "zh_CN", "SG", "raw/string_zh_cn.xml"},
      {"zh", "zh_CN", "", "raw/string_zh_cn.xml"},
      {"ko-KR", "ko_KR", "KR", "raw/string_k.xml"},
      {"ja_JP.eucJP", "ja_JP", "JP", "raw/string_j.xml"},
      {"pt-BR", "pt_BR", "BR", "raw/string_pt.xml"},
      {"es-419", "es_419", "419", "raw/string_es.xml"},
      {"de_DE@euro", "de_DE", "DE", "raw/string_de.xml"},
      {"hi-IN", "hi_IN", "IN", "raw/string_hi.xml"},
      {"th_TH", "th_TH", "TH", "raw/string_th.xml"},
      {"sr-Latn-RS", "sr_RS", "RS", "raw/string_e.xml"},
      {"en-US-u-ca-gregory", "en_US", "US", "raw/string_e.xml"},
      {"he-IL", "iw_IL", "IL", "raw/string_e.xml"},
      {"C.UTF-8", "", "", "raw/string_e.xml"},
      {"POSIX", "", "", "raw/string_e.xml"},
      {"", "", "", "raw/string_e.xml"},
      {"-_-", "", "", "raw/string_e.xml"},
      {"1234_56", "", "", "raw/string_e.xml"},
  };
  for (const Case& c : cases) {
    const std::string language = deviceLanguageCode(c.locale);
    EXPECT_EQ(language, c.language) << c.locale;
    EXPECT_EQ(deviceCountryCode(c.locale), c.country) << c.locale;
    // The table is looked up with the code just computed, so the two steps are tested as the chain
    // the game uses.
    EXPECT_STREQ(stringTableFileForLanguage(language), c.table) << c.locale;
  }
  // An overlong name gives no language at all, rather than a shortened or a very long code.
  EXPECT_EQ(deviceLanguageCode(std::string(4096, 'a')), "");
}

TEST(DesktopHost, LanguageOptionIsReportedInTheFormTheTablesExpect) {
  // The option is given in hyphenated form with a script. Both the stored variable and a direct
  // query must show zh_TW.
  AppFixture app(DesktopHostConfig{.lang = "zh-Hant-TW", .country = "TW"});
  app.manager();
  EXPECT_EQ(VarList::getInstance()->getSVR_VAR_Language(), "zh_TW");
  EXPECT_EQ(getDeviceLanguage(), "zh_TW");
}

TEST(DesktopHost, DeviceIdIsARandomUuidKeptInTheWritableDirectory) {
  AppFixture app;
  const std::string first = getDeviceUuid();
  // The fixed 4 is the UUID version for random ids, and the digit from 8 to b carries the variant
  // bits.
  EXPECT_TRUE(std::regex_match(first, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
      << first;
  // A new host object has nothing in memory from the first, so an equal id must come from storage.
  setHost(std::make_unique<DesktopHost>());
  EXPECT_EQ(getDeviceUuid(), first) << "a new host process reads the stored id";

  // Content that is not an id must be replaced by a new one, not handed out as it stands.
  app.writeWritable(DesktopHost::kDeviceIdFile, "garbage");
  setHost(std::make_unique<DesktopHost>());
  const std::string replaced = getDeviceUuid();
  EXPECT_NE(replaced, first);
  // 32 hex digits and 4 hyphens.
  EXPECT_EQ(replaced.size(), 36u);
}

TEST(DesktopHost, ToastShowsOverTheRunningSceneForAboutTwoSeconds) {
  AppFixture app;
  ve::Scene* scene = ve::Scene::create();
  // The sibling at order 100 gives the last-child check its meaning: a toast added at order 0
  // would come before it.
  scene->addChild(ve::Node::create(), 100);
  app.kit().runScene(scene);
  toast("Saved!");
  auto* label = dynamic_cast<ve::Label*>(scene->getChildByName(DesktopHost::kToastName));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->getString(), "Saved!");
  EXPECT_EQ(scene->getChildren().back(), label) << "drawn above everything else";
  // 1.9 s and then 0.2 s more bracket the lifetime: still there at 1.9 s, gone by 2.1 s.
  app.kit().stepSeconds(1.9f);
  EXPECT_NE(scene->getChildByName(DesktopHost::kToastName), nullptr);
  app.kit().stepSeconds(0.2f);
  EXPECT_EQ(scene->getChildByName(DesktopHost::kToastName), nullptr);

  // The bar is a line break mark in the game's texts; in a toast it becomes a space.
  toast("The match was paused too long.|You have left the match.");
  label = dynamic_cast<ve::Label*>(scene->getChildByName(DesktopHost::kToastName));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->getString(), "The match was paused too long. You have left the match.") << "never a literal |";
}

TEST(DesktopHost, LinksOpenOnlyWhenAllowedAndOnlyAsWebAddresses) {
  struct Case {
    std::function<void()> call;
    std::string opened;  // "" = nothing opened
  };
  // Web addresses pass unchanged, and package names become store addresses. Refused are
  // option-like text, the file scheme, spaces, line breaks, an empty package name and one whose &
  // and = would add a query parameter.
  const Case cases[] = {
      {[] { openUrl("https://example.com/help?a=1&b=2"); }, "https://example.com/help?a=1&b=2"},
      {[] { gomyapp(); }, "https://play.google.com/store/apps/details?id=com.zorvane.velmstone"},
      {[] { cross_goMarketApp(4, "com.zorvane.other"); }, "https://play.google.com/store/apps/details?id=com.zorvane.other"},
      {[] { goZorvaneYouTube(); }, "https://www.youtube.com/@zorvane"},
      {[] { gdpr_openUrl("http://example.org/privacy"); }, "http://example.org/privacy"},
      {[] { openUrl("--help"); }, ""},
      {[] { openUrl("file:///etc/passwd"); }, ""},
      {[] { openUrl("https://example.com/a b"); }, ""},
      {[] { openUrl("https://example.com/\n--x"); }, ""},
      {[] { goMarketApp(4, "x&y=z"); }, ""},
      {[] { goMarketApp(4, ""); }, ""},
  };
  for (const bool allowed : {false, true}) {
    AppFixture app(DesktopHostConfig{.openLinks = allowed});
    std::vector<std::string> opened;
    // The recorder takes the place of the real opener, so no browser starts during the test.
    app.host().setLinkOpener([&opened](const std::string& address) { opened.push_back(address); });
    for (const Case& c : cases) {
      opened.clear();
      c.call();
      if (allowed && !c.opened.empty()) {
        // Comparing the whole list also catches an address that is opened twice.
        EXPECT_EQ(opened, std::vector<std::string>{c.opened});
      } else {
        EXPECT_TRUE(opened.empty()) << (opened.empty() ? "" : opened[0]);
      }
    }
  }
}

TEST(DesktopHost, LinksNotOpenedShowAToastNamingThePage) {
  struct Case {
    std::function<void()> call;
    std::string toast;  // "" = no toast
  };
  const Case cases[] = {
      {[] { cross_goMarketApp(4, "com.zorvane.other"); }, "Would open the store page of com.zorvane.other"},
      {[] { goGoogleZorvane(); }, "Would open the store page of Zorvane"},
      {[] { goZorvaneYouTube(); }, "Would open youtube.com/@zorvane"},
      {[] { openUrl("https://example.com/a/very/long/path/that/goes/on/and/on"); },
       "Would open example.com/a/very/long/path/that/go..."},
      {[] { openUrl("file:///etc/passwd"); }, ""},
  };
  for (const bool allowed : {false, true}) {
    AppFixture app(DesktopHostConfig{.openLinks = allowed});
    app.host().setLinkOpener([](const std::string&) {});
    for (const Case& c : cases) {
      // A fresh scene for each case, so a toast from the case before cannot be found by name.
      ve::Scene* scene = ve::Scene::create();
      app.kit().runScene(scene);
      c.call();
      auto* label = dynamic_cast<ve::Label*>(scene->getChildByName(DesktopHost::kToastName));
      if (allowed || c.toast.empty()) {
        EXPECT_EQ(label, nullptr) << (label ? label->getString() : "");
      } else {
        ASSERT_NE(label, nullptr) << c.toast;
        EXPECT_EQ(label->getString(), c.toast);
      }
    }
  }
}

TEST(DesktopHost, SignInIsAnsweredWithSuccessAndTheLocalPlayer) {
  AppFixture app(DesktopHostConfig{.playerName = "Tester"});
  AppManager& m = app.manager();
  Json::Value request(Json::objectValue);
  request["command"] = "googlelogin";
  // This immediate 0 means that the request was taken; the sign-in itself follows as a message.
  EXPECT_EQ(zvPlayGameMessage(request)["ret_code"].asString(), "0");
  EXPECT_FALSE(m.m_signedIn) << "the answer arrives later, through the message queue";
  app.kit().stepSeconds(0.2f);
  EXPECT_TRUE(m.m_signedIn);
  EXPECT_EQ(m.m_myInfo->m_name, "Tester");
  EXPECT_FALSE(m.m_myInfo->m_id.empty());

  request["command"] = "googlelogout";
  zvPlayGameMessage(request);
  app.kit().stepSeconds(0.2f);
  EXPECT_FALSE(m.m_signedIn);
}

TEST(DesktopHost, PlayerNameDefaultsToTheLoginName) {
  AppFixture app;
  AppManager& m = app.manager();
  Json::Value request(Json::objectValue);
  request["command"] = "googlelogin";
  zvPlayGameMessage(request);
  app.kit().stepSeconds(0.2f);
  EXPECT_EQ(m.m_myInfo->m_name, loginName());
  // Without this, two empty names would also satisfy the comparison above.
  EXPECT_FALSE(loginName().empty());
}

TEST(NativeEntryPoints, SoundMuteResumeAndCloudFlag) {
  AppFixture app;
  AppManager& m = app.manager();
  ve::NullAudioBackend& audio = app.kit().audio();
  NativeSetSoundMuteOn();
  EXPECT_FALSE(m.getMusicOn());
  EXPECT_FALSE(m.getSoundOn());
  NativeSetSoundMuteOff();
  EXPECT_TRUE(m.getMusicOn());
  EXPECT_TRUE(m.getSoundOn());
  EXPECT_TRUE(audio.callsOf("playMusic").empty()) << "unmuting does not start music by itself";

  g_pauseApp = true;
  NativeSetSoundResume();
  // The first resume clears g_pauseApp, so the second finds nothing to resume and the backend sees
  // one call.
  NativeSetSoundResume();
  EXPECT_EQ(audio.callsOf("resumeMusic").size(), 1u);
  EXPECT_FALSE(g_pauseApp);

  NativeSetCloudReset(true);
  EXPECT_TRUE(NativeGetCloudReset());
  // The flag is kept in the settings under this key, so renaming the key would lose stored values.
  EXPECT_TRUE(app.kit().settings().getBoolForKey("clorest"));
  NativeSetCloudReset(false);
  EXPECT_FALSE(NativeGetCloudReset());
}

TEST(NativeEntryPoints, PauseReachesOnlyARegisteredMainLayer) {
  AppFixture app;
  AppManager& m = app.manager();
  ve::Scene* scene = ve::Scene::create();
  PauseCountingLayer* layer = PauseCountingLayer::create();
  ASSERT_NE(layer, nullptr);
  scene->addChild(layer);
  app.kit().runScene(scene);
  // The layer is already in the running scene, which is not enough: the pause goes to the layer
  // registered with the manager.
  NativeSetPause();
  EXPECT_EQ(layer->pauses, 0) << "no main layer registered";
  m.setMainLayer(layer);
  NativeSetPause();
  EXPECT_EQ(layer->pauses, 1);
  // Unregistered before the fixture ends, so the manager is not left pointing at this test's
  // layer.
  m.setMainLayer(nullptr);
}

TEST(NativeEntryPoints, MessagesQueuedBeforeTheManagerExistsAreDelivered) {
  AppFixture app;
  // Sent before app.manager() is first called, so the message has to wait in the queue. Creating
  // the manager does not deliver it; the stepped time does.
  NativeZvPlayGameMessageEnd(R"({"command":"googlelogin","ret_code":"0"})");
  AppManager& m = app.manager();
  EXPECT_FALSE(m.m_signedIn);
  app.kit().stepSeconds(0.1f);
  EXPECT_TRUE(m.m_signedIn);
}
