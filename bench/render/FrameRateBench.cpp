// Frame rate of the software renderer on two screens built like the game's: the stage
// selection (822 minimaps of about ten sprites each in one scroll view, a screenful visible)
// and a play screen (background, board, blocks, buttons, labels). One iteration is one whole
// director frame: timers, scene-graph visit, drawing and presenting; items per second are
// frames per second. Runs offscreen on one thread.
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/backend/sdl/SdlBackend.h"
#include "engine/director/Director.h"
#include "engine/director/FrameView.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"
#include "engine/widgets/ScrollView.h"

namespace {

using namespace ve;

// Sets up the shared director for one benchmark and destroys it at the end, so only one of these
// may exist at a time, and scenes and textures must be built while it lives.
class OffscreenDirector {
public:
    OffscreenDirector()
    {
        auto backend = std::make_unique<SdlBackend>(SdlBackendOptions{true, false});
        // Kept before the move, since the director takes over the backend; the pointer is good
        // only as long as the director holds it.
        m_backend = backend.get();
        Director* director = Director::getInstance();
        director->setBackend(std::move(backend));
        FrameView* view = FrameView::create("bench");
        view->setFrameSize(480, 800);
        director->setFrameView(view);
        // Design size and frame size are equal, so one scene unit is one pixel and nothing is
        // scaled by the view.
        view->setDesignResolutionSize(480, 800, ResolutionPolicy::ExactFit);
    }
    ~OffscreenDirector() { Director::destroyInstance(); }
    bool ok() const { return m_backend->isAvailable(); }

    // Asks colour for each pixel, row by row from y = 0, and uploads the result as a texture of
    // four bytes per pixel in the order red, green, blue, alpha.
    Texture2D* paint(int width, int height, const std::function<Color4B(int, int)>& colour)
    {
        std::vector<uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const Color4B c = colour(x, y);
                // In a sheet 256 wide, pixel (3, 2) starts at byte (2 * 256 + 3) * 4 = 2060.
                uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
                p[0] = c.r;
                p[1] = c.g;
                p[2] = c.b;
                p[3] = c.a;
            }
        }
        const TextureInfo info = m_backend->createTexture(width, height, rgba);
        return Texture2D::create(info.handle, info.width, info.height);
    }

private:
    SdlBackend* m_backend = nullptr;
};

// A sheet with a minimap frame, block tiles, stars and digits, like the game's minimap sheet.
Texture2D* minimapSheet(OffscreenDirector& engine)
{
    // The areas are tested in order and whatever none of them claims, gaps included, gets the
    // checked pattern at the end. The source rectangles in stageSelection must match these bounds.
    return engine.paint(256, 256, [](int x, int y) {
        if (x < 130 && y < 130) {  // minimap frame with a rounded inside
            // Six pixels on each side: 0 to 5 and 124 to 129.
            const bool border = x < 6 || y < 6 || x > 123 || y > 123;
            return border ? Color4B(90, 60, 30, 255) : Color4B(230, 215, 180, 255);
        }
        if (y >= 140 && y < 160) {  // block tiles, 20 x 20, one per colour
            // Red rises and blue falls with x, so tiles cut at different x differ in colour; x
            // stays below 256 and fits a byte.
            return Color4B(static_cast<uint8_t>(x), 120, static_cast<uint8_t>(255 - x), 255);
        }
        if (y >= 170 && y < 190) {  // star
            // Repeats every 20 pixels, so a cut 60 wide shows three. Each is a disc with a radius
            // just under 9 on transparent ground, which gives the renderer pixels to skip or
            // blend.
            const int dx = x % 20 - 10;
            const int dy = y - 180;
            return dx * dx + dy * dy < 80 ? Color4B(255, 210, 0, 255) : Color4B(0, 0, 0, 0);
        }
        // Squares of 4 x 4 pixels, opaque and fully transparent by turns.
        return Color4B(255, 255, 255, (x / 4 + y / 4) % 2 ? 255 : 0);  // digits
    });
}

