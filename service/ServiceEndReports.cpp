// End reports: the relay recognises the start messages and end reports of the matches it
// passes on (by a cheap text search; only the few payloads that match are read), keeps them
// per room, keeps a report sent just after its room ended, and hands a device that comes back
// after a lost link what it missed, as an "onsetdata" "endreport" the game understands.
#include "ServiceCore.h"

#include <string_view>

#include "ServiceSession.h"
#include "multiplayer/MatchMessages.h"

namespace vs {

namespace {

// A start message with its board or an end report is far below this; a longer payload is
// neither and is not searched.
constexpr std::size_t kMostMatchEndPayload = 8 * 1024;

enum class MatchPayload { Other, Start, EndReport };

MatchPayload classify(const std::string& payload, match::EndCounts& counts) {
  if (payload.size() > kMostMatchEndPayload) return MatchPayload::Other;
  const std::string_view text(payload);
  const bool maybeReport = text.find("final\"") != std::string_view::npos;
  if (!maybeReport && text.find("msg_main_init") == std::string_view::npos) return MatchPayload::Other;
  match::MatchMessage message;
  if (!match::decodeMatchMessage(payload, message)) return MatchPayload::Other;
  if (message.command == match::MatchCommand::Init || message.command == match::MatchCommand::InitAck) {
    return MatchPayload::Start;
  }
  if (message.command == match::MatchCommand::TurnEnd && match::readFinalMember(message, counts)) {
    return MatchPayload::EndReport;
  }
  return MatchPayload::Other;
}

}  // namespace

void ServiceCore::noteMatchPayload(const Room& room, const Member& from, const std::string& payload,
                                   bool passedOn) {
  match::EndCounts counts;
  switch (classify(payload, counts)) {
    case MatchPayload::Start:
      m_endReports.matchStarted(room.id);
      break;
    case MatchPayload::EndReport:
      m_endReports.reported(room.id, from.playerKey, counts, passedOn);
      break;
    case MatchPayload::Other:
      break;
  }
}

bool ServiceCore::keepLateReport(Session& session, const std::string& payload) {
  match::EndCounts counts;
  if (classify(payload, counts) != MatchPayload::EndReport) return false;
  // A link that loses what this player sends lost this too.
  if (const auto fault = m_faults.find(session.name); fault != m_faults.end() && fault->second.dropFrom) return true;
  std::shared_ptr<Member> waiting;
  if (!m_endReports.lateReport(session.playerKey, counts, now(), waiting)) return false;
  log(LogLevel::Info, "kept the end report " + session.label() + " sent after its room ended");
  if (waiting) {
    EndReports::HandOver answer;
    answer.counts = counts;
    deliverEndReport(*waiting, answer);
  }
  return true;
}

void ServiceCore::handOverEndReport(Session& session) {
  if (const auto answer = m_endReports.handOver(session.playerKey, session.self(), now())) {
    deliverEndReport(session, *answer);
  }
}

void ServiceCore::deliverEndReport(Member& member, const EndReports::HandOver& answer) {
  Json::Value payload(Json::objectValue);
  payload["setdatacom"] = match::kEndReportData;
  if (answer.kind == EndReports::HandOver::Kind::Unseen) {
    payload[match::kUnseenMember] = true;
  } else {
    payload[match::kFinalMember] = match::finalMember(answer.counts);
  }
  log(LogLevel::Info, "handed " + member.label() + " the end of its last match");
  member.deliver(setData(payload));
}

}  // namespace vs
