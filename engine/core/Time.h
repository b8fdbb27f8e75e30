// Time: the frame clock. Game time is real time scaled by timeScale; real time ignores the scale.
// Scene::Tick advances it; tests drive it with a fixed dt.
#pragma once

#include <cstdint>

namespace engine {

class Time {
public:
    static constexpr float fixedDeltaTime = 0.02f;
    // A frame longer than this (a stall, a debugger) counts as this long.
    static constexpr float maximumDeltaTime = 0.25f;

    static float timeScale;

    static float deltaTime() { return s_DeltaTime; }
    static float unscaledDeltaTime() { return s_UnscaledDeltaTime; }
    static double time() { return s_Time; }
    static double realtimeSinceStartup() { return s_RealTime; }
    static int64_t frameCount() { return s_FrameCount; }
    static bool inFixedStep() { return s_InFixedStep; }

    // Called by the scene at the start of each frame with the real time that passed.
    static void BeginFrame(float realDt);
    static void SetInFixedStep(bool inStep) { s_InFixedStep = inStep; }
    // Back to the state at launch (tests; a new scene).
    static void Reset();

private:
    static float s_DeltaTime;
    static float s_UnscaledDeltaTime;
    static double s_Time;
    static double s_RealTime;
    static int64_t s_FrameCount;
    static bool s_InFixedStep;
};

}  // namespace engine
