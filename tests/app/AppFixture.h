// A headless application for tests: the engine's test kit, a recording desktop host, resource
// files written by the test into a private folder, and the application manager built on
// demand and released (with the device variables and the host) at the end.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/AppManager.h"
#include "app/VarList.h"
#include "engine/testkit/TestKit.h"
#include "host/Host.h"
#include "host/desktop/DesktopHost.h"
#include "host/desktop/DesktopHostConfig.h"

class AppFixture {
 public:
  explicit AppFixture(const DesktopHostConfig& config = DesktopHostConfig{})
      : m_kit(ve::TestKit::Options{}) {
    m_resources = m_kit.writablePath() + "resources/";
    std::filesystem::create_directories(m_resources);
    m_kit.setSearchPaths({m_resources});
    setDesktopHostConfig(config);
    auto host = std::make_unique<DesktopHost>();
    m_host = host.get();
    setHost(std::move(host));
    AppManager::restartSharedAppManager();
  }

  ~AppFixture() {
    AppManager::purgeSharedAppManager();
    AppManager::restartSharedAppManager();
    VarList::purgeSharedVarLIst();
    setHost(nullptr);
    setDesktopHostConfig(DesktopHostConfig{});
  }

  AppFixture(const AppFixture&) = delete;
  AppFixture& operator=(const AppFixture&) = delete;

  // Writes a resource file (e.g. "raw/SoundEffects.plist") found through the search path.
  void writeResource(const std::string& name, const std::string& content) {
    writeFile(m_resources + name, content);
  }
  // Writes a file into the writable directory.
  void writeWritable(const std::string& name, const std::string& content) {
    writeFile(m_kit.writablePath() + name, content);
  }
  bool writableExists(const std::string& name) const {
    return std::filesystem::exists(m_kit.writablePath() + name);
  }

  AppManager& manager() { return *AppManager::sharedAppManager(); }
  ve::TestKit& kit() { return m_kit; }
  DesktopHost& host() { return *m_host; }

  // A property-list dictionary of text values.
  static std::string plist(std::initializer_list<std::pair<std::string, std::string>> entries) {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    for (const auto& [key, value] : entries) {
      text += "  <key>" + key + "</key>\n  <string>" + value + "</string>\n";
    }
    return text + "</dict>\n</plist>\n";
  }

 private:
  static void writeFile(const std::string& path, const std::string& content) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << content;
  }

  ve::TestKit m_kit;
  DesktopHost* m_host = nullptr;
  std::string m_resources;
};
