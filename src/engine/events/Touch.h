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

private:
    Touch() = default;
    int m_id = 0;
    Vec2 m_location;
    Vec2 m_previousLocation;
    Vec2 m_startLocation;
};

}  // namespace ve
