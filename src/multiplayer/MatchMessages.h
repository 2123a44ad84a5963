// The messages two devices exchange during a match: their command names, the builders of
// every message the game sends (written as indented JSON text), the decoder of what the other
// device sends (any JSON text; members of the wrong type or missing read as 0, false or ""),
// the board list carried as "mapdata", and the small rules both devices apply alike (the map
// choice, the result rule, the ping levels). Nothing here needs a scene.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <json/value.h>

#include "puzzle/StageSolver.h"

namespace match {

enum class MatchCommand {
    Init,         // "msg_main_init"
    InitAck,      // "msg_main_init_ack"
    TurnEnd,      // "msg_main_trunend"
    TurnEndAck,   // "msg_main_trunend_Ack"
    End,          // "msg_main_end"
    GiveUp,       // "msg_main_giveup"
    Retry,        // "msg_main_retry"
    Ping,         // "ping"
    PingAck,      // "pingack"
    SendSaveData, // "sendsavedata"
    SendMyData,   // "sendmydata"
    TimeOver,     // "msg_main_timeover"
    Pause,        // "msg_main_pause"
    Resume,       // "msg_main_resume"
    Unknown,
};

// The command text of a message kind ("" for Unknown).
const char* commandName(MatchCommand command);
// The kind of a command text, compared without regard to letter case.
MatchCommand commandFor(const std::string& text);

// A board has at most this many blocks; a longer "blocklist" is read this far.
constexpr int kMaxMapBlocks = 16;
// Maps of a match: "map1" is 1 + r mod kMapChoiceSpan, the next two follow it.
constexpr uint32_t kMapChoiceSpan = 165;

// One received message: its kind and the members as sent.
struct MatchMessage {
    MatchCommand command = MatchCommand::Unknown;
    Json::Value body;

    // Members read with the protocol's defaults: a missing or mistyped integer is 0 (numbers
    // are truncated and must fit 32 bits; a boolean reads as 0 or 1), a boolean false, a text "".
    int intMember(const char* name) const;
    bool boolMember(const char* name) const;
    std::string textMember(const char* name) const;
};

// Decodes a payload; false when it is not a JSON object (the payload is then ignored).
// An object with an unknown command decodes with MatchCommand::Unknown.
bool decodeMatchMessage(const std::string& text, MatchMessage& out);

// The indented JSON text the game sends.
std::string styledText(const Json::Value& value);

// "mapdata" of the blocks in index order: {"blockcnt": n, "blocklist": [{"i","c","r","l","h"}]}.
std::string buildMapData(const Piece* pieces, int count);
std::string buildMapData(const StageSolver& board);
// The blocks of a "mapdata" text, at most kMaxMapBlocks; empty when the text is not a JSON
// object. Elements missing from the list, or not objects, give blocks with every field 0.
std::vector<Piece> decodeMapData(const std::string& text);

// Message builders (the payload, before it is wrapped in a "sendmessage" request).
Json::Value initMessage(bool ack, const int32_t maps[3], const std::string& mapData);
Json::Value turnEndMessage(int ti, int ki, int index, int row, int col, int solved, int moves,
                           const std::string& mapData);
Json::Value endMessage(int result);
// A message with nothing but its command (the acknowledgement, give-up, rematch, pings).
Json::Value commandMessage(MatchCommand command);
// The host request that carries a payload to the other device.
Json::Value sendMessageRequest(const Json::Value& payload);

// The three maps of a match from one random value.
void chooseMaps(uint32_t random, int32_t maps[3]);
// Clamps a solved-map count to the index of a per-map entry (0..2).
int mapSlot(int solvedMaps);

enum class MatchVerdict { Won, Drawn, Lost };
// More maps solved wins; on equal maps fewer moves in total; equal totals draw.
MatchVerdict decideResult(int myMaps, int oppMaps, const int32_t myMoves[3], const int32_t oppMoves[3]);
// Per-entry verdict of the result board: smaller `mine` wins when `lowerWins`, else larger.
MatchVerdict compareCounts(int64_t mine, int64_t theirs, bool lowerWins);
int64_t totalMoves(const int32_t moves[3]);

// Signal level 0..4 of a ping answered after `milliseconds`.
int pingLevelFor(int64_t milliseconds);

// Achievements for match wins, in order, and the wins each needs.
constexpr int kMatchAchievementCount = 5;
extern const char* const kMatchAchievementNames[kMatchAchievementCount];
extern const int kMatchAchievementWins[kMatchAchievementCount];
// The achievement slot of row `row` in the registered-achievements table.
constexpr int kMatchAchievementFirstSlot = 8;

}  // namespace match
