// The other player's payloads as a match on the play scene takes them: each input opens a
// fresh match (headless, over the built asset tree, with level-0 stages that every match map
// can name) and delivers its lines one by one, running a quarter of a second of the game
// after each. The first line "host" plays the side that starts the match, anything else the
// other side. A line is a payload from the other device, wrapped as the host's bridge wraps
// it; a line starting with "!" is handed to the bridge as it stands, as a host event. The
// host answers every game-service request with success, so the match runs as on a device.
// The application manager, its tables and the loaded images are made once; between inputs
// only what a match changes is put back (the save record, both players' records, the message
// hold and queue), so each input costs one play scene and a few frames.
#include <cstring>
#include <memory>
#include <sstream>
#include <string>

#include <json/value.h>

#include "FuzzKit.h"
#include "app/AppManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/director/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/Scene.h"
#include "engine/thread/EngineThreadQueue.h"
#include "host/Host.h"
#include "multiplayer/MatchMessages.h"
#include "multiplayer/PlayerDataInfo.h"
#include "persistence/SaveData.h"
#include "play/PlayScene.h"
#include "puzzle/StageFile.h"

namespace {

constexpr int kStages = 170;       // more than the highest map a match can name
constexpr size_t kMaxLines = 24;   // per input, so that one input stays quick
constexpr float kSecondsPerLine = 0.25f;
// The quarter second runs as this many frames: the match's timers and actions see the same
// time, with few frames to draw.
constexpr int kFramesPerLine = 2;

class AnsweringHost : public Host {
 public:
  std::optional<HostValue> callStatic(const HostMethod& method, const std::vector<HostValue>&) override {
    const std::string name = method.wrapper;
    if (name == "zvPlayGameMessage") return HostValue(std::string("{\"ret_code\": \"0\"}"));
    if (name == "getDeviceCountry") return HostValue(std::string("KR"));
    return std::nullopt;
  }
};

// A two-move stage: the red block two cells from a vertical block that can step aside.
std::string stageFileText() {
  const char* rows[6] = {"......", "......", "aa..b.", "....b.", "......", "cc...."};
  std::string record = "0|2|0|3";
  for (const char* row : rows) {
    for (const char* cell = row; *cell != '\0'; ++cell) {
      record += '|';
      record += *cell == '.' ? '0' : static_cast<char>('1' + (*cell - 'a'));
    }
  }
  std::string text;
  for (int i = 0; i < kStages; ++i) text += record + ",";
  return text;
}

void prepare() {
  ve::TestKit& kit = fuzz::kit();
  const std::string resources = kit.writablePath() + "resources/";
  ve::FileUtils::getInstance().createDirectory(resources + "raw/");
  const std::vector<uint8_t> bytes = scrambleStageText(stageFileText());
  ve::FileUtils::getInstance().writeDataToFile(bytes, resources + stageFilePath(0));
  const std::string root = ve::TestKit::builtAssetRoot();
  // Images first (almost every lookup is one), then the test stages ahead of the built ones.
  kit.setSearchPaths({root + "gfx/game/small/", root + "gfx/game/en/", resources, root});
  setHost(std::make_unique<AnsweringHost>());
}

// What a match may change in the manager, as the first input found it.
struct ManagerState {
  std::string save;  // the save record's values
  ve::RefPtr<PlayerDataInfo> me, opp;
};

void takeState(AppManager& app, ManagerState& state) {
  state.save = app.getSaveData()->toJsonStr();
  state.me = ve::RefPtr<PlayerDataInfo>::adopt(new PlayerDataInfo());
  state.opp = ve::RefPtr<PlayerDataInfo>::adopt(new PlayerDataInfo());
  state.me->setUserInfo(app.m_myInfo.get());
  state.opp->setUserInfo(app.m_oppInfo.get());
}

void putBackState(AppManager& app, const ManagerState& state) {
  app.getSaveData()->setfromJsonString(state.save);
  app.m_myInfo->setUserInfo(state.me.get());
  app.m_oppInfo->setUserInfo(state.opp.get());
  app.m_stopMessages = false;
  app.m_signedIn = false;
  app.m_invited = false;
  app.m_invitedAtLogin = false;
  app.m_matchAsked = false;
  AppManager::s_zvPlayGameMessageArr.clear();
}

void deliver(AppManager& app, const std::string& line) {
  if (!line.empty() && line[0] == '!') {
    app.ZvPlayGameMessageEnd(line.substr(1));
    return;
  }
  Json::Value event(Json::objectValue);
  event["command"] = "onmessage";
  event["ret_code"] = "0";
  event["ret_msg"] = line;
  app.ZvPlayGameMessageEnd(match::styledText(event));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = (prepare(), true);
  (void)ready;
  ve::TestKit& kit = fuzz::kit();
  AppManager& app = *AppManager::sharedAppManager();
  static ManagerState initial;
  static const bool taken = (takeState(app, initial), true);
  (void)taken;
  putBackState(app, initial);

  std::istringstream lines(fuzz::text(data, size));
  std::string line;
  std::getline(lines, line);
  const bool host = line == "host";
  app.setStartFlag(host);
  app.m_oppInfo->m_name = "Rival";
  app.m_oppInfo->m_country = "jp";
  app.m_myInfo->m_country = "kr";
  PlayScene::m_gamemode = 1;
  kit.runScene(PlayScene::scene());
  kit.stepFrames(2);

  for (size_t count = 0; count < kMaxLines && std::getline(lines, line); ++count) {
    deliver(app, line);
    for (int frame = 0; frame < kFramesPerLine; ++frame) kit.step(kSecondsPerLine / kFramesPerLine);
  }

  // The scene goes first: it leaves the manager's listeners as it is destroyed.
  ve::Director::getInstance()->runWithScene(ve::Scene::create());
  kit.stepFrames(2);
  PlayScene::m_gamemode = 0;
  ve::EngineThreadQueue::instance().clear();
  // The null audio keeps every call and every effect started: an input leaves none behind, so
  // that it frees what it allocated and libFuzzer has no cause to look for a leak.
  ve::AudioEngine::getInstance().stopAllEffects();
  kit.audio().clearCalls();
  return 0;
}
