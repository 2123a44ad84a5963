// RenderFixture: set-up and pixel reading for the rendering tests.
#include "RenderFixture.h"

#include <cmath>
#include <cstdlib>
#include <memory>

#include "engine/director/Director.h"
#include "engine/director/FrameView.h"

// Draws engine frames offscreen and lets a test check the pixels that come out. SetUp gives the
// backend to the director but keeps a raw pointer to it, which capture() and paint() use, so both
// belong between SetUp and TearDown. A test calls show() or step() to draw, then capture() to copy
// the frame into m_pixels, then the pixel readers. Those readers look only at that copy, so
// another step() changes nothing they return until capture() runs again.
void RenderFixture::SetUp()
{
    auto backend = std::make_unique<ve::SdlBackend>(ve::SdlBackendOptions{true, false});
    // Taken before the move below, which leaves the local pointer empty.
    m_backend = backend.get();
    ASSERT_TRUE(backend->isAvailable());
    ASSERT_TRUE(backend->isHeadless());
    ve::Director* director = ve::Director::getInstance();
    director->setBackend(std::move(backend));
    ve::FrameView* view = ve::FrameView::create("render test");
    view->setFrameSize(480, 800);
    director->setFrameView(view);
    view->setDesignResolutionSize(480, 800, ve::ResolutionPolicy::ExactFit);
}

void RenderFixture::TearDown()
{
    ve::Director::destroyInstance();
}

void RenderFixture::show(ve::Scene* scene)
{
    ve::Director::getInstance()->runWithScene(scene);
    // Zero seconds pass, so the first frame shows the scene at its starting state.
    step(0.0f);
}

void RenderFixture::step(float seconds)
{
    ve::Director::getInstance()->mainLoop(seconds);
}

void RenderFixture::capture()
{
    // A failed ASSERT leaves only this function; the calling test carries on.
    ASSERT_TRUE(m_backend->readPixels(m_width, m_height, m_pixels));
}

ve::Color4B RenderFixture::pixel(float designX, float designY) const
{
    const ve::Vec2 frame = ve::Director::getInstance()->convertToFrame(ve::Vec2(designX, designY));
    // A bare cast would turn -0.5 into 0 and slip past the range check; floor gives -1.
    return framePixel(static_cast<int>(std::floor(frame.x)), static_cast<int>(std::floor(frame.y)));
}

ve::Color4B RenderFixture::framePixel(int x, int y) const
{
    // Before the first capture() both sizes are 0, so every position is refused here.
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) {
        ADD_FAILURE() << "pixel outside the frame: " << x << ", " << y;
        return {};
    }
    // Four bytes per pixel, row by row: at width 480, pixel (3, 2) starts at byte (2 * 480 + 3) *
    // 4 = 3852.
    const uint8_t* p = &m_pixels[(static_cast<std::size_t>(y) * m_width + x) * 4];
    return ve::Color4B(p[0], p[1], p[2], p[3]);
}

int RenderFixture::countBright(float x0, float y0, float x1, float y1, int threshold) const
{
    int count = 0;
    for (float y = y0; y < y1; y += 1.0f) {
        for (float x = x0; x < x1; x += 1.0f) {
            // Half a unit is added to sample pixel centres, away from the borders where rounding
            // could pick a neighbour.
            const ve::Color4B c = pixel(x + 0.5f, y + 0.5f);
            if (c.r > threshold || c.g > threshold || c.b > threshold) {
                ++count;
            }
        }
    }
    return count;
}

ve::Texture2D* RenderFixture::paint(int width, int height, const std::function<ve::Color4B(int x, int y)>& colour)
{
    std::vector<uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const ve::Color4B c = colour(x, y);
            uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    }
    const ve::TextureInfo info = m_backend->createTexture(width, height, rgba);
    EXPECT_NE(info.handle, 0u);
    return ve::Texture2D::create(info.handle, info.width, info.height);
}

::testing::AssertionResult colourNear(const ve::Color4B& actual, const ve::Color4B& expected, int tolerance)
{
    auto near = [tolerance](int a, int b) { return std::abs(a - b) <= tolerance; };
    // Alpha is not compared.
    if (near(actual.r, expected.r) && near(actual.g, expected.g) && near(actual.b, expected.b)) {
        return ::testing::AssertionSuccess();
    }
    // The int() casts make the channels print as numbers; a uint8_t would stream as a character.
    return ::testing::AssertionFailure() << "colour (" << int(actual.r) << ", " << int(actual.g) << ", "
                                         << int(actual.b) << ") instead of (" << int(expected.r) << ", "
                                         << int(expected.g) << ", " << int(expected.b) << ")";
}
