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
    "gameprotocolversionerror", "matchrefused", "oppoutwin",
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

// The pause layer asks "gamegiveup" when a single-player stage is left as well as a match: a
// question about leaving, then one line on what leaving a match costs, so that neither use
// reads as a false claim.
TEST(StringTables, LeaveQuestionAsksFirstThenNamesTheMatchRule)
{
    for (const Table& table : kTables) {
        const std::string text = load(table.file).at("gamegiveup").asString();
        const size_t bar = text.find('|');
        ASSERT_NE(bar, std::string::npos) << table.file;
        EXPECT_EQ(text.find('|', bar + 1), std::string::npos) << table.file;
        const std::string question = text.substr(0, bar);
        const bool asks = question.size() >= 3 && (question.back() == '?' || question.ends_with("\xef\xbc\x9f"));
        EXPECT_TRUE(asks) << table.file << ": " << question;
        const std::string rule = text.substr(bar + 1);
        EXPECT_EQ(rule.find('?'), std::string::npos) << table.file << ": " << rule;
    }
    // In English: the question fits both uses, the rule names the match it is about.
    const std::string english = load("raw/string_e.xml").at("gamegiveup").asString();
    const size_t bar = english.find('|');
    EXPECT_EQ(english.substr(0, bar).find("match"), std::string::npos) << english;
    EXPECT_NE(english.find("match", bar), std::string::npos) << english;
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
