// Drawing: what the SDL backend puts on screen for each kind of node, read back pixel by
// pixel at places worked out from the node's geometry.
#include <cmath>
#include <string>

#include "RenderFixture.h"
#include "engine/backend/DrawList.h"
#include "engine/director/Director.h"
#include "engine/director/FrameView.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"
#include "engine/scene/SpriteFrame.h"

namespace {

using ve::Color4B;

// Black is what the tests expect wherever nothing was drawn, so a sample in this colour proves
// that a node stayed inside its box.
const Color4B kBlack(0, 0, 0, 255);
const Color4B kRed(255, 0, 0, 255);
const Color4B kGreen(0, 255, 0, 255);
const Color4B kBlue(0, 0, 255, 255);
const Color4B kWhite(255, 255, 255, 255);

using DrawingTest = RenderFixture;

TEST_F(DrawingTest, ColourLayersFillTheirBoxAtTheirOpacity)
{
    ve::Scene* scene = ve::Scene::create();
    scene->addChild(ve::LayerColor::create(Color4B(0, 0, 255, 255), 480, 400));  // lower half blue
    // A layer is placed by its lower left corner, so this one covers x = 100 to 200 and y = 500 to
    // 550. The samples lie one or two units inside and outside these borders, which catches a box
    // that is slightly shifted or has the wrong size.
    ve::LayerColor* opaque = ve::LayerColor::create(Color4B(200, 40, 40, 255), 100, 50);
    opaque->setPosition(100, 500);
    scene->addChild(opaque);
    ve::LayerColor* half = ve::LayerColor::create(Color4B(255, 0, 0, 128), 100, 100);
    half->setPosition(300, 100);
    scene->addChild(half);
    show(scene);
    capture();

    EXPECT_TRUE(colourNear(pixel(101, 501), Color4B(200, 40, 40, 255)));
    EXPECT_TRUE(colourNear(pixel(198, 548), Color4B(200, 40, 40, 255)));
    EXPECT_TRUE(colourNear(pixel(99, 525), kBlack));   // just left of the box
    EXPECT_TRUE(colourNear(pixel(150, 551), kBlack));  // just above it
    // Opacity 128 keeps 128/255 of the red and lets 127/255 of the blue through, which gives (128,
    // 0, 127). The result is opaque because the layer below was.
    EXPECT_TRUE(colourNear(pixel(350, 150), Color4B(128, 0, 127, 255)));
    EXPECT_TRUE(colourNear(pixel(250, 150), kBlue));
}

// A 40 x 20 picture in four colours: red top left, green top right, blue bottom left, white
// bottom right, so every turn, stretch and mirror shows at the quadrant centres.
struct TransformCase {
    // In degrees, with positive values turning clockwise on the screen.
    float rotation;
    // The scales act along the picture's own axes, before the turn. In the case of 90 degrees with
    // scale 2 x 1, the picture therefore ends up long from top to bottom.
    float scaleX;
    float scaleY;
    // A flip mirrors the picture inside its box and leaves the box where it is, even when the
    // anchor is in a corner.
    bool flipX;
    bool flipY;
    // A fraction of the picture's size counted from the lower left, so 0.5 is the middle. The
    // anchor is the point that lands on the sprite's position and stays put under turning and
    // scaling.
    float anchorX;
    float anchorY;
};

class SpriteTransformTest : public RenderFixture, public ::testing::WithParamInterface<TransformCase> {};

TEST_P(SpriteTransformTest, QuadrantsLandWhereTheTransformPutsThem)
{
    const TransformCase c = GetParam();
    // Picture rows count down from the top, while the design's y axis points up. Rows with y < 10
    // are therefore the upper half on the screen.
    ve::Texture2D* picture = paint(40, 20, [](int x, int y) {
        if (y < 10) {
            return x < 20 ? kRed : kGreen;
        }
        return x < 20 ? kBlue : kWhite;
    });
    ve::Sprite* sprite = ve::Sprite::createWithTexture(picture);
    sprite->setAnchorPoint(ve::Vec2(c.anchorX, c.anchorY));
    sprite->setPosition(240, 400);
    sprite->setRotation(c.rotation);
    sprite->setScale(c.scaleX, c.scaleY);
    sprite->setFlippedX(c.flipX);
    sprite->setFlippedY(c.flipY);
    ve::Scene* scene = ve::Scene::create();
    scene->addChild(sprite);
    show(scene);
    capture();

    // Local point -> design point: scale about the anchor, turn clockwise, move to the position.
    const float radians = c.rotation * 3.14159265f / 180.0f;
    // Works out the expected place independently of the engine. For 90 degrees with scale 2 x 1,
    // the local point (30, 15) is (10, 5) from the anchor, becomes (20, 5) after scaling and lands
    // at (245, 380): what pointed right now points down.
    auto toDesign = [&](float lx, float ly) {
        const float x = (lx - c.anchorX * 40.0f) * c.scaleX;
        const float y = (ly - c.anchorY * 20.0f) * c.scaleY;
        return ve::Vec2(240.0f + x * std::cos(radians) + y * std::sin(radians),
                        400.0f - x * std::sin(radians) + y * std::cos(radians));
    };
    const Color4B quadrant[2][2] = {{kBlue, kWhite}, {kRed, kGreen}};  // [top][right]
    for (int top = 0; top < 2; ++top) {
        for (int right = 0; right < 2; ++right) {
            const ve::Vec2 at = toDesign(right ? 30.0f : 10.0f, top ? 15.0f : 5.0f);
            // A flip swaps the index on its axis. With flipX the lower left place (top 0, right 0)
            // takes column 1 and must show white instead of blue.
            const Color4B expected = quadrant[top ^ int(c.flipY)][right ^ int(c.flipX)];
            EXPECT_TRUE(colourNear(pixel(at.x, at.y), expected)) << "quadrant top=" << top << " right=" << right;
        }
    }
    // Just past the left and right ends along the sprite's own x axis there is nothing.
    const ve::Vec2 pastRight = toDesign(40.0f + 5.0f / c.scaleX, 10.0f);
    const ve::Vec2 pastLeft = toDesign(-5.0f / c.scaleX, 10.0f);
    EXPECT_TRUE(colourNear(pixel(pastRight.x, pastRight.y), kBlack));
    EXPECT_TRUE(colourNear(pixel(pastLeft.x, pastLeft.y), kBlack));
}

// The cases go from the untouched sprite to turns in both directions, uneven scales, mirroring and
// anchors in a corner. Combining them matters, because a wrong order of scaling, turning and
// mirroring often does not show when they are tried singly.
INSTANTIATE_TEST_SUITE_P(Cases, SpriteTransformTest,
                         ::testing::Values(TransformCase{0, 1, 1, false, false, 0.5f, 0.5f},
                                           TransformCase{90, 2, 1, false, false, 0.5f, 0.5f},
                                           TransformCase{30, 1.5f, 0.75f, false, false, 0.5f, 0.5f},
                                           TransformCase{-45, 1, 2, true, false, 0.5f, 0.5f},
                                           TransformCase{180, 1, 1, false, true, 0.5f, 0.5f},
                                           TransformCase{0, 2, 2, true, true, 0.0f, 0.0f},
                                           TransformCase{60, 1, 1, false, false, 1.0f, 0.0f}),
                         [](const ::testing::TestParamInfo<TransformCase>& info) {
                             const TransformCase& c = info.param;
                             // Google Test accepts letters, digits and underscores in these names,
                             // so a minus sign or a decimal point must not appear. Adding 360
                             // turns -45 into 315, and a scale of 1.5 is written as 150. The index
                             // at the end keeps the names unique.
                             std::string name = "turn" + std::to_string(static_cast<int>(std::lround(c.rotation + 360)) % 360) +
                                                "_scale" + std::to_string(static_cast<int>(c.scaleX * 100)) + "x" +
                                                std::to_string(static_cast<int>(c.scaleY * 100));
                             if (c.flipX) name += "_flipX";
                             if (c.flipY) name += "_flipY";
                             return name + "_" + std::to_string(info.index);
                         });

TEST_F(DrawingTest, RegionStoredTurnedInItsSheetIsShownUpright)
{
    // The 40 x 20 four-colour picture stored a quarter turn clockwise in a 20 x 40 texture:
    // stored pixel (x, y) holds picture pixel (y, 19 - x).
    ve::Texture2D* sheet = paint(20, 40, [](int x, int y) {
        // For example, the stored upper right pixel (19, 0) holds picture pixel (0, 0) and is red,
        // while the stored upper left pixel holds picture pixel (0, 19) and is blue.
        const int px = y;
        const int py = 19 - x;
        if (py < 10) {
            return px < 20 ? kRed : kGreen;
        }
        return px < 20 ? kBlue : kWhite;
    });
    // The rectangle gives the size of the upright picture, 40 x 20, although the region covers 20
    // x 40 in the sheet. The last argument says that it is stored turned; the content size must
    // come out upright as well.
    ve::Sprite* sprite = ve::Sprite::createWithTexture(sheet, ve::Rect(0, 0, 40, 20), true);
    ASSERT_EQ(sprite->getContentSize(), ve::Size(40, 20));
    sprite->setPosition(240, 400);
    ve::Scene* scene = ve::Scene::create();
    scene->addChild(sprite);
    show(scene);
    capture();

    // The picture spans 20 units to the left and right of (240, 400) and 10 up and down, so these
    // points are the middles of its four quarters.
    EXPECT_TRUE(colourNear(pixel(230, 405), kRed));
    EXPECT_TRUE(colourNear(pixel(250, 405), kGreen));
    EXPECT_TRUE(colourNear(pixel(230, 395), kBlue));
    EXPECT_TRUE(colourNear(pixel(250, 395), kWhite));
}

struct BlendCase {
    ve::Color3B tint;
    uint8_t opacity;
    Color4B background;
};

class SpriteBlendTest : public RenderFixture, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(SpriteBlendTest, TintMultipliesAndOpacityMixesWithWhatIsBelow)
{
    const BlendCase c = GetParam();
    ve::Scene* scene = ve::Scene::create();
    scene->addChild(ve::LayerColor::create(c.background, 480, 800));
    // The texture is white because multiplying by white leaves the tint as it is, so the expected
    // colour can be calculated from the tint alone.
    ve::Sprite* sprite = ve::Sprite::createWithTexture(paint(40, 40, [](int, int) { return kWhite; }));
    sprite->setPosition(240, 400);
    sprite->setColor(c.tint);
    sprite->setOpacity(c.opacity);
    scene->addChild(sprite);
    show(scene);
    capture();

