// RenderFixture: a director on the SDL backend, offscreen with the software renderer, a
// 480 x 800 frame and the 480 x 800 design area. Tests build a scene, step frames and read
// pixels back at design coordinates (origin bottom left).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/backend/sdl/SdlBackend.h"
#include "engine/base/Color.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Texture2D.h"

class RenderFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    ve::SdlBackend& backend() { return *m_backend; }
    // Runs the scene (directly) and draws one frame.
    void show(ve::Scene* scene);
    void step(float seconds = 1.0f / 60.0f);
    // Reads the last drawn frame; pixel() then looks into that copy.
    void capture();
    ve::Color4B pixel(float designX, float designY) const;
    // The same by frame pixel (origin top left).
    ve::Color4B framePixel(int x, int y) const;
    // Pixels of the captured frame in a design-space box whose colour is brighter than
    // `threshold` on any channel.
    int countBright(float x0, float y0, float x1, float y1, int threshold = 100) const;

    // A texture painted from a function of the pixel (rows top to bottom).
    ve::Texture2D* paint(int width, int height, const std::function<ve::Color4B(int x, int y)>& colour);

private:
    ve::SdlBackend* m_backend = nullptr;
    int m_width = 0;
    int m_height = 0;
    std::vector<uint8_t> m_pixels;
};

// Colours match within a tolerance per channel (rounding in blending and sampling).
::testing::AssertionResult colourNear(const ve::Color4B& actual, const ve::Color4B& expected, int tolerance = 3);
