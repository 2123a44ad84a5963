// RefPtr: a smart pointer for C++ owners of Ref objects. It retains what it holds and
// releases it when reset or destroyed.
#pragma once

#include <utility>

namespace ve {

template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    // Shares ownership: the object is retained.
    RefPtr(T* object) : m_object(object)
    {
        if (m_object) {
            m_object->retain();
        }
    }
    RefPtr(const RefPtr& other) : RefPtr(other.m_object) {}
    RefPtr(RefPtr&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    template <class U>
    RefPtr(const RefPtr<U>& other) : RefPtr(other.get())
    {
    }
    ~RefPtr() { reset(); }

    RefPtr& operator=(const RefPtr& other)
    {
        if (this != &other) {
            RefPtr copy(other);
            std::swap(m_object, copy.m_object);
        }
        return *this;
    }
    RefPtr& operator=(RefPtr&& other) noexcept
    {
        if (this != &other) {
            reset();
            m_object = std::exchange(other.m_object, nullptr);
        }
        return *this;
    }
    RefPtr& operator=(T* object)
    {
        RefPtr copy(object);
        std::swap(m_object, copy.m_object);
        return *this;
    }

    // Takes over the one reference a freshly constructed (not autoreleased) object carries.
    static RefPtr adopt(T* object)
    {
        RefPtr result;
        result.m_object = object;
        return result;
    }

    void reset()
    {
        if (T* object = std::exchange(m_object, nullptr)) {
            object->release();
        }
    }

    T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    bool operator==(const RefPtr& other) const { return m_object == other.m_object; }
    bool operator==(const T* other) const { return m_object == other; }

private:
    T* m_object = nullptr;
};

}  // namespace ve
