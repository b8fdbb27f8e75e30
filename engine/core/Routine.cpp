#include "engine/core/Routine.h"

#include "engine/core/Time.h"

namespace engine {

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
