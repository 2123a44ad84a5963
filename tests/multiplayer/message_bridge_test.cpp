// The host-message bridge: queueing, one message per timer call with duplicates dropped,
// decoding, listener dispatch, the message hold, the manager's own handlers, bad input, and
// posting from several threads while the engine thread consumes.
#include <gtest/gtest.h>
#include <json/json.h>

#include <atomic>
#include <sstream>
#include <thread>

#include "app/AppFixture.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "host/NativeEntryPoints.h"

namespace {
// Checks the bridge by two routes. NativeZvPlayGameMessageEnd only queues a text, which a later
// timer step takes up, while ZvPlayGameMessageEnd on the manager has its effect before it returns,
// so tests that use it need no step to see the callbacks. A RecordingListener turns callbacks into
// strings for comparison, and the player-record tests instead parse what the manager posted back
// through the fake host. Listeners are registered by address and live on the stack, so each test
// removes its own before the scope ends.
bool parseJson(const std::string& text, Json::Value& out) {
  std::istringstream stream(text);
  std::string errors;
  return Json::parseFromStream(Json::CharReaderBuilder(), stream, &out, &errors);
}

// Callbacks that carry a text append it after a colon, so an empty payload still leaves "message:"
// and can be told from no call at all.
class RecordingListener : public ZvPlayGameListener {
 public:
  explicit RecordingListener(std::string tag = "") : m_tag(std::move(tag)) {}
  void onLoginSuccess() override { add("loginSuccess"); }
  void onLoginFail() override { add("loginFail"); }
  void onLogoutSuccess() override { add("logoutSuccess"); }
  void onLogoutFail() override { add("logoutFail"); }
  void onLoginInvited() override { add("loginInvited"); }
  void onInvited() override { add("invited"); }
  void onError(const std::string& text) override { add("error:" + text); }
  void onMessage(const std::string& text) override { add("message:" + text); }
  void onSetData(const std::string& text) override { add("setData:" + text); }

  std::vector<std::string> events;
  std::vector<std::string>* shared = nullptr;  // an order log several listeners write to

 private:
  // The listener's own log gets the bare event and the shared one gets the tag in front: "first "
  // and "error:boom" give "first error:boom".
  void add(const std::string& event) {
    events.push_back(event);
    if (shared != nullptr) shared->push_back(m_tag + event);
  }
  std::string m_tag;
};

// The arguments are pasted in without JSON escaping, so they must hold no quotes or backslashes.
// Cases that need a nested JSON text write the whole message as a raw literal.
std::string message(const std::string& command, const std::string& code, const std::string& text = "") {
  return "{\"command\":\"" + command + "\",\"ret_code\":\"" + code + "\",\"ret_msg\":\"" + text + "\"}";
}

// One timer call: the timer runs every 0.02 s.
void tickMessages(AppFixture& app, int calls = 1) {
  for (int i = 0; i < calls; ++i) app.kit().step(AppManager::kMessageInterval);
}

// Passed to the manager as its scene factory; the name is what the test recognises the scene by.
ve::Scene* makeTitle() {
  ve::Scene* scene = ve::Scene::create();
  scene->setName("invited title");
  return scene;
}
}  // namespace

TEST(MessageBridge, OneMessagePerTimerCallAndDuplicatesHandledOnce) {
  AppFixture app;
  AppManager& m = app.manager();
  RecordingListener listener;
  m.addZvPlayGameListener(&listener);

  // Queued as a, a, b, a. The first timer call handles a and also removes its other two copies,
  // even the one queued behind b, so one message is left.
  NativeZvPlayGameMessageEnd(message("onmessage", "0", "a"));
  NativeZvPlayGameMessageEnd(message("onmessage", "0", "a"));
  NativeZvPlayGameMessageEnd(message("onmessage", "0", "b"));
  NativeZvPlayGameMessageEnd(message("onmessage", "0", "a"));
  tickMessages(app);
  EXPECT_EQ(listener.events, (std::vector<std::string>{"message:a"}));
  EXPECT_EQ(AppManager::pendingGameMessages().size(), 1u) << "every copy of the handled text went with it";
  tickMessages(app);
  EXPECT_EQ(listener.events, (std::vector<std::string>{"message:a", "message:b"}));
  // Calls on the emptied queue must add nothing, which shows that the dropped copies do not come
  // back.
  tickMessages(app, 3);
  EXPECT_EQ(listener.events.size(), 2u);
  m.removeZvPlayGameListener(&listener);
}

