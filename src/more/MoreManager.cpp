// MoreManager: catalogue request and filtering, picture downloads, the final check, the
// readiness query and the random icon list.
#include "engine/files/JsonText.h"
#include "more/MoreManager.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <sstream>
#include <strings.h>

#include <json/reader.h>

#include "engine/files/FileUtils.h"
#include "engine/net/HttpClient.h"
#include "engine/scene/Sprite.h"
#include "more/PictureFiles.h"

// Takes a catalogue request from download to a ready page. connect_cdn resets the state and
// fetches the JSON, setMoreJson chooses pictures and entries and starts their downloads, and the
// download handlers save and count each picture. Once the counts are full, package_install_check
// loads every picture and sets m_ready, on which isMoreViewOk and getIconlist depend. The page
// pictures are kept in the global g_etcInfo and the entries in m_icons. Installed packages survive
// a new request, but must be added before the final check to be marked by it.
std::array<_EtcInfo, kMoreEtcCount> g_etcInfo;

MoreManager* MoreManager::m_Instance = nullptr;

namespace {

constexpr int kHttpOk = 200;
// The most a catalogue or a picture may be once unpacked; a longer answer fails.
constexpr std::size_t kCatalogueMaxBytes = 1u << 20;
constexpr std::size_t kPictureMaxBytes = 8u << 20;
constexpr const char* kEmptyText = "empty";

// The page pictures' catalogue members, by index; the background depends on the layout.
constexpr const char* kEtcMembers[kMoreEtcCount] = {
    nullptr, "GOTIT_IMG_URL", "ICONBACK_IMG_URL", "MORE_IMG_URL", "START_IMG_URL", "X_IMG_URL"};

bool equalsIgnoreCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}

// "", "empty" (any case): nothing given.
bool isEmptyText(const std::string& text) { return text.empty() || equalsIgnoreCase(text, kEmptyText); }

// "", "empty" or "all" (any case): no restriction.
bool isOpenList(const std::string& list) { return isEmptyText(list) || equalsIgnoreCase(list, "all"); }

// Two bars in a row give an empty part, while a bar at the end adds none: "KR||US|" gives "KR", ""
// and "US".
std::vector<std::string> splitBar(const std::string& list) {
  std::vector<std::string> parts;
  std::stringstream stream(list);
  std::string part;
  while (std::getline(stream, part, '|')) parts.push_back(part);
  return parts;
}

// One element of the list matches the country in its first two characters, any case.
bool listHasCountry(const std::string& list, const std::string& country) {
  for (const std::string& code : splitBar(list)) {
    if (strncasecmp(code.c_str(), country.c_str(), 2) == 0) return true;
  }
  return false;
}

// A text member; absent or not a text reads as "empty".
std::string textMember(const Json::Value& object, const char* name) {
  const Json::Value& value = object[name];
  return value.isString() ? value.asString() : std::string(kEmptyText);
}

bool loadsAsSprite(const std::string& path) { return !path.empty() && ve::Sprite::create(path) != nullptr; }

bool fileExists(const std::string& path) { return !path.empty() && ve::FileUtils::getInstance().isFileExist(path); }

// Deletes a picture that does not load, but only a file this manager keeps pictures in.
void removePicture(const std::string& path) {
  // localPathFor keeps only the last part of a path and puts the writable directory before it, so
  // the result equals the input only for a picture name directly in that directory.
  if (!path.empty() && MoreManager::localPathFor(path) == path) ve::FileUtils::getInstance().removeFile(path);
}

}  // namespace

MoreManager* MoreManager::getInstance() {
  if (!m_Instance) m_Instance = new MoreManager();
  return m_Instance;
}

void MoreManager::closeInstance() {
  delete m_Instance;
  m_Instance = nullptr;
}

// g_etcInfo outlives a closed manager, so a new one clears what the last one left there.
MoreManager::MoreManager() : m_alive(std::make_shared<MoreManager*>(this)) {
  for (_EtcInfo& etc : g_etcInfo) etc = _EtcInfo{};
}

// Callbacks hold weak pointers that expire together with m_alive; clearing the pointer inside also
// covers a callback that has its pointer locked while the manager goes away.
MoreManager::~MoreManager() { *m_alive = nullptr; }

