// Touch: one finger, in design coordinates. The director creates it when the finger goes down
// and updates it as it moves, so a listener may keep the pointer for the touch's life.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace ve {

class Touch : public Ref {
public:
    static Touch* create(int id, const Vec2& location);

    int getId() const { return m_id; }
    const Vec2& getLocation() const { return m_location; }
    const Vec2& getPreviousLocation() const { return m_previousLocation; }
    const Vec2& getStartLocation() const { return m_startLocation; }
    Vec2 getDelta() const { return m_location - m_previousLocation; }

    // Moves the touch: the current location becomes the previous one.
    void moveTo(const Vec2& location);
    // Set when the finger lifts or the touch is cancelled (before the end is delivered), so
    // a holder that never heard the end (its node was paused meanwhile) can tell.
    void markEnded() { m_ended = true; }
    bool hasEnded() const { return m_ended; }

private:
    Touch() = default;
    int m_id = 0;
    Vec2 m_location;
    Vec2 m_previousLocation;
    Vec2 m_startLocation;
    bool m_ended = false;
};

}  // namespace ve
