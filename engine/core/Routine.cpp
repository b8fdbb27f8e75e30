#include "engine/core/Routine.h"

#include "engine/core/Time.h"

#include <array>
#include <new>
#include <vector>

namespace engine {
namespace {

// Routine frames by size class (64-byte steps up to 4 KiB); larger frames go to the heap directly.
constexpr std::size_t kFrameStep = 64;
constexpr std::size_t kFrameClasses = 64;

// Frames of a class are made a few at a time, so a level that runs one routine more at once than any
// before it finds the frame made; each free list has room for every frame of its class, so giving a
// frame back never grows it.
constexpr std::size_t kFrameBlock = 8;

struct FramePool {
    std::array<std::vector<void*>, kFrameClasses> free;
    std::array<std::size_t, kFrameClasses> made{};
};

// Routines run on the main thread only. The pool is never destroyed: a routine may end while statics
// are being torn down, and its frame must still have somewhere to go (what the pool holds stays
// reachable, so leak checkers do not count it).
FramePool& Frames() {
    static FramePool* pool = new FramePool;
    return *pool;
}

std::size_t FrameClass(std::size_t size) {
    return (size + kFrameStep - 1) / kFrameStep;
}

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    const std::size_t c = FrameClass(size);
    if (c >= kFrameClasses) {
        return ::operator new(size);
    }
    FramePool& pool = Frames();
    std::vector<void*>& list = pool.free[c];
    if (list.empty()) {
        pool.made[c] += kFrameBlock;
        list.reserve(pool.made[c]);
        for (std::size_t i = 0; i < kFrameBlock; ++i) {
            list.push_back(::operator new(c* kFrameStep));
        }
    }
    void* frame = list.back();
    list.pop_back();
    return frame;
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    const std::size_t c = FrameClass(size);
    if (c >= kFrameClasses) {
        ::operator delete(frame);
        return;
    }
    std::vector<void*>& list = Frames().free[c];
    try {
        list.push_back(frame);
    } catch (...) {
        ::operator delete(frame);  // no room to keep it: give it back
    }
}

std::suspend_always Routine::promise_type::await_transform(NextFrame) {
    wait = RoutineWait::NextFrame;
    suspendedFrame = Time::frameCount();
    return {};
}

std::suspend_always Routine::promise_type::await_transform(Seconds s) {
    wait = RoutineWait::GameSeconds;
    suspendedFrame = Time::frameCount();
    resumeAt = Time::time() + static_cast<double>(s.value);
    return {};
}

std::suspend_always Routine::promise_type::await_transform(RealSeconds s) {
    wait = RoutineWait::RealSeconds;
    suspendedFrame = Time::frameCount();
    resumeAt = Time::realtimeSinceStartup() + static_cast<double>(s.value);
    return {};
}

std::suspend_always Routine::promise_type::await_transform(EndOfFrame) {
    wait = RoutineWait::EndOfFrame;
    suspendedFrame = Time::frameCount();
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitUntil w) {
    wait = RoutineWait::Until;
    suspendedFrame = Time::frameCount();
    until = std::move(w.predicate);
    return {};
}

bool Routine::Ready(bool endOfFramePhase) const {
    if (!m_Handle || m_Handle.done()) {
        return false;
    }
    const promise_type& p = m_Handle.promise();
    if (endOfFramePhase) {
        return p.wait == RoutineWait::EndOfFrame;
    }
    const bool laterFrame = Time::frameCount() > p.suspendedFrame;
    switch (p.wait) {
        case RoutineWait::None:
            return true;
        case RoutineWait::NextFrame:
            return laterFrame;
        case RoutineWait::GameSeconds:
            return laterFrame && Time::time() + 1e-9 >= p.resumeAt;
        case RoutineWait::RealSeconds:
            return laterFrame && Time::realtimeSinceStartup() + 1e-9 >= p.resumeAt;
        case RoutineWait::EndOfFrame:
            return false;
        case RoutineWait::Until:
            return laterFrame && (!p.until || p.until());
    }
    return false;
}

}  // namespace engine
