// The application manager: settings, sounds, clock, string table, save file, download-list
// cleanup and teardown. The host-message bridge and the online-record handlers are in
// AppManagerMessages.cpp.
#include "app/AppManager.h"

#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <tuple>

#include "app/VarList.h"
#include "engine/audio/AudioEngine.h"
#include "engine/director/Director.h"
#include "engine/files/AtomicFile.h"
#include "engine/files/FileUtils.h"
#include "engine/scheduler/Scheduler.h"
#include "engine/settings/SettingsStore.h"
#include "more/PictureFiles.h"
#include "persistence/SaveFile.h"
#include "puzzle/StageFile.h"

namespace {
// Runs the manager as one lazily built instance held in two file globals, the pointer and the
// purge flag that stops it from being rebuilt. On start-up init readies the variables, loads
// sounds, strings and the save record, copies the match counts into the local player's record and
// schedules the clock and message timers. Settings bypass the instance's fields: each getter reads
// the engine's store and each setter writes and flushes it. Sound names go through the sound table
// and the loaded map to the audio engine. Teardown cleans up downloads and unloads sounds while
// their tables still exist.
AppManager* g_appManager = nullptr;
bool g_appManagerPurged = false;

ve::SettingsStore& settings() { return ve::SettingsStore::getInstance(); }

// Flushes on each write, so a setting does not wait for a later save. writeInt does the same for
// numbers.
void writeBool(const char* key, bool value) {
  settings().setBoolForKey(key, value);
  settings().flush();
}

void writeInt(const std::string& key, int value) {
  settings().setIntegerForKey(key, value);
  settings().flush();
}

// The format must take exactly one int. Number 7 with "USERACHIV%d" gives "USERACHIV7"; a result
// over 63 characters would be cut, not overrun the buffer.
std::string formatKey(const char* format, int number) {
  char key[64];
  std::snprintf(key, sizeof key, format, number);
  return key;
}
}  // namespace

// Gives null after a purge, so code that can run during or after teardown has to check the result.
AppManager* AppManager::sharedAppManager() {
  if (g_appManager == nullptr && !g_appManagerPurged) {
    // Published before init, so calls made from inside init find this instance.
    g_appManager = new AppManager();
    g_appManager->init();
  }
  return g_appManager;
}

void AppManager::purgeSharedAppManager() {
  // The flag goes up before the release, so a call to sharedAppManager from inside the destructor
  // gets null and does not build a second manager.
  g_appManagerPurged = true;
  if (AppManager* manager = g_appManager) {
    g_appManager = nullptr;
    // Drops only this file's reference; the destructor runs now if nobody else has retained the
    // manager.
    manager->release();
  }
}

void AppManager::beginSharedAppManagerLifetime() { g_appManagerPurged = false; }

void AppManager::restartSharedAppManager() {
  purgeSharedAppManager();
  // Has to follow the purge, which raises the flag itself.
  g_appManagerPurged = false;
}

// The start flag and save record exist from construction on, because getStartFlag and setStartFlag
// dereference their pointer without a check.
AppManager::AppManager()
    : m_audio(&ve::AudioEngine::getInstance()),
      m_startFlag(std::make_unique<bool>(false)),
      m_saveData(std::make_unique<SaveData>()) {}

