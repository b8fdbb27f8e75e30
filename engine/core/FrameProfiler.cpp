/*
 * Times nested scopes on a fixed stack and adds each one's exclusive nanoseconds to its phase.
 * BeginFrame clears the running sums, Push and Pop fill them, and EndFrame publishes them in
 * milliseconds. A small table maps component types to phases, so a caller can look up which phase
 * to open. All of this state is static and unlocked.
 */
#include "engine/core/FrameProfiler.h"

#include <cassert>
#include <chrono>

namespace engine {

bool FrameProfiler::s_Enabled = false;
std::array<int64_t, FrameProfiler::kPhaseCount> FrameProfiler::s_Current{};
std::array<double, FrameProfiler::kPhaseCount> FrameProfiler::s_Last{};
double FrameProfiler::s_LastFrame = 0.0;
int64_t FrameProfiler::s_CurrentDriver = 0;
double FrameProfiler::s_LastDriver = 0.0;
int64_t FrameProfiler::s_FrameStart = 0;
std::array<FrameProfiler::Open, FrameProfiler::kMaxDepth> FrameProfiler::s_Stack{};
int FrameProfiler::s_Depth = 0;
int FrameProfiler::s_Overflow = 0;
std::array<FrameProfiler::Attributed, FrameProfiler::kMaxTypes> FrameProfiler::s_Types{};
int FrameProfiler::s_TypeCount = 0;
FrameProfiler::AllocationCount FrameProfiler::s_AllocationCount = nullptr;
uint64_t FrameProfiler::s_AllocationsAtOpen = 0;
uint64_t FrameProfiler::s_CurrentAllocations = 0;
uint64_t FrameProfiler::s_LastAllocations = 0;

// The steady clock never runs backwards, so a difference of two readings cannot be negative.
int64_t FrameProfiler::Now() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void FrameProfiler::SetEnabled(bool enabled) {
    // Safe at any moment: a scope remembers whether it pushed.
    s_Enabled = enabled;
}

void FrameProfiler::BeginFrame() {
    s_Current.fill(0);
    s_CurrentDriver = 0;
    s_CurrentAllocations = 0;
    s_FrameStart = Now();
}

void FrameProfiler::EndFrame() {
    // With profiling off, the last published figures stay as they are.
    if (!s_Enabled) {
        return;
    }
    for (int i = 0; i < kPhaseCount; ++i) {
        // Nanoseconds to milliseconds: 2,500,000 becomes 2.5.
        s_Last[static_cast<size_t>(i)] = static_cast<double>(s_Current[static_cast<size_t>(i)]) * 1e-6;
    }
    s_LastFrame = static_cast<double>(Now() - s_FrameStart) * 1e-6;
    s_LastDriver = static_cast<double>(s_CurrentDriver) * 1e-6;
    s_LastAllocations = s_CurrentAllocations;
}

void FrameProfiler::Push(Phase phase) {
    if (s_Depth == kMaxDepth) {
        // Counted so that the matching Pop is absorbed too. Scopes close in reverse order, so the
        // ones beyond the stack close before any stored one.
        ++s_Overflow;
        return;
    }
    // Only the outermost scope samples the counter; sampling nested ones as well would count their
    // allocations twice.
    if (s_Depth == 0 && s_AllocationCount != nullptr) {
        s_AllocationsAtOpen = s_AllocationCount();
    }
    s_Stack[static_cast<size_t>(s_Depth++)] = Open{phase, Now(), 0};
}

void FrameProfiler::Pop() {
    if (s_Overflow > 0) {
        --s_Overflow;
        return;
    }
    if (s_Depth == 0) {  // opened before a Reset
        return;
    }
    const Open& open = s_Stack[static_cast<size_t>(--s_Depth)];
    const int64_t elapsed = Now() - open.start;
    // An outer scope of 10 ms around an inner one of 4 ms: the inner adds 4 to its phase, the
    // outer 10 - 4 = 6, and the sum stays 10.
    s_Current[static_cast<size_t>(open.phase)] += elapsed - open.children;
    if (s_Depth > 0) {
        // The parent is charged the full elapsed time, inner scopes included, because those
        // reported only to this scope.
        s_Stack[static_cast<size_t>(s_Depth - 1)].children += elapsed;
    } else if (s_AllocationCount != nullptr) {
        s_CurrentAllocations += s_AllocationCount() - s_AllocationsAtOpen;
    }
}

void FrameProfiler::Attribute(const std::type_info& type, Phase phase) {
    for (int i = 0; i < s_TypeCount; ++i) {
        // Compares the type_info objects, not their addresses: one type may have several across
        // shared libraries.
        if (*s_Types[static_cast<size_t>(i)].type == type) {
            s_Types[static_cast<size_t>(i)].phase = phase;
            return;
        }
    }
    assert(s_TypeCount < kMaxTypes && "FrameProfiler: too many attributed types");
    // Keeps the write inside the table when assertions are compiled out; a type that does not fit
    // gets Phase::None from PhaseOf.
    if (s_TypeCount < kMaxTypes) {
        s_Types[static_cast<size_t>(s_TypeCount++)] = Attributed{&type, phase};
    }
}

FrameProfiler::Phase FrameProfiler::PhaseOf(const std::type_info& type) {
    for (int i = 0; i < s_TypeCount; ++i) {
        if (*s_Types[static_cast<size_t>(i)].type == type) {
            return s_Types[static_cast<size_t>(i)].phase;
        }
    }
    return Phase::None;
}

void FrameProfiler::Reset() {
    s_Enabled = false;
    s_Current.fill(0);
    s_Last.fill(0.0);
    s_LastFrame = 0.0;
    s_CurrentDriver = 0;
    s_LastDriver = 0.0;
    s_Depth = 0;
    s_Overflow = 0;
    s_TypeCount = 0;
    s_AllocationCount = nullptr;
    s_CurrentAllocations = 0;
    s_LastAllocations = 0;
}

const char* FrameProfiler::Name(Phase phase) {
    switch (phase) {
        case Phase::Update:
            return "update";
        case Phase::Physics:
            return "physics";
        case Phase::Anim:
            return "anim";
        case Phase::UI:
            return "ui";
        case Phase::Render:
            return "render";
        case Phase::Present:
            return "present";
        case Phase::Count:
            break;
    }
    return "none";
}

}  // namespace engine
