// AppManager: the application-wide singleton. Holds the player's settings and counters in
// the engine's settings store (one getter and one write-through setter per key), plays sound
// effects by name and the background track, keeps the application clock, owns the string
// table, the save record and the two online player records, remembers the running scene's
// main layer, and owns the host-message queue and its listeners. Engine thread only, except
// setGameMessage.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/StageCounts.h"
#include "app/StringTable.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/files/Value.h"
#include "multiplayer/PlayerDataInfo.h"
#include "multiplayer/ZvPlayGameListener.h"
#include "persistence/SaveData.h"
#include "util/UMutex.h"
#include "util/zvutils.h"

namespace ve {
class AudioEngine;
class Scene;
}  // namespace ve
class ZvLayer;

class AppManager : public ve::Ref, public ZvPlayGameListener {
 public:
  // Settings keys.
  static constexpr const char* kKeyMusicOn = "music_on";
  static constexpr const char* kKeySoundOn = "snd_on";
  static constexpr const char* kKeyAgree = "agree";
  static constexpr const char* kKeyCloudRest = "clorest";
  static constexpr const char* kKeyReviewClick = "reviewclick";
  static constexpr const char* kKeyYoutubeShown = "ytbshwn";
  static constexpr const char* kKeyAchievementFormat = "USERACHIV%d";
  static constexpr const char* kKeyStageTotalFormat = "USERNWMPADDEVT%d";
  static constexpr const char* kKeyPlayCount = "plcnt";
  static constexpr const char* kKeyFullAdPoint = "FULLADPNT";
  static constexpr const char* kKeyReviewPlay = "reviewplay";

  // Files.
  static constexpr const char* kSoundTableFile = "raw/SoundEffects.plist";
  static constexpr const char* kSoundDirectory = "mfx/";
  static constexpr const char* kSaveFileName = "zvgames.sav";
  static constexpr const char* kDownloadListFile = "kdownlist.lst";
  // Sound file names longer than this are not played (the "mfx/" path is kept under 100 bytes).
  static constexpr std::size_t kMaxSoundFileName = 95;

  static constexpr float kTickInterval = 1.0f / 60.0f;
  static constexpr float kMessageInterval = 0.02f;
  static constexpr float kInviteTransitionSeconds = 0.5f;

  // The single manager: the first call constructs, publishes and initialises it; after
  // purgeSharedAppManager it is null for good.
  static AppManager* sharedAppManager();
  static void purgeSharedAppManager();
  // Forgets an earlier purge, so that the next sharedAppManager builds a fresh manager: for
  // running several application lifetimes in one process, as the tests do.
  static void restartSharedAppManager();
  // A new application lifetime begins (the start-up handler is constructed): forgets the purge
  // that ended the one before, so that the launch builds a fresh manager, as a process that
  // starts the game again (a re-created activity) needs. A manager that exists is kept.
  static void beginSharedAppManagerLifetime();

  bool init();

  // Settings. Getters give the stored value or the default; setters store and flush.
  bool getMusicOn();
  void setMusicOn(bool on);
  bool getSoundOn();
  void setSoundOn(bool on);
  bool getAgree();
  void setAgree(bool agreed);
  bool getCloudRest();
  void setCloudRest(bool value);
  bool getReviewClicked();
  void setReviewClicked(bool clicked);
  bool getYoutubeShowOn();
  void setYoutubeShowOn(bool on);
  void setAchivRegistered(int number, bool registered);
  int getStageTotalMapCnt(int level);  // default: the level's stage count
  void setStageTotalMapCnt(int level, int count);
  int getPlayCnt();
  void setPlayCnt(int count);
  int getFullAdPoint();
  void setFullAdPoint(int points);
  int getReviewPlayCnt();
  void setReviewPlayCnt(int count);

  // Sound. The names played: "BTN_CLICK", "POP_WARN", "WIN", "TIME_WARN", "NETJOIN",
  // "MULTI_ONSTAGE", "HINT_GET", "GAMEOVER_LOSE", "BLOCKMOVE".
  unsigned playSoundEffect(const std::string& name);  // 0 when nothing plays
  void stopSoundEffect(int id);
  void playBackgroundTrack(const std::string& fileName);  // e.g. "Title.ogg", from "mfx/"
  void stopBackgroundTrack();
  void soundResume();
  bool soundLoad();
  bool soundUnLoad();

