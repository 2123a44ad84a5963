// The SDL backend's own services: images decoded once, frame size and read-back, and input
// from SDL events to the engine (touch in design coordinates, the back key, resize, going to
// the background and back).
#include <unistd.h>
#include <cstdio>
#include <filesystem>

#include <SDL.h>
#include <webp/encode.h>

#include "RenderFixture.h"
#include "Showcase.h"
#include "engine/backend/sdl/PngWriter.h"
#include "engine/backend/sdl/SdlInputTranslator.h"
#include "engine/director/Director.h"
#include "engine/director/FrameView.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/events/Touch.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextureCache.h"

namespace {

using ve::Color4B;
using ve::InputEvent;

// Gives width * height pixels of one colour as tightly packed R, G, B, A bytes, the layout
// writePng is handed below. A 20 x 10 picture makes 800 bytes; a zero width or height makes an
// empty vector.
std::vector<uint8_t> solidPixels(int width, int height, const Color4B& c)
{
    std::vector<uint8_t> rgba;
    for (int i = 0; i < width * height; ++i) {
        rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
    }
    return rgba;
}

// Gives a test a folder of its own that is also on the engine's search path, so a picture written
// there can be loaded by its bare file name, as game code would do it.
class BackendTest : public RenderFixture {
protected:
    void SetUp() override
    {
        RenderFixture::SetUp();
        // The process id keeps test programs running side by side apart, and the test's name keeps
        // tests within one process apart, so none of them finds another's pictures.
        m_folder = std::filesystem::temp_directory_path() /
                   ("velmstone-render-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_folder);
        // FileUtils is shared by the whole process. The list is copied before the folder is added,
        // so that TearDown can put back exactly what was there.
        m_savedPaths = ve::FileUtils::getInstance().getSearchPaths();
        ve::FileUtils::getInstance().addSearchPath(m_folder.string(), true);
    }
    void TearDown() override
    {
        // The base fixture goes first, while the folder and its search path still exist. The paths
        // are put back before the folder is deleted, so the shared FileUtils is not left naming a
        // folder that is gone.
        RenderFixture::TearDown();
        ve::FileUtils::getInstance().setSearchPaths(m_savedPaths);
        std::filesystem::remove_all(m_folder);
    }

    std::filesystem::path m_folder;
    std::vector<std::string> m_savedPaths;
};

TEST_F(BackendTest, PngFileIsDecodedOnceAndDrawnInItsColours)
{
    const std::string file = (m_folder / "teal.png").string();
    ASSERT_TRUE(ve::writePng(file, 20, 10, solidPixels(20, 10, Color4B(0, 160, 150, 255))));
    // The backend may already hold textures at this point, so the check further down compares with
    // this count and not with a fixed number.
    const std::size_t before = backend().liveTextureCount();
    ve::Sprite* first = ve::Sprite::create("teal.png");
    ve::Sprite* second = ve::Sprite::create("teal.png");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Two sprites made from one file name may add one texture between them. The pointer comparison
    // after it shows that they share the same object, which a count alone would not prove.
    EXPECT_EQ(backend().liveTextureCount(), before + 1);
    EXPECT_EQ(first->getTexture(), second->getTexture());
    EXPECT_EQ(first->getTexture()->getPixelsWide(), 20);
    EXPECT_EQ(first->getTexture()->getPixelsHigh(), 10);

    // The sprites stand 200 apart and are 20 wide, so they cannot overlap. A sample at each
    // position therefore proves that both were drawn from the shared texture.
    first->setPosition(100, 100);
    second->setPosition(300, 100);
    ve::Scene* scene = ve::Scene::create();
    scene->addChild(first);
    scene->addChild(second);
    show(scene);
    capture();
    EXPECT_TRUE(colourNear(pixel(100, 100), Color4B(0, 160, 150, 255)));
    EXPECT_TRUE(colourNear(pixel(300, 100), Color4B(0, 160, 150, 255)));
}

TEST_F(BackendTest, WebPImageDecodesWithItsAlpha)
{
    // Left half opaque orange, right half fully transparent.
    std::vector<uint8_t> rgba;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 16; ++x) {
            rgba.insert(rgba.end(), {250, 120, 20, static_cast<uint8_t>(x < 8 ? 255 : 0)});
        }
    }
    uint8_t* encoded = nullptr;
    // The stride is in bytes: 16 pixels of 4 bytes make 64 per row. The lossless encoder is used
    // so that the orange comes back unchanged and can be compared. A result of 0 means the
    // encoding failed.
    const std::size_t size = WebPEncodeLosslessRGBA(rgba.data(), 16, 8, 16 * 4, &encoded);
    ASSERT_GT(size, 0u);
    // The encoder allocated this buffer, so it has to go back through WebPFree. The bytes are
    // copied into a vector first because loadTexture is called after the buffer is released.
    const std::vector<uint8_t> bytes(encoded, encoded + size);
    WebPFree(encoded);

