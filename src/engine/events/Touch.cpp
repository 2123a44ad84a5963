// Touch: location bookkeeping.
#include "engine/events/Touch.h"

namespace ve {

Touch* Touch::create(int id, const Vec2& location)
{
    auto* touch = new Touch();
    touch->m_id = id;
    touch->m_location = location;
    // All three locations start equal, so getDelta is zero until the first moveTo.
    touch->m_previousLocation = location;
    touch->m_startLocation = location;
    touch->autorelease();
    return touch;
}

void Touch::moveTo(const Vec2& location)
{
    // Must precede the assignment below, or the delta would be zero.
    m_previousLocation = m_location;
    m_location = location;
}

}  // namespace ve
