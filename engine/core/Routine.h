// Routine: a timed routine on C++20 coroutines. A routine runs on its owning component: its first step
// runs at once inside StartRoutine, later steps resume in the frame's routine phase (or at its end).
//
//   Routine Blink(Ref<Widget> w) {
//       while (w) { w->Toggle(); co_await Seconds{0.5f}; }
//   }
#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

enum class RoutineWait : uint8_t { None, NextFrame, GameSeconds, RealSeconds, EndOfFrame, Until };

// Resume in the next frame's routine phase.
struct NextFrame {};
// Resume once this much game time (scaled) has passed; at least one frame later.
struct Seconds {
    float value;
};
// Resume once this much real time (unscaled) has passed; at least one frame later.
struct RealSeconds {
    float value;
};
// Resume after this frame has been rendered.
struct EndOfFrame {};
// Resume in the first routine phase, from the next frame on, in which the predicate holds.
struct WaitUntil {
    std::function<bool()> predicate;
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait = RoutineWait::None;
        double resumeAt = 0.0;
        int64_t suspendedFrame = 0;
        std::function<bool()> until;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        // Suspended at first so the owner can adopt the routine before its first step runs.
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() { std::terminate(); }

        // Frames come from per-size free lists that keep what ended routines gave back, so starting
        // routines allocates nothing once each size has been used as often as at its busiest.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;

        std::suspend_always await_transform(NextFrame);
        std::suspend_always await_transform(Seconds s);
        std::suspend_always await_transform(RealSeconds s);
        std::suspend_always await_transform(EndOfFrame);
        std::suspend_always await_transform(WaitUntil w);
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : m_Handle(h) {}
    Routine(Routine&& other) noexcept : m_Handle(std::exchange(other.m_Handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Release();
            m_Handle = std::exchange(other.m_Handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Release(); }

    bool Valid() const { return static_cast<bool>(m_Handle); }
    bool Done() const { return !m_Handle || m_Handle.done(); }
    // Runs one step. Only the owner (Component) calls this.
    void Resume() {
        if (m_Handle && !m_Handle.done()) {
            m_Handle.resume();
        }
    }
    // Whether the routine's current wait is over at this moment of the given phase.
    bool Ready(bool endOfFramePhase) const;
    RoutineWait Waiting() const { return m_Handle ? m_Handle.promise().wait : RoutineWait::None; }

private:
    void Release() {
        if (m_Handle) {
            m_Handle.destroy();
            m_Handle = {};
        }
    }
    Handle m_Handle;
};

}  // namespace engine
