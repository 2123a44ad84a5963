// Text, clipping by the scroll view and the scene transitions, as drawn by the SDL backend.
#include <string>

#include "RenderFixture.h"
#include "engine/director/Director.h"
#include "engine/director/TransitionFade.h"
#include "engine/director/TransitionSlideInR.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/widgets/ScrollView.h"

namespace {

using ve::Color4B;

// Also the colour expected where no node draws, as around the scroll view.
const Color4B kBlack(0, 0, 0, 255);
const Color4B kRed(255, 0, 0, 255);
const Color4B kBlue(0, 0, 255, 255);

using SceneTest = RenderFixture;

ve::Scene* sceneOf(ve::Node* node)
{
    ve::Scene* scene = ve::Scene::create();
    scene->addChild(node);
    return scene;
}

TEST_F(SceneTest, SystemFontLabelInksInsideItsBoxOnly)
{
    ve::Label* label = ve::Label::createWithSystemFont("Velmstone", "", 40);
    label->setPosition(240, 400);
    show(sceneOf(label));
    capture();

    const ve::Size size = label->getContentSize();
    ASSERT_GT(size.width, 100.0f);  // measured by a real font: nine letters at 40 points
    ASSERT_GT(size.height, 40.0f);
    // The label's position is the centre of its box, so half the size is taken off to reach the
    // lower left corner: a width of 200 would give left = 140.
    const float left = 240 - size.width / 2;
    const float bottom = 400 - size.height / 2;
    const int inside = countBright(left, bottom, left + size.width, bottom + size.height);
    EXPECT_GT(inside, 300);
    EXPECT_LT(inside, size.width * size.height * 0.7f);  // letters, not a filled box
    // The strips on either side start 2 units away from the box, leaving room for soft glyph
    // edges, and reach 20 units above and below it.
    EXPECT_EQ(countBright(left - 20, bottom - 20, left - 2, bottom + size.height + 20), 0);
    EXPECT_EQ(countBright(left + size.width + 2, bottom - 20, left + size.width + 20, bottom + size.height + 20), 0);
}

struct AlignmentCase {
    ve::TextHAlignment align;
    // 1 asks for at least one bright pixel in that third, 0 for none at all.
    int inkLeft;   // expected ink in the left third, middle third, right third (0 or 1)
    int inkMiddle;
    int inkRight;
};

// WithParamInterface adds only the parameter; TestWithParam would bring in a second
// ::testing::Test base beside the fixture's own.
class LabelAlignmentTest : public RenderFixture, public ::testing::WithParamInterface<AlignmentCase> {};

TEST_P(LabelAlignmentTest, ShortLineSitsOnItsSideOfTheBox)
{
    const AlignmentCase c = GetParam();
    ve::Label* label = ve::Label::createWithSystemFont("MM", "", 24, ve::Size(300, 0), c.align);
    // With the anchor in the corner the 300-wide box spans x = 90 to 390, so the thirds below meet
    // at 190 and 290.
    label->setAnchorPoint(ve::Vec2(0, 0));
    label->setPosition(90, 400);
    show(sceneOf(label));
    capture();

    // The box was created with height 0, so the height to scan is read back from the label.
    const float height = label->getContentSize().height;
    // Comparing two truth values makes ink in a wrong third fail the case just as missing ink
    // does.
    EXPECT_EQ(countBright(90, 400, 190, 400 + height) > 0, c.inkLeft == 1);
    EXPECT_EQ(countBright(190, 400, 290, 400 + height) > 0, c.inkMiddle == 1);
    EXPECT_EQ(countBright(290, 400, 390, 400 + height) > 0, c.inkRight == 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, LabelAlignmentTest,
                         ::testing::Values(AlignmentCase{ve::TextHAlignment::Left, 1, 0, 0},
                                           AlignmentCase{ve::TextHAlignment::Center, 0, 1, 0},
                                           AlignmentCase{ve::TextHAlignment::Right, 0, 0, 1}),
                         [](const ::testing::TestParamInfo<AlignmentCase>& info) {
                             // The returned text becomes part of the test's name, so it must be
                             // unique among the cases and made of letters, digits or underscores.
                             const ve::TextHAlignment align = info.param.align;
                             return std::string(align == ve::TextHAlignment::Left     ? "left"
                                                : align == ve::TextHAlignment::Center ? "center"
                                                                                      : "right");
                         });

TEST_F(SceneTest, LineBreaksAndWrappingStackLinesDownTheBox)
{
    // Two short lines by "\n", and a long text wrapped to a narrow box.
    ve::Label* broken = ve::Label::createWithSystemFont("II\nII", "", 30);
    broken->setAnchorPoint(ve::Vec2(0, 0));
    broken->setPosition(40, 500);
    ve::Label* wrapped =
        ve::Label::createWithSystemFont("wrap wrap wrap wrap wrap wrap", "", 20, ve::Size(120, 0));
    wrapped->setAnchorPoint(ve::Vec2(0, 0));
    wrapped->setPosition(240, 300);
    ve::Scene* scene = ve::Scene::create();
    scene->addChild(broken);
    scene->addChild(wrapped);
    show(scene);
    capture();

    ASSERT_EQ(broken->getStringNumLines(), 2);
    // Design y grows upwards, so the first line lies in the higher band. With a line height of 36
    // it would be sought from 536 to 572 and the second line from 500 to 536.
    const float line = broken->getLineHeight();
    EXPECT_GT(countBright(40, 500 + line, 100, 500 + 2 * line), 20);  // first line, on top
    EXPECT_GT(countBright(40, 500, 100, 500 + line), 20);             // second line below it

    ASSERT_GE(wrapped->getStringNumLines(), 3);
    const ve::Size box = wrapped->getContentSize();
    // The box keeps the width it was given instead of shrinking to its longest line.
    EXPECT_FLOAT_EQ(box.width, 120.0f);
    const float rowHeight = wrapped->getLineHeight();
    for (int row = 0; row < wrapped->getStringNumLines(); ++row) {
        // Rows are counted down from the top of the box: with a height of 90 and rows of 30, row 0
        // is checked from 360 to 390 and row 2 from 300 to 330.
        const float top = 300 + box.height - rowHeight * row;
        EXPECT_GT(countBright(240, top - rowHeight, 360, top), 20) << "line " << row;
    }
    EXPECT_EQ(countBright(362, 300, 420, 300 + box.height), 0);  // nothing past the box width
}

TEST_F(SceneTest, ScrollViewClipsItsContentToTheViewport)
{
    ve::ScrollView* view = ve::ScrollView::create();
    view->setContentSize(ve::Size(200, 100));
    view->setPosition(100, 100);
    // Without bars, the samples below can only meet the content or the background.
    view->setScrollBarEnabled(false);
    ve::LayerColor* big = ve::LayerColor::create(kRed, 600, 600);
    // The layer now runs from -200 to 400 on both axes, past all four edges of the 200 x 100
    // viewport, so black just outside those edges can only come from clipping.
    big->setPosition(-200, -200);
    view->addChild(big);
    show(sceneOf(view));
    capture();

    // The viewport covers x 100 to 300 and y 100 to 200. The red samples lie 2 units inside two
    // opposite corners, the black ones 3 units beyond each side.
    EXPECT_TRUE(colourNear(pixel(102, 102), kRed));
    EXPECT_TRUE(colourNear(pixel(298, 198), kRed));
    EXPECT_TRUE(colourNear(pixel(97, 150), kBlack));
    EXPECT_TRUE(colourNear(pixel(303, 150), kBlack));
    EXPECT_TRUE(colourNear(pixel(200, 97), kBlack));
    EXPECT_TRUE(colourNear(pixel(200, 203), kBlack));
}

// The layer fills the whole design area, so a sample anywhere tells which scene is drawn there.
ve::Scene* filled(const Color4B& colour)
{
    return sceneOf(ve::LayerColor::create(colour, 480, 800));
}

TEST_F(SceneTest, FadeDarkensToTheColourAtTheHalfAndOpensOnTheNewScene)
{
    // The red scene must be running first, so that the transition has an old scene to fade out.
    show(filled(kRed));
    ve::Director::getInstance()->replaceScene(ve::TransitionFade::create(1.0f, filled(kBlue)));
    step(0.0f);  // the transition starts
    struct Moment {
        // Seconds since the previous moment, not since the start: the four moments fall at 0.25,
        // 0.5, 0.75 and 1.05 s of a one-second fade.
        float after;
        Color4B colour;
    };
    const Moment moments[] = {
        {0.25f, Color4B(128, 0, 0, 255)},  // old scene half covered
        {0.25f, kBlack},                   // the half: all black
        {0.25f, Color4B(0, 0, 128, 255)},  // new scene half uncovered
        {0.30f, kBlue},                    // done
    };
    for (const Moment& m : moments) {
        step(m.after);
        // Needed after each step, or pixel() would go on reading the previous moment.
        capture();
        // Half of 255 is 127.5, so a channel may round either way; the tolerance of 4 also takes
        // up blending error.
        EXPECT_TRUE(colourNear(pixel(240, 400), m.colour, 4));
    }
}

TEST_F(SceneTest, SlideInBringsTheNewSceneFromTheRight)
{
    show(filled(kRed));
    ve::Director::getInstance()->replaceScene(ve::TransitionSlideInR::create(1.0f, filled(kBlue)));
    step(0.0f);
    step(0.5f);
    capture();
    // Eased out: at the half the new scene has come three quarters of the way, its left edge
    // at x = 120; the old scene is pushed out to the left ahead of it.
    EXPECT_TRUE(colourNear(pixel(100, 400), kRed));
    // The samples at 100 and 140 stand 20 units on either side of the edge: 1 - 0.5 * 0.5 = 0.75
    // of the way leaves 480 * 0.25 = 120.
    EXPECT_TRUE(colourNear(pixel(140, 400), kBlue));
    EXPECT_TRUE(colourNear(pixel(470, 400), kBlue));
    // This brings the total to 1.1 s, past the end of the slide, so even the far left must show
    // the new scene.
    step(0.6f);
    capture();
    EXPECT_TRUE(colourNear(pixel(5, 400), kBlue));
}

}  // namespace
