// CrossManager: the cross-promotion settings behind the title's promotion pop-ups. A
// reference-counted singleton owning the promotion list's settings keys (every setter writes
// through at once), the push-kind and refresh flags, and the localized application name
// handed over at start.
#pragma once

#include <string>

#include "engine/base/Ref.h"

class CrossManager : public ve::Ref {
 public:
  static constexpr const char* kKeyCrossOn = "CDN_CROSS_ON";
  static constexpr const char* kKeyCrossCount = "CDN_CROSS_CNT";
  static constexpr const char* kKeyCrossIndex = "CDN_CROSS_IDX";
  static constexpr const char* kKeyCrossUrlFormat = "CDN_CROSS_URL%d";
  static constexpr const char* kKeyCrossPackageFormat = "CDN_CROSS_PACKAGE%d";
  static constexpr const char* kKeyKoreanAppName = "CDN_CROSS_NOTION_KOAPPNAME";
  // What an entry's address and package read as before they are written.
  static constexpr const char* kEmpty = "empty";

  static CrossManager* getInstance();
  // Releases the manager; the next getInstance creates a new one.
  static void purgeCrossManager();

  bool getCrossOn();
  void setCrossOn(bool on);
  int getCrossCnt();
  void setCrossCnt(int count);
  int getCrossIndex();
  void setCrossIndex(int index);
  std::string getCrossUrl(int entry);
  void setCrossUrl(int entry, const std::string& address);
  std::string getCrossPackage(int entry);
  void setCrossPackage(int entry, const std::string& packageId);
  void setNotiOnKoreanAppname(const std::string& name);
  std::string getNotiOnKoreanAppname();

  // false also switches the stored list off: on = false, count = 0, index = 0.
  void setCrossCDNEnable(bool enabled);
  bool getCrossCDNEnable() const { return m_cdnEnabled; }

  // Promotion pictures of the push kind (own size, "push" names) or the notice kind.
  bool m_pushKind = false;

 private:
  CrossManager() = default;
  ~CrossManager() override = default;

  bool m_cdnEnabled = false;

  static CrossManager* s_instance;
};
