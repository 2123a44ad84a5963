// TitleScene: the start-up pop-up sequence. Each run shows at most one dialog: the next
// cross-promotion image, else the daily attendance reward, else nothing but the banner.
// Closing a dialog runs the sequence again.
#include <algorithm>
#include <cstdio>

#include <json/value.h>
#include <json/writer.h>

#include "app/AppManager.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/Sprite.h"
#include "host/HostCalls.h"
#include "more/CrossManager.h"
#include "scenes/TitleScene.h"
#include "ui/PopLayer.h"

namespace {

// Decides what greets the player on the title and chains the dialogs one after another.
// checkPopUpProcess picks the next step, and the promotion's buttons call it again, so the chain
// advances through state kept in CrossManager and the save data, not through a loop. Each
// promotion moves the cursor before it is shown, and the last one switches promotions off, which
// is what ends that stage. The daily reward is then granted and saved before its dialog is built.
constexpr int kMaxHintsForReward = 996;
// Together with the limit above this keeps the reward from passing 999: 996 hints become 999,
// while 997 get none.
constexpr int kRewardHints = 3;

// {"params": [{"key": key, "value": 1, "package": package}]} in the styled writer's form.
std::string crossAnalyticsJson(const char* key, const std::string& package) {
  Json::Value entry(Json::objectValue);
  entry["key"] = key;
  entry["value"] = 1;
  entry["package"] = package;
  Json::Value root(Json::objectValue);
  // The member starts as a null value; append turns it into an array holding this one entry.
  root["params"].append(entry);
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "   ";
  return Json::writeString(builder, root);
}

// The part of the address after its last '/' (all of it when there is none). The address
// comes from outside, so a name that would not stay a plain file inside the writable
// directory ("", "." or "..") gives no name.
std::string fileNameOf(const std::string& address) {
  const auto slash = address.rfind('/');
  // An address ending in '/' gives an empty name: the substring then starts exactly at the end,
  // which is allowed. "a/b/pic.png" gives "pic.png".
  std::string name = slash == std::string::npos ? address : address.substr(slash + 1);
  if (name == "." || name == "..") {
    name.clear();
  }
  return name;
}

bool isReadable(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    return false;
  }
  std::fclose(file);
  return true;
}

}  // namespace

// Returns true when a promotion was put up or the reward was granted. Calling it again from
// showCrossPromotion cannot go round forever, because that function does so only once getCrossOn()
// is false, and the first branch is then closed.
bool TitleScene::checkPopUpProcess() {
  AppManager* app = manager();
  if (!app) {
    return false;
  }
  if (app->getPlayCnt() >= 2 && CrossManager::getInstance()->getCrossOn()) {
    return showCrossPromotion();
  }
  CrossManager::getInstance()->setCrossCDNEnable(false);
  if (showAttendanceReward()) {
    return true;
  }
  showAd(0);
  return false;
}

bool TitleScene::showCrossPromotion() {
  CrossManager* cross = CrossManager::getInstance();
  hideAd();
  // Entries whose picture is missing or unreadable are skipped; the cursor advances anyway.
  while (cross->getCrossOn()) {
    const int count = cross->getCrossCnt();
    const int index = cross->getCrossIndex();
    const std::string address = cross->getCrossUrl(index);
    const std::string name = fileNameOf(address);
    const std::string path = ve::FileUtils::getInstance().getWritablePath() + name;

    // The empty name is ruled out first, since the path would then be the writable directory
    // itself. The sprite proves that the picture loads and supplies its size.
    ve::Sprite* probe = !name.empty() && isReadable(path) ? ve::Sprite::create(path) : nullptr;
    // Moved before the dialog exists, so closing it brings up the next entry, and cross_ok finds
    // the shown one at the cursor minus one.
    cross->setCrossIndex(index + 1);
    // With 3 entries and index 2 the cursor becomes 3 and promotions go off, yet this last picture
    // is still shown.
    if (index + 1 >= count) {
      cross->setCrossOn(false);
    }
    if (!probe) {
      continue;
    }

    PopLayer* dialog = PopLayer::create();
    if (!dialog) {
      return false;
    }
    dialog->setName(kCrossDialogName);
    dialog->setPopSize(480.0f, 480.0f);
    dialog->setOpacity(204);
    dialog->hide_Back_Btn();
    dialog->setMessage("");
    dialog->setMessagePositionY(0.3f);
    ve::Node* panel = dialog->getBackground();
    panel->setAnchorPoint(ve::Vec2(0.5f, 0.5f));
    panel->setPosition(240.0f, 400.0f);
    panel->setOpacity(0);

    const ve::Size image = probe->getContentSize();
    const bool push = cross->m_pushKind;
    // A picture that is not of the push kind is fitted to the 480 by 800 screen with its
    // proportions kept. 960 by 1200 gives min(0.667, 0.5) = 0.5, so 480 by 600; a small 240 by 200
    // grows by 2 to 480 by 400. The zero tests guard the divisions.
    const float scale = push || image.width <= 0.0f || image.height <= 0.0f
                            ? 1.0f
                            : std::min(800.0f / image.height, 480.0f / image.width);
    const float width = image.width * scale;
    const float height = image.height * scale;
    dialog->setPopSize(width, height);
    // The picture itself is the accept button, centred on a dialog cut to its scaled size.
    if (TouchSprite* picture = dialog->addYesBtn(path.c_str(), width / 2.0f, height / 2.0f, this,
                                                 popAction(&TitleScene::cross_ok))) {
      picture->setScale(scale);
    }
    if (TouchSprite* close = dialog->addNoBtn("common/cross_close.png", width, height, this,
                                              popAction(&TitleScene::cross_close))) {
      // Anchored at its own top right corner, the button stays inside the picture's corner instead
      // of hanging over it.
      close->setAnchorPoint(ve::Vec2(1.0f, 1.0f));
    }
    addLayer(dialog, true, 0);

    const std::string package = cross->getCrossPackage(index);
    cross_sendAnalytics(push ? "show_push_cross" : "show_noti_cross", crossAnalyticsJson("cross_show", package));
    sendTrackerInfo("TITLESCENE", push ? "PUSH_CROSS" : "NOTI_CROSS", "SHOW", "REVIEW", 1);
    return true;
  }
  // The list ran out without a showable picture: on to the attendance check.
  return checkPopUpProcess();
}

