// The relay: a member's payload passed to the other member of its room, in order, under the
// delay and drop faults.
#include "ServiceCore.h"

#include <algorithm>

#include "ServiceSession.h"
#include "cluster/RemoteMember.h"
#include "cluster/ServiceCluster.h"

namespace vs {

bool ServiceCore::relay(Member& from, const std::string& payload) {
  if (!from.room) return true;
  const std::shared_ptr<Member> target = from.room->other(from);
  if (!target) return true;
  // Escaping can make the relayed line longer than the payload's own request: a line the
  // receiver could not read is refused here.
  const uint64_t sequence = ++m_relaySequence;
  // A room-mate on another process: its own process numbers the message, writes its line and
  // applies its faults; here the line's length is only counted.
  if (target->isRemote()) {
    if (relayLineBytes(payload, sequence) > kMaxLineBytes) return false;
    if (!from.isPractice()) noteMatchPayload(*from.room, from, payload, true);
    if (m_cluster) m_cluster->relay(from, static_cast<RemoteMember&>(*target), payload);
    return true;
  }
  std::string line = relayLine(payload, sequence);
  if (line.size() > kMaxLineBytes) return false;
  double delay = 0;
  bool dropped = false;
  if (const auto fault = m_faults.find(from.name); fault != m_faults.end() && !from.isPractice()) {
    if (fault->second.dropFrom) return true;
    delay = std::max(delay, fault->second.delayFrom);
  }
  if (const auto fault = m_faults.find(target->name); fault != m_faults.end() && !target->isPractice()) {
    dropped = fault->second.dropTo;
    delay = std::max(delay, fault->second.delayTo);
  }
  // Between two devices the ends of a match are kept for one whose link fails across its finish.
  if (!from.isPractice() && !target->isPractice()) noteMatchPayload(*from.room, from, payload, !dropped);
  if (dropped) return true;
  ++m_metrics.messagesRelayed;
  m_metrics.bytesRelayed += payload.size();
  if (delay <= 0 && target->delayed.empty() && !target->isPractice()) {
    // The common case, written straight to its line.
    static_cast<Session&>(*target).sendLine(std::move(line));
    if (m_inRequest) {
      m_metrics.relayLatency.observe(
          std::chrono::duration<double>(std::chrono::steady_clock::now() - m_requestStart).count());
    }
    return true;
  }
  Json::Value message = event("onmessage", "0", payload);
  message["seq"] = Json::UInt64(sequence);
  deliverRelayed(*target, std::move(message), delay);
  return true;
}

std::string ServiceCore::relayLine(const std::string& payload, uint64_t sequence) {
  static constexpr char kHead[] = "{\"command\":\"onmessage\",\"ret_code\":\"0\",\"ret_msg\":\"";
  static const char kHex[] = "0123456789abcdef";
  std::string line;
  line.reserve(sizeof kHead + payload.size() + payload.size() / 8 + 4);
  line.append(kHead);
  for (const char c : payload) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      line += '\\';
      line += c;
    } else if (byte < 0x20) {
      switch (c) {
        case '\n': line.append("\\n"); break;
        case '\t': line.append("\\t"); break;
        case '\r': line.append("\\r"); break;
        default:
          line.append("\\u00");
          line += kHex[byte >> 4];
          line += kHex[byte & 0x0f];
      }
    } else {
      line += c;
    }
  }
  line.append("\",\"seq\":").append(std::to_string(sequence)).append("}");
  return line;
}

std::size_t ServiceCore::relayLineBytes(const std::string& payload, uint64_t sequence) {
  static constexpr char kHead[] = "{\"command\":\"onmessage\",\"ret_code\":\"0\",\"ret_msg\":\"";
  static constexpr char kSeq[] = "\",\"seq\":";
  std::size_t bytes = sizeof kHead - 1 + sizeof kSeq - 1 + std::to_string(sequence).size() + 1;
  for (const char c : payload) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\' || c == '\n' || c == '\t' || c == '\r') {
      bytes += 2;
    } else {
      bytes += byte < 0x20 ? 6 : 1;
    }
  }
  return bytes;
}

void ServiceCore::deliverRelayed(Member& target, Json::Value message, double delay) {
  if (delay <= 0 && target.delayed.empty()) {
    target.deliver(message);
    return;
  }
  const auto due = std::chrono::steady_clock::now() +
                   std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(delay));
  const bool arm = target.delayed.empty();
  target.delayed.emplace_back(due, std::move(message));
  if (arm) releaseDelayed(target.shared_from_this());
}

void ServiceCore::releaseDelayed(const std::shared_ptr<Member>& target) {
  const auto now = std::chrono::steady_clock::now();
  while (!target->delayed.empty() && target->delayed.front().first <= now) {
    Json::Value message = std::move(target->delayed.front().second);
    target->delayed.pop_front();
    target->deliver(message);
  }
  if (target->delayed.empty()) return;
  target->m_delayTimer.expires_at(target->delayed.front().first);
  std::weak_ptr<Member> weak = target;
  target->m_delayTimer.async_wait([this, weak](const asio::error_code& code) {
    if (code) return;
    if (const auto member = weak.lock()) releaseDelayed(member);
  });
}

}  // namespace vs
