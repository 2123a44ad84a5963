// The other player's payloads as a match on the play scene takes them: each input opens a
// fresh match (headless, over the built asset tree, with level-0 stages that every match map
// can name) and delivers its lines one by one, running a quarter of a second of the game
// after each. The first line "host" plays the side that starts the match, anything else the
// other side. A line is a payload from the other device, wrapped as the host's bridge wraps
// it; a line starting with "!" is handed to the bridge as it stands, as a host event. The
// host answers every game-service request with success, so the match runs as on a device.
#include <cstring>
#include <memory>
#include <sstream>
#include <string>

#include <json/value.h>

#include "FuzzKit.h"
#include "app/AppManager.h"
#include "app/VarList.h"
#include "engine/director/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/Scene.h"
#include "engine/thread/EngineThreadQueue.h"
#include "host/Host.h"
#include "multiplayer/MatchMessages.h"
#include "play/PlayScene.h"
#include "puzzle/StageFile.h"

namespace {

constexpr int kStages = 170;       // more than the highest map a match can name
constexpr size_t kMaxLines = 24;   // per input, so that one input stays quick
constexpr float kSecondsPerLine = 0.25f;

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
  kit.setSearchPaths({resources, root + "gfx/game/small/", root + "gfx/game/en/", root});
  setHost(std::make_unique<AnsweringHost>());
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
  std::istringstream lines(fuzz::text(data, size));
  std::string line;
  std::getline(lines, line);
  const bool host = line == "host";

  AppManager::restartSharedAppManager();
  AppManager& app = *AppManager::sharedAppManager();
  app.setStartFlag(host);
  app.m_oppInfo->m_name = "Rival";
  app.m_oppInfo->m_country = "jp";
  app.m_myInfo->m_country = "kr";
  PlayScene::m_gamemode = 1;
  kit.runScene(PlayScene::scene());
  kit.stepFrames(2);

  for (size_t count = 0; count < kMaxLines && std::getline(lines, line); ++count) {
    deliver(app, line);
    kit.stepSeconds(kSecondsPerLine);
  }

  // The scenes go first: they leave the manager's listeners as they are destroyed.
  ve::Director::getInstance()->runWithScene(ve::Scene::create());
  kit.stepFrames(2);
  PlayScene::m_gamemode = 0;
  AppManager::purgeSharedAppManager();
  AppManager::restartSharedAppManager();
  VarList::purgeSharedVarLIst();
  ve::EngineThreadQueue::instance().clear();
  return 0;
}
