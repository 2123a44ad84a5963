// DesktopHost: the development host. It records every call for tests, shows notices as a
// label over the running scene, opens links with xdg-open when allowed (else prints them
// under verbose), keeps a random device id in the writable directory, takes the language and
// country from its configuration or the locale, and plays a minimal local game service: a
// sign-in request is answered with a successful "googlelogin" event and the local player's
// identity. With a game service configured (DesktopServiceConfig) the game-service requests go
// to that service instead, and its leaderboard and achievement lists show over the scene.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "host/Host.h"
#include "host/desktop/DesktopHostConfig.h"
#include "host/desktop/DesktopServiceScreens.h"
#include "host/desktop/ServiceConnection.h"

struct HostCallRecord {
  std::string function;              // the native wrapper, e.g. "goMarketApp" or "gomyapp"
  std::string method;                // the host method called
  std::vector<std::string> arguments;  // in order, as text
};

class DesktopHost : public Host {
 public:
  static constexpr const char* kDeviceIdFile = "device_uuid";
  static constexpr float kToastSeconds = 2.0f;
  static constexpr int kToastZOrder = 0x7fffffff;
  static constexpr const char* kToastName = "desktop_host_toast";
  static constexpr const char* kServiceSecretFile = "service_secret";

  ~DesktopHost() override;

  std::optional<HostValue> callStatic(const HostMethod& method,
                                      const std::vector<HostValue>& arguments) override;

  std::vector<HostCallRecord> calls() const;
  void clearCalls();
  // The records of one wrapper, in call order.
  std::vector<HostCallRecord> callsOf(const std::string& function) const;

  // Replaces how links are opened (tests); the default spawns xdg-open.
  void setLinkOpener(std::function<void(const std::string&)> opener);

  // Connects to the configured game service (done at the first game-service request, so a run
  // that never goes online opens no connection); no-op without one. False, and no connection,
  // while the device's secret cannot be kept on disk: the service would remember a secret the
  // next run no longer has and refuse the device from then on.
  bool connectService();
  // The connection, null without a configured service.
  ServiceConnection* serviceConnection() { return m_service.get(); }
  // The text of the last service list shown over the scene; waitForOverlay waits (up to the
  // given seconds) until one has been shown since clearOverlay.
  std::string overlayText() const;
  bool waitForOverlay(double seconds);
  void clearOverlay();
  // The list texts shown for the service's "googleleaderboard" and "googleachivement" events.
  static std::string formatServiceList(const std::string& command, const std::string& listText);

  // The address a link call opens; empty when the call is not a link.
  static std::string linkAddress(const HostMethod& method, const std::vector<HostValue>& arguments);
  // True for an address xdg-open may be given: http or https, no white space or control bytes.
  static bool isOpenableAddress(const std::string& address);

 private:
  HostValue answer(const HostMethod& method, const std::vector<HostValue>& arguments);
  std::string gameServiceReply(const std::string& requestText);
  void showToast(const std::string& text);
  void openLink(const std::string& address);
  std::string deviceUuid();
  // The device's kept secret, made and written on first use; empty when it cannot be written.
  std::string serviceSecret();
  void showServiceList(const std::string& command, const std::string& listText);

  mutable std::mutex m_mutex;
  std::vector<HostCallRecord> m_calls;
  std::function<void(const std::string&)> m_linkOpener;
  std::string m_deviceUuid;
  std::string m_overlayText;
  std::condition_variable m_overlayShown;
  // Shared with the work posted to the engine thread, which may run after the host is gone.
  std::shared_ptr<DesktopServiceScreens> m_screens = std::make_shared<DesktopServiceScreens>();
  // Last, so that its thread ends before the rest of the host goes.
  std::unique_ptr<ServiceConnection> m_service;
};

// The first non-empty of LC_ALL and LANG.
std::string environmentLocale();
// The user's login name; "Player" when it cannot be found.
std::string loginName();

// For the desktop program: installs a desktop host with this configuration.
DesktopHost* installDesktopHost(const DesktopHostConfig& config);
// For the desktop program, once the game has launched: hands the more-games catalogue
// address of the configuration to the game (as the device's host does at its start); does
// nothing without one.
void desktopHostLaunched();