// The directories of the address are dropped, so two addresses with the same last part share one
// local file.
std::string MoreManager::localPathFor(const std::string& address) {
  const std::size_t slash = address.rfind('/');
  const std::string name = slash == std::string::npos ? address : address.substr(slash + 1);
  // Only a picture name may be written, and only inside the writable directory.
  if (!isDownloadedPictureName(name)) return {};
  return ve::FileUtils::getInstance().getWritablePath() + name;
}

void MoreManager::connect_cdn(bool isIos, const std::string& imageExt, int screenLayout,
                              const std::string& ownId, const std::string& country,
                              const std::string& catalogueUrl, bool noAutoShow) {
  m_noAutoShow = noAutoShow;
  m_rate = kDefaultRate;
  m_ready = false;
  m_firstQuery = true;
  m_iconsLoaded = 0;
  m_extrasLoaded = 0;
  m_icons.clear();
  for (_EtcInfo& etc : g_etcInfo) etc = _EtcInfo{};
  m_isIos = isIos;
  m_screenLayout = screenLayout != 0 ? 1 : 0;
  m_imageExt = imageExt;
  m_ownId = ownId;
  m_country = country;
  // The callback captures this number and a weak pointer rather than the manager itself. It drops
  // the answer if the manager was closed or another connect_cdn has raised the number meanwhile.
  // requestIcon and setEtcProc guard their downloads in the same way.
  const unsigned generation = ++m_generation;
  std::weak_ptr<MoreManager*> alive = m_alive;
  ve::HttpClient::getInstance().get(catalogueUrl, kCatalogueMaxBytes, [alive, generation](const ve::HttpResponse& response) {
    auto owner = alive.lock();
    if (!owner || !*owner || (*owner)->m_generation != generation) return;
    if (response.succeeded && response.statusCode == kHttpOk) (*owner)->setMoreJson(response.bodyText());
  });
}

void MoreManager::setMoreJson(const std::string& text) {
  Json::Value root;
  if (!ve::parseJsonObject(text, root)) return;

  const std::string deny = textMember(root, "DENY_APPID");
  if (!isEmptyText(deny)) {
    for (const std::string& id : splitBar(deny)) {
      // Finding the game's own id in the deny list gives up the whole catalogue: no picture is
      // requested and the page stays not ready.
      if (equalsIgnoreCase(id, m_ownId)) return;
    }
  }

  const Json::Value& rate = root["RATE"];
  // An integer is clamped, so 250 becomes 100; a rate that is absent or not an int gives
  // kDefaultRate.
  m_rate = rate.isInt() ? static_cast<int16_t>(std::clamp(rate.asInt(), 0, 100)) : kDefaultRate;

  for (int index = 0; index < kMoreEtcCount; ++index) {
    const char* member = kEtcMembers[index];
    // The table holds null for the background, so the name must be set here before textMember uses
    // it.
    if (index == kMoreEtcBackground) member = m_screenLayout == 1 ? "BG_IMG_URL_COL" : "BG_IMG_URL_ROW";
    g_etcInfo[index].path = textMember(root, member);
    // One page picture missing from the catalogue ends the reading before any entry is collected.
    // Downloads already started for lower indexes still finish, but the page needs all six
    // pictures and does not become ready.
    if (equalsIgnoreCase(g_etcInfo[index].path, kEmptyText)) return;
    setEtcProc(index);
  }

  const Json::Value& packages = root["PACKAGE"];
  if (packages.isArray()) {
    for (const Json::Value& entry : packages) {
      std::string package, image;
      if (!acceptEntry(entry, package, image)) continue;
      // The catalogue gives picture addresses without an extension: "icons/a" with ".png" is
      // fetched as "icons/a.png".
      const std::string address = image + m_imageExt;
      const std::string local = localPathFor(address);
      // A picture that could not be kept on disk can never be shown.
      if (local.empty()) continue;
      if (fileExists(local)) {
        m_icons.push_back({1, package, local});
      } else {
        m_icons.push_back({0, package, address});
      }
    }
  }

  // Requests go out only after the list is complete, so that an answer never meets a half list.
  std::vector<std::string> requests;
  for (const _IconInfo& icon : m_icons) {
    if (icon.state == 1) {
      ++m_iconsLoaded;
    } else {
      requests.push_back(icon.image);
    }
  }
  for (const std::string& address : requests) requestIcon(address);
  // Needed when every icon was already on disk, since no icon download would then start the final
  // check.
  checkIconsComplete();
}