    const ve::TextureInfo info = backend().loadTexture(bytes);
    ASSERT_NE(info.handle, 0u);
    EXPECT_EQ(info.width, 16);
    EXPECT_EQ(info.height, 8);
    ve::Sprite* sprite = ve::Sprite::createWithTexture(ve::Texture2D::create(info.handle, info.width, info.height));
    // Scaled by 10 the picture is 160 x 80 and spans x = 160 to 320 around its centre at 240. The
    // samples at 200 and 280 are the middles of the opaque and the transparent half; the second
    // one must show the black behind the sprite.
    sprite->setScale(10);
    sprite->setPosition(240, 400);
    ve::Scene* scene = ve::Scene::create();
    scene->addChild(sprite);
    show(scene);
    capture();
    EXPECT_TRUE(colourNear(pixel(200, 400), Color4B(250, 120, 20, 255)));
    EXPECT_TRUE(colourNear(pixel(280, 400), Color4B(0, 0, 0, 255)));
}

// Handle 0 is how the backend says "no texture". Three ways to get it are tried: bytes in no image
// format, no bytes at all, and raw pixels that are too short, since 4 x 4 RGBA needs 64 bytes and
// gets 10.
TEST_F(BackendTest, UndecodableBytesGiveNoTexture)
{
    EXPECT_EQ(backend().loadTexture({1, 2, 3, 4, 5}).handle, 0u);
    EXPECT_EQ(backend().loadTexture({}).handle, 0u);
    EXPECT_EQ(backend().createTexture(4, 4, std::vector<uint8_t>(10)).handle, 0u);
}

TEST_F(BackendTest, TouchFromTheMouseArrivesInDesignCoordinates)
{
    // The three callbacks append to this list by reference, so it records the order of the touch
    // events as well as their places.
    std::vector<std::pair<ve::EventTouch::EventCode, ve::Vec2>> seen;
    ve::Scene* scene = ve::Scene::create();
    auto* listener = ve::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](ve::Touch* t, ve::Event*) {
        seen.emplace_back(ve::EventTouch::EventCode::Began, t->getLocation());
        EXPECT_EQ(t->getId(), 0);
        return true;
    };
    listener->onTouchMoved = [&](ve::Touch* t, ve::Event*) {
        seen.emplace_back(ve::EventTouch::EventCode::Moved, t->getLocation());
    };
    listener->onTouchEnded = [&](ve::Touch* t, ve::Event*) {
        seen.emplace_back(ve::EventTouch::EventCode::Ended, t->getLocation());
    };
    ve::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, scene);
    show(scene);

    InputEvent down;
    down.type = InputEvent::Type::TouchDown;
    down.x = 100;  // frame pixels, origin top left
    down.y = 200;
    backend().simulateInput(down);
    // Copying the previous event keeps its remaining fields, so the move stays at y = 200 under
    // the same touch id, and the release happens where the move ended.
    InputEvent move = down;
    move.type = InputEvent::Type::TouchMove;
    move.x = 150;
    backend().simulateInput(move);
    InputEvent up = move;
    up.type = InputEvent::Type::TouchUp;
    backend().simulateInput(up);
    step();

    // Three inputs were given before a single step, and none may be lost or merged. The y axis is
    // turned over on the way: 200 from the top of an 800-high frame is 600 from the bottom, while
    // x stays as it was.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].first, ve::EventTouch::EventCode::Began);
    EXPECT_EQ(seen[0].second, ve::Vec2(100, 600));
    EXPECT_EQ(seen[1].first, ve::EventTouch::EventCode::Moved);
    EXPECT_EQ(seen[1].second, ve::Vec2(150, 600));
    EXPECT_EQ(seen[2].first, ve::EventTouch::EventCode::Ended);
}

