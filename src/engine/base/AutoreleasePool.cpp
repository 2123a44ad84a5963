// AutoreleasePool: a plain list of pending releases, swapped out before releasing so that
// destructors may autorelease further objects safely.
#include "engine/base/AutoreleasePool.h"

#include <algorithm>

#include "engine/base/Ref.h"

namespace ve {

AutoreleasePool& AutoreleasePool::getInstance()
{
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::addObject(Ref* object)
{
    if (object) {
        m_objects.push_back(object);
    }
}

void AutoreleasePool::clear()
{
    while (!m_objects.empty()) {
        std::vector<Ref*> pending;
        pending.swap(m_objects);
        for (Ref* object : pending) {
            object->release();
        }
    }
}

bool AutoreleasePool::contains(const Ref* object) const
{
    return std::find(m_objects.begin(), m_objects.end(), object) != m_objects.end();
}

}  // namespace ve
