// Sign-in: the hello that registers or checks a device, signing in and out of the game service.
#include "ServiceCore.h"

#include "CompactJson.h"
#include "PlayerName.h"
#include "ServiceRules.h"
#include "ServiceSession.h"
#include "cluster/ServiceCluster.h"

namespace vs {

void ServiceCore::hello(const std::shared_ptr<Session>& session, const Json::Value& request) {
  const Json::Value& device = request["device"];
  const Json::Value& secret = request["secret"];
  const Json::Value& name = request["name"];
  if (session->helloDone) {
    session->deliver(event("onerror", "1", "The hello was already given."));
    return;
  }
  auto refuse = [&](const std::string& text, const std::string& reason) {
    Json::Value answer = event("hello", "1", text);
    session->deliver(answer);
    session->close(reason);
  };
  if (!device.isString() || !plainId(device.asString(), 1, kMaxDeviceIdBytes)) {
    refuse("The hello needs a \"device\" of 1 to 64 letters, digits, '-' or '_'.", "bad hello");
    return;
  }
  if (!secret.isString() || !plainId(secret.asString(), kMinSecretBytes, kMaxSecretBytes)) {
    refuse("The hello needs a \"secret\" of 32 to 128 letters, digits, '-' or '_'.", "bad hello");
    return;
  }
  std::string shown = name.isString() ? cleanName(name.asString()) : std::string();
  if (shown.empty()) shown = "Player";
  PlayerRecord record;
  const auto mayRegister = [&] {
    return takePerMinute(m_registrations, session->address(), m_config.registrationsPerMinute);
  };
  switch (m_store->signInDevice(device.asString(), secret.asString(), shown, record, mayRegister)) {
    case ServiceStore::DeviceResult::Refused:
      refuse("This device is registered with another secret.", "wrong secret for a known device");
      return;
    case ServiceStore::DeviceResult::Limited:
      countCut("registrations");
      refuse("Too many new devices from this address; try again in a minute.",
             "too many new devices from " + session->address());
      return;
    case ServiceStore::DeviceResult::Failed:
      refuse("The service cannot keep records right now.", "store failed at hello");
      return;
    case ServiceStore::DeviceResult::Registered:
      if (m_config.verbose) log(LogLevel::Info, "registered a new device for player " + record.playerId);
      break;
    case ServiceStore::DeviceResult::Known:
      break;
  }
  // One live connection per device: the newer replaces the older.
  const auto known = m_devices.find(device.asString());
  if (const auto other = known == m_devices.end() ? nullptr : known->second.lock();
      other && other != session && other->open()) {
    other->deliver(event("onerror", "1", "This device connected again; this connection ends."));
    other->close("replaced by a newer connection of the same device");
  }
  // Closing the older connection took it out of the map: the entry is made afresh.
  m_devices[device.asString()] = session;
  session->device = device.asString();
  session->name = shown;
  session->playerId = record.playerId;
  session->playerKey = record.key;
  session->helloDone = true;
  session->helloGiven();
  if (m_cluster) m_cluster->helloDone(session);
  session->sendLine(eventLine("hello", "0", std::string()));
}

void ServiceCore::signIn(Session& session) {
  session.signedIn = true;
  if (m_cluster) m_cluster->signedIn(session);
  session.sendLine(eventLine("googlelogin", "0", std::string()));
  session.sendLine(setMyLine(session));
  if (const auto cloud = m_store->cloud(session.playerKey)) {
    Json::Value value(Json::objectValue);
    value["m_win"] = Json::Int64(cloud->win);
    value["m_draw"] = Json::Int64(cloud->draw);
    value["m_lose"] = Json::Int64(cloud->lose);
    Json::Value payload(Json::objectValue);
    payload["setdatacom"] = "checksavedata";
    payload["value"] = write(value);
    session.deliver(setData(payload));
  }
  const auto pending = m_invitations.find(session.playerId);
  if (pending != m_invitations.end()) {
    for (const auto& invitation : pending->second) {
      const auto inviter = invitation.inviter.lock();
      if (inviter && inviter->open() && inviter->signedIn && inviter->inviting && !inviter->room) {
        session.deliver(event("gcminviteed", "0", inviter->name));
        break;
      }
    }
  }
  handOverEndReport(session);
}

void ServiceCore::signOut(Session& session) {
  leave(session, false);
  session.signedIn = false;
  if (m_cluster) m_cluster->signedOut(session);
  session.deliver(event("googlelogout", "0", std::string()));
}

}  // namespace vs