// Puts a window event in SDL's own queue, so it takes the same road as one from the window system.
// SDL_PushEvent copies the event, which is why a local variable is enough. The sizes matter for
// size events and stay 0 for the others.
void pushWindowEvent(Uint8 kind, int width = 0, int height = 0)
{
    SDL_Event event;
    SDL_zero(event);
    event.type = SDL_WINDOWEVENT;
    event.window.event = kind;
    event.window.data1 = width;
    event.window.data2 = height;
    SDL_PushEvent(&event);
}

TEST_F(BackendTest, ResizeReachesTheDelegateAndTheFrameFollows)
{
    std::unique_ptr<ve::ApplicationDelegate> delegate = createShowcaseDelegate();
    ve::Director* director = ve::Director::getInstance();
    // The director is handed a plain pointer while the test keeps ownership, so the pointer is
    // taken back at the end, before the delegate is destroyed.
    director->setApplicationDelegate(delegate.get());
    ASSERT_TRUE(delegate->applicationDidFinishLaunching());
    step();

    pushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 600, 1000);
    // The first step gets the event to the engine; the second makes sure a complete frame follows
    // it before the size and the pixels are read.
    step();
    step();
    EXPECT_EQ(director->getFrameView()->getFrameSize(), ve::Size(600, 1000));
    // The design size must not follow the window. Going from 480 x 800 to 600 x 1000 stretches
    // both axes by 1.25, so design point (2, 2) now lies at 2.5 frame pixels from the edges.
    EXPECT_EQ(director->getWinSize(), ve::Size(480, 800));
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(backend().readPixels(width, height, rgba));
    EXPECT_EQ(width, 600);
    EXPECT_EQ(height, 1000);
    capture();
    // The showcase's background still covers the stretched design area to its corners.
    EXPECT_TRUE(colourNear(pixel(2, 2), Color4B(24, 28, 40, 255)));
    EXPECT_TRUE(colourNear(pixel(478, 798), Color4B(24, 28, 40, 255)));

    director->setApplicationDelegate(nullptr);
}

TEST_F(BackendTest, MinimisingIsTheBackgroundAndRestoringTheForeground)
{
    std::unique_ptr<ve::ApplicationDelegate> delegate = createShowcaseDelegate();
    ve::Director* director = ve::Director::getInstance();
    director->setApplicationDelegate(delegate.get());
    ASSERT_TRUE(delegate->applicationDidFinishLaunching());
    step();

    pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    step();
    // Animation and the pause state are separate flags, so both are checked on the way into the
    // background and again on the way back.
    EXPECT_FALSE(director->isAnimating());
    EXPECT_TRUE(director->isPaused());
    pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    step();
    EXPECT_TRUE(director->isAnimating());
    EXPECT_FALSE(director->isPaused());
    director->setApplicationDelegate(nullptr);
}

