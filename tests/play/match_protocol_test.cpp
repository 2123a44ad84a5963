// The match message set without a scene: what is written, how anything the other device sends
// is read, the board list and the rules both devices apply.
#include <gtest/gtest.h>

#include <string>

#include "engine/files/JsonText.h"
#include "multiplayer/MatchMessages.h"

using namespace match;

// The board is written as text and read back. A plain JSON parse in between checks the written
// form itself, so a mistake made the same way in buildMapData and decodeMapData would still show.
TEST(MatchProtocol, MapDataRoundTripsTheBlocksInIndexOrder)
{
    Piece pieces[3];
    pieces[0] = {3, 1, 2, true, 0};
    pieces[1] = {1, 5, 3, false, 1};
    pieces[2] = {6, 2, 3, true, 2};
    const std::string text = buildMapData(pieces, 3);
    EXPECT_NE(text.find('\n'), std::string::npos) << "written indented";
    Json::Value map;
    ASSERT_TRUE(ve::parseJsonObject(text, map));
    EXPECT_EQ(map["blockcnt"].asInt(), 3);
    // The second block is the one whose flag is false. A 0 or a member left out would not be a
    // JSON boolean, so either fails here.
    EXPECT_TRUE(map["blocklist"][1]["h"].isBool());
    const std::vector<Piece> back = decodeMapData(text);
    ASSERT_EQ(back.size(), 3u);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(back[k], pieces[k]) << k;
}

TEST(MatchProtocol, HostileMapDataNeverGivesMoreThanSixteenBlocksOrThrows)
{
    std::string deep;
    // The brackets are never closed, so this text is invalid as well as deep.
    for (int i = 0; i < 5000; ++i) deep += "[";
    // The count decides how many blocks come back, not the list: a count of 2 over a list of one
    // gives 2, and 2000000000 is cut to 16. A missing, negative or text count gives none.
    const struct {
        const char* name;
        std::string text;
        size_t blocks;
    } cases[] = {
        {"not JSON", "blocks!", 0},
        {"deeply nested", "{\"blocklist\":" + deep + "}", 0},
        {"an array", "[1,2,3]", 0},
        {"no count", "{\"blocklist\":[{\"i\":1}]}", 0},
        {"negative count", "{\"blockcnt\":-4,\"blocklist\":[]}", 0},
        {"count above the list", "{\"blockcnt\":2,\"blocklist\":[{\"i\":1,\"l\":2}]}", 2},
        {"huge count", "{\"blockcnt\":2000000000,\"blocklist\":[]}", 16},
        {"count as text", "{\"blockcnt\":\"3\",\"blocklist\":[{},{},{}]}", 0},
        {"list not an array", "{\"blockcnt\":3,\"blocklist\":{\"i\":1}}", 3},
        {"elements not objects", "{\"blockcnt\":2,\"blocklist\":[7,\"x\"]}", 2},
        {"members mistyped", "{\"blockcnt\":1,\"blocklist\":[{\"i\":\"0\",\"c\":[],\"r\":1e300,\"l\":{},\"h\":1}]}", 1},
    };
    // An exception out of decodeMapData would fail the test, so the loop checks that nothing
    // throws as well as the sizes.
    for (const auto& c : cases) {
        const std::vector<Piece> blocks = decodeMapData(c.text);
        EXPECT_EQ(blocks.size(), c.blocks) << c.name;
    }
    // Rows are picked by position, 5 for the count above the list and 10 for the mistyped members.
    // A row added before them shifts both.
    const std::vector<Piece> missing = decodeMapData(cases[5].text);
    EXPECT_EQ(missing[0].index, 1);
    EXPECT_EQ(missing[1], Piece{}) << "a missing element reads as a block of zeros";
    const std::vector<Piece> mistyped = decodeMapData(cases[10].text);
    EXPECT_EQ(mistyped[0], Piece{}) << "wrong types read as their defaults";
}

TEST(MatchProtocol, CommandsAreReadWithoutRegardToCaseAndMembersDefault)
{
    MatchMessage message;
    ASSERT_TRUE(decodeMatchMessage("/* peer */ {\"command\": \"MSG_MAIN_RETRY\"}", message));
    EXPECT_EQ(message.command, MatchCommand::Retry);
    // One message covers the number rules: text reads as 0, a negative stays, 4.9 is cut to 4 and
    // true reads as 1.
    ASSERT_TRUE(decodeMatchMessage("{\"command\":\"Msg_Main_TrunEnd\",\"or\":\"2\",\"cn\":-7,\"i\":4.9,\"ki\":true}", message));
    EXPECT_EQ(message.command, MatchCommand::TurnEnd);
    EXPECT_EQ(message.intMember("or"), 0);
    EXPECT_EQ(message.intMember("cn"), -7);
    EXPECT_EQ(message.intMember("i"), 4);
    EXPECT_EQ(message.intMember("ki"), 1);
    EXPECT_EQ(message.intMember("absent"), 0);
    EXPECT_EQ(message.textMember("mapdata"), "");
    ASSERT_TRUE(decodeMatchMessage("{\"command\":\"msg_main_end\",\"result\":1e40}", message));
    EXPECT_EQ(message.intMember("result"), 0) << "out of range";

    // Refusing the text and reading it as Unknown are both accepted. The message still holds End
    // from the decode above, so a true return that left the old command in place would fail.
    const char* ignored[] = {"", "not json", "[\"ping\"]", "42", "{\"command\": 5}", "{\"command\":\"launch\"}"};
    for (const char* text : ignored) {
        const bool parsed = decodeMatchMessage(text, message);
        EXPECT_TRUE(!parsed || message.command == MatchCommand::Unknown) << text;
    }
}