// Decides in a fixed order: missing texts, unknown country, own id, then the lists. A restricting
// allow list settles the matter alone and the deny list is not read: allow "KR|US" with deny "KR"
// accepts the country "KR". The two output texts are filled even when the entry is refused.
bool MoreManager::acceptEntry(const Json::Value& entry, std::string& package, std::string& image) const {
  if (!entry.isObject()) return false;
  package = textMember(entry, m_isIos ? "iOS_APPID" : "AOS_PACKAGE");
  const std::string allow = textMember(entry, m_isIos ? "IOS_ALLOW_CONTRY_CODE" : "AOS_ALLOW_CONTRY_CODE");
  const std::string deny = textMember(entry, m_isIos ? "IOS_DENY_CONTRY_CODE" : "AOS_DENY_CONTRY_CODE");
  image = textMember(entry, "IMG_URL");
  if (isEmptyText(package) || isEmptyText(image)) return false;
  const bool openAll = isOpenList(allow);
  const bool noDeny = isOpenList(deny);
  // Without a known country no list can be checked, so an entry with either restriction is
  // refused.
  if (!(openAll && noDeny) && m_country.empty()) return false;
  if (equalsIgnoreCase(package, m_ownId)) return false;
  if (openAll && noDeny) return true;
  if (!openAll) return listHasCountry(allow, m_country);
  return !listHasCountry(deny, m_country);
}

// Every accepted icon must have arrived, not just the first twelve: with 15 entries the check
// waits for all 15, and with 11 it never starts.
void MoreManager::checkIconsComplete() {
  if (m_iconsLoaded >= kMoreIconCount && m_iconsLoaded == static_cast<int>(m_icons.size())) {
    package_install_check();
  }
}

void MoreManager::requestIcon(const std::string& address) {
  const unsigned generation = m_generation;
  std::weak_ptr<MoreManager*> alive = m_alive;
  ve::HttpClient::getInstance().get(address, kPictureMaxBytes, [alive, generation, address](const ve::HttpResponse& response) {
    auto owner = alive.lock();
    if (!owner || !*owner || (*owner)->m_generation != generation) return;
    if (response.succeeded && response.statusCode == kHttpOk) (*owner)->onIconDownloaded(address, response.body);
  });
}

void MoreManager::onIconDownloaded(const std::string& address, const std::vector<uint8_t>& body) {
  const std::string local = localPathFor(address);
  // A picture that cannot be named or written is not counted, which keeps the page from becoming
  // ready.
  if (local.empty() || !ve::FileUtils::getInstance().writeDataToFile(body, local)) return;
  for (_IconInfo& icon : m_icons) {
    // Entries may share an address, and the first answer completes all of them. Their image then
    // holds the local path, so a second answer for that address matches none and the count does
    // not run past the list.
    if (icon.image == address) {
      icon.image = local;
      icon.state = 1;
      ++m_iconsLoaded;
    }
  }
  checkIconsComplete();
}

void MoreManager::setEtcProc(int index) {
  if (index < 0 || index >= kMoreEtcCount) return;
  _EtcInfo& etc = g_etcInfo[index];
  const std::string address = etc.path + m_imageExt;
  const std::string local = localPathFor(address);
  if (local.empty()) return;  // cannot be kept: the page never becomes ready
  // A picture kept from an earlier request is counted at once and not fetched again.
  if (fileExists(local)) {
    ++m_extrasLoaded;
    etc.path = local;
    etc.state = 1;
    return;
  }
  // The entry holds the address it is waiting for, so that the answer finds it.
  etc.path = address;
  const unsigned generation = m_generation;
  std::weak_ptr<MoreManager*> alive = m_alive;
  ve::HttpClient::getInstance().get(address, kPictureMaxBytes, [alive, generation, address](const ve::HttpResponse& response) {
    auto owner = alive.lock();
    if (!owner || !*owner || (*owner)->m_generation != generation) return;
    if (response.succeeded && response.statusCode == kHttpOk) (*owner)->onEtcDownloaded(address, response.body);
  });
}

