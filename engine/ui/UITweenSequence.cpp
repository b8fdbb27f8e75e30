/*
 * Plays a list of timed steps against one clock. The Append calls fix each step's start time as it
 * is added; Update then advances the clock and Evaluate walks the steps in that order, moving
 * targets through Apply and running callbacks. Kill and Evaluate both finish through End, which
 * stops play before it tells the caller. Callbacks can re-enter all of this, so m_Evaluating marks
 * a walk in progress and the walk holds no step reference across a call.
 */
#include "engine/ui/UITweenSequence.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Finite.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {}  // namespace

UITweenSequence::UITweenSequence() : m_CreatedFrame(Time::frameCount()) {}

UITweenSequence& UITweenSequence::Append(Step step) {
    step.seconds = NonNegative(step.seconds);
    // A move of 1 s, a joined scale of 2 s and then an interval start at 0, 0 and 2. m_End never
    // lies before m_LastStart, so starts never decrease, and Evaluate's early break depends on
    // that.
    step.start = m_JoinNext ? m_LastStart : m_End;
    // Join covers one step only; a third parallel step needs another Join, and it shares the same
    // start.
    m_JoinNext = false;
    m_LastStart = step.start;
    m_End = std::max(m_End, step.start + step.seconds);
    m_Steps.push_back(std::move(step));
    return *this;
}

UITweenSequence& UITweenSequence::AppendMove(GameObject& target, const glm::vec3& position, float seconds,
                                             bool worldSpace, TweenEase ease) {
    Step step;
    step.kind = Kind::Move;
    step.target = &target;
    step.to = position;
    step.seconds = seconds;
    step.worldSpace = worldSpace;
    step.ease = ease;
    return Append(std::move(step));
}

UITweenSequence& UITweenSequence::AppendScale(GameObject& target, const glm::vec3& scale, float seconds,
                                              TweenEase ease) {
    Step step;
    step.kind = Kind::Scale;
    step.target = &target;
    step.to = scale;
    step.seconds = seconds;
    step.ease = ease;
    return Append(std::move(step));
}

UITweenSequence& UITweenSequence::AppendInterval(float seconds) {
    Step step;
    step.kind = Kind::Interval;
    step.seconds = seconds;
    return Append(std::move(step));
}

UITweenSequence& UITweenSequence::AppendCallback(std::function<void()> callback) {
    Step step;
    step.kind = Kind::Callback;
    step.call = std::move(callback);
    return Append(std::move(step));
}

UITweenSequence& UITweenSequence::Join() {
    // With no step to run alongside, the request is dropped and the first step starts at 0 as
    // usual.
    m_JoinNext = !m_Steps.empty();
    return *this;
}

void UITweenSequence::Update() {
    // The frame that made the sequence does not move it: its time counts from the next frame.
    if (!m_Playing || Time::frameCount() == m_CreatedFrame) {
        return;
    }
    m_Elapsed += NonNegative(ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime());
    Evaluate();
}

void UITweenSequence::Apply(Step& step, float progress) {
    GameObject* object = step.target.Get();
    if (object == nullptr) {
        return;  // its object is gone: the step passes without effect
    }
    Transform& t = object->transform();
    // The start value is read once, at the first application, so the step picks up what earlier
    // steps left. Reading it again each frame would bend the curve.
    if (!step.begun) {
        step.begun = true;
        if (step.kind == Kind::Move) {
            step.from = step.worldSpace ? t.position() : t.localPosition;
        } else {
            step.from = t.localScale;
        }
    }
    const glm::vec3 value = step.from + (step.to - step.from) * EvaluateEase(step.ease, progress);
    if (step.kind == Kind::Scale) {
        t.localScale = value;
    } else if (step.worldSpace) {
        t.SetPosition(value);
    } else {
        t.localPosition = value;
    }
}

void UITweenSequence::Evaluate() {
    m_Evaluating = true;
    // By index and re-reading the size: a callback may append steps (and so move the vector).
    for (size_t i = 0; i < m_Steps.size() && m_Playing; ++i) {
        // This reference is valid only until a callback runs, since an append may reallocate the
        // vector; nothing below the call uses it.
        Step& step = m_Steps[i];
        if (step.done) {
            continue;
        }
        if (m_Elapsed < step.start) {
            break;  // steps are in order of start
        }
        // A step starting at 1 and lasting 2 is at 0.25 when the clock reads 1.5. A step without
        // length is complete at once, which also avoids dividing by zero.
        const float progress =
            step.seconds > 0.0f ? std::min(1.0f, (m_Elapsed - step.start) / step.seconds) : 1.0f;
        if (step.kind == Kind::Move || step.kind == Kind::Scale) {
            Apply(step, progress);
        }
        // An unfinished step does not stop the walk, because a joined step after it may be due as
        // well.
        if (progress < 1.0f) {
            continue;
        }
        // Marked before the call, so an evaluation started later skips it; the function moves to a
        // local so that it outlives a reallocation of the steps.
        step.done = true;
        if (step.kind == Kind::Callback && step.call) {
            std::function<void()> call = std::move(step.call);
            call();
        }
    }
    m_Evaluating = false;
    // Tested after the walk, so steps appended by the last callback keep the sequence alive. A
    // playing sequence with no steps passes this test and ends.
    if (m_Playing && m_Elapsed >= m_End &&
        std::all_of(m_Steps.begin(), m_Steps.end(), [](const Step& s) { return s.done; })) {
        End(true);
    }
}

void UITweenSequence::Restart() {
    // This kill does not run onComplete or clear it, so a handler left from an interrupted run
    // stays set for the next one.
    Kill();
    m_Steps.clear();
    m_Elapsed = 0.0f;
    m_End = 0.0f;
    m_LastStart = 0.0f;
    m_JoinNext = false;
    m_Playing = true;
    m_CreatedFrame = Time::frameCount();
}

void UITweenSequence::Kill(bool complete) {
    if (!m_Playing) {
        return;
    }
    if (!complete) {
        End(false);
        return;
    }
    // Moving the clock to the end makes the remaining steps due; max keeps a clock that has
    // already run past it.
    m_Elapsed = std::max(m_Elapsed, m_End);
    // Inside a callback the running evaluation carries on to the end; otherwise evaluate now.
    if (!m_Evaluating) {
        Evaluate();
    }
}

void UITweenSequence::End(bool completed) {
    // Cleared first, so a Kill from inside onComplete returns at once instead of ending the
    // sequence twice.
    m_Playing = false;
    if (completed && onComplete) {
        std::function<void()> call = std::move(onComplete);
        call();
    }
    if (destroyWhenDone && !IsDestroying()) {
        engine::Destroy(this);
    }
}

}  // namespace engine
