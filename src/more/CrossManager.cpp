// CrossManager: the promotion list's settings keys in the engine's settings store.
#include "more/CrossManager.h"

#include <cstdio>

#include "engine/settings/SettingsStore.h"

// The promotion list is read from and written to the settings store at each call, so it outlives a
// purge of the manager; the object itself holds only flags in memory. A getter passes the store
// the value to use for a key that has not been written.
CrossManager* CrossManager::s_instance = nullptr;

namespace {

ve::SettingsStore& store() { return ve::SettingsStore::getInstance(); }

// Puts the entry number into the format, so 3 with kKeyCrossUrlFormat gives "CDN_CROSS_URL3". The
// format must hold exactly one %d; 64 bytes are enough for both entry formats with any int, and
// snprintf would cut a longer key short.
std::string entryKey(const char* format, int entry) {
  char key[64];
  std::snprintf(key, sizeof(key), format, entry);
  return key;
}

}  // namespace

CrossManager* CrossManager::getInstance() {
  if (!s_instance) s_instance = new CrossManager();
  return s_instance;
}

void CrossManager::purgeCrossManager() {
  if (CrossManager* manager = s_instance) {
    // The static pointer is cleared before the release, so getInstance cannot hand out the
    // released object from here on.
    s_instance = nullptr;
    manager->release();
  }
}

bool CrossManager::getCrossOn() { return store().getBoolForKey(kKeyCrossOn, false); }

void CrossManager::setCrossOn(bool on) {
  store().setBoolForKey(kKeyCrossOn, on);
  store().flush();
}

int CrossManager::getCrossCnt() { return store().getIntegerForKey(kKeyCrossCount, 0); }

void CrossManager::setCrossCnt(int count) {
  store().setIntegerForKey(kKeyCrossCount, count);
  store().flush();
}

int CrossManager::getCrossIndex() { return store().getIntegerForKey(kKeyCrossIndex, 0); }

void CrossManager::setCrossIndex(int index) {
  store().setIntegerForKey(kKeyCrossIndex, index);
  store().flush();
}

std::string CrossManager::getCrossUrl(int entry) {
  return store().getStringForKey(entryKey(kKeyCrossUrlFormat, entry), kEmpty);
}

void CrossManager::setCrossUrl(int entry, const std::string& address) {
  store().setStringForKey(entryKey(kKeyCrossUrlFormat, entry), address);
  store().flush();
}

std::string CrossManager::getCrossPackage(int entry) {
  return store().getStringForKey(entryKey(kKeyCrossPackageFormat, entry), kEmpty);
}

void CrossManager::setCrossPackage(int entry, const std::string& packageId) {
  store().setStringForKey(entryKey(kKeyCrossPackageFormat, entry), packageId);
  store().flush();
}

void CrossManager::setNotiOnKoreanAppname(const std::string& name) {
  store().setStringForKey(kKeyKoreanAppName, name);
  store().flush();
}

std::string CrossManager::getNotiOnKoreanAppname() { return store().getStringForKey(kKeyKoreanAppName, ""); }

// Enabling changes only the flag in memory: it does not bring back the stored on, count and index
// values that disabling has reset. The addresses and packages of the entries stay stored either
// way.
void CrossManager::setCrossCDNEnable(bool enabled) {
  m_cdnEnabled = enabled;
  if (enabled) return;
  setCrossOn(false);
  setCrossCnt(0);
  setCrossIndex(0);
}