bool AppManager::init() {
  // Whole-file helpers of the utility library work in the engine's writable directory.
  zvutils::setWritablePath(ve::FileUtils::getInstance().getWritablePath());
  // Temporary files of writes that a killed process never finished (the save and the
  // engine's own files) would otherwise pile up for ever.
  ve::removeStaleTemporaryFiles(ve::FileUtils::getInstance().getWritablePath());

  // Whole seconds widened to 64 bits before the multiplication, since present-day times in
  // milliseconds do not fit 32 bits. From here on only tick advances the clock, so a change of the
  // device time during play is not noticed.
  m_clockMs = static_cast<int64_t>(std::time(nullptr)) * 1000;
  m_stopMessages = false;
  zvutils::gettime(m_timeData, m_clockMs);

  // Comes before stringLoad, which asks VarList for the language that selects the string file.
  VarList::getInstance()->setInitVar();

  m_myInfo = ve::RefPtr<PlayerDataInfo>::adopt(new PlayerDataInfo());
  m_oppInfo = ve::RefPtr<PlayerDataInfo>::adopt(new PlayerDataInfo());
  m_listeners.clear();
  // The manager is the first listener, so its own handlers have updated the player records and
  // flags by the time later listeners get the same event.
  m_listeners.push_back(this);

  soundLoad();
  stringLoad();
  zvutils::srand();

  m_signedIn = false;
  m_invitedAtLogin = false;
  m_invited = false;
  m_titleShown = false;
  m_playShown = false;

  loadSaveData();
  // The online record is a copy of the save record, so it can be filled only after the load.
  // mergeCloudRecord repeats this copy when it raises a count.
  m_myInfo->m_win = m_saveData->getWin();
  m_myInfo->m_draw = m_saveData->getDraw();
  m_myInfo->m_lose = m_saveData->getLose();

  // Written at every start, so a false stored during an earlier run does not carry over.
  setYoutubeShowOn(true);

  ve::Scheduler* scheduler = ve::Director::getInstance()->getScheduler();
  scheduler->schedule(ve::scheduleSelector(&AppManager::tick), this, kTickInterval, false);
  // The timer hands out at most one message per call, so this interval also limits the rate to
  // about 50 messages a second.
  scheduler->schedule(ve::scheduleSelector(&AppManager::gameMessageTimer), this, kMessageInterval, false);
  return true;
}

AppManager::~AppManager() {
  cleanUpDownloadList();
  // Needs m_soundTable and m_loadedSounds, so it runs before both are reset below.
  soundUnLoad();
  removeZvPlayGameListener(this);
  m_listeners.clear();
  m_oppInfo.reset();
  m_myInfo.reset();
  m_soundTable.reset();
  m_loadedSounds.reset();
  m_stringTable.reset();

  m_stopMessages = true;
  // Asks only for an existing director, so that teardown late in shutdown does not create a new
  // one. Both timers hold a pointer to this object and must be gone before it is.
  if (ve::Director* director = ve::Director::getInstanceIfCreated()) {
    director->getScheduler()->unschedule(ve::scheduleSelector(&AppManager::tick), this);
    director->getScheduler()->unschedule(ve::scheduleSelector(&AppManager::gameMessageTimer), this);
  }
  // The queue is static and outlives the manager. Emptying it keeps old messages from a later
  // manager, and the lock is needed because host threads may be posting.
  msglock.Lock();
  s_zvPlayGameMessageArr.clear();
  msglock.Unlock();

  m_saveData.reset();
  m_startFlag.reset();
}

// Deletes the pictures named in the download list, then the list itself. Without a list there is
// nothing to do.
void AppManager::cleanUpDownloadList() {
  ve::FileUtils& files = ve::FileUtils::getInstance();
  const std::string directory = files.getWritablePath();
  // The directory and the name are joined as they are, which relies on the writable path ending in
  // a separator.
  const std::string listPath = directory + kDownloadListFile;
  std::ifstream file(listPath, std::ios::binary);
  if (!file) return;
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  file.close();

  std::string text = scrambleFileBytes(bytes);
  // Keeps the text up to the first zero byte, so padding after it does not become part of the last
  // name. Text without a zero byte is kept whole.
  text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
  std::vector<std::string> names;
  zvutils::parse(names, text, ',');
  // Only downloaded pictures are ever deleted: a list naming the save, the settings or any
  // other file of the game, or a path outside the writable directory, deletes nothing.
  for (const std::string& name : names) {
    if (isDownloadedPictureName(name)) files.removeFile(directory + name);
  }
  // Removed even when some names were refused, so one list is worked through once.
  files.removeFile(listPath);
}

// --- settings -------------------------------------------------------------------------------

