// Color: 8-bit colours. Color3B is a node's tint; Color4B adds alpha (opacity) for colour
// layers, text colour and draw commands.
#pragma once

#include <cstdint>

namespace ve {

// Plain colour values that start out white, opaque in the case of Color4B, and compare channel by
// channel. A Color3B becomes a Color4B when joined with an alpha.
struct Color3B {
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;

    constexpr Color3B() = default;
    constexpr Color3B(uint8_t red, uint8_t green, uint8_t blue) : r(red), g(green), b(blue) {}
    constexpr bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }

    // The struct is still incomplete inside its own body, so its constants can just be declared
    // here and need definitions outside it.
    static const Color3B WHITE;
    static const Color3B BLACK;
    static const Color3B RED;
    static const Color3B GREEN;
    static const Color3B BLUE;
    static const Color3B YELLOW;
    static const Color3B GRAY;
};

struct Color4B {
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;
    uint8_t a = 255;

    constexpr Color4B() = default;
    constexpr Color4B(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha)
        : r(red), g(green), b(blue), a(alpha)
    {
    }
    constexpr Color4B(const Color3B& c, uint8_t alpha) : r(c.r), g(c.g), b(c.b), a(alpha) {}
    // Alpha counts too, so two fully transparent colours with different red, green or blue are
    // unequal.
    constexpr bool operator==(const Color4B& o) const
    {
        return r == o.r && g == o.g && b == o.b && a == o.a;
    }

    static const Color4B WHITE;
    static const Color4B BLACK;
};

}  // namespace ve
