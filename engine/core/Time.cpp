/*
 * Holds the frame clock's shared state and moves it on once per frame, so BeginFrame has to run
 * before game code reads that frame's times.
 */
#include "engine/core/Time.h"

#include <algorithm>

namespace engine {

float Time::timeScale = 1.0f;
float Time::s_DeltaTime = 0.0f;
float Time::s_UnscaledDeltaTime = 0.0f;
double Time::s_Time = 0.0;
double Time::s_RealTime = 0.0;
int64_t Time::s_FrameCount = 0;
bool Time::s_InFixedStep = false;

void Time::BeginFrame(float realDt) {
    const float dt = std::clamp(realDt, 0.0f, maximumDeltaTime);
    s_UnscaledDeltaTime = dt;
    // A negative timeScale counts as 0: game time can stop but not run backwards.
    s_DeltaTime = dt * std::max(timeScale, 0.0f);
    s_RealTime += dt;
    s_Time += s_DeltaTime;
    ++s_FrameCount;
}

void Time::Reset() {
    timeScale = 1.0f;
    s_DeltaTime = 0.0f;
    s_UnscaledDeltaTime = 0.0f;
    s_Time = 0.0;
    s_RealTime = 0.0;
    s_FrameCount = 0;
    s_InFixedStep = false;
}

}  // namespace engine
