// Host messages and the other player's payloads as they reach the application manager: the
// input is queued as a host message and taken by the message timer (decoding, listener
// dispatch and the manager's own handlers for sign-in, invitations, records and the cloud
// copy), and is also handed straight to the handlers as the text of a message and of a data
// event, which is where a payload from the other player arrives. Host calls go to the desktop
// host, which records them (cleared after every input) and opens nothing.
#include <memory>
#include <string>

#include "FuzzKit.h"
#include "app/AppManager.h"
#include "engine/thread/EngineThreadQueue.h"
#include "host/Host.h"
#include "host/desktop/DesktopHost.h"

namespace {

DesktopHost* installHost() {
  auto host = std::make_unique<DesktopHost>();
  DesktopHost* raw = host.get();
  raw->setLinkOpener([](const std::string&) {});
  setHost(std::move(host));
  return raw;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::kit();
  static DesktopHost* host = installHost();
  AppManager* manager = AppManager::sharedAppManager();
  FUZZ_CHECK(manager != nullptr);
  const std::string text = fuzz::text(data, size);

  AppManager::setGameMessage(text);
  // One message per timer call; answers the desktop host queues meanwhile are taken too,
  // up to a bound so that a host answering every answer cannot hold the run.
  for (int call = 0; call < 8 && !AppManager::pendingGameMessages().empty(); ++call) {
    manager->gameMessageTimer(AppManager::kMessageInterval);
  }
  manager->onMessage(text);
  manager->onSetData(text);

  // Whatever stays queued belongs to this input only.
  for (int call = 0; call < 8 && !AppManager::pendingGameMessages().empty(); ++call) {
    manager->gameMessageTimer(0);
  }
  AppManager::msglock.Lock();
  AppManager::s_zvPlayGameMessageArr.clear();
  AppManager::msglock.Unlock();
  ve::EngineThreadQueue::instance().clear();
  host->clearCalls();
  return 0;
}
