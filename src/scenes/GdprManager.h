// GdprManager: the GDPR consent state. Keeps the device country the host reports and whether
// consent was given or still has to be asked, all in the engine's settings store, and opens
// the consent information page through the host.
#pragma once

#include <string>

#include "engine/base/Ref.h"

class GdprManager : public ve::Ref {
 public:
  // The two-letter country codes for which consent is asked.
  static const char* const kEuCountries[];
  static const int kEuCountryCount;

  static constexpr const char* kKeyCountry = "GDPR_COUNTRY";
  static constexpr const char* kKeyAgree = "GDPR_AGREE";
  static constexpr const char* kKeyCheckOn = "GDPR_CHECK_ON";
  // Where the information page lives: the maker's consent server (a setting, so that a
  // build can point at another host) followed by the fixed document path.
  static constexpr const char* kKeyDetailServer = "GDPR_DETAIL_SERVER";
  static constexpr const char* kDefaultDetailServer = "https://gdpr.zorvane.com";
  static constexpr const char* kDetailPath = "/GdprServer/aosdesc.html";

  // Created and initialised on first use; released by purgeGdprManager.
  static GdprManager* getInstance();
  static void purgeGdprManager();

  bool init();
  // True when consent must be asked at this start (and then sets m_showConsent).
  bool checkGdprOn();
  void setAgree();
  void setDisAgree();
  void goDetailView();
  bool isEuCountry() const;
  // The address goDetailView opens.
  std::string detailUrl() const;

  bool m_isEu = false;
  bool m_countryUnknown = false;
  bool m_consentOn = false;
  bool m_showConsent = false;

 private:
  GdprManager() = default;
  ~GdprManager() override = default;
};
