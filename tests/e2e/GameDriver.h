// GameDriver: the whole game on the headless backend, driven the way a player drives it. A
// test kit with the built asset tree as resource root, the recording desktop host with the
// device language and country of the test, and the start-up handler launched on the manual
// clock. A session can be shut down through the start-up handler's own shutdown order and its
// writable directory carried into the next session, so a relaunch finds what the last one
// stored.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/AppDelegate.h"
#include "app/AppManager.h"
#include "app/VarList.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/director/Director.h"
#include "engine/director/TransitionScene.h"
#include "engine/settings/SettingsStore.h"
#include "engine/testkit/NodeLookup.h"
#include "engine/testkit/TestKit.h"
#include "host/Host.h"
#include "host/desktop/DesktopHost.h"
#include "host/desktop/DesktopHostConfig.h"
#include "ui/TouchSprite.h"

struct DeviceSetup {
  std::string language = "en_US";
  std::string country = "US";
  ve::Size frameSize{480.0f, 800.0f};
};

class GameDriver {
 public:
  explicit GameDriver(const DeviceSetup& device = DeviceSetup{}, const std::string& carriedData = "")
      : m_kit(kitOptions(device)) {
    if (!carriedData.empty()) {
      // The files of an earlier session: the settings store is opened again over them.
      ve::SettingsStore::getInstance().close();
      for (const auto& entry : std::filesystem::directory_iterator(carriedData)) {
        std::filesystem::copy(entry.path(), m_kit.writablePath() + entry.path().filename().string(),
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
      }
      ve::SettingsStore::getInstance().open(m_kit.writablePath());
    }
    DesktopHostConfig config;
    config.lang = device.language;
    config.country = device.country;
    config.playerName = "Tester";
    setDesktopHostConfig(config);
    auto host = std::make_unique<DesktopHost>();
    m_host = host.get();
    setHost(std::move(host));
    AppManager::restartSharedAppManager();
    m_delegate = std::make_unique<AppDelegate>();
  }

  ~GameDriver() {
    shutdown();
    AppManager::restartSharedAppManager();
    setHost(nullptr);
    setDesktopHostConfig(DesktopHostConfig{});
  }

  GameDriver(const GameDriver&) = delete;
  GameDriver& operator=(const GameDriver&) = delete;

  bool launch() { return m_kit.launch(*m_delegate); }

  // Destroys the start-up handler (its shutdown order) and keeps a copy of the writable
  // directory in `keepIn` when given.
  void shutdown(const std::string& keepIn = "") {
    if (m_delegate) {
      ve::Director::getInstance()->setApplicationDelegate(nullptr);
      m_delegate.reset();
    }
    if (!keepIn.empty()) {
      std::filesystem::remove_all(keepIn);
      std::filesystem::create_directories(keepIn);
      for (const auto& entry : std::filesystem::directory_iterator(m_kit.writablePath())) {
        std::filesystem::copy(entry.path(), keepIn + "/" + entry.path().filename().string(),
                              std::filesystem::copy_options::recursive);
      }
    }
  }

  ve::TestKit& kit() { return m_kit; }
  DesktopHost& host() { return *m_host; }
  AppManager* manager() { return AppManager::sharedAppManager(); }
  AppDelegate& delegate() { return *m_delegate; }

  // The scene the player sees: the incoming one while a transition runs.
  ve::Scene* scene() const {
    ve::Scene* running = m_kit.runningScene();
    if (auto* transition = dynamic_cast<ve::TransitionScene*>(running)) {
      return transition->getInScene();
    }
    return running;
  }
  bool inTransition() const { return dynamic_cast<ve::TransitionScene*>(m_kit.runningScene()) != nullptr; }

  template <class T>
  T* find() const {
    return ve::findNodeByType<T>(scene());
  }
  template <class T = ve::Node>
  T* named(const std::string& name) const {
    return dynamic_cast<T*>(ve::findNodeByName(scene(), name));
  }

  // Steps frames until the condition holds or `seconds` have passed; true when it held.
  bool stepUntil(const std::function<bool()>& condition, float seconds) {
    const int frames = static_cast<int>(seconds / m_kit.frameSeconds()) + 1;
    for (int i = 0; i < frames; ++i) {
      if (condition()) {
        return true;
      }
      m_kit.stepFrames(1);
    }
    return condition();
  }
  // Steps until a scene whose layer is a T runs with no transition in front of it.
  template <class T>
  bool waitForScene(float seconds = 10.0f) {
    return stepUntil([this] { return !inTransition() && find<T>() != nullptr; }, seconds);
  }

  // Taps the centre of a node as the player would (false for a null node).
  bool tap(const ve::Node* node) { return m_kit.tapNode(node); }
  bool tapNamed(const std::string& name) { return tap(named(name)); }

 private:
  static ve::TestKit::Options kitOptions(const DeviceSetup& device) {
    ve::TestKit::Options options;
    options.frameSize = device.frameSize;
    options.resourceRoot = ve::TestKit::builtAssetRoot();
    return options;
  }

  ve::TestKit m_kit;
  DesktopHost* m_host = nullptr;
  std::unique_ptr<AppDelegate> m_delegate;
};
