// Ref: the reference-counted base of every engine object. A new object starts with one
// reference; autorelease() hands that reference to the pool, which drops it at the end of
// the frame unless an owner retained the object first.
#pragma once

namespace ve {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    // Drops one reference; the object deletes itself when the last one goes.
    void release();
    // Queues one release for the end of the current frame and returns this object.
    Ref* autorelease();
    unsigned getReferenceCount() const { return m_referenceCount; }

protected:
    Ref() = default;

private:
    unsigned m_referenceCount = 1;
};

}  // namespace ve