void MoreManager::onEtcDownloaded(const std::string& address, const std::vector<uint8_t>& body) {
  const std::string local = localPathFor(address);
  if (local.empty() || !ve::FileUtils::getInstance().writeDataToFile(body, local)) return;
  for (_EtcInfo& etc : g_etcInfo) {
    if (etc.path == address) {
      etc.state = 1;
      etc.path = local;
      ++m_extrasLoaded;
    }
  }
  // Icons and page pictures may finish in either order. Each side calls the final check when its
  // own count is full, and the check returns at once unless the other side is complete too.
  if (m_extrasLoaded == kMoreEtcCount) package_install_check();
}

void MoreManager::package_install_check() {
  if (m_extrasLoaded != kMoreEtcCount || m_iconsLoaded < kMoreIconCount ||
      m_iconsLoaded != static_cast<int>(m_icons.size())) {
    return;
  }
  for (_EtcInfo& etc : g_etcInfo) {
    if (etc.path.empty()) return;
    // A file that does not load is deleted, so that a later request downloads it again instead of
    // finding it on disk. The cleared path makes a repeated check stop at the line above.
    if (!loadsAsSprite(etc.path)) {
      removePicture(etc.path);
      etc.path.clear();
      etc.state = 0;
      return;
    }
  }
  std::size_t onDisk = 0;
  for (_IconInfo& icon : m_icons) {
    // The state changes its meaning here from "on disk" to "installed", so the old value is saved
    // for the onDisk count before it is cleared.
    const bool wasOnDisk = icon.state == 1;
    icon.state = 0;
    if (icon.image.empty()) return;
    if (!loadsAsSprite(icon.image)) {
      removePicture(icon.image);
      icon.image.clear();
      return;
    }
    if (wasOnDisk) ++onDisk;
  }
  if (onDisk != m_icons.size()) return;
  for (const _EtcInfo& etc : g_etcInfo) {
    if (etc.state != 1) return;
  }
  // Installed games are marked, not removed, so they still count towards the twelve icons. Ids are
  // compared without regard to case.
  for (const std::string& installed : m_installed) {
    for (_IconInfo& icon : m_icons) {
      if (equalsIgnoreCase(icon.package, installed)) icon.state = 1;
    }
  }
  m_ready = true;
}

// The first query after a request is answered by chance, and later ones with plain readiness, so a
// first false does not mean that the page is not ready. The first query is used up even if the
// pictures are still loading.
bool MoreManager::isMoreViewOk() {
  if (!m_firstQuery) return m_ready;
  m_firstQuery = false;
  if (!m_noAutoShow && m_ready) {
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    // The remainder runs from 0 to 99, so a rate of 10 is met by 0 to 9, about one time in ten; 0
    // never shows the page and 100 always does.
    return std::rand() % 100 < m_rate;
  }
  return false;
}

// Both arguments stay untouched while the page is not ready, so the caller must not take them as
// filled without checking readiness.
void MoreManager::getIconlist(std::array<_IconInfo, kMoreIconCount>& icons, _MoreEtcImgInfo& etc) {
  if (!m_ready) return;
  for (int i = 0; i < kMoreEtcCount; ++i) etc.path[i] = g_etcInfo[i].path;
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  std::vector<std::size_t> left(m_icons.size());
  for (std::size_t i = 0; i < left.size(); ++i) left[i] = i;
  std::vector<std::size_t> order;
  // Draws each index exactly once, so no entry appears twice: from 0, 1, 2 a pick of 1 takes index
  // 1 and leaves 0, 2 for the next draw.
  while (!left.empty()) {
    const std::size_t pick = static_cast<std::size_t>(std::rand()) % left.size();
    order.push_back(left[pick]);
    left.erase(left.begin() + static_cast<std::ptrdiff_t>(pick));
  }
  // Only the first twelve drawn are copied; with 15 entries, three are left out by chance.
  for (std::size_t i = 0; i < icons.size() && i < order.size(); ++i) icons[i] = m_icons[order[i]];
}
