// FrameProfiler: CPU time per phase of the frame, for the stats probe and the benchmarks. Off by
// default, when a probe costs one test of a flag. Scopes nest and each phase gets its own (exclusive)
// time: an inner scope's time is taken out of the scope around it, so the phases of a frame add up to
// the frame. Fixed storage, no allocation; main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <typeinfo>

namespace engine {

class FrameProfiler {
public:
    enum class Phase : uint8_t {
        Update,   // game logic: Start, FixedUpdate, Update, routines, LateUpdate, destroys, messages
        Physics,  // the physics step with its contact and trigger calls
        Anim,     // animators
        UI,       // UI input dispatch and the UI components' layout and batching
        Render,   // render submission
        Present,  // the buffer swap (waits for a software rasteriser)
        Count,
        None = Count,  // a scope that times nothing
    };
    static constexpr int kPhaseCount = static_cast<int>(Phase::Count);
    static constexpr int kMaxTypes = 32;
    static constexpr int kMaxDepth = 16;

    static void SetEnabled(bool enabled);
    static bool enabled() { return s_Enabled; }

    // The frame loop brackets each frame; EndFrame publishes its figures until the next EndFrame.
    static void BeginFrame();
    static void EndFrame();
    // Milliseconds of the last ended frame: per phase, and from BeginFrame to EndFrame.
    static double LastMilliseconds(Phase phase) { return s_Last[static_cast<int>(phase)]; }
    static double LastFrameMilliseconds() { return s_LastFrame; }
    // Of the last ended frame, the milliseconds spent inside the graphics driver's draw calls. They are
    // part of the phase around them as well (render): a software rasteriser runs its vertex stage
    // there, on the calling thread, where a phone's GPU takes the draw and returns.
    static double LastDriverMilliseconds() { return s_LastDriver; }

    // The binary's running count of heap allocations, when it keeps one (null: none). While profiling,
    // the allocations made inside a frame's outermost scopes (the scene's tick, the present) are summed:
    // what the frame loop around them does (the stats writer, a bot) is left out.
    using AllocationCount = uint64_t (*)();
    static void SetAllocationCount(AllocationCount count) { s_AllocationCount = count; }
    static bool countsAllocations() { return s_AllocationCount != nullptr; }
    static uint64_t LastAllocations() { return s_LastAllocations; }

    // Components of this exact type count their calls in `phase` rather than in the phase around them
    // (the scene asks for each component it calls while profiling). Registering a type again moves it.
    static void Attribute(const std::type_info& type, Phase phase);
    static Phase PhaseOf(const std::type_info& type);
    // Back to the launch state: off, no attributed types, zero figures.
    static void Reset();

    static const char* Name(Phase phase);

    class Scope {
    public:
        explicit Scope(Phase phase) {
            if (s_Enabled && phase != Phase::None) {
                Push(phase);
                m_Active = true;
            }
        }
        ~Scope() {
            if (m_Active) {
                Pop();
            }
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        bool m_Active = false;
    };

    // Brackets one driver call for LastDriverMilliseconds; it does not nest and takes nothing out of
    // the phase scopes.
    class DriverScope {
    public:
        DriverScope() : m_Start(s_Enabled ? Now() : 0) {}
        ~DriverScope() {
            if (m_Start != 0) {
                s_CurrentDriver += Now() - m_Start;
            }
        }
        DriverScope(const DriverScope&) = delete;
        DriverScope& operator=(const DriverScope&) = delete;

    private:
        int64_t m_Start;
    };

private:
    static void Push(Phase phase);
    static void Pop();
    static int64_t Now();

    struct Open {
        Phase phase = Phase::None;
        int64_t start = 0;
        int64_t children = 0;
    };
    struct Attributed {
        const std::type_info* type = nullptr;
        Phase phase = Phase::None;
    };

    static bool s_Enabled;
    static std::array<int64_t, kPhaseCount> s_Current;  // nanoseconds of the frame under way
    static std::array<double, kPhaseCount> s_Last;
    static double s_LastFrame;
    static int64_t s_CurrentDriver;
    static double s_LastDriver;
    static int64_t s_FrameStart;
    static std::array<Open, kMaxDepth> s_Stack;
    static int s_Depth;
    static int s_Overflow;  // scopes deeper than the stack, not timed
    static std::array<Attributed, kMaxTypes> s_Types;
    static int s_TypeCount;
    static AllocationCount s_AllocationCount;
    static uint64_t s_AllocationsAtOpen;
    static uint64_t s_CurrentAllocations;
    static uint64_t s_LastAllocations;
};

}  // namespace engine