TEST(MessageBridge, LoginAndLogoutCodes) {
  struct Case {
    const char* text;
    bool signedInBefore;
    bool signedInAfter;
    std::vector<std::string> events;
  };
  // Letter case does not matter in the command. A failed sign-in clears the flag, a failed
  // sign-out keeps the player signed in, and the codes "2" and "7" change nothing and call no
  // listener.
  const Case cases[] = {
      {R"({"command":"GoogleLogin","ret_code":"0"})", false, true, {"loginSuccess"}},
      {R"({"command":"googlelogin","ret_code":"50001"})", true, false, {"loginFail"}},
      {R"({"command":"googlelogin","ret_code":"2"})", false, false, {}},
      {R"({"command":"googlelogout","ret_code":"0"})", true, false, {"logoutSuccess"}},
      {R"({"command":"GOOGLELOGOUT","ret_code":"1"})", true, true, {"logoutFail"}},
      {R"({"command":"googlelogout","ret_code":"7"})", true, true, {}},
  };
  for (const Case& c : cases) {
    AppFixture app;
    AppManager& m = app.manager();
    RecordingListener listener;
    m.addZvPlayGameListener(&listener);
    // The starting state is forced so that a change shows: the "50001" row begins signed in and
    // must end signed out.
    m.m_signedIn = c.signedInBefore;
    m.ZvPlayGameMessageEnd(c.text);
    EXPECT_EQ(m.m_signedIn, c.signedInAfter) << c.text;
    EXPECT_EQ(listener.events, c.events) << c.text;
    m.removeZvPlayGameListener(&listener);
  }
}

TEST(MessageBridge, ListenersAreCalledInRegistrationOrderAfterTheManager) {
  AppFixture app;
  AppManager& m = app.manager();
  std::vector<std::string> order;
  RecordingListener first("first "), second("second ");
  first.shared = &order;
  second.shared = &order;
  // The manager is a listener itself and is registered before the test adds any, which is what
  // puts it first in the order.
  ASSERT_EQ(m.listeners().size(), 1u);
  EXPECT_EQ(m.listeners()[0], static_cast<ZvPlayGameListener*>(&m));

  m.addZvPlayGameListener(&first);
  m.addZvPlayGameListener(&second);
  m.ZvPlayGameMessageEnd(message("onerror", "1", "boom"));
  m.ZvPlayGameMessageEnd(message("gcminviteed", "0"));
  EXPECT_EQ(order, (std::vector<std::string>{"first error:boom", "second error:boom", "first loginInvited",
                                             "second loginInvited"}));
  // "gcminviteed" reaches listeners as onLoginInvited and is noted in this flag, while
  // "googleinviteed" arrives as onInvited and sets m_invited.
  EXPECT_TRUE(m.m_invitedAtLogin);

  m.removeZvPlayGameListener(&first);
  m.removeZvPlayGameListener(&second);
  // The log still holds four entries from above; without clearing it the check below could not
  // show that removed listeners stay silent.
  order.clear();
  m.ZvPlayGameMessageEnd(message("onmessage", "0", "only the manager"));
  EXPECT_TRUE(order.empty());
}

TEST(MessageBridge, HeldMessagesWaitAndArriveInOrderAfterTheHold) {
  AppFixture app;
  AppManager& m = app.manager();
  RecordingListener listener;
  m.addZvPlayGameListener(&listener);
  m.m_stopMessages = true;
  // The three texts differ on purpose, since equal ones would be handled as one message.
  for (const char* text : {"1", "2", "3"}) NativeZvPlayGameMessageEnd(message("onsetdata", "0", text));
  // Ten timer calls would be more than enough to empty the queue, so three messages still pending
  // means the hold neither delivers nor discards.
  tickMessages(app, 10);
  EXPECT_TRUE(listener.events.empty());
  EXPECT_EQ(AppManager::pendingGameMessages().size(), 3u);

  m.m_stopMessages = false;
  tickMessages(app, 3);
  EXPECT_EQ(listener.events, (std::vector<std::string>{"setData:1", "setData:2", "setData:3"}));
  m.removeZvPlayGameListener(&listener);
}