    // Recalculates the blend for comparison: source * a + below * (1 - a) per channel. Red at
    // opacity 64 over blue gives 64 red and 191 blue.
    const float a = c.opacity / 255.0f;
    auto mix = [a](int source, int below) { return static_cast<uint8_t>(std::lround(source * a + below * (1 - a))); };
    const Color4B expected(mix(c.tint.r, c.background.r), mix(c.tint.g, c.background.g),
                           mix(c.tint.b, c.background.b), 255);
    EXPECT_TRUE(colourNear(pixel(240, 400), expected));
    // The sprite reaches 20 units up from its centre, so a point 30 above it must still show the
    // background unchanged.
    EXPECT_TRUE(colourNear(pixel(240, 430), c.background));
}

// The cases separate the two effects: plain white, tint without transparency, transparency without
// tint, and both together. Two cases share opacity 255, so the names need the index to stay
// different.
INSTANTIATE_TEST_SUITE_P(Cases, SpriteBlendTest,
                         ::testing::Values(BlendCase{ve::Color3B(255, 255, 255), 255, kBlack},
                                           BlendCase{ve::Color3B(0, 128, 255), 255, kBlack},
                                           BlendCase{ve::Color3B(255, 255, 255), 128, Color4B(0, 200, 0, 255)},
                                           BlendCase{ve::Color3B(255, 0, 0), 64, kBlue}),
                         [](const ::testing::TestParamInfo<BlendCase>& info) {
                             return "opacity" + std::to_string(info.param.opacity) + "_" + std::to_string(info.index);
                         });

TEST_F(DrawingTest, NinePatchKeepsCornersAndStretchesEdgesAndMiddle)
{
    // 30 x 30: 10-pixel red corners, green edges, blue middle.
    ve::Texture2D* texture = paint(30, 30, [](int x, int y) {
        const bool edgeX = x < 10 || x >= 20;
        const bool edgeY = y < 10 || y >= 20;
        // A pixel in the outer band on both axes belongs to a corner, on one axis to an edge, and
        // on neither to the middle, so the nine pieces can be told apart by three colours.
        return edgeX && edgeY ? kRed : (edgeX || edgeY ? kGreen : kBlue);
    });
    // The second rectangle is the middle piece. It leaves a border of 10 pixels on every side of
    // the 30 x 30 picture.
    ve::Scale9Sprite* panel = ve::Scale9Sprite::createWithSpriteFrame(
        ve::SpriteFrame::createWithTexture(texture, ve::Rect(0, 0, 30, 30)), ve::Rect(10, 10, 10, 10));
    ASSERT_NE(panel, nullptr);
    panel->setPreferredSize(ve::Size(200, 100));
    panel->setAnchorPoint(ve::Vec2(0, 0));
    panel->setPosition(100, 300);
    ve::Scene* scene = ve::Scene::create();
    scene->addChild(panel);
    show(scene);
    capture();

    struct Sample {
        float x, y;  // from the panel's lower left corner
        Color4B colour;
    };
    // At 200 x 100 the middle grows to 180 x 80 while the border stays 10 wide. Were the picture
    // stretched as a whole, its red corner would reach to about x = 66 and y = 33, and the sample
    // at (15, 5) would be red instead of green.
    const Sample samples[] = {
        {5, 5, kRed},     {195, 5, kRed},   {5, 95, kRed},     {195, 95, kRed},   // corners keep 10 px
        {15, 5, kGreen},  {100, 5, kGreen}, {185, 95, kGreen}, {5, 50, kGreen},   // edges stretch
        {195, 15, kGreen}, {100, 50, kBlue}, {15, 15, kBlue},  {185, 85, kBlue},  // middle stretches
        {-3, 50, kBlack}, {203, 50, kBlack},
    };
    for (const Sample& s : samples) {
        EXPECT_TRUE(colourNear(pixel(100 + s.x, 300 + s.y), s.colour)) << "at " << s.x << ", " << s.y;
    }
}

TEST_F(DrawingTest, NinePatchPiecesMeetWithoutSeamsWhenStretchedUnevenly)
{
    // A frame 1.25 times the design size and a panel at fractional places: the nine pieces'
    // edges fall between pixels, and a gap would show the black below.
    ve::FrameView* view = ve::Director::getInstance()->getFrameView();
    view->setFrameSize(600, 1000);
    view->setDesignResolutionSize(480, 800, ve::ResolutionPolicy::ExactFit);
    // With all nine pieces in the same green, a sample in another colour along the lines below can
    // only come from a gap or a badly blended join.
    ve::Scale9Sprite* panel = ve::Scale9Sprite::createWithSpriteFrame(
        ve::SpriteFrame::createWithTexture(paint(30, 30, [](int, int) { return kGreen; }), ve::Rect(0, 0, 30, 30)),
        ve::Rect(10, 10, 10, 10));
    panel->setPreferredSize(ve::Size(203.3f, 97.7f));
    panel->setAnchorPoint(ve::Vec2(0, 0));
    // The left edge falls at 100.3 * 1.25 = 125.375 frame pixels, so pieces rounded separately
    // could end up one pixel apart.
    panel->setPosition(100.3f, 300.7f);
    ve::Scene* scene = ve::Scene::create();
    scene->addChild(panel);
    show(scene);
    capture();

    int gaps = 0;
    // A step of 0.4 design units is half a frame pixel, so no pixel on the line is skipped. This
    // line crosses the joins near x = 110.3 and 293.6, and the upright one below crosses those
    // near y = 310.7 and 388.4. Both stay inside the panel's outer edge.
    for (float x = 102; x < 302; x += 0.4f) {  // finer than a frame pixel
        gaps += colourNear(pixel(x, 350), kGreen) ? 0 : 1;
    }
    for (float y = 303; y < 396; y += 0.4f) {
        gaps += colourNear(pixel(200, y), kGreen) ? 0 : 1;
    }
    EXPECT_EQ(gaps, 0);
}

TEST_F(DrawingTest, BatchNodeChildrenDrawFromTheSharedTexture)
{
    ve::SpriteBatchNode* batch = ve::SpriteBatchNode::createWithTexture(paint(10, 10, [](int, int) { return kWhite; }));
    ASSERT_NE(batch, nullptr);
    const ve::Color3B tints[] = {ve::Color3B(255, 0, 0), ve::Color3B(0, 255, 0), ve::Color3B(0, 0, 255)};
    for (int i = 0; i < 3; ++i) {
        // The children take the batch's own texture, so the three squares differ by nothing but
        // position and tint. A tint leaking from one child to the next would show as a wrong
        // colour.
        ve::Sprite* sprite = ve::Sprite::createWithTexture(batch->getTexture());
        sprite->setPosition(100.0f + 50.0f * i, 200);
        sprite->setColor(tints[i]);
        batch->addChild(sprite);
    }
    ve::Scene* scene = ve::Scene::create();
    scene->addChild(batch);
    show(scene);
    capture();

    EXPECT_TRUE(colourNear(pixel(100, 200), kRed));
    EXPECT_TRUE(colourNear(pixel(150, 200), kGreen));
    EXPECT_TRUE(colourNear(pixel(200, 200), kBlue));
    // The squares are 10 wide and 50 apart, so the point halfway between two of them has to stay
    // black.
    EXPECT_TRUE(colourNear(pixel(125, 200), kBlack));
}

TEST_F(DrawingTest, ClipsNestAndAnEmptyClipHidesEverything)
{
    // The list is built by hand and given straight to the backend, without a scene, so the test
    // has exact control over the order of clips and rectangles.
    ve::DrawList list;
    const ve::AffineTransform identity;
    list.pushClip(ve::Rect(100, 100, 200, 200));  // frame pixels
    list.pushClip(ve::Rect(250, 250, 200, 200));  // reaches outside the outer clip
    // The rectangle covers the whole frame, so what remains visible is the shape of the clip: the
    // outer one ends at 300 and the inner one starts at 250, leaving a square from 250 to 300.
    list.addSolidRect(identity, 480, 800, kWhite);
    list.popClip();
    // Drawn after one pop, so the outer clip must be back in force, neither lost nor still
    // narrowed. It cuts this band off at row 300 and at columns 100 and 300.
    list.addSolidRect(ve::AffineTransform::translation(0, 280), 480, 40, kRed);  // rows 280..320
    // A clip without area has to hide everything. If it were taken to mean "no clip", green would
    // cover the frame and the black samples below would fail.
    list.pushClip(ve::Rect(0, 0, 0, 0));
    list.addSolidRect(identity, 480, 800, kGreen);
    list.popClip();
    list.popClip();
    list.addSolidRect(ve::AffineTransform::translation(400, 700), 50, 50, kBlue);
    backend().drawFrame(list);
    capture();

    // Read in frame pixels, the same units as the clips and the rectangles above, so no conversion
    // from design coordinates comes in between.
    EXPECT_TRUE(colourNear(framePixel(260, 260), kWhite));  // inside both clips
    EXPECT_TRUE(colourNear(framePixel(240, 260), kBlack));  // outer only
    EXPECT_TRUE(colourNear(framePixel(310, 260), kBlack));  // inner only
    EXPECT_TRUE(colourNear(framePixel(150, 290), kRed));    // outer clip again after the pop
    EXPECT_TRUE(colourNear(framePixel(150, 310), kBlack));  // below the outer clip
    EXPECT_TRUE(colourNear(framePixel(150, 150), kBlack));  // the empty clip let nothing through,
    EXPECT_TRUE(colourNear(framePixel(50, 50), kBlack));    // neither inside nor outside the outer one
    EXPECT_TRUE(colourNear(framePixel(420, 720), kBlue));   // no clip after the last pop
}

}  // namespace