// Relies on the cursor not having moved since the dialog was built, so the package must be read
// before checkPopUpProcess advances it.
void TitleScene::cross_ok() {
  CrossManager* cross = CrossManager::getInstance();
  const std::string package = cross->getCrossPackage(cross->getCrossIndex() - 1);
  goMarketApp(4, package);
  const bool push = cross->m_pushKind;
  cross_sendAnalytics(push ? "click_push_cross" : "click_noti_cross", crossAnalyticsJson("cross_click", package));
  sendTrackerInfo("TITLESCENE", push ? "PUSH_CROSS" : "NOTI_CROSS", "SELECT", "REVIEW", 1);
  checkPopUpProcess();
}

void TitleScene::cross_close() { checkPopUpProcess(); }

// The log-in check comes before the hint limit, so a player with more than 996 hints still uses up
// the day and gets nothing for it.
bool TitleScene::showAttendanceReward() {
  AppManager* app = manager();
  SaveData* save = app ? app->getSaveData() : nullptr;
  // checkLogIn records the day as it reports it, so the reward comes once per day.
  if (!save || !app->checkLogIn() || save->getHintCnt() > kMaxHintsForReward) {
    return false;
  }
  playSound("HINT_GET");
  save->setHintCnt(save->getHintCnt() + kRewardHints);
  // Saved before the dialog appears, so the reward is kept even if the game ends while it is open.
  app->saveSaveData();
  hideAd();
  showMidAd(0);
  buildAttendanceDialog();
  playSound("POP_WARN");
  return true;
}

void TitleScene::buildAttendanceDialog() {
  PopLayer* dialog = PopLayer::create();
  if (!dialog) {
    return;
  }
  dialog->setName(kAttendanceDialogName);
  dialog->hide_Back_Btn();
  dialog->setPopSize(397.0f, 338.0f);
  dialog->setMessage("");
  if (ve::Sprite* board = ve::Sprite::create("common/board.png")) {
    dialog->setBackground(board, 0.5f, 0.5f);
  }
  dialog->addOkBtn("common/ok.png", 198.5f, 65.0f, this, popAction(&TitleScene::OnClick_PopEnd_hideMidAd));
  // Fetched after setBackground, so the pieces below are attached to the new board and not to the
  // one it replaced.
  ve::Node* panel = dialog->getBackground();
  panel->setAnchorPoint(ve::Vec2(0.5f, 0.5f));
  panel->setPosition(240.0f, 230.0f);

  struct Piece {
    const char* image;
    float x, y;
    int z;
  };
  // The z values stack the shine behind the hint picture at the same point. A missing image is
  // skipped, and the dialog appears without it.
  const Piece pieces[] = {{"attend/shine.png", 161.0f, 189.0f, 11},
                          {"attend/hint.png", 161.0f, 189.0f, 12},
                          {"attend/plus3.png", 270.0f, 187.0f, 13},
                          {"attend/today.png", 94.0f, 322.0f, 14}};
  for (const Piece& piece : pieces) {
    ve::Sprite* sprite = ve::Sprite::create(piece.image);
    if (!sprite) {
      continue;
    }
    sprite->setPosition(piece.x, piece.y);
    panel->addChild(sprite, piece.z);
    // The z value also identifies the shine, so changing it in the table would stop the rotation:
    // one full turn every 7 seconds.
    if (piece.z == 11) {
      sprite->setName("attend_shine");
      sprite->runAction(ve::RepeatForever::create(ve::RotateBy::create(7.0f, -360.0f)));
    }
  }
  addLayer(dialog, true, 0);
}
