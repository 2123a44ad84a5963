// The end reports of recent matches between two devices, kept per room: a device whose link
// failed across its finish is handed, once it is back, the report it missed (or told that its
// own never reached the other side), and the room keeps the one outcome both reports give,
// against which a win claim is checked. Plain data on the service's thread; the time comes
// from the caller, so the bounds can be shown without waiting.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <unordered_map>

#include "multiplayer/MatchVerdict.h"
#include "ServiceRoom.h"

namespace vs {

class EndReports {
 public:
  using Time = std::chrono::steady_clock::time_point;
  // How long a room's reports are kept after it ended, and how many ended rooms at most.
  static constexpr std::chrono::seconds kKeep{120};
  static constexpr std::size_t kMostEnded = 4096;

  // What a device that comes back learns of its last match.
  struct HandOver {
    enum class Kind { Report, Unseen } kind = Kind::Report;
    match::EndCounts counts;  // the other side's report (Report)
  };

  // A room of two devices was formed: it is now the latest room of both players.
  void roomFormed(uint64_t room, int64_t first, int64_t second);
  // A match began in the room (its start message): the reports of the one before are done.
  void matchStarted(uint64_t room);
  // An end report of `player` reached the service in the room while it stood; `passedOn` when
  // it was handed to the other member (which then has it before any notice that this one left).
  void reported(uint64_t room, int64_t player, const match::EndCounts& counts, bool passedOn);
  // The room ended (a member left or lost its link).
  void roomEnded(uint64_t room, Time now);

  // An end report of `player` that came after its last room ended. True when it was kept; the
  // member told to wait for it, if any, is set in `waiting`.
  bool lateReport(int64_t player, const match::EndCounts& counts, Time now, std::shared_ptr<Member>& waiting);
  // What `player` is handed on coming back, for its latest room if it ended within kKeep: the
  // other's report, or word that its own never reached the other side; nothing while the
  // other's report may still come (then `member` is told once it does).
  std::optional<HandOver> handOver(int64_t player, const std::shared_ptr<Member>& member, Time now);
  // The outcome of `player`'s latest match that both reports settled (while its room stands
  // and for kKeep after).
  std::optional<match::MatchVerdict> outcomeOf(int64_t player, Time now);

  std::size_t roomsKept() const { return m_rooms.size(); }

 private:
  struct Side {
    int64_t player = 0;
    bool sent = false;      // its report reached the service
    bool passedOn = false;  // and the other member was handed it while the room stood
    match::EndCounts counts;
    std::weak_ptr<Member> waiting;  // came back and waits for the other's report
  };
  struct Room {
    Side sides[2];
    bool ended = false;
    Time endedAt{};
  };
  // The player's latest room and its side there, unless it ended more than kKeep ago.
  Room* latest(int64_t player, int& side, Time now);
  void forgetExpired(Time now);
  void forgetOldest();

  std::unordered_map<uint64_t, Room> m_rooms;
  std::deque<std::pair<uint64_t, Time>> m_ended;  // oldest end first
  std::unordered_map<int64_t, uint64_t> m_latestRoom;  // by player key
};

}  // namespace vs
