// The one verdict of a match. Each device, when its own match ends (three maps solved, its
// clock run out, or the other side's end), reports its final counts to the other device in an
// added "final" member of a "msg_main_trunend"; a device that takes part says so with an added
// "endcounts" member of its start message. Both devices then decide from the same two reports
// with the same rule, so they count one outcome and show the same numbers, whatever order the
// reports arrive in. A device whose opponent never announced the reports decides alone, from
// the counts it has, as every device once did. Counts from the other device are checked here
// like every outside value.
#pragma once

#include <cstdint>

#include <json/value.h>

#include "multiplayer/MatchMessages.h"

namespace match {

// The start-message member that announces end reports.
constexpr const char* kEndCountsMember = "endcounts";
// The "msg_main_trunend" member that carries a side's end report: [maps, moves1, moves2, moves3].
constexpr const char* kFinalMember = "final";
// A device that lost its link across its finish is told by the game service, once it is back,
// how its last match ended there: an "onsetdata" of this kind with the other side's report in
// "final", or with "unseen" true when its own report never reached the other side (which then
// counted this side's leave as its win).
constexpr const char* kEndReportData = "endreport";
constexpr const char* kUnseenMember = "unseen";

// The most moves one map can take in a match: one move a frame, 60 frames a second, for the
// whole 80-second allowance. Any larger count did not come from a board.
constexpr int32_t kMaxMapMoves = 80 * 60;
constexpr int32_t kMaxMatchMaps = 3;

// What a side reported when its match ended.
struct EndCounts {
    int32_t maps = 0;
    int32_t moves[3] = {};
};

// The deciding rule, the same on both devices: more maps solved wins, on equal maps fewer
// moves in total, equal totals draw. `mine` and `theirs` are the two end reports.
MatchVerdict settleVerdict(const EndCounts& mine, const EndCounts& theirs);

// How a match whose result waits for the other report can end without it. The rule mirrors
// what the other device does: whoever stays in the room wins, so the device whose own link
// went loses (the other is told it left) unless the game service hands it the other's report
// once it is back, and one whose opponent left or gave up wins.
enum class MissingReport { OwnLinkLost, OpponentLeft, OpponentGaveUp };
MatchVerdict verdictWithoutReport(MissingReport why);

// Whether counts the other device sent can be real: maps 0..3 and moves 0..kMaxMapMoves.
bool plausibleMaps(int64_t maps);
bool plausibleMoves(int64_t moves);

// The end report as the added member, and the start message with its announcement.
Json::Value finalMember(const EndCounts& counts);
void announceEndCounts(Json::Value& startMessage);
bool announcesEndCounts(const MatchMessage& startMessage);
// Reads the end report of a "msg_main_trunend"; false when it has none or one that cannot be
// real (then the message is no end report).
bool readFinalMember(const MatchMessage& message, EndCounts& out);
bool readFinalMember(const Json::Value& body, EndCounts& out);

}  // namespace match
