// FrameView: the frame the game draws into (a window on the desktop, the device screen on a
// phone) and the design resolution laid over it. With the stretch-to-fill policy (ExactFit)
// the design area is scaled independently on each axis to cover the whole frame. Converts
// between frame pixels (origin top left, y down) and design units (origin bottom left, y up).
#pragma once

#include <string>

#include "engine/base/AffineTransform.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace ve {

enum class ResolutionPolicy {
    ExactFit,  // stretch to fill: both axes scaled independently, no borders, no cropping
    NoBorder,  // uniform scale that covers the frame; part of the design area is cropped
    ShowAll,   // uniform scale that fits the frame; borders where the aspect ratio differs
    Unknown,   // no design resolution set: design units are frame pixels
};

// The graphics context a platform view is asked for before it is created.
struct ContextAttributes {
    int redBits = 8;
    int greenBits = 8;
    int blueBits = 8;
    int alphaBits = 8;
    int depthBits = 24;
    int stencilBits = 8;
    int multisamplingCount = 0;
};

class FrameView : public Ref {
public:
    static FrameView* create(const std::string& title);
    static FrameView* createWithRect(const std::string& title, const Rect& rect);

    static void setContextAttributes(const ContextAttributes& attributes);
    static ContextAttributes getContextAttributes();

    const std::string& getTitle() const { return m_title; }

    // Pixels. Changing the frame of the installed view resizes the backend's frame.
    void setFrameSize(float width, float height);
    const Size& getFrameSize() const { return m_frameSize; }

    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    // The design size; the frame size while none is set.
    Size getDesignResolutionSize() const;
    ResolutionPolicy getResolutionPolicy() const { return m_policy; }

    // The part of the design area that is on screen, and its lower left corner.
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    // Frame pixels per design unit.
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }

    Vec2 frameToDesign(const Vec2& framePixel) const;
    Vec2 designToFrame(const Vec2& designPoint) const;
    AffineTransform getDesignToFrameTransform() const;

private:
    FrameView() = default;
    void updateScale();

    std::string m_title;
    Size m_frameSize{480.0f, 800.0f};
    Size m_designSize;
    ResolutionPolicy m_policy = ResolutionPolicy::Unknown;
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
    Vec2 m_viewportOrigin;  // pixels from the frame's lower left corner to the design origin
};

}  // namespace ve
