// The kept end reports of recent matches and each room's one outcome.
#include "EndReports.h"

namespace vs {

void EndReports::roomFormed(uint64_t room, int64_t first, int64_t second) {
  Room& kept = m_rooms[room];
  kept.sides[0].player = first;
  kept.sides[1].player = second;
  m_latestRoom[first] = room;
  m_latestRoom[second] = room;
}

void EndReports::matchStarted(uint64_t room) {
  const auto found = m_rooms.find(room);
  if (found == m_rooms.end() || found->second.ended) return;
  for (Side& side : found->second.sides) {
    const int64_t player = side.player;
    side = Side();
    side.player = player;
  }
}

void EndReports::reported(uint64_t room, int64_t player, const match::EndCounts& counts, bool passedOn) {
  const auto found = m_rooms.find(room);
  if (found == m_rooms.end() || found->second.ended) return;
  for (Side& side : found->second.sides) {
    // One report a side and match: a second one is no device of ours.
    if (side.player != player || side.sent) continue;
    side.sent = true;
    side.passedOn = passedOn;
    side.counts = counts;
    return;
  }
}

void EndReports::roomEnded(uint64_t room, Time now) {
  forgetExpired(now);
  const auto found = m_rooms.find(room);
  if (found == m_rooms.end() || found->second.ended) return;
  found->second.ended = true;
  found->second.endedAt = now;
  m_ended.emplace_back(room, now);
  while (m_ended.size() > kMostEnded) forgetOldest();
}

void EndReports::forgetExpired(Time now) {
  while (!m_ended.empty() && now - m_ended.front().second > kKeep) forgetOldest();
}

void EndReports::forgetOldest() {
  const uint64_t room = m_ended.front().first;
  m_ended.pop_front();
  const auto found = m_rooms.find(room);
  if (found == m_rooms.end()) return;
  for (const Side& side : found->second.sides) {
    const auto latest = m_latestRoom.find(side.player);
    if (latest != m_latestRoom.end() && latest->second == room) m_latestRoom.erase(latest);
  }
  m_rooms.erase(found);
}

EndReports::Room* EndReports::latest(int64_t player, int& side, Time now) {
  forgetExpired(now);
  const auto latestRoom = m_latestRoom.find(player);
  if (latestRoom == m_latestRoom.end()) return nullptr;
  const auto found = m_rooms.find(latestRoom->second);
  if (found == m_rooms.end()) return nullptr;
  Room& room = found->second;
  side = room.sides[0].player == player ? 0 : 1;
  return room.sides[side].player == player ? &room : nullptr;
}

bool EndReports::lateReport(int64_t player, const match::EndCounts& counts, Time now,
                            std::shared_ptr<Member>& waiting) {
  int side = 0;
  Room* room = latest(player, side, now);
  if (room == nullptr || !room->ended || room->sides[side].sent) return false;
  // Sent before this device heard that the other left: it settles with both reports when it
  // had the other's, which the other side learns on coming back.
  Side& mine = room->sides[side];
  mine.sent = true;
  mine.counts = counts;
  waiting = room->sides[1 - side].waiting.lock();
  return true;
}

std::optional<EndReports::HandOver> EndReports::handOver(int64_t player, const std::shared_ptr<Member>& member,
                                                         Time now) {
  int side = 0;
  Room* room = latest(player, side, now);
  if (room == nullptr || !room->ended) return std::nullopt;
  Side& mine = room->sides[side];
  const Side& theirs = room->sides[1 - side];
  HandOver answer;
  if (!mine.passedOn) {
    // The other device never had this side's report: it counted the leave as its win.
    answer.kind = HandOver::Kind::Unseen;
    return answer;
  }
  if (!theirs.sent) {
    mine.waiting = member;
    return std::nullopt;
  }
  answer.counts = theirs.counts;
  return answer;
}

std::optional<match::MatchVerdict> EndReports::outcomeOf(int64_t player, Time now) {
  int side = 0;
  Room* room = latest(player, side, now);
  if (room == nullptr) return std::nullopt;
  const Side& mine = room->sides[side];
  const Side& theirs = room->sides[1 - side];
  // Both devices settle with both reports when both reached the service and at least one was
  // passed on: the other is then passed on too, or handed over when its device comes back.
  const bool settled = mine.sent && theirs.sent && (mine.passedOn || theirs.passedOn);
  if (!settled) return std::nullopt;
  return match::settleVerdict(mine.counts, theirs.counts);
}

}  // namespace vs
