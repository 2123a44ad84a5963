// A game service on a loopback port the system picks, with its log lines kept for the test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "GameService.h"

class RunningService {
 public:
  explicit RunningService(vs::ServiceConfig config = {}) {
    config.listenAddress = "127.0.0.1";
    config.port = 0;
    config.log = [this](vs::LogLevel, const std::string& line) {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_log.push_back(line);
    };
    m_service = std::make_unique<vs::GameService>(config);
    std::string error;
    m_started = m_service->start(error);
    EXPECT_TRUE(m_started) << error;
  }
  ~RunningService() { stop(); }

  void stop() {
    if (m_service) m_service->stop();
  }
  unsigned short port() const { return m_service->port(); }
  vs::GameService& service() { return *m_service; }
  std::string log() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::string all;
    for (const std::string& line : m_log) all += line + "\n";
    return all;
  }

 private:
  mutable std::mutex m_mutex;
  std::vector<std::string> m_log;
  std::unique_ptr<vs::GameService> m_service;
  bool m_started = false;
};

// A service configuration without the practice player, for tests of the rules between devices.
inline vs::ServiceConfig plainConfig() {
  vs::ServiceConfig config;
  config.practice = false;
  return config;
}
