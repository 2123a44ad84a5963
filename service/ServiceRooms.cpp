// Rooms: forming a room of two members, telling each the other, and leaving it.
#include "ServiceCore.h"

#include "PracticePlayer.h"
#include "ServiceRules.h"
#include "ServiceSession.h"
#include "ServiceStore.h"
#include "cluster/RemoteMember.h"
#include "cluster/ServiceCluster.h"

namespace vs {

void ServiceCore::formRoom(const std::shared_ptr<Member>& a, const std::shared_ptr<Member>& b, bool keepParids) {
  auto room = std::make_shared<Room>();
  room->id = m_nextRoom++;
  room->members[0] = a;
  room->members[1] = b;
  for (const auto& member : {a, b}) {
    member->room = room;
    if (!member->isPractice() && !member->isRemote()) {
      auto& session = static_cast<Session&>(*member);
      stopWaiting(session);
      session.inviting = false;
    }
  }
  // Written by appends: GCC 12 warns falsely about the same text built with "+".
  const auto parid = [&room] {
    std::string text("r");
    text.append(std::to_string(room->id)).append("-").append(randomHex(6));
    return text;
  };
  rememberMeeting(*a, *b);
  if (!a->isPractice() && !b->isPractice()) m_endReports.roomFormed(room->id, a->playerKey, b->playerKey);
  if (!keepParids) {
    a->parid = parid();
    do {
      b->parid = parid();
    } while (b->parid == a->parid);
  }
  if (m_config.verbose) log(LogLevel::Info, "room " + std::to_string(room->id) + ": " + a->label() + " and " + b->label());
  // The events are written straight to their lines: a new room is the bulk of a crowd's sign-in.
  for (int side = 0; side < 2; ++side) {
    Member& me = side == 0 ? *a : *b;
    Member& opp = side == 0 ? *b : *a;
    if (!me.isPractice() && !me.isRemote()) {
      for (auto& line : roomLines(me, opp)) static_cast<Session&>(me).sendLine(std::move(line));
    } else {
      for (auto& [command, payload] : roomEvents(me, opp)) me.deliver(event(command, "0", payload));
    }
  }
}

void ServiceCore::leave(Member& member, bool tellLeaver) {
  drainSoon();
  if (!member.isPractice() && !member.isRemote()) {
    auto& session = static_cast<Session&>(member);
    stopWaiting(session);
    session.inviting = false;
  }
  const std::shared_ptr<Room> room = member.room;
  if (tellLeaver) {
    Json::Value payload(Json::objectValue);
    payload["setdatacom"] = "myoutend";
    member.deliver(setData(payload));
  }
  if (!room) return;
  if (m_config.verbose) log(LogLevel::Info, "room " + std::to_string(room->id) + ": " + member.label() + " left");
  m_endReports.roomEnded(room->id, now());
  for (const auto& weak : room->members) {
    const auto other = weak.lock();
    if (!other) continue;
    other->room.reset();
    if (other.get() == &member) continue;
    if (other->isRemote() && m_cluster) m_cluster->left(member, static_cast<RemoteMember&>(*other));
    Json::Value payload(Json::objectValue);
    payload["setdatacom"] = "oppout";
    if (other->isPractice()) {
      other->delayed.clear();
      other->m_delayTimer.cancel();
      other->deliver(setData(payload));
      auto practice = std::static_pointer_cast<PracticePlayer>(other);
      practice->stop();
      m_practice.erase(practice);
    } else {
      // Behind what a delay still holds for it: messages passed on before the leave arrive
      // before the notice of it, as they would over a slow link.
      deliverRelayed(*other, setData(payload), 0);
    }
  }
  if (member.isPractice()) {
    auto practice = std::static_pointer_cast<PracticePlayer>(member.shared_from_this());
    practice->stop();
    m_practice.erase(practice);
  }
  if (member.isRemote() && m_cluster) m_cluster->forget(static_cast<RemoteMember&>(member));
}

}  // namespace vs
