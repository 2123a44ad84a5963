// The native entry points the host calls.
#include "host/NativeEntryPoints.h"

#include "app/AppManager.h"
#include "engine/director/Director.h"
#include "ui/ZvLayer.h"

// Forwards calls from the host to the application manager, the director or the main layer. Each
// function that needs one of these objects first checks that it exists, so a call that comes too
// early or too late has no effect.
bool g_pauseApp = false;
bool g_bAppInitEnd = false;

void NativeZvPlayGameMessageEnd(const std::string& message) { AppManager::setGameMessage(message); }

void NativeContinueGame(bool value) { (void)value; }

void NativeSetSoundMuteOn() {
  if (AppManager* manager = AppManager::sharedAppManager()) {
    manager->setMusicOn(false);
    manager->setSoundOn(false);
  }
}

void NativeSetSoundMuteOff() {
  if (AppManager* manager = AppManager::sharedAppManager()) {
    manager->setMusicOn(true);
    manager->setSoundOn(true);
  }
}

void NativeSetSoundResume() {
  // A resume without a recorded pause does nothing. Otherwise the flag is cleared even when there
  // is no manager to resume.
  if (!g_pauseApp) return;
  if (AppManager* manager = AppManager::sharedAppManager()) manager->soundResume();
  g_pauseApp = false;
}

void NativeGoEnd() {
  // Asking only for an existing director keeps a quit request from creating one.
  if (ve::Director* director = ve::Director::getInstanceIfCreated()) director->end();
}

void NativeCountryCode(int code) { (void)code; }

void NativeSetCloudReset(bool value) {
  if (AppManager* manager = AppManager::sharedAppManager()) manager->setCloudRest(value);
}

bool NativeGetCloudReset() {
  AppManager* manager = AppManager::sharedAppManager();
  // Without a manager the answer is false.
  return manager != nullptr && manager->getCloudRest();
}

void NativeSetPause() {
  ve::Director* director = ve::Director::getInstanceIfCreated();
  if (director == nullptr || director->getRunningScene() == nullptr) return;
  AppManager* manager = AppManager::sharedAppManager();
  if (manager == nullptr || manager->getMainLayer() == nullptr) return;
  manager->getMainLayer()->onPause();
}
