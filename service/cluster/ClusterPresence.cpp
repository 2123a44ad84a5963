// Presence: which process holds each device's live connection. A hello accepted here takes the
// device's key; the connection the key named on another process is told to end, as a second
// connection of the device ends the first on one process.
#include <hiredis/hiredis.h>

#include "ServiceCluster.h"
#include "ServiceCore.h"
#include "ServiceSession.h"

namespace vs {
namespace {

// Deletes the device's key only while it still names this connection.
constexpr const char* kReleaseScript = R"lua(
if redis.call('GET', KEYS[1]) == ARGV[1] then return redis.call('DEL', KEYS[1]) end
return 0
)lua";

}  // namespace

void ServiceCluster::helloDone(const std::shared_ptr<Session>& session) {
  m_byId[session->id] = session;
  const std::string mine = m_process + ":" + std::to_string(session->id);
  const std::string device = session->device;
  const uint64_t id = session->id;
  m_link.command({"SET", "velmstone:device:" + device, mine, "GET"}, [this, device, id](const redisReply* reply) {
    if (!reply || reply->type != REDIS_REPLY_STRING) return;
    const std::string before(reply->str, reply->len);
    const std::size_t colon = before.find(':');
    const std::string process = before.substr(0, colon == std::string::npos ? 0 : colon);
    const std::string number = colon == std::string::npos ? std::string() : before.substr(colon + 1);
    if (!isProcessId(process) || number.empty() || number.size() > 19 ||
        number.find_first_not_of("0123456789") != std::string::npos) {
      m_core.log(LogLevel::Warning, "dropped a malformed device entry of the cluster");
      return;
    }
    if (process == m_process) return;  // this process ends its own older connections itself
    ClusterMessage kick;
    kick.type = "kick";
    kick.from = id;
    kick.to = std::stoull(number);
    kick.device = device;
    if (kick.to != 0) send(process, kick);
  });
}

void ServiceCluster::onKick(const ClusterMessage& message) {
  const auto session = local(message.to);
  if (!session || session->device != message.device) return;
  session->deliver(ServiceCore::event("onerror", "1", "This device connected again; this connection ends."));
  session->close("replaced by a newer connection of the same device on another process");
}

void ServiceCluster::closed(Session& session) {
  m_byId.erase(session.id);
  m_queued.erase(session.id);
  m_claims.erase(session.id);
  m_invitesOut.erase(session.id);
  signedOut(session);
  if (session.device.empty()) return;
  m_link.command({"EVAL", kReleaseScript, "1", "velmstone:device:" + session.device,
                  m_process + ":" + std::to_string(session.id)});
}

}  // namespace vs
