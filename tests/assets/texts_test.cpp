// The string tables: one per language of the language table, each with every key the game looks
// up, written in its own language and script; the Korean terms texts with both key ranges.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "AssetTree.h"
#include "engine/files/FileUtils.h"
#include "engine/files/Value.h"

namespace {

using assettest::builtPath;

const std::vector<std::string> kKeys = {
    "appname",   "pausegametimeerror", "playerme",    "reviewpop",
    "pingerror", "playgameerror",      "roomdisconnected", "oppout",
    "gamegiveup", "starchar",          "needstar",    "quitMessage",
    "gameprotocolversionerror", "matchrefused", "oppoutwin", "matchgiveup", "rematchwait",
    "rematchwanted", "svc_signin", "svc_signinfail", "svc_retry", "svc_close", "svc_cancel",
    "svc_searching", "svc_waited", "svc_practice", "svc_leaderboard", "svc_noscores",
    "svc_achievements", "svc_invite", "svc_met", "svc_online", "svc_noplayers", "svc_more",
    "svc_invitations", "svc_accept", "svc_decline", "svc_noinvites", "svc_invitegone", "svc_agenow",
    "svc_agemin", "svc_agehours",
    "matchintro", "matchgo", "opppaused", "pauseleft", "oppleftwin",
    "achievement1st_multiplayer_win_name", "achievement1st_multiplayer_win_desc",
    "achievement3st_multiplayer_win_name", "achievement3st_multiplayer_win_desc",
    "achievement10st_multiplayer_win_name", "achievement10st_multiplayer_win_desc",
    "achievement100st_multiplayer_win_name", "achievement100st_multiplayer_win_desc",
    "achievement1000st_multiplayer_win_name", "achievement1000st_multiplayer_win_desc",
};

// Texts shown as a toast: one line each, so no line-break mark.
const std::vector<std::string> kToastKeys = {
    "pausegametimeerror", "roomdisconnected", "rematchwait", "rematchwanted", "svc_practice",
};

// A table's file and a range of code points its texts must use (0 for Latin tables, which are
// told apart from English by their words instead).
struct Table {
    const char* file;
    char32_t scriptFirst;
    char32_t scriptLast;
};

const Table kTables[] = {
    {"raw/string_e.xml", 0, 0},          {"raw/string_k.xml", 0xac00, 0xd7a3},
    {"raw/string_j.xml", 0x3040, 0x9fff}, {"raw/string_zh_cn.xml", 0x4e00, 0x9fff},
    {"raw/string_zh.xml", 0x4e00, 0x9fff}, {"raw/string_es.xml", 0, 0},
    {"raw/string_ru.xml", 0x0400, 0x04ff}, {"raw/string_pt.xml", 0, 0},
    {"raw/string_de.xml", 0, 0},          {"raw/string_fr.xml", 0, 0},
    {"raw/string_it.xml", 0, 0},          {"raw/string_th.xml", 0x0e00, 0x0e7f},
    {"raw/string_in.xml", 0, 0},          {"raw/string_vi.xml", 0, 0},
    {"raw/string_hi.xml", 0x0900, 0x097f}, {"raw/string_tr.xml", 0, 0},
};

bool usesScript(const std::string& text, char32_t first, char32_t last)
{
    for (size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        const int length = lead < 0x80 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
        char32_t cp = length == 1 ? lead : lead & (0x7f >> length);
        for (int k = 1; k < length && i + k < text.size(); ++k) {
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3f);
        }
        if (cp >= first && cp <= last) {
            return true;
        }
        i += length;
    }
    return false;
}

ve::ValueMap load(const std::string& file)
{
    return ve::FileUtils::getInstance().getValueMapFromFile(builtPath(file));
}

TEST(StringTables, EveryTableHasEveryKeyInItsOwnLanguage)
{
    const ve::ValueMap english = load("raw/string_e.xml");
    for (const Table& table : kTables) {
        const ve::ValueMap texts = load(table.file);
        ASSERT_FALSE(texts.empty()) << table.file;
        int translated = 0;
        for (const std::string& key : kKeys) {
            ASSERT_TRUE(texts.count(key)) << table.file << " lacks " << key;
            const std::string text = texts.at(key).asString();
            EXPECT_FALSE(text.empty()) << table.file << " " << key;
            if (table.scriptFirst != 0 && key != "appname" && key != "needstar") {
                EXPECT_TRUE(usesScript(text, table.scriptFirst, table.scriptLast)) << table.file << " " << key;
            }
            translated += text != english.at(key).asString();
        }
        // Every message but the product's name is worded in the table's own language.
        if (std::string(table.file) != "raw/string_e.xml") {
            EXPECT_GE(translated, static_cast<int>(kKeys.size()) - 1) << table.file;
        }
    }
}

