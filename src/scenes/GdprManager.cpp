// GdprManager: consent state in the settings store, country test against the list of
// countries that need consent, and the information page link.
#include "scenes/GdprManager.h"

#include <cctype>

#include "engine/settings/SettingsStore.h"
#include "host/HostCalls.h"
#include "util/zvutils.h"

namespace {

// Holds the consent state in the settings store, with copies in memory for quick reading.
// getInstance creates the object and runs init, which saves the host's country and works out the
// flags from it. checkGdprOn then decides whether to ask, and setAgree or setDisAgree record the
// answer in the store and in m_consentOn.
GdprManager* g_gdprManager = nullptr;

ve::SettingsStore& settings() { return ve::SettingsStore::getInstance(); }

}  // namespace

const char* const GdprManager::kEuCountries[] = {
    "AT", "BG", "BE", "CZ", "CY", "DK", "DE", "ES", "EE", "FR", "FI", "GB", "GR", "HR", "HU", "IE",
    "IT", "LT", "LU", "LV", "MT", "NL", "PL", "PT", "RO", "SE", "SI", "SK", "IS", "LI", "NO"};
const int GdprManager::kEuCountryCount =
    static_cast<int>(sizeof(GdprManager::kEuCountries) / sizeof(GdprManager::kEuCountries[0]));

GdprManager* GdprManager::getInstance() {
  if (!g_gdprManager) {
    g_gdprManager = new GdprManager();
    g_gdprManager->init();
  }
  return g_gdprManager;
}

void GdprManager::purgeGdprManager() {
  if (g_gdprManager) {
    // The global is cleared before the release, so code reached from the release cannot get the
    // old object. A later getInstance builds a new one and reads the settings again.
    GdprManager* manager = g_gdprManager;
    g_gdprManager = nullptr;
    manager->release();
  }
}

bool GdprManager::init() {
  const std::string country = gdpr_getDeviceCountry();
  // Has to come before isEuCountry, which reads the country back from the store and not from this
  // variable.
  settings().setStringForKey(kKeyCountry, country);
  m_consentOn = settings().getBoolForKey(kKeyAgree, false);
  m_isEu = isEuCountry();
  // The host's text "null", in upper or lower case, counts as no country, just like an empty
  // string.
  m_countryUnknown = country.empty() || zvutils::iequals(country, "null");
  m_showConsent = false;
  return true;
}

bool GdprManager::checkGdprOn() {
  // A missing key counts as true, so a first start goes on to the country test.
  if (!settings().getBoolForKey(kKeyCheckOn, true)) {
    return false;
  }
  if (!m_countryUnknown && m_isEu) {
    m_consentOn = true;
    m_showConsent = true;
    return true;
  }
  // Outside the list, or no country known: never asked again.
  settings().setBoolForKey(kKeyAgree, false);
  settings().setBoolForKey(kKeyCheckOn, false);
  m_consentOn = false;
  return false;
}

void GdprManager::setAgree() {
  settings().setBoolForKey(kKeyAgree, true);
  settings().setBoolForKey(kKeyCheckOn, false);
  m_consentOn = true;
}

// Turning the check back on makes checkGdprOn ask again at a later start, if the country is still
// in the list.
void GdprManager::setDisAgree() {
  settings().setBoolForKey(kKeyAgree, false);
  settings().setBoolForKey(kKeyCheckOn, true);
  m_consentOn = false;
}

std::string GdprManager::detailUrl() const {
  std::string server = settings().getStringForKey(kKeyDetailServer, kDefaultDetailServer);
  // The path begins with a slash, so trailing ones are dropped here: "host//" becomes "host".
  while (!server.empty() && server.back() == '/') {
    server.pop_back();
  }
  return server + kDetailPath;
}

void GdprManager::goDetailView() { gdpr_openUrl(detailUrl()); }

bool GdprManager::isEuCountry() const {
  const std::string country = settings().getStringForKey(kKeyCountry, "");
  if (country.size() < 2) {
    return false;
  }
  // The comparison ignores case, so "de" matches "DE".
  const std::string prefix = country.substr(0, 2);
  for (int i = 0; i < kEuCountryCount; ++i) {
    if (zvutils::iequals(prefix, kEuCountries[i])) {
      return true;
    }
  }
  return false;
}