// Puts frames, blocks and stars into one batch and the number glyphs under a plain node, both
// inside the scroll view. Nearly all of it lies outside the visible part, so a frame also shows
// what off-screen sprites cost.
Scene* stageSelection(OffscreenDirector& engine)
{
    constexpr int kStages = 822;
    Texture2D* sheet = minimapSheet(engine);
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(40, 90, 140, 255)));
    ScrollView* view = ScrollView::create();
    view->setDirection(ScrollView::Direction::Vertical);
    view->setContentSize(Size(480, 620));
    view->setPosition(9, 19);
    // Rounds up, so a last row that is not full still counts: 822 stages give 274 rows and a
    // height of 274 * 170 + 60 = 46,640.
    const int rows = (kStages + 2) / 3;
    const float height = rows * 170.0f + 60.0f;
    view->setInnerContainerSize(Size(480, height));
    // Receives 822 * 9 = 7,398 sprites (frame, seven blocks, stars), all cut from this one sheet
    // and well below the 30,000 passed.
    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(sheet, 30000);
    Node* numbers = Node::create();
    for (int i = 0; i < kStages; ++i) {
        const int row = i / 3;
        // Odd rows run backwards: index 2 sits at (380, 100) and index 3 straight on in the same
        // column at (380, 270).
        const int column = row % 2 == 0 ? i % 3 : 2 - i % 3;  // a winding path
        const Vec2 centre(column * 150.0f + 80.0f, row * 170.0f + 100.0f);
        Sprite* minimap = Sprite::createWithTexture(sheet, Rect(0, 0, 130, 130));
        minimap->setPosition(centre);
        for (int b = 0; b < 7; ++b) {  // blocks of the start position
            Sprite* block = Sprite::createWithTexture(sheet, Rect(static_cast<float>(b * 30), 140, 20, 20));
            // Odd blocks come out 30 x 20 and even ones 20 x 30, so both directions and uneven
            // scaling are drawn.
            block->setScale(b % 2 ? 1.5f : 1.0f, b % 2 ? 1.0f : 1.5f);
            // Relative to the minimap. The factor (b * 5) % 8 runs 0, 5, 2, 7, 4, 1, 6, so no two
            // blocks share a height and all centres stay inside the frame.
            block->setPosition(25.0f + 14.0f * b, 30.0f + 11.0f * ((b * 5) % 8));
            minimap->addChild(block);
        }
        Sprite* star = Sprite::createWithTexture(sheet, Rect(0, 170, 60, 20));
        star->setPosition(49, 14);
        minimap->addChild(star);
        batch->addChild(minimap);
        for (int d = 0; d < 3; ++d) {  // the stage number's glyphs
            Sprite* digit = Sprite::createWithTexture(sheet, Rect(static_cast<float>(d * 12), 200, 12, 18));
            // The glyphs are not children of the minimap, so their places are worked out from its
            // centre in the container's coordinates.
            digit->setPosition(centre.x - 12.0f + 12.0f * d, centre.y + 49.0f);
            numbers->addChild(digit);
        }
    }
    view->addChild(batch);
    view->addChild(numbers);
    // Somewhere in the middle of the level, as after scrolling.
    view->setInnerContainerPosition(Vec2(0, -height * 0.5f));
    scene->addChild(view);
    return scene;
}