bool AppManager::getMusicOn() { return settings().getBoolForKey(kKeyMusicOn, true); }
void AppManager::setMusicOn(bool on) { writeBool(kKeyMusicOn, on); }
bool AppManager::getSoundOn() { return settings().getBoolForKey(kKeySoundOn, true); }
void AppManager::setSoundOn(bool on) { writeBool(kKeySoundOn, on); }
bool AppManager::getAgree() { return settings().getBoolForKey(kKeyAgree, false); }
void AppManager::setAgree(bool agreed) { writeBool(kKeyAgree, agreed); }
bool AppManager::getCloudRest() { return settings().getBoolForKey(kKeyCloudRest, false); }
void AppManager::setCloudRest(bool value) { writeBool(kKeyCloudRest, value); }
bool AppManager::getReviewClicked() { return settings().getBoolForKey(kKeyReviewClick, false); }
void AppManager::setReviewClicked(bool clicked) { writeBool(kKeyReviewClick, clicked); }
bool AppManager::getYoutubeShowOn() { return settings().getBoolForKey(kKeyYoutubeShown, false); }
void AppManager::setYoutubeShowOn(bool on) { writeBool(kKeyYoutubeShown, on); }

void AppManager::setAchivRegistered(int number, bool registered) {
  // The temporary key string lives until the end of this statement, so its c_str stays valid for
  // the whole call.
  writeBool(formatKey(kKeyAchievementFormat, number).c_str(), registered);
}

int AppManager::getStageTotalMapCnt(int level) {
  // The range check guards the array read only: a level outside the table defaults to 0, but a
  // count stored for it is still returned.
  const int fallback = (level >= 0 && level < kStageLevelCount) ? kStageCount[level] : 0;
  return settings().getIntegerForKey(formatKey(kKeyStageTotalFormat, level), fallback);
}

void AppManager::setStageTotalMapCnt(int level, int count) { writeInt(formatKey(kKeyStageTotalFormat, level), count); }
int AppManager::getPlayCnt() { return settings().getIntegerForKey(kKeyPlayCount, 0); }
void AppManager::setPlayCnt(int count) { writeInt(kKeyPlayCount, count); }
int AppManager::getFullAdPoint() { return settings().getIntegerForKey(kKeyFullAdPoint, 0); }
void AppManager::setFullAdPoint(int points) { writeInt(kKeyFullAdPoint, points); }
int AppManager::getReviewPlayCnt() { return settings().getIntegerForKey(kKeyReviewPlay, 0); }
void AppManager::setReviewPlayCnt(int count) { writeInt(kKeyReviewPlay, count); }

// --- sound ----------------------------------------------------------------------------------

bool AppManager::soundLoad() {
  if (m_soundTable) return true;
  m_soundTable = std::make_unique<std::unordered_map<std::string, ve::Value>>();
  m_soundTable->max_load_factor(1.0f);
  ve::FileUtils& files = ve::FileUtils::getInstance();
  const std::string path = files.fullPathForFilename(kSoundTableFile);
  // With no sound table file the table stays empty and the call still succeeds; every effect then
  // plays nothing.
  if (!path.empty()) {
    for (const auto& [name, value] : files.getValueMapFromFile(path)) m_soundTable->emplace(name, value);
  }
  if (!m_loadedSounds) {
    m_loadedSounds = std::make_unique<std::map<std::string, bool>>();
    for (const auto& [name, value] : *m_soundTable) {
      const std::string fileName = value.asString();
      // Entries that are not a usable file name are never loaded, so they never play.
      if (fileName.empty() || fileName.size() > kMaxSoundFileName) continue;
      // Only names that get this far enter m_loadedSounds, which playSoundEffect consults first.
      // The longest accepted name, 95 characters, makes a 99-character path with "mfx/".
      m_audio->preloadEffect(kSoundDirectory + fileName);
      (*m_loadedSounds)[name] = true;
    }
  }
  return true;
}

