// What the online title tests share: the desktop host pointed at a test's service for the
// test's length, the game launched to its title with the day's gift closed, and frames run
// until a condition holds (the service and the connection run in real time, so the bound is
// wall-clock time).
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "LineClient.h"
#include "e2e/GameDriver.h"
#include "host/desktop/DesktopServiceConfig.h"
#include "scenes/TitleScene.h"

struct ServiceConfigScope {
  explicit ServiceConfigScope(unsigned short port, const std::string& host = "127.0.0.1",
                              double connectTimeoutSeconds = DesktopServiceConfig{}.connectTimeoutSeconds) {
    DesktopServiceConfig config;
    config.address = host + ":" + std::to_string(port);
    config.practice = false;
    config.connectTimeoutSeconds = connectTimeoutSeconds;
    setDesktopServiceConfig(config);
  }
  ~ServiceConfigScope() { setDesktopServiceConfig(DesktopServiceConfig{}); }
};

inline void launchToTitle(GameDriver& game) {
  ASSERT_TRUE(game.launch());
  ASSERT_TRUE(game.waitForScene<TitleScene>());
  if (game.named(TitleScene::kAttendanceDialogName) != nullptr) {
    game.kit().pressBack();
    game.kit().stepFrames(2);
  }
}

template <class Condition>
bool runOnline(GameDriver& game, Condition condition, double seconds = LineClient::kWait) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    game.kit().stepFrames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}
