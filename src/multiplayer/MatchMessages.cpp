// Match messages: names, builders, the decoder with its defaults, "mapdata" and the shared rules.
#include "multiplayer/MatchMessages.h"

#include "multiplayer/PayloadMembers.h"

#include <json/writer.h>

#include <cmath>
#include <limits>

#include "engine/files/JsonText.h"
#include "util/zvutils.h"

namespace match {

namespace {

// Turns match commands into their texts and back through one table, builds outgoing payloads and
// decodes incoming ones with defaulting member reads. A board travels as JSON text inside a
// payload, and sendMessageRequest turns the whole payload into text once more for the host
// request. The rules at the end are pure functions of their arguments, so two devices given the
// same values compute the same answers.
struct CommandEntry {
    MatchCommand command;
    const char* name;
};

// These texts are the protocol itself, including the spelling "trunend", so changing one breaks
// the exchange with a device that uses the old text. A kind without an entry would be sent with an
// empty command.
constexpr CommandEntry kCommands[] = {
    {MatchCommand::Init, "msg_main_init"},
    {MatchCommand::InitAck, "msg_main_init_ack"},
    {MatchCommand::TurnEnd, "msg_main_trunend"},
    {MatchCommand::TurnEndAck, "msg_main_trunend_Ack"},
    {MatchCommand::End, "msg_main_end"},
    {MatchCommand::GiveUp, "msg_main_giveup"},
    {MatchCommand::Retry, "msg_main_retry"},
    {MatchCommand::Ping, "ping"},
    {MatchCommand::PingAck, "pingack"},
    {MatchCommand::SendSaveData, "sendsavedata"},
    {MatchCommand::SendMyData, "sendmydata"},
    {MatchCommand::TimeOver, "msg_main_timeover"},
    {MatchCommand::Pause, "msg_main_pause"},
    {MatchCommand::Resume, "msg_main_resume"},
};

}  // namespace

const char* commandName(MatchCommand command)
{
    for (const CommandEntry& entry : kCommands) {
        if (entry.command == command) return entry.name;
    }
    return "";
}

MatchCommand commandFor(const std::string& text)
{
    for (const CommandEntry& entry : kCommands) {
        if (zvutils::iequals(text, entry.name)) return entry.command;
    }
    return MatchCommand::Unknown;
}

int MatchMessage::intMember(const char* name) const { return payloadInt(body, name); }
bool MatchMessage::boolMember(const char* name) const { return payloadBool(body, name); }
std::string MatchMessage::textMember(const char* name) const { return payloadText(body, name); }

bool decodeMatchMessage(const std::string& text, MatchMessage& out)
{
    // Reset first, so a failed decode leaves an Unknown command and no members from an earlier
    // message.
    out = MatchMessage();
    Json::Value body;
    if (!ve::parseJsonObject(text, body)) return false;
    out.command = commandFor(payloadText(body, "command"));
    out.body = std::move(body);
    return true;
}

std::string styledText(const Json::Value& value)
{
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "\t";
    return Json::writeString(writer, value);
}

std::string buildMapData(const Piece* pieces, int count)
{
    Json::Value list(Json::arrayValue);
    int written = 0;
    // Stops at kMaxMapBlocks: a count of 20 writes 16 blocks and a "blockcnt" of 16, while a zero
    // or negative count writes an empty list.
    for (int k = 0; k < count && k < kMaxMapBlocks; ++k) {
        const Piece& piece = pieces[k];
        Json::Value block(Json::objectValue);
        block["i"] = piece.index;
        block["c"] = piece.col;
        block["r"] = piece.row;
        block["l"] = piece.length;
        block["h"] = piece.horizontal;
        list.append(block);
        ++written;
    }
    Json::Value map(Json::objectValue);
    map["blockcnt"] = written;
    map["blocklist"] = list;
    return styledText(map);
}

std::string buildMapData(const StageSolver& board) { return buildMapData(board.pieces, board.pieceCount); }

std::vector<Piece> decodeMapData(const std::string& text)
{
    std::vector<Piece> blocks;
    Json::Value map;
    if (!ve::parseJsonObject(text, map)) return blocks;
    // The announced count decides how many blocks come back, not the list's length: a "blockcnt"
    // of 3 with one element gives one read block and two zero blocks. A negative count gives none.
    int count = payloadInt(map, "blockcnt");
    if (count > kMaxMapBlocks) count = kMaxMapBlocks;
    const Json::Value* list = payloadMember(map, "blocklist");
    for (int k = 0; k < count; ++k) {
        static const Json::Value kNull;
        // The index is checked against the list before use; otherwise the null value stands in,
        // and the member reads below turn it into zeros.
        const Json::Value& element =
            list != nullptr && list->isArray() && static_cast<Json::ArrayIndex>(k) < list->size()
                ? (*list)[static_cast<Json::ArrayIndex>(k)]
                : kNull;
        Piece piece;
        piece.index = payloadInt(element, "i");
        piece.col = payloadInt(element, "c");
        piece.row = payloadInt(element, "r");
        piece.length = payloadInt(element, "l");
        piece.horizontal = payloadBool(element, "h");
        blocks.push_back(piece);
    }
    return blocks;
}

Json::Value initMessage(bool ack, const int32_t maps[3], const std::string& mapData)
{
    Json::Value message(Json::objectValue);
    message["command"] = commandName(ack ? MatchCommand::InitAck : MatchCommand::Init);
    message["map1"] = maps[0];
    message["map2"] = maps[1];
    message["map3"] = maps[2];
    message["mapdata"] = mapData;
    return message;
}

// The parameters take row before col, and both are plain ints, so a swapped call would still
// compile.
Json::Value turnEndMessage(int ti, int ki, int index, int row, int col, int solved, int moves,
                           const std::string& mapData)
{
    Json::Value message(Json::objectValue);
    message["command"] = commandName(MatchCommand::TurnEnd);
    message["ki"] = ki;
    message["ti"] = ti;
    message["i"] = index;
    message["c"] = col;
    message["r"] = row;
    message["or"] = solved;
    message["cn"] = moves;
    // For other values of ki the member is absent, and textMember then reads it as "".
    if (ki == 1) message["mapdata"] = mapData;
    return message;
}

Json::Value endMessage(int result)
{
    Json::Value message = commandMessage(MatchCommand::End);
    message["result"] = result;
    return message;
}

Json::Value commandMessage(MatchCommand command)
{
    Json::Value message(Json::objectValue);
    message["command"] = commandName(command);
    return message;
}

Json::Value sendMessageRequest(const Json::Value& payload)
{
    Json::Value request(Json::objectValue);
    request["command"] = "sendmessage";
    // The payload goes in as text, not as a nested object, so the receiver has to parse it
    // separately.
    request["ret_msg"] = styledText(payload);
    return request;
}

void chooseMaps(uint32_t random, int32_t maps[3])
{
    // The remainder is taken while the value is still unsigned, so it is never negative. 164 gives
    // maps 165, 166, 167 and 165 wraps to 1, 2, 3; the highest map is therefore 167.
    const int32_t first = static_cast<int32_t>(random % kMapChoiceSpan) + 1;
    maps[0] = first;
    maps[1] = first + 1;
    maps[2] = first + 2;
}

// After the third solved map the count is 3, which is held at 2 so it still fits a three-entry
// array.
int mapSlot(int solvedMaps) { return solvedMaps < 0 ? 0 : (solvedMaps > 2 ? 2 : solvedMaps); }

int64_t totalMoves(const int32_t moves[3])
{
    // Widening the first term makes the whole sum 64-bit, so three large counts cannot overflow.
    return static_cast<int64_t>(moves[0]) + moves[1] + moves[2];
}

MatchVerdict compareCounts(int64_t mine, int64_t theirs, bool lowerWins)
{
    if (mine == theirs) return MatchVerdict::Drawn;
    // Ties are already gone, so one comparison covers both directions: 5 against 8 is won when
    // lower wins and lost otherwise.
    return (mine < theirs) == lowerWins ? MatchVerdict::Won : MatchVerdict::Lost;
}

MatchVerdict decideResult(int myMaps, int oppMaps, const int32_t myMoves[3], const int32_t oppMoves[3])
{
    // Moves count only on equal maps: 2 maps against 1 wins however many moves were used.
    if (myMaps != oppMaps) return compareCounts(myMaps, oppMaps, false);
    return compareCounts(totalMoves(myMoves), totalMoves(oppMoves), true);
}

int pingLevelFor(int64_t milliseconds)
{
    // Each limit belongs to the better level: 500 gives 4, 501 gives 3, and anything above 5000
    // gives 0.
    if (milliseconds <= 500) return 4;
    if (milliseconds <= 1000) return 3;
    if (milliseconds <= 3000) return 2;
    if (milliseconds <= 5000) return 1;
    return 0;
}

const char* const kMatchAchievementNames[kMatchAchievementCount] = {
    "achievement1st_multiplayer_win",   "achievement3st_multiplayer_win",
    "achievement10st_multiplayer_win",  "achievement100st_multiplayer_win",
    "achievement1000st_multiplayer_win",
};
// Paired by position with the names above, so both arrays must keep the same order.
const int kMatchAchievementWins[kMatchAchievementCount] = {1, 3, 10, 100, 1000};

}  // namespace match
