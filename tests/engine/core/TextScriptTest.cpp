// Lines cut by writing system: shared characters join the letters around them, so a run
// changes only where the script does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/TextLayout.h"
#include "engine/scene/TextScript.h"

namespace {

// The scripts of a line, one letter per run of equal scripts: "L" Latin, "D" Devanagari,
// "T" Thai, "H" Hangul, "J" hiragana, "K" katakana, "C" Han, "A" Arabic, "Z" common.
std::string runsOf(const std::string& line)
{
    const std::vector<std::string> characters = ve::splitUtf8(line);
    const std::vector<const char*> scripts = ve::resolveScripts(characters);
    std::string runs;
    std::string last;
    for (const char* script : scripts) {
        if (script == last) {
            continue;
        }
        last = script;
        const std::string tag = script;
        runs += tag == "Latn" ? "L" : tag == "Deva" ? "D" : tag == "Thai" ? "T" : tag == "Hang" ? "H"
              : tag == "Hira" ? "J" : tag == "Kana" ? "K" : tag == "Hani" ? "C" : tag == "Arab" ? "A" : "Z";
    }
    return runs;
}

TEST(TextScript, RunsChangeOnlyWhereTheWritingSystemDoes)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Ver 1.3.6", "L"},
        {"\u0939\u093f\u0928\u094d\u0926\u0940 \u092d\u093e\u0937\u093e\u0964", "D"},  // danda and space stay Devanagari
        {"(120) \u0e2b\u0e19\u0e49\u0e32", "T"},                                  // leading shared characters join the Thai
        {"Velmstone \u0e22\u0e34\u0e19\u0e14\u0e35!", "LT"},
        {"\ub808\ubca8 3", "H"},
        {"\u30b9\u30c6\u30fc\u30b8\u3092\u9078\u629e", "KJC"},
        {"caf\u00e9\u0301", "L"},                                                // a combining mark joins its letter
        {"\u0645\u0631\u062d\u0628\u0627 abc", "AL"},
        {"123 !?", "Z"},
        {"", ""},
    };
    for (const auto& [line, expected] : cases) {
        EXPECT_EQ(runsOf(line), expected) << line;
    }
    EXPECT_TRUE(ve::isRightToLeftScript("Arab"));
    EXPECT_FALSE(ve::isRightToLeftScript("Deva"));
    EXPECT_FALSE(ve::isRightToLeftScript(nullptr));
}

}  // namespace
