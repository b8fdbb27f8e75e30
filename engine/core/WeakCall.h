// WeakCall: an action that calls target->method() if the target still exists when it runs. Callbacks
// that may outlive their owner (a video's reward, a curtain's done action, a button) are made with it.
#pragma once

#include <functional>

#include "engine/core/Ref.h"

namespace engine {

template <class T>
std::function<void()> WeakCall(T* target, void (T::*method)()) {
    return [ref = Ref<T>(target), method] {
        if (T* t = ref.Get()) {
            (t->*method)();
        }
    };
}

}  // namespace engine
