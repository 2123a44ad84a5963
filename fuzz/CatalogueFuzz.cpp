// The more-games catalogue: the input is the catalogue text the server sends, read by the
// manager twice per input, once as an Android device in the row layout in Korea and once as
// an iOS device in the column layout without a country. The HTTP client is shut down, so
// every picture request fails at once and nothing leaves the machine; the failed answers are
// delivered before the next input.
#include <string>

#include "FuzzKit.h"
#include "engine/net/HttpClient.h"
#include "engine/thread/EngineThreadQueue.h"
#include "more/MoreManager.h"

namespace {

bool offline() {
  fuzz::kit();
  ve::HttpClient::getInstance().shutdown();
  return true;
}

void readAs(bool isIos, int layout, const std::string& country, const std::string& text) {
  MoreManager* manager = MoreManager::getInstance();
  manager->connect_cdn(isIos, ".png", layout, "com.velmstone.game", country, "", false);
  manager->setMoreJson(text);
  FUZZ_CHECK(manager->getRate() >= 0 && manager->getRate() <= 100);
  for (const _IconInfo& icon : manager->getIcons()) {
    FUZZ_CHECK(!icon.package.empty() && !icon.image.empty());
  }
  ve::EngineThreadQueue::instance().drain();
  (void)manager->isMoreViewOk();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = offline();
  (void)ready;
  const std::string text = fuzz::text(data, size);
  readAs(false, 0, "KR", text);
  readAs(true, 1, "", text);
  MoreManager::closeInstance();
  return 0;
}
