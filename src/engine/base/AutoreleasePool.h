// AutoreleasePool: holds one pending release per autorelease() call and drops them all when
// the director drains it at the end of each frame.
#pragma once

#include <vector>

namespace ve {

class Ref;

class AutoreleasePool {
public:
    static AutoreleasePool& getInstance();

    void addObject(Ref* object);
    // Releases every queued object once. Objects autoreleased by destructors running during
    // the drain are released in the same call.
    void clear();
    bool contains(const Ref* object) const;
    std::size_t size() const { return m_objects.size(); }

private:
    AutoreleasePool() = default;
    std::vector<Ref*> m_objects;
};

}  // namespace ve
