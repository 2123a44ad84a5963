// The match verdict: the end reports both devices exchange and the rule both apply to them.
#include "multiplayer/MatchVerdict.h"

#include "multiplayer/PayloadMembers.h"

namespace match {

// Turns end reports into a verdict and carries one report between devices as a JSON array.
// finalMember writes that array by position, and readFinalMember takes it back only when type,
// length and ranges all fit.
MatchVerdict settleVerdict(const EndCounts& mine, const EndCounts& theirs)
{
    return decideResult(mine.maps, theirs.maps, mine.moves, theirs.moves);
}

MatchVerdict verdictWithoutReport(MissingReport why)
{
    // A reason added to the enum later would count as Won unless it is handled here.
    return why == MissingReport::OwnLinkLost ? MatchVerdict::Lost : MatchVerdict::Won;
}

bool plausibleMaps(int64_t maps) { return maps >= 0 && maps <= kMaxMatchMaps; }

bool plausibleMoves(int64_t moves) { return moves >= 0 && moves <= kMaxMapMoves; }

Json::Value finalMember(const EndCounts& counts)
{
    Json::Value list(Json::arrayValue);
    // Maps go first because the reader goes by position: 2 maps with moves 10, 12, 0 give
    // [2,10,12,0].
    list.append(counts.maps);
    for (const int32_t moves : counts.moves) list.append(moves);
    return list;
}

void announceEndCounts(Json::Value& startMessage) { startMessage[kEndCountsMember] = true; }

bool announcesEndCounts(const MatchMessage& startMessage) { return startMessage.boolMember(kEndCountsMember); }

bool readFinalMember(const MatchMessage& message, EndCounts& out) { return readFinalMember(message.body, out); }

bool readFinalMember(const Json::Value& body, EndCounts& out)
{
    const Json::Value* list = payloadMember(body, kFinalMember);
    if (list == nullptr || !list->isArray() || list->size() != 4) return false;
    int64_t values[4] = {};
    for (Json::ArrayIndex k = 0; k < 4; ++k) {
        const Json::Value& value = (*list)[k];
        if (!value.isIntegral()) return false;
        // An integer beyond 64-bit signed range becomes -1, which both range checks refuse.
        values[k] = value.isInt64() ? value.asInt64() : -1;
    }
    if (!plausibleMaps(values[0])) return false;
    for (int k = 1; k < 4; ++k) {
        if (!plausibleMoves(values[k])) return false;
    }
    // Written only after every check, so a refused report leaves the caller's counts unchanged.
    out.maps = static_cast<int32_t>(values[0]);
    for (int k = 0; k < 3; ++k) out.moves[k] = static_cast<int32_t>(values[k + 1]);
    return true;
}

}  // namespace match