// Members that are not texts read as empty texts: a numeric code neither signs in nor out,
// a payload that is not a text reaches the listeners as "".
TEST(MessageBridge, BadMessagesAreDroppedOrReadWithEmptyTexts) {
  struct Case {
    const char* text;
    std::vector<std::string> events;
  };
  // The root must be an object and the command a text, or nothing is called. ret_msg is handed to
  // listeners unparsed, so "not json" arrives as it is, and the rows without ret_code show that
  // onsetdata, onmessage and googleinviteed do not need one.
  const Case cases[] = {
      {"not json at all", {}},
      {"", {}},
      {"[\"googlelogin\", \"0\"]", {}},
      {"\"googlelogin\"", {}},
      {R"({"command":5,"ret_code":"0"})", {}},
      {R"({"command":["googlelogin"],"ret_code":"0"})", {}},
      {R"({"command":"googlelogin","ret_code":0})", {}},
      {R"({"command":"onmessage","ret_code":"0","ret_msg":{"a":1}})", {"message:"}},
      {R"({"command":"onsetdata","ret_msg":12})", {"setData:"}},
      {R"({"command":"onsetdata","ret_msg":"not json"})", {"setData:not json"}},
      {R"({"command":"onmessage","ret_msg":"{\"command\":\"sendsavedata\",\"win\":\"9\",\"lose\":[1]}"})",
       {"message:{\"command\":\"sendsavedata\",\"win\":\"9\",\"lose\":[1]}"}},
      {R"({"command":"unknown","ret_code":"0"})", {}},
      {R"(/* comment */ {"command":"googleinviteed"})", {"invited"}},
  };
  // One app serves all rows, so the checks after the loop cover the effect of the whole series;
  // only the listener is new for each row.
  AppFixture app;
  AppManager& m = app.manager();
  for (const Case& c : cases) {
    RecordingListener listener;
    m.addZvPlayGameListener(&listener);
    m.ZvPlayGameMessageEnd(c.text);
    EXPECT_EQ(listener.events, c.events) << c.text;
    m.removeZvPlayGameListener(&listener);
  }
  // The row with the number 0 as its code must not count as the text "0", which would have signed
  // the player in.
  EXPECT_FALSE(m.m_signedIn);
  EXPECT_EQ(m.m_oppInfo->m_win, 0) << "a text where a number is expected reads as 0";
  EXPECT_EQ(m.m_oppInfo->m_lose, 0);
}

// Nesting thousands of levels deep is not JSON to the bridge: the message is dropped and the
// next one still arrives; a cloud record nested that deep is ignored.
TEST(MessageBridge, DeeplyNestedMessagesAreDroppedAndTheNextStillArrives) {
  // Both deep texts are well-formed JSON with every bracket closed, so their depth is the only
  // reason to reject them.
  const std::string deepArray = std::string(100000, '[') + std::string(100000, ']');
  std::string deepObject;
  for (int i = 0; i < 5000; ++i) deepObject += "{\"a\":";
  deepObject += '1';
  deepObject.append(5000, '}');
  AppFixture app;
  AppManager& m = app.manager();
  RecordingListener listener;
  m.addZvPlayGameListener(&listener);
  NativeZvPlayGameMessageEnd(deepArray);
  // The command and ret_msg are valid here and the depth sits in an unrelated member, yet the
  // whole message goes: "message:deep" must not appear.
  NativeZvPlayGameMessageEnd(R"({"command":"onmessage","ret_code":"0","ret_msg":"deep","x":)" + deepObject + "}");
  NativeZvPlayGameMessageEnd(message("onmessage", "0", "after"));
  tickMessages(app, 3);
  EXPECT_EQ(listener.events, (std::vector<std::string>{"message:after"}));
  m.removeZvPlayGameListener(&listener);

  app.host().clearCalls();
  m.onSetData(deepArray);
  // Brackets need no escaping, so the outer object is valid and only the record inside value is
  // nested too deep.
  m.onSetData(R"({"setdatacom":"checksavedata","value":")" + deepArray + "\"}");
  m.onSetData(R"({"setdatacom":"checksavedata","value":")" + deepObject.substr(0, 100) + "\"}");
  // A readable cloud record is answered with a "changejavadata" message, so no call to the host
  // means the record was not taken.
  EXPECT_TRUE(app.host().callsOf("zvPlayGameMessage").empty());
}