bool AppManager::soundUnLoad() {
  if (!m_soundTable) return false;
  for (const auto& [name, value] : *m_soundTable) {
    if (!m_loadedSounds) break;
    auto loaded = m_loadedSounds->find(name);
    if (loaded == m_loadedSounds->end()) continue;
    // The name stays in the map but reads as not loaded, so playSoundEffect returns 0 for it from
    // now on.
    loaded->second = false;
    m_audio->unloadEffect(kSoundDirectory + value.asString());
  }
  return true;
}

unsigned AppManager::playSoundEffect(const std::string& name) {
  if (!m_loadedSounds || !m_soundTable) return 0;
  const auto loaded = m_loadedSounds->find(name);
  if (loaded == m_loadedSounds->end() || !loaded->second) return 0;
  const auto entry = m_soundTable->find(name);
  if (entry == m_soundTable->end()) return 0;
  const std::string path = kSoundDirectory + entry->second.asString();
  // Read from the settings on each call, so switching sound off silences the next effect without
  // unloading anything.
  if (!getSoundOn()) return 0;
  return m_audio->playEffect(path, false, 1.0f, 0.0f, 1.0f);
}

void AppManager::stopSoundEffect(int id) { m_audio->stopEffect(static_cast<unsigned>(id)); }

void AppManager::playBackgroundTrack(const std::string& fileName) {
  // The old track stops before the new name is checked, so an empty or overlong name leaves
  // silence.
  if (m_audio->isBackgroundMusicPlaying()) m_audio->stopBackgroundMusic(false);
  if (fileName.empty() || fileName.size() > kMaxSoundFileName) return;
  const std::string path = kSoundDirectory + fileName;
  m_audio->preloadBackgroundMusic(path);
  // The track is preloaded even with music off. setMusicOn only stores the setting, so switching
  // music on later does not start the track by itself.
  if (getMusicOn()) m_audio->playBackgroundMusic(path, true);
}

void AppManager::stopBackgroundTrack() { m_audio->stopBackgroundMusic(false); }

void AppManager::soundResume() { m_audio->resumeBackgroundMusic(); }

// --- clock, strings, save file, attendance ---------------------------------------------------

void AppManager::tick(float dt) {
  // Single precision, truncated: the fraction of a millisecond of every step is dropped.
  m_clockMs += static_cast<int64_t>(dt * 1000.0f);
}

bool AppManager::stringLoad() {
  // Loaded once: a language change does not reach a table that already exists.
  if (m_stringTable) return true;
  m_stringTable = std::make_unique<StringTableMap>();
  m_stringTable->max_load_factor(1.0f);
  loadStringTable(*m_stringTable, stringTableFileForLanguage(VarList::getInstance()->getSVR_VAR_Language()));
  return true;
}

std::string AppManager::getstringDataStr(const std::string& key) const {
  if (!m_stringTable) return std::string();
  const auto found = m_stringTable->find(key);
  // An unknown key gives an empty string, the same as a missing table or an empty entry.
  return found == m_stringTable->end() ? std::string() : found->second.asString();
}

void AppManager::loadSaveData() {
  if (!m_saveData) return;
  readSaveFile(*m_saveData, ve::FileUtils::getInstance().getWritablePath() + kSaveFileName);
}

void AppManager::saveSaveData() {
  if (!m_saveData) return;
  writeSaveFile(*m_saveData, ve::FileUtils::getInstance().getWritablePath() + kSaveFileName);
}

bool AppManager::checkLogIn() {
  const int64_t lastLogin = m_saveData->getLoginTime();
  _timeData last;
  // Also refreshes m_timeData, which otherwise keeps the date from init or the previous check.
  zvutils::gettime(m_timeData, m_clockMs);
  zvutils::gettime(last, lastLogin);
  const auto today = std::tie(m_timeData.year, m_timeData.month, m_timeData.day);
  const auto stored = std::tie(last.year, last.month, last.day);
  // Tuples compare year first, then month, then day: 2025-1-1 is later than 2024-12-31 although
  // its month and day are smaller. The same day, or a clock set back, gives false and leaves the
  // stored time alone.
  if (!(today > stored)) return false;
  m_saveData->setLoginTime(m_clockMs);
  return true;
}