  // Main layer of the running scene (title or play), told of pause and resume.
  void setMainLayer(ZvLayer* layer) { m_mainLayer = layer; }
  ZvLayer* getMainLayer() const { return m_mainLayer; }

  // Clock step, scheduled every frame.
  void tick(float dt);
  int64_t getClockMs() const { return m_clockMs; }

  // String table.
  bool stringLoad();
  std::string getstringDataStr(const std::string& key) const;

  // Save file in the writable directory.
  void loadSaveData();
  void saveSaveData();
  SaveData* getSaveData() const { return m_saveData.get(); }

  // Daily attendance: true when the clock's UTC date is later than the stored login date,
  // which then becomes the clock value (in memory until the next saveSaveData).
  bool checkLogIn();

  // Host-message bridge. A text that is not a JSON object is dropped. "command", "ret_code"
  // and "ret_msg" holding anything but a JSON text read as "": a numeric "ret_code" neither
  // signs in nor out, a numeric "ret_msg" reaches the listeners as "".
  static void setGameMessage(const std::string& message);  // any thread
  void gameMessageTimer(float dt);
  void ZvPlayGameMessageEnd(const std::string& message);
  void addZvPlayGameListener(ZvPlayGameListener* listener);
  void removeZvPlayGameListener(ZvPlayGameListener* listener);
  const std::vector<ZvPlayGameListener*>& listeners() const { return m_listeners; }
  // Pending host messages (a copy, taken under the lock; not from inside a listener, which
  // runs with the lock held).
  static std::vector<std::string> pendingGameMessages();
  static std::size_t pendingGameMessageCount();  // any thread

  // The scene a game invitation opens when neither the title nor the play scene is shown;
  // the title scene installs its factory. Without one an invitation only sets m_invited.
  using SceneFactory = ve::Scene* (*)();
  static void setInvitedSceneFactory(SceneFactory factory);

  // Online records.
  void sendMyWinLose();
  void setMyWinLose();

  // ZvPlayGameListener.
  void onLoginSuccess() override {}
  void onLoginFail() override {}
  void onLogoutSuccess() override {}
  void onLogoutFail() override {}
  void onLoginInvited() override;
  void onInvited() override;
  void onError(const std::string& message) override { (void)message; }
  void onMessage(const std::string& message) override;
  void onSetData(const std::string& data) override;

  bool getStartFlag() const { return *m_startFlag; }
  void setStartFlag(bool value) { *m_startFlag = value; }

  // Pending host messages, oldest first, guarded by msglock.
  static std::list<std::string> s_zvPlayGameMessageArr;
  static UMutex msglock;

  _timeData m_timeData;
  int64_t m_clockMs = 0;
  ve::AudioEngine* m_audio = nullptr;
  ve::RefPtr<PlayerDataInfo> m_myInfo;
  ve::RefPtr<PlayerDataInfo> m_oppInfo;
  std::unique_ptr<StringTableMap> m_stringTable;
  std::unique_ptr<std::unordered_map<std::string, ve::Value>> m_soundTable;
  std::unique_ptr<std::map<std::string, bool>> m_loadedSounds;
  ZvLayer* m_mainLayer = nullptr;
  bool m_stopMessages = false;
  std::vector<ZvPlayGameListener*> m_listeners;
  bool m_signedIn = false;
  bool m_invitedAtLogin = false;
  bool m_invited = false;
  bool m_titleShown = false;
  bool m_playShown = false;
  // The title asked the game service for a match that has neither started nor been given
  // up. While the title is shown, a room reported without it (one formed just before the
  // request was given up) gets no record.
  bool m_matchAsked = false;
  std::unique_ptr<bool> m_startFlag;
  std::unique_ptr<SaveData> m_saveData;

 private:
  AppManager();
  ~AppManager() override;

  void cleanUpDownloadList();
  void mergeCloudRecord(const std::string& valueText);
  // During the message hold: hands out the first queued message that passes it (the other
  // device's pause or resume), if any. Called with msglock held.
  void dispatchThroughHold();
  // Queued messages at the front already found not to pass the hold.
  std::size_t m_heldChecked = 0;
};
