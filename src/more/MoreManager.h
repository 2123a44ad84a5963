// MoreManager: the more-games catalogue. Fetches the JSON catalogue the host points to,
// filters its entries by country, operating system, own id and installed games, downloads
// every picture into the writable directory through the engine's HTTP client, and declares
// the page ready only when every picture is on disk and loads. Engine thread; the HTTP
// answers arrive there too.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <json/value.h>

// Icons on the page, and the fewest accepted entries that make the page ready.
inline constexpr int kMoreIconCount = 12;
// Page pictures: background, installed badge, icon plate, more, start and close buttons.
inline constexpr int kMoreEtcCount = 6;

// One accepted catalogue entry.
struct _IconInfo {
  int32_t state = 0;    // loading: 1 = picture on disk; after the final check: 1 = installed
  std::string package;  // store id of the advertised game
  std::string image;    // the picture's address until downloaded, then its local path
};

// One page picture.
struct _EtcInfo {
  int32_t state = 0;  // 1 = on disk
  std::string path;   // address, then local path
};

// The scene's copy of the six page pictures' local paths.
struct _MoreEtcImgInfo {
  std::array<std::string, kMoreEtcCount> path;
};

enum MoreEtcIndex {
  kMoreEtcBackground = 0,
  kMoreEtcInstalledBadge = 1,
  kMoreEtcIconPlate = 2,
  kMoreEtcMoreButton = 3,
  kMoreEtcStartButton = 4,
  kMoreEtcCloseButton = 5,
};

extern std::array<_EtcInfo, kMoreEtcCount> g_etcInfo;

class MoreManager {
 public:
  static constexpr int kDefaultRate = 10;

  static MoreManager* getInstance();
  static void closeInstance();
  // Null when no manager exists.
  static MoreManager* getInstanceIfCreated() { return m_Instance; }

  // Resets the manager and sends the catalogue request.
  void connect_cdn(bool isIos, const std::string& imageExt, int screenLayout, const std::string& ownId,
                   const std::string& country, const std::string& catalogueUrl, bool noAutoShow);
  // Reads a catalogue text: page pictures, accepted entries, their downloads.
  void setMoreJson(const std::string& text);
  // Fetches page picture `index` (0 to 5) unless it is on disk already.
  void setEtcProc(int index);
  // The final check: every picture on disk and loadable; marks installed games; sets ready.
  void package_install_check();
  // The readiness query (the first one since a request may decide to show the page at start).
  bool isMoreViewOk();
  // When ready: the six page pictures and twelve entries in random order.
  void getIconlist(std::array<_IconInfo, kMoreIconCount>& icons, _MoreEtcImgInfo& etc);

  void addInstalledPackage(const std::string& packageId) { m_installed.push_back(packageId); }

  // The local file a picture address is kept in: the writable directory plus the part of the
  // address after its last '/'. Empty unless that part is a picture name
  // (isDownloadedPictureName).
  static std::string localPathFor(const std::string& address);

  bool isReady() const { return m_ready; }
  bool isIos() const { return m_isIos; }
  int getScreenLayout() const { return m_screenLayout; }
  int16_t getRate() const { return m_rate; }
  int16_t getIconsLoaded() const { return m_iconsLoaded; }
  int16_t getExtrasLoaded() const { return m_extrasLoaded; }
  const std::string& getImageExt() const { return m_imageExt; }
  const std::vector<_IconInfo>& getIcons() const { return m_icons; }
  const std::vector<std::string>& getInstalled() const { return m_installed; }

  bool m_isIos = false;
  int m_screenLayout = 0;  // 0: rows (2 x 6 icons), 1: columns (4 x 3 icons)
  int16_t m_rate = kDefaultRate;
  bool m_ready = false;
  bool m_firstQuery = true;
  bool m_noAutoShow = false;
  int16_t m_iconsLoaded = 0;
  int16_t m_extrasLoaded = 0;
  std::string m_imageExt;
  std::string m_ownId;
  std::string m_country;
  std::vector<_IconInfo> m_icons;
  std::vector<std::string> m_installed;

 private:
  MoreManager();
  ~MoreManager();

  bool acceptEntry(const Json::Value& entry, std::string& package, std::string& image) const;
  void requestIcon(const std::string& address);
  void onIconDownloaded(const std::string& address, const std::vector<uint8_t>& body);
  void onEtcDownloaded(const std::string& address, const std::vector<uint8_t>& body);
  void checkIconsComplete();

  // Bumped by every request; answers to an older request are dropped.
  unsigned m_generation = 0;
  // Shared with pending HTTP callbacks so that they can tell the manager is gone.
  std::shared_ptr<MoreManager*> m_alive;

  static MoreManager* m_Instance;
};
