// ResumeCountdown: the 3, 2, 1 shown over a paused run before it goes on. It counts on real time (game
// time stands nearly still under it), then runs its action once; stopped before the end, it runs
// nothing.
#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class TweenScale;
class UILabel;
}  // namespace engine

class ResumeCountdown : public engine::Component {
public:
    static constexpr int kFrom = 3;
    static constexpr float kStepSeconds = 1.0f;

    // The number, popped in by tweenPop at each step.
    engine::Ref<engine::UILabel> labelCount;
    engine::Ref<engine::TweenScale> tweenPop;
    // The number on show; 0 while not counting.
    int num = 0;

    // Shows the countdown's object and counts down from kFrom, a step a second; `done` runs once the
    // last number has shown for its second.
    void Begin(std::function<void()> done);
    // Hides the object; the action is dropped.
    void Stop();
    bool counting() const { return num > 0; }

private:
    engine::Routine Count();
    void ShowNum();

    std::function<void()> m_Done;
    RoutineId m_Count = 0;
};
