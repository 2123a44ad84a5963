// Fonts: the three number fonts parse with every character counters print and their page images
// hold every glyph; the system fonts of the manifest cover every character of every text the
// game shows, so no label in any language draws an empty box.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <filesystem>
#include <string>
#include <vector>

#include "AssetTree.h"
#include "engine/files/FileUtils.h"
#include "engine/files/Value.h"
#include "engine/scene/BitmapFont.h"
#include "engine/testkit/TestKit.h"

namespace {

using assettest::builtPath;

// The order matters: the line heights are collected in it and compared by index at the end of the
// test.
const char* const kNumberFonts[] = {"fonts/num0.fnt", "fonts/num1.fnt", "fonts/num2.fnt"};

TEST(NumberFonts, EveryCounterCharacterHasAGlyphInsideThePage)
{
    ve::TestKit kit;
    assettest::SearchOrder order("en");
    std::vector<float> lineHeights;
    for (const char* name : kNumberFonts) {
        const ve::BitmapFont* font = ve::BitmapFont::get(name);
        ASSERT_NE(font, nullptr) << name;
        ASSERT_EQ(font->getPageFiles().size(), 1u) << name;
        int pageW = 0, pageH = 0;
        ASSERT_TRUE(assettest::decodeImage(font->getPageFiles()[0], pageW, pageH)) << name;
        // Besides the digits these are the thousands comma, slash, hyphen and space. The space may
        // have an empty picture, which is why only its advance has to be above zero.
        for (char c : std::string("0123456789,/- ")) {
            const ve::BitmapGlyph* glyph = font->findGlyph(static_cast<char32_t>(c));
            ASSERT_NE(glyph, nullptr) << name << " '" << c << "'";
            EXPECT_GT(glyph->xAdvance, 0) << name << " '" << c << "'";
            EXPECT_LE(glyph->x + glyph->width, pageW) << name << " '" << c << "'";
            EXPECT_LE(glyph->y + glyph->height, pageH) << name << " '" << c << "'";
            // A glyph may reach one unit below the line height, but no further.
            EXPECT_LE(glyph->yOffset + glyph->height, font->getLineHeight() + 1) << name << " '" << c << "'";
        }
        // Counters change digit by digit; equal advances keep them from shifting.
        EXPECT_EQ(font->measure("111"), font->measure("888")) << name;
        lineHeights.push_back(font->getLineHeight());
    }
    // Fonts stay cached by the engine, so they are dropped here before the search order that found
    // them is undone.
    ve::BitmapFont::clearCache();
    // The sizes must rank num2, num0, num1 from smallest to largest.
    EXPECT_LT(lineHeights[2], lineHeights[0]);
    EXPECT_LT(lineHeights[0], lineHeights[1]);
}

// The texts a label can show: every value of every string table and of the terms texts.
std::vector<std::string> everyShownText()
{
    std::vector<std::string> texts;
    for (const auto& entry : std::filesystem::directory_iterator(builtPath("raw"))) {
        const std::string file = entry.path().filename().string();
        // rfind with position 0 only tests whether the name starts with "string_". The terms file
        // is matched by its full name.
        if (file.rfind("string_", 0) != 0 && file != "agree_k.xml") {
            continue;
        }
        for (const auto& [key, value] : ve::FileUtils::getInstance().getValueMapFromFile(entry.path().string())) {
            texts.push_back(value.asString());
        }
    }
    return texts;
}

std::vector<char32_t> codePoints(const std::string& text)
{
    std::vector<char32_t> out;
    for (size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        // The first byte of a UTF-8 character gives its length. The text is expected to be well
        // formed: a stray continuation byte would be taken as the start of a two-byte character.
        const int length = lead < 0x80 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
        // The shift leaves the payload bits of the first byte: 0x1f for two bytes, 0x0f for three
        // and 0x07 for four. For ED 95 9C the value goes from 0xD to 0x355 to 0xD55C.
        char32_t cp = length == 1 ? lead : lead & (0x7f >> length);
        // The second condition stops at the end of the text if the last character is cut short.
        for (int k = 1; k < length && i + k < text.size(); ++k) {
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3f);
        }
        out.push_back(cp);
        i += length;
    }
    return out;
}

TEST(SystemFonts, ManifestFontsCoverEveryShownCharacter)
{
    const ve::ValueMap manifest = ve::FileUtils::getInstance().getValueMapFromFile(builtPath("fonts/fonts.plist"));
    ASSERT_TRUE(manifest.count("fallback"));
    FT_Library library = nullptr;
    // FreeType functions return 0 on success.
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    std::vector<FT_Face> faces;
    for (const ve::Value& font : manifest.at("fallback").asValueVector()) {
        const std::string file = font.asValueMap().at("file").asString();
        FT_Face face = nullptr;
        // The 0 before the last argument selects the first face in the file.
        ASSERT_EQ(FT_New_Face(library, builtPath(file).c_str(), 0, &face), 0) << file;
        faces.push_back(face);
    }
    ASSERT_FALSE(faces.empty());
    std::vector<std::string> missing;
    for (const std::string& text : everyShownText()) {
        for (char32_t cp : codePoints(text)) {
            if (cp < 0x20 || cp == '|') {
                continue;  // line breaks
            }
            bool covered = false;
            for (FT_Face face : faces) {
                // Index 0 means the face has no glyph for the character. One face that has it is
                // enough, since the fonts of the list stand in for each other.
                covered = covered || FT_Get_Char_Index(face, cp) != 0;
            }
            if (!covered) {
                missing.push_back(text);
                // One uncovered character is enough, so each text is listed at most once.
                break;
            }
        }
    }
    // The message, and with it front(), is evaluated only when the check fails, and then the list
    // has at least one element.
    EXPECT_TRUE(missing.empty()) << missing.size() << " texts have characters no font has, e.g. " << missing.front();
    // The faces belong to the library and must be released before it; FT_Done_FreeType would
    // destroy them and leave these pointers dangling.
    for (FT_Face face : faces) {
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
}

}  // namespace
