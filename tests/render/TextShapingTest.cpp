// System-font text shaped by script: a Devanagari conjunct takes its joined form (no visible
// virama) and a Thai consonant drops its tail above a vowel written below it. The expected
// forms come from the same font shaped directly through SDL_ttf.
#include <string>

#include <SDL_ttf.h>

#include "RenderFixture.h"
#include "engine/scene/Label.h"

namespace {

constexpr const char* kDevanagariFont = "/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf";
constexpr const char* kConjunct = "\u0915\u094d\u0937";  // ka, virama, ssa: one joined letter

using TextShapingTest = RenderFixture;

int ttfWidth(TTF_Font* font, const char* text)
{
    int width = 0;
    int height = 0;
    return TTF_SizeUTF8(font, text, &width, &height) == 0 ? width : -1;
}

TEST_F(TextShapingTest, DevanagariConjunctTakesItsJoinedForm)
{
    TTF_Font* reference = TTF_OpenFont(kDevanagariFont, 40);
    if (!reference) {
        GTEST_SKIP() << "no " << kDevanagariFont;
    }
    const int unshaped = ttfWidth(reference, kConjunct);  // ka, a visible virama, ssa side by side
    ASSERT_EQ(TTF_SetFontScriptName(reference, "Deva"), 0) << "SDL_ttf without HarfBuzz";
    const int shaped = ttfWidth(reference, kConjunct);
    TTF_CloseFont(reference);
    ASSERT_LT(shaped, unshaped - 10) << "the font joins the conjunct";

    const float measured = backend().measureTextWidth(ve::FontChoice{"", 40}, kConjunct);
    EXPECT_NEAR(measured, shaped, 1.0f);

    // Drawn, the joined letter's ink fits the shaped width; three separate glyphs would not.
    ve::Label* label = ve::Label::createWithSystemFont(kConjunct, "", 40);
    label->setAnchorPoint(ve::Vec2(0, 0));
    label->setPosition(100, 400);
    ve::Scene* scene = ve::Scene::create();
    scene->addChild(label);
    show(scene);
    capture();
    const float height = label->getContentSize().height;
    EXPECT_GT(countBright(100, 400, 100 + shaped + 1, 400 + height), 100);
    EXPECT_EQ(countBright(100 + shaped + 2, 390, 100 + unshaped + 10, 410 + height), 0);
}

TEST_F(TextShapingTest, ThaiVowelBelowTakesThePlaceOfTheConsonantsTail)
{
    // The vowel sign uu under ko kai (no tail) and under yo ying (a tail at its foot): shaped,
    // yo ying gives up its tail and the vowel sits where it sits under ko kai; unshaped, the
    // vowel would hang below the tail.
    // Boxes taller than the line, text at the top, so nothing below the line is cut off.
    const ve::Size box(150, 200);
    ve::Label* plain = ve::Label::createWithSystemFont("\u0e01\u0e39", "", 60, box, ve::TextHAlignment::Left,
                                                       ve::TextVAlignment::Top);
    ve::Label* tailed = ve::Label::createWithSystemFont("\u0e0d\u0e39", "", 60, box, ve::TextHAlignment::Left,
                                                        ve::TextVAlignment::Top);
    ve::Scene* scene = ve::Scene::create();
    for (ve::Label* label : {plain, tailed}) {
        label->setAnchorPoint(ve::Vec2(0, 0));
        label->setPositionY(300);
        scene->addChild(label);
    }
    plain->setPositionX(100);
    tailed->setPositionX(260);
    show(scene);
    capture();
    ASSERT_GT(backend().measureTextWidth(ve::FontChoice{"", 60}, "\u0e01"), 20.0f) << "a Thai font is found";

    auto lowestInk = [this](float x0, float x1) {
        for (float y = 300; y < 500; y += 1.0f) {
            if (countBright(x0, y, x1, y + 1) > 0) {
                return y;
            }
        }
        return 500.0f;
    };
    const float plainBottom = lowestInk(100, 250);
    const float tailedBottom = lowestInk(260, 410);
    EXPECT_LT(plainBottom, 480.0f) << "inked";
    EXPECT_NEAR(tailedBottom, plainBottom, 1.0f) << "the vowel hangs below yo ying's tail";
}

}  // namespace