TEST(MessageBridge, InvitationOpensTheTitleOnlyWhenNeitherTitleNorPlayIsShown) {
  AppFixture app;
  AppManager& m = app.manager();
  // The factory is static and would outlive this app, which is why the test sets it back to null
  // at the end.
  AppManager::setInvitedSceneFactory(&makeTitle);
  ve::Scene* logo = ve::Scene::create();
  logo->setName("logo");
  app.kit().runScene(logo);

  m.m_titleShown = true;
  m.ZvPlayGameMessageEnd(message("googleinviteed", "0"));
  EXPECT_TRUE(m.m_invited);
  // A scene change needs frames to take effect; checking at once would pass even if a change had
  // been requested.
  app.kit().stepSeconds(1.0f);
  EXPECT_EQ(app.kit().runningScene(), logo);

  m.m_titleShown = false;
  m.ZvPlayGameMessageEnd(message("googleinviteed", "0"));
  app.kit().stepSeconds(1.0f);
  ASSERT_NE(app.kit().runningScene(), nullptr);
  EXPECT_EQ(app.kit().runningScene()->getName(), "invited title");
  AppManager::setInvitedSceneFactory(nullptr);
}

TEST(PlayerRecords, HostIdentityAndOpponentRecords) {
  AppFixture app(DesktopHostConfig{.lang = "de_DE", .country = "DE"});
  AppManager& m = app.manager();
  // The payload names no country, so the "DE" expected below can only come from the host
  // configuration.
  m.onSetData(R"({"setdatacom":"setmy","name":"Ann","realname":"Ann Lee","id":"g1","parid":"p7"})");
  EXPECT_EQ(m.m_myInfo->m_name, "Ann");
  EXPECT_EQ(m.m_myInfo->m_realname, "Ann Lee");
  EXPECT_EQ(m.m_myInfo->m_id, "g1");
  EXPECT_EQ(m.m_myInfo->m_parid, "p7");
  EXPECT_EQ(m.m_myInfo->m_country, "DE");

  m.m_myInfo->m_win = 4;
  m.m_myInfo->m_lose = 2;
  app.host().clearCalls();
  // Learning who the opponent is makes the manager send its own record at once. The calls were
  // cleared just before, so exactly one is expected.
  m.onSetData(R"({"setdatacom":"setopp","name":"Bob"})");
  EXPECT_EQ(m.m_oppInfo->m_name, "Bob");
  const auto sent = app.host().callsOf("zvPlayGameMessage");
  ASSERT_EQ(sent.size(), 1u);
  Json::Value request, payload;
  ASSERT_TRUE(parseJson(sent[0].arguments[0], request));
  EXPECT_EQ(request["command"].asString(), "sendmessage");
  // ret_msg holds JSON as a text inside the request, so it takes a second parse.
  ASSERT_TRUE(parseJson(request["ret_msg"].asString(), payload));
  EXPECT_EQ(payload["command"].asString(), "sendsavedata");
  EXPECT_EQ(payload["win"].asInt(), 4);
  EXPECT_EQ(payload["lose"].asInt(), 2);
  EXPECT_EQ(payload["ver"].asInt(), 0);
  EXPECT_EQ(payload["country"].asString(), "DE");

  m.m_oppInfo->m_draw = 5;
  m.onMessage(R"({"command":"sendsavedata","win":7,"lose":1})");
  m.onMessage(R"({"command":"sendmydata","realname":"Bob B","id":"g2","parid":"p8","name":"ignored"})");
  EXPECT_EQ(m.m_oppInfo->m_win, 7);
  EXPECT_EQ(m.m_oppInfo->m_lose, 1);
  EXPECT_EQ(m.m_oppInfo->m_draw, 5) << "the opponent's draws are never sent";
  EXPECT_EQ(m.m_oppInfo->m_realname, "Bob B");
  EXPECT_EQ(m.m_oppInfo->m_name, "Bob");
}

