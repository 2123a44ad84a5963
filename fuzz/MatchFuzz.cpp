// The other player's match payloads: any text is decoded as a match message; every member the
// game reads is read with the protocol's defaults and fed to the rules that use it, the board
// list is decoded (never more than sixteen blocks), and a decoded board list written again by
// the game reads back as the same blocks.
#include <string>
#include <vector>

#include "FuzzKit.h"
#include "multiplayer/MatchMessages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  match::MatchMessage message;
  if (!match::decodeMatchMessage(fuzz::text(data, size), message)) {
    FUZZ_CHECK(message.command == match::MatchCommand::Unknown);
    return 0;
  }
  if (message.command != match::MatchCommand::Unknown) {
    FUZZ_CHECK(match::commandFor(match::commandName(message.command)) == message.command);
  }

  const int32_t maps[3] = {message.intMember("map1"), message.intMember("map2"), message.intMember("map3")};
  const int32_t moves[3] = {message.intMember("cn"), message.intMember("result"), message.intMember("ti")};
  const int slot = match::mapSlot(message.intMember("or"));
  FUZZ_CHECK(slot >= 0 && slot <= 2);
  (void)match::decideResult(message.intMember("or"), message.intMember("ki"), maps, moves);
  (void)match::totalMoves(moves);
  (void)match::pingLevelFor(static_cast<int64_t>(message.intMember("i")) * message.intMember("r"));
  (void)message.intMember("win");
  (void)message.intMember("lose");
  (void)message.intMember("c");
  (void)message.boolMember("h");
  (void)message.textMember("realname");
  (void)message.textMember("id");
  (void)message.textMember("parid");
  (void)message.textMember("country");

  const std::vector<Piece> blocks = match::decodeMapData(message.textMember("mapdata"));
  FUZZ_CHECK(blocks.size() <= static_cast<size_t>(match::kMaxMapBlocks));
  const std::string again = match::buildMapData(blocks.data(), static_cast<int>(blocks.size()));
  FUZZ_CHECK(match::decodeMapData(again) == blocks);

  // What the game would answer with the values it read.
  const Json::Value reply = match::turnEndMessage(moves[2], message.intMember("ki"), message.intMember("i"),
                                                  message.intMember("r"), message.intMember("c"), slot,
                                                  moves[0], again);
  match::MatchMessage echoed;
  FUZZ_CHECK(match::decodeMatchMessage(match::sendMessageRequest(reply)["ret_msg"].asString(), echoed));
  FUZZ_CHECK(echoed.command == match::MatchCommand::TurnEnd);
  FUZZ_CHECK(echoed.intMember("r") == message.intMember("r"));
  return 0;
}
