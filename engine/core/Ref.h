// Ref<T>: a weak handle to a GameObject or Component. It reads null once its object is destroyed, so
// routines, tweens and callbacks can hold it across frames and end quietly when the owner is gone.
#pragma once

#include <atomic>
#include <cassert>
#include <cstdint>
#include <memory>

#include "engine/core/Object.h"

namespace engine {

// Dereferences through a Ref whose object is gone: a programmer's mistake that asserts in debug builds
// and is counted in every build, so that long sessions (the monkey) can tell it happened.
class RefStats {
public:
    static std::uint64_t deadDereferences() { return s_DeadDereferences.load(std::memory_order_relaxed); }
    static void CountDeadDereference() { s_DeadDereferences.fetch_add(1, std::memory_order_relaxed); }

private:
    static inline std::atomic<std::uint64_t> s_DeadDereferences{0};
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : m_Anchor(object ? object->Anchor() : nullptr) {}
    template <class U>
    Ref(const Ref<U>& other) : m_Anchor(other.m_Anchor) {
        static_assert(std::is_base_of_v<T, U>, "Ref<T> converts only from a Ref of a derived type");
    }

    T* Get() const {
        if (!m_Anchor || m_Anchor->target == nullptr) {
            return nullptr;
        }
        return static_cast<T*>(m_Anchor->target);
    }
    T* operator->() const {
        T* p = Get();
        if (p == nullptr && m_Anchor) {
            RefStats::CountDeadDereference();
        }
        assert(p != nullptr && "Ref dereferenced after its object was destroyed");
        return p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }
    void Reset() { m_Anchor.reset(); }

private:
    template <class U>
    friend class Ref;
    std::shared_ptr<ObjectAnchor> m_Anchor;
};

}  // namespace engine
