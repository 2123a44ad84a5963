// Ref: retain/release counting; autorelease goes through the frame's AutoreleasePool.
#include "engine/base/Ref.h"

#include "engine/base/AutoreleasePool.h"

namespace ve {

Ref::~Ref() = default;

void Ref::retain()
{
    ++m_referenceCount;
}

void Ref::release()
{
    if (m_referenceCount == 0) {
        return;  // already being destroyed; a second release must not delete twice
    }
    if (--m_referenceCount == 0) {
        delete this;
    }
}

Ref* Ref::autorelease()
{
    AutoreleasePool::getInstance().addObject(this);
    return this;
}

}  // namespace ve
