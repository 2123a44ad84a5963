// The host events that pass the message hold of a paused match.
#include "multiplayer/MessageHold.h"

#include <algorithm>
#include <cctype>

#include "engine/files/JsonText.h"
#include "multiplayer/MatchMessages.h"
#include "multiplayer/PayloadMembers.h"
#include "util/zvutils.h"

namespace match {

namespace {

// The held queue is looked through on every tick of a pause, so a text that cannot name either
// command is passed over without being parsed.
bool mayNameAPauseCommand(const std::string& text)
{
    static const std::string kCommon = "msg_main_";
    const auto found = std::search(text.begin(), text.end(), kCommon.begin(), kCommon.end(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == b;
    });
    return found != text.end();
}

}  // namespace

bool passesMessageHold(const std::string& hostEvent)
{
    if (!mayNameAPauseCommand(hostEvent)) return false;
    Json::Value event;
    if (!ve::parseJsonObject(hostEvent, event) || !zvutils::iequals(payloadText(event, "command"), "onmessage")) {
        return false;
    }
    MatchMessage message;
    if (!decodeMatchMessage(payloadText(event, "ret_msg"), message)) return false;
    return message.command == MatchCommand::Pause || message.command == MatchCommand::Resume;
}

}  // namespace match
