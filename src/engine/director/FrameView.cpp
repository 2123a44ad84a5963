// FrameView: the scale factors and viewport offset of each resolution policy.
#include "engine/director/FrameView.h"

#include <algorithm>

#include "engine/backend/Backend.h"
#include "engine/director/Director.h"

namespace ve {

namespace {
// One process-wide copy shared by every view; both accessors copy the whole struct, so changing a
// returned value has no effect until it is set again.
ContextAttributes g_contextAttributes;
}

FrameView* FrameView::create(const std::string& title)
{
    auto* view = new FrameView();
    view->m_title = title;
    view->updateScale();
    view->autorelease();
    return view;
}

FrameView* FrameView::createWithRect(const std::string& title, const Rect& rect)
{
    // Just the size of rect is used; its origin is ignored. A non-positive size is rejected by
    // setFrameSize, which leaves the default 480 x 800 frame.
    FrameView* view = create(title);
    view->setFrameSize(rect.size.width, rect.size.height);
    return view;
}

void FrameView::setContextAttributes(const ContextAttributes& attributes)
{
    g_contextAttributes = attributes;
}

ContextAttributes FrameView::getContextAttributes()
{
    return g_contextAttributes;
}

void FrameView::setFrameSize(float width, float height)
{
    if (width <= 0.0f || height <= 0.0f) {
        return;
    }
    m_frameSize = Size(width, height);
    updateScale();
    // Looking up the director without creating it lets a view be sized before the game starts. A
    // view that is not installed changes its own numbers and leaves the backend alone.
    Director* director = Director::getInstanceIfCreated();
    if (director && director->getFrameView() == this) {
        director->getBackend()->setFrameSize(static_cast<int>(width), static_cast<int>(height));
    }
}

void FrameView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy)
{
    if (width <= 0.0f || height <= 0.0f) {
        return;
    }
    m_designSize = Size(width, height);
    m_policy = policy;
    updateScale();
}

Size FrameView::getDesignResolutionSize() const
{
    return m_policy == ResolutionPolicy::Unknown ? m_frameSize : m_designSize;
}

void FrameView::updateScale()
{
    m_viewportOrigin = Vec2::ZERO;
    // The early return also keeps the divisions below from running before a design size has been
    // set.
    if (m_policy == ResolutionPolicy::Unknown) {
        m_scaleX = m_scaleY = 1.0f;
        return;
    }
    // Example: a 480 x 800 frame over a 320 x 480 design gives 1.5 and 1.667. NoBorder takes 1.667
    // for both, so the design is 533 pixels wide and the x origin is about -26.7. ShowAll takes
    // 1.5, so it is 720 pixels high and the y origin is 40.
    m_scaleX = m_frameSize.width / m_designSize.width;
    m_scaleY = m_frameSize.height / m_designSize.height;
    if (m_policy == ResolutionPolicy::NoBorder) {
        m_scaleX = m_scaleY = std::max(m_scaleX, m_scaleY);
    } else if (m_policy == ResolutionPolicy::ShowAll) {
        m_scaleX = m_scaleY = std::min(m_scaleX, m_scaleY);
    }
    m_viewportOrigin = Vec2((m_frameSize.width - m_designSize.width * m_scaleX) * 0.5f,
                            (m_frameSize.height - m_designSize.height * m_scaleY) * 0.5f);
}

Size FrameView::getVisibleSize() const
{
    if (m_policy == ResolutionPolicy::NoBorder) {
        // In the example from updateScale, 480 / 1.667 leaves 288 of the 320 design units visible,
        // and getVisibleOrigin centres them at x = 16.
        return Size(m_frameSize.width / m_scaleX, m_frameSize.height / m_scaleY);
    }
    return getDesignResolutionSize();
}

Vec2 FrameView::getVisibleOrigin() const
{
    if (m_policy == ResolutionPolicy::NoBorder) {
        const Size visible = getVisibleSize();
        return Vec2((m_designSize.width - visible.width) * 0.5f, (m_designSize.height - visible.height) * 0.5f);
    }
    return Vec2::ZERO;
}

Vec2 FrameView::frameToDesign(const Vec2& p) const
{
    // Exact inverse of getDesignToFrameTransform: y is flipped to count from the bottom first,
    // because the viewport origin is measured from there.
    const float fromBottom = m_frameSize.height - p.y;
    return Vec2((p.x - m_viewportOrigin.x) / m_scaleX, (fromBottom - m_viewportOrigin.y) / m_scaleY);
}

Vec2 FrameView::designToFrame(const Vec2& p) const
{
    return getDesignToFrameTransform().apply(p);
}

AffineTransform FrameView::getDesignToFrameTransform() const
{
    // The negative y scale turns y-up into y-down. With the ShowAll example, design y 0 lands on
    // pixel 800 - 40 = 760 and design y 480 on pixel 40.
    return AffineTransform(m_scaleX, 0.0f, 0.0f, -m_scaleY, m_viewportOrigin.x,
                           m_frameSize.height - m_viewportOrigin.y);
}

}  // namespace ve
