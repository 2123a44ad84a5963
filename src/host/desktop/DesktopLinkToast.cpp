// Naming a link in a toast: store pages by their package, other pages by host and path.
#include "host/desktop/DesktopLinkToast.h"

namespace {
constexpr const char* kStorePagePrefix = "https://play.google.com/store/apps/details?id=";
constexpr const char* kStoreMakerPrefix = "https://play.google.com/store/apps/developer?id=";
constexpr size_t kMaxShownAddress = 36;

bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// Up to `limit` bytes, never cutting a UTF-8 sequence; "..." marks the cut.
std::string shortened(const std::string& text, size_t limit) {
  if (text.size() <= limit) return text;
  size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xc0) == 0x80) --end;
  return text.substr(0, end) + "...";
}
}  // namespace

std::string linkToastText(const std::string& address) {
  if (startsWith(address, kStorePagePrefix)) {
    return "Would open the store page of " + shortened(address.substr(std::string(kStorePagePrefix).size()), kMaxShownAddress);
  }
  if (startsWith(address, kStoreMakerPrefix)) {
    return "Would open the store page of " + shortened(address.substr(std::string(kStoreMakerPrefix).size()), kMaxShownAddress);
  }
  std::string shown = address;
  for (const char* scheme : {"https://", "http://"}) {
    if (startsWith(shown, scheme)) shown = shown.substr(std::string(scheme).size());
  }
  if (startsWith(shown, "www.")) shown = shown.substr(4);
  return "Would open " + shortened(shown, kMaxShownAddress);
}