TEST(MatchProtocol, SentMessagesCarryTheirMembers)
{
    const int32_t maps[3] = {7, 8, 9};
    Json::Value init = initMessage(false, maps, "{}");
    EXPECT_EQ(init["command"].asString(), "msg_main_init");
    EXPECT_EQ(init["map3"].asInt(), 9);
    EXPECT_EQ(initMessage(true, maps, "{}")["command"].asString(), "msg_main_init_ack");

    // The second argument marks a new map. With 0 the board text is dropped, with 1 it travels as
    // mapdata.
    Json::Value move = turnEndMessage(0, 0, 3, 2, 5, 1, 4, "ignored");
    EXPECT_FALSE(move.isMember("mapdata")) << "only a new map carries its board";
    EXPECT_EQ(move["r"].asInt(), 2);
    EXPECT_EQ(move["c"].asInt(), 5);
    EXPECT_EQ(turnEndMessage(0, 1, 0, 0, 0, 1, 0, "{}")["mapdata"].asString(), "{}");

    // The inner message travels as JSON text in ret_msg, so it can go straight to
    // decodeMatchMessage.
    Json::Value request = sendMessageRequest(endMessage(3));
    EXPECT_EQ(request["command"].asString(), "sendmessage");
    MatchMessage back;
    ASSERT_TRUE(decodeMatchMessage(request["ret_msg"].asString(), back));
    EXPECT_EQ(back.command, MatchCommand::End);
    EXPECT_EQ(back.intMember("result"), 3);
    EXPECT_EQ(commandMessage(MatchCommand::TurnEndAck)["command"].asString(), "msg_main_trunend_Ack");
}

TEST(MatchProtocol, MapsNeverIncludeTheFirstStage)
{
    int32_t maps[3];
    chooseMaps(0, maps);
    EXPECT_EQ(maps[0], 1);
    // Seed 0 reaches the lowest first map, 1, and seed 164 the highest last map, 167.
    chooseMaps(164, maps);
    EXPECT_EQ(maps[2], 167);
    // As a signed number this seed would be -1, so the check is that it still lands between 1 and
    // 167.
    chooseMaps(0xffffffffu, maps);
    EXPECT_GE(maps[0], 1);
    EXPECT_LE(maps[2], 167);
}

TEST(MatchProtocol, ResultRuleMapsThenMoves)
{
    // More maps win whatever the moves. On equal maps the smaller sum of moves wins: 30 against 31
    // is won, 4 against 2 + 2 is drawn. The last row needs a sum wider than 32 bits, as a wrapped
    // one would be -2 and win.
    const struct {
        int myMaps, oppMaps;
        int32_t mine[3], theirs[3];
        MatchVerdict verdict;
    } cases[] = {
        {2, 1, {9, 9, 9}, {1, 1, 0}, MatchVerdict::Won},
        {1, 3, {1, 0, 0}, {5, 5, 5}, MatchVerdict::Lost},
        {1, 1, {20, 0, 0}, {25, 0, 0}, MatchVerdict::Won},
        {3, 3, {10, 10, 10}, {10, 10, 11}, MatchVerdict::Won},
        {0, 0, {4, 0, 0}, {2, 2, 0}, MatchVerdict::Drawn},
        {2, 2, {2147483647, 2147483647, 0}, {1, 0, 0}, MatchVerdict::Lost},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decideResult(c.myMaps, c.oppMaps, c.mine, c.theirs), c.verdict) << c.myMaps << " " << c.mine[0];
    }
}

TEST(MatchProtocol, PingLevelsByRoundTrip)
{
    // The upper limits belong to the better level: 500 is still 4 and 5000 still 1, while 5001
    // falls to 0. A negative time counts as the best level.
    const std::pair<int64_t, int> cases[] = {{0, 4}, {500, 4}, {501, 3}, {800, 3}, {1000, 3}, {3000, 2},
                                             {5000, 1}, {5001, 0}, {6000, 0}, {-5, 4}};
    for (auto [ms, level] : cases) EXPECT_EQ(pingLevelFor(ms), level) << ms;
}