TEST(PlayerRecords, CloudRecordMergesUpwardsAndIsSentBack) {
  struct Case {
    const char* cloud;
    bool cloudReset;
    int win, draw, lose;
    bool saved;
  };
  // The local record is 5/2/3 and each counter keeps the larger value: a cloud record of 4/6/3
  // gives 5/6/3, and the raised draw count causes a save. 1/2/3 raises nothing, so no file is
  // written. With the cloud reset set, even 9/9/9 is ignored.
  const Case cases[] = {
      {R"({"m_win": 4, "m_draw": 6, "m_lose": 3})", false, 5, 6, 3, true},
      {R"({"m_win": 1, "m_draw": 2, "m_lose": 3})", false, 5, 2, 3, false},
      {R"({"m_win": 9, "m_draw": 9, "m_lose": 9})", true, 5, 2, 3, false},
  };
  for (const Case& c : cases) {
    AppFixture app;
    AppManager& m = app.manager();
    m.m_saveData->setWin(5);
    m.m_saveData->setDraw(2);
    m.m_saveData->setLose(3);
    m.setCloudRest(c.cloudReset);
    app.host().clearCalls();
    Json::Value data(Json::objectValue);
    data["setdatacom"] = "checksavedata";
    // The record travels as a text inside the message, so the writer is used to escape its quotes.
    data["value"] = c.cloud;
    m.onSetData(Json::writeString(Json::StreamWriterBuilder(), data));

    EXPECT_EQ(m.m_saveData->getDraw(), c.draw) << c.cloud;
    EXPECT_EQ(app.writableExists("zvgames.sav"), c.saved) << c.cloud;
    if (c.saved) {
      EXPECT_EQ(m.m_myInfo->m_draw, c.draw);
    }
    const auto sent = app.host().callsOf("zvPlayGameMessage");
    // An answer goes out in every row, including those where the cloud brought nothing new.
    ASSERT_EQ(sent.size(), 1u) << c.cloud;
    Json::Value request, record;
    ASSERT_TRUE(parseJson(sent[0].arguments[0], request));
    EXPECT_EQ(request["command"].asString(), "changejavadata");
    ASSERT_TRUE(parseJson(request["value"].asString(), record));
    EXPECT_EQ(record["m_win"].asInt(), c.win);
    EXPECT_EQ(record["m_draw"].asInt(), c.draw);
    EXPECT_EQ(record["m_lose"].asInt(), c.lose);
  }

  // A cloud text that cannot be read gets no answer, unlike one that merely adds nothing.
  AppFixture app;
  app.host().clearCalls();
  app.manager().onSetData(R"({"setdatacom":"checksavedata","value":"not json"})");
  EXPECT_TRUE(app.host().callsOf("zvPlayGameMessage").empty());
}

// Host threads post while the engine thread runs frames: every message arrives exactly once,
// and the messages of one thread keep their order.
TEST(MessageBridgeThreads, PostsFromSeveralThreadsWhileTheEngineConsumes) {
  AppFixture app;
  AppManager& m = app.manager();
  RecordingListener listener;
  m.addZvPlayGameListener(&listener);
  constexpr int kThreads = 4;
  constexpr int kPerThread = 150;
  // Holds the posters back until all of them exist, so that their posts overlap instead of running
  // one thread after another.
  std::atomic<bool> go{false};
  std::vector<std::thread> posters;
  for (int t = 0; t < kThreads; ++t) {
    posters.emplace_back([t, &go] {
      while (!go.load()) std::this_thread::yield();
      for (int n = 0; n < kPerThread; ++n) {
        // Thread and number make each text unique; otherwise the dropping of duplicates would
        // remove messages and spoil the count.
        NativeZvPlayGameMessageEnd(message("onmessage", "0", std::to_string(t) + ":" + std::to_string(n)));
        if (n % 16 == 0) std::this_thread::yield();
      }
    });
  }
  go = true;
  // Listeners are called from step() on this thread, so the log is read without a lock. The frame
  // limit ends the loop if a message gets lost; 600 messages need at least 600 timer calls.
  for (int frame = 0; frame < 20000 && listener.events.size() < size_t(kThreads * kPerThread); ++frame) {
    app.kit().step(AppManager::kMessageInterval);
  }
  for (std::thread& poster : posters) poster.join();
  // Under load the posters may still have been filling the queue when the loop above ended;
  // every message is queued now, and each tick takes one.
  for (int frame = 0; frame < kThreads * kPerThread && listener.events.size() < size_t(kThreads * kPerThread); ++frame) {
    app.kit().step(AppManager::kMessageInterval);
  }
  // Extra calls after the last expected message would bring out one that was delivered twice.
  tickMessages(app, 5);

  ASSERT_EQ(listener.events.size(), size_t(kThreads * kPerThread));
  std::vector<int> next(kThreads, 0);
  for (const std::string& event : listener.events) {
    // "message:" is 8 characters long. For "message:2:37" the text from 8 is "2:37", where stoi
    // stops at the colon and gives 2; the next colon is at 9, so the number read from 10 is 37.
    const int t = std::stoi(event.substr(8));
    const int n = std::stoi(event.substr(event.find(':', 8) + 1));
    EXPECT_EQ(n, next[t]) << event;
    next[t] = n + 1;
  }
  m.removeZvPlayGameListener(&listener);
}