// The locked-level message is built as "%s %d%s" from two keys around the star count.
TEST(StringTables, StarMessageReadsAsOneSentence)
{
    for (const Table& table : kTables) {
        const ve::ValueMap texts = load(table.file);
        char message[512];
        std::snprintf(message, sizeof message, "%s %d%s", texts.at("starchar").asString().c_str(), 120,
                      texts.at("needstar").asString().c_str());
        const std::string text = message;
        EXPECT_NE(text.find("120"), std::string::npos) << table.file;
        // Nothing is glued to the number on its left, and the sentence does not end in a break.
        EXPECT_NE(text.find(" 120"), std::string::npos) << table.file;
        EXPECT_NE(text.back(), '|') << table.file;
    }
}

// The pause layer asks "gamegiveup" when a single-player stage is left and "matchgiveup" in a
// match: a question about leaving, then one line on what it costs; only the match's names a loss.
TEST(StringTables, LeaveQuestionsAskFirstThenNameWhatLeavingCosts)
{
    for (const Table& table : kTables) {
        for (const char* key : {"gamegiveup", "matchgiveup"}) {
            const std::string text = load(table.file).at(key).asString();
            const size_t bar = text.find('|');
            ASSERT_NE(bar, std::string::npos) << table.file << " " << key;
            EXPECT_EQ(text.find('|', bar + 1), std::string::npos) << table.file << " " << key;
            const std::string question = text.substr(0, bar);
            const bool asks =
                question.size() >= 3 && (question.back() == '?' || question.ends_with("\xef\xbc\x9f"));
            EXPECT_TRUE(asks) << table.file << ": " << question;
            EXPECT_EQ(text.substr(bar + 1).find('?'), std::string::npos) << table.file << ": " << text;
        }
    }
    const ve::ValueMap english = load("raw/string_e.xml");
    EXPECT_EQ(english.at("gamegiveup").asString().find("match"), std::string::npos);
    EXPECT_EQ(english.at("gamegiveup").asString().find("loss"), std::string::npos);
    EXPECT_NE(english.at("matchgiveup").asString().find("loss"), std::string::npos);
}

// A toast is one sentence on one line; the rematch line names the opponent through one "%s".
TEST(StringTables, ToastTextsAreOneLine)
{
    for (const Table& table : kTables) {
        const ve::ValueMap texts = load(table.file);
        for (const std::string& key : kToastKeys) {
            EXPECT_EQ(texts.at(key).asString().find('|'), std::string::npos) << table.file << " " << key;
        }
        const std::string wanted = texts.at("rematchwanted").asString();
        const size_t mark = wanted.find("%s");
        ASSERT_NE(mark, std::string::npos) << table.file;
        EXPECT_EQ(wanted.find('%', mark + 1), std::string::npos) << table.file;
        // How long ago an invitation came: one "%s" for the minutes or hours.
        for (const char* key : {"svc_agemin", "svc_agehours"}) {
            const std::string ago = texts.at(key).asString();
            const size_t at = ago.find("%s");
            ASSERT_NE(at, std::string::npos) << table.file << " " << key;
            EXPECT_EQ(ago.find('%', at + 1), std::string::npos) << table.file << " " << key;
        }
    }
}

TEST(TermsTexts, BothRangesArePresentInKorean)
{
    const ve::ValueMap texts = load("raw/agree_k.xml");
    auto check = [&](int first, int last) {
        for (int n = first; n <= last; ++n) {
            const std::string key = "agree_cotent_" + std::to_string(n);
            ASSERT_TRUE(texts.count(key)) << key;
            EXPECT_TRUE(usesScript(texts.at(key).asString(), 0xac00, 0xd7a3)) << key;
        }
    };
    check(0, 93);
    check(100, 141);
    EXPECT_FALSE(texts.count("agree_cotent_94"));
    EXPECT_FALSE(texts.count("agree_cotent_99"));
}

}  // namespace