// The translation table itself, event by event.
SDL_Event mouseButton(Uint32 type, Uint8 button, int x, int y)
{
    SDL_Event e;
    // Zeroing leaves the mouse id at 0, which is an ordinary mouse and not the id SDL gives to
    // mouse events made from touches.
    SDL_zero(e);
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// The motion's button state stays 0, as if nothing were held. A drag is therefore recognised from
// the button event that came before it, not from the motion event itself.
SDL_Event mouseMotion(int x, int y)
{
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

SDL_Event key(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0)
{
    SDL_Event e;
    SDL_zero(e);
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat;
    return e;
}

SDL_Event window(Uint8 kind)
{
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_WINDOWEVENT;
    e.window.event = kind;
    return e;
}

// One translator handles the whole list, so what it remembers, such as a held button or being in
// the background, carries over from event to event. An event without a meaning for the engine adds
// nothing, so the result can be shorter than the input.
std::vector<InputEvent> translateAll(const std::vector<SDL_Event>& events)
{
    ve::SdlInputTranslator translator;
    translator.setWindowToFrameScale(2.0f, 2.0f);  // a window at half the frame's size
    std::vector<InputEvent> out;
    for (const SDL_Event& e : events) {
        translator.translate(e, out);
    }
    return out;
}

TEST(SdlInputTranslatorTest, LeftButtonIsTheOneTouchScaledToFramePixels)
{
    const std::vector<InputEvent> out = translateAll({
        mouseMotion(5, 5),                                      // no button: no touch
        mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 1, 1),  // other buttons: nothing
        mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20),
        mouseMotion(15, 25),
        mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 16, 26),
        mouseMotion(30, 30),                                    // after lifting: nothing
    });
    // Six events go in and three come out. With the scale of 2, the press at (10, 20) becomes (20,
    // 40), the move to x = 15 becomes 30 and the release at y = 26 becomes 52.
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].type, InputEvent::Type::TouchDown);
    EXPECT_EQ(out[0].touchId, 0);
    EXPECT_FLOAT_EQ(out[0].x, 20.0f);
    EXPECT_FLOAT_EQ(out[0].y, 40.0f);
    EXPECT_EQ(out[1].type, InputEvent::Type::TouchMove);
    EXPECT_FLOAT_EQ(out[1].x, 30.0f);
    EXPECT_EQ(out[2].type, InputEvent::Type::TouchUp);
    EXPECT_FLOAT_EQ(out[2].y, 52.0f);
}

TEST(SdlInputTranslatorTest, BackKeysAreKeyCodeSix)
{
    struct Case {
        SDL_Keycode sym;
        ve::KeyCode expected;
    };
    const Case cases[] = {
        {SDLK_ESCAPE, ve::KeyCode::Back}, {SDLK_BACKSPACE, ve::KeyCode::Back}, {SDLK_AC_BACK, ve::KeyCode::Back},
        {SDLK_RETURN, ve::KeyCode::Enter}, {SDLK_a, ve::KeyCode::None},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ve::SdlInputTranslator::keyCodeFor(c.sym), c.expected) << SDL_GetKeyName(c.sym);
    }
    // The number itself is pinned here, so renumbering the enum fails this test even where the
    // names still match.
    EXPECT_EQ(static_cast<int>(ve::KeyCode::Back), 6);
    const std::vector<InputEvent> out = translateAll({
        key(SDL_KEYDOWN, SDLK_ESCAPE), key(SDL_KEYDOWN, SDLK_ESCAPE, 1),  // auto-repeat is not a new press
        key(SDL_KEYUP, SDLK_ESCAPE), key(SDL_KEYDOWN, SDLK_a),
    });
    // Four key events leave one press and one release of Back. The repeated press is dropped, and
    // so is the letter, whose key code is None.
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].type, InputEvent::Type::KeyDown);
    EXPECT_EQ(out[0].key, ve::KeyCode::Back);
    EXPECT_EQ(out[1].type, InputEvent::Type::KeyUp);
}

TEST(SdlInputTranslatorTest, WindowStateChangesAreReportedOncePerChange)
{
    const std::vector<InputEvent> out = translateAll({
        window(SDL_WINDOWEVENT_SHOWN),  // shown at start: already in the foreground
        mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 1),
        window(SDL_WINDOWEVENT_MINIMIZED), window(SDL_WINDOWEVENT_HIDDEN),
        window(SDL_WINDOWEVENT_RESTORED), window(SDL_WINDOWEVENT_SHOWN),
    });
    std::vector<InputEvent::Type> types;
    for (const InputEvent& e : out) {
        types.push_back(e.type);
    }
    // The button is still down when the window is minimised, so the touch is cancelled before the
    // background is announced. Hidden after minimised, and shown after restored, bring no new
    // state and are therefore not reported.
    const std::vector<InputEvent::Type> expected = {InputEvent::Type::TouchDown, InputEvent::Type::TouchCancel,
                                                    InputEvent::Type::EnterBackground,
                                                    InputEvent::Type::EnterForeground};
    EXPECT_EQ(types, expected);
}

}  // namespace