// Unlike the stage selection, this screen has few sprites but large ones: an opaque full-screen
// background with board, blocks and buttons over it, so the cost lies in filling pixels.
Scene* playScreen(OffscreenDirector& engine)
{
    Scene* scene = Scene::create();
    // The gradient stays in byte range: y / 8 reaches 99 and x / 8 reaches 59, so red ends at 159
    // and green at 99.
    Sprite* background = Sprite::createWithTexture(engine.paint(480, 800, [](int x, int y) {
        return Color4B(static_cast<uint8_t>(60 + y / 8), static_cast<uint8_t>(40 + x / 8), 90, 255);
    }));
    background->setPosition(240, 400);
    scene->addChild(background);
    // 462 is 6 * 77: six cells each way, with a line of 3 pixels at the start of each.
    Sprite* board = Sprite::createWithTexture(engine.paint(462, 462, [](int x, int y) {
        const bool line = x % 77 < 3 || y % 77 < 3;
        return line ? Color4B(60, 40, 20, 255) : Color4B(200, 170, 120, 255);
    }));
    board->setPosition(240, 329);
    scene->addChild(board);
    Texture2D* blockTexture = engine.paint(150, 75, [](int x, int y) {
        const bool edge = x < 4 || y < 4 || x > 145 || y > 70;
        return edge ? Color4B(40, 20, 10, 255) : Color4B(180, 110, 60, 255);
    });
    for (int i = 0; i < 12; ++i) {
        Sprite* block = Sprite::createWithTexture(blockTexture);
        // Blocks 0, 3, 6 and 9 are turned by 90 degrees, so rotated drawing is part of the
        // measurement.
        const bool vertical = i % 3 == 0;
        block->setRotation(vertical ? 90.0f : 0.0f);
        block->setScale(i % 2 ? 1.0f : 1.4f, 1.0f);
        // Steps of 35 by 30 are smaller than a block, so neighbours overlap and pixels are drawn
        // more than once. Block 10 starts again at x = 60.
        block->setPosition(60.0f + 35.0f * (i % 10), 140.0f + 30.0f * i);
        scene->addChild(block);
    }
    Texture2D* button = engine.paint(90, 90, [](int x, int y) {
        const int dx = x - 45;
        const int dy = y - 45;
        return dx * dx + dy * dy < 42 * 42 ? Color4B(240, 240, 240, 255) : Color4B(0, 0, 0, 0);
    });
    for (int i = 0; i < 6; ++i) {
        Sprite* sprite = Sprite::createWithTexture(button);
        sprite->setPosition(50.0f + 76.0f * i, 720);
        scene->addChild(sprite);
    }
    for (const char* text : {"STAGE 001", "MOVES 0", "BEST 12"}) {
        Label* label = Label::createWithSystemFont(text, "", 24);
        // The count is read before the label is added: 20, 21 and 22 children give remainders 2, 0
        // and 1, so the labels land at 580, 640 and 610. Another number of sprites above changes
        // which label gets which line.
        label->setPosition(240, 640 - 30.0f * static_cast<float>(scene->getChildrenCount() % 3));
        scene->addChild(label);
    }
    return scene;
}

// Takes a builder rather than a finished scene, because textures can be painted only once the
// engine exists.
void runFrames(benchmark::State& state, Scene* (*build)(OffscreenDirector&))
{
    OffscreenDirector engine;
    if (!engine.ok()) {
        state.SkipWithError("no offscreen SDL frame");
        return;
    }
    Director* director = Director::getInstance();
    director->runWithScene(build(engine));
    // One untimed frame, so work done only on the first frame stays out of the result.
    director->mainLoop(0.0f);
    for (auto _ : state) {
        // A fixed time step, whatever the frame really took, so every iteration advances the scene
        // equally.
        director->mainLoop(1.0f / 60.0f);
    }
    state.SetItemsProcessed(state.iterations());
    // Must be read before engine goes out of scope and destroys the director.
    state.counters["quads"] = static_cast<double>(director->getLastDrawList().size());
}

void BM_StageSelectionFrame(benchmark::State& state)
{
    runFrames(state, stageSelection);
}
BENCHMARK(BM_StageSelectionFrame)->Unit(benchmark::kMillisecond);

void BM_PlayScreenFrame(benchmark::State& state)
{
    runFrames(state, playScreen);
}
BENCHMARK(BM_PlayScreenFrame)->Unit(benchmark::kMillisecond);

}  // namespace
