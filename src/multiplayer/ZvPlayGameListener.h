// ZvPlayGameListener: receiver of the host game service's events (sign-in, sign-out,
// invitations, errors, peer messages and host data), decoded by the application manager's
// message bridge and delivered on the engine thread. Every handler does nothing by default.
#pragma once

#include <string>

class ZvPlayGameListener {
 public:
  virtual void onLoginSuccess() {}
  virtual void onLoginFail() {}
  virtual void onLogoutSuccess() {}
  virtual void onLogoutFail() {}
  virtual void onLoginInvited() {}
  virtual void onInvited() {}
  // The event's "ret_msg" text.
  virtual void onError(const std::string& message) { (void)message; }
  // A JSON text sent by the other player.
  virtual void onMessage(const std::string& message) { (void)message; }
  // A JSON text from the host naming its event in "setdatacom".
  virtual void onSetData(const std::string& data) { (void)data; }

 protected:
  // Listeners are never deleted through this interface.
  ~ZvPlayGameListener() = default;
};
