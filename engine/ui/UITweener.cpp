/*
 * Drives a value from 0 to 1 or back over time and hands it to OnUpdate, which gives it its
 * effect. Begin arms the delay and shows the first value; Update then feeds frame time to Advance,
 * which moves m_Factor by the play style and passes it through Sample. A run that reaches its end
 * goes to Finish, which disables the tween and then runs the callbacks. These may change the
 * callback list or replay the tween, so removal is by mark and the list is compacted only when no
 * callbacks are running.
 */
#include "engine/ui/UITweener.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Finite.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

float Clamp01(float v) {
    // Written as a negated test because NaN fails every comparison; v <= 0 would let it through.
    if (!(v > 0.0f)) {
        return 0.0f;  // NaN included
    }
    return v < 1.0f ? v : 1.0f;
}

template <class Fn>
int ForEachInGroup(const GameObject& object, int group, bool includeChildren, Fn&& fn) {
    int count = 0;
    for (const auto& c : object.components()) {
        // Tweens already being destroyed are neither touched nor counted.
        if (auto* tween = dynamic_cast<UITweener*>(c.get());
            tween && !c->IsDestroying() && tween->tweenGroup == group) {
            fn(*tween);
            ++count;
        }
    }
    if (includeChildren) {
        for (size_t i = 0; i < object.childCount(); ++i) {
            // Passing true carries the walk through the whole subtree, and the counts add up on
            // the way back.
            count += ForEachInGroup(*object.GetChild(i), group, true, fn);
        }
    }
    return count;
}

}  // namespace

UITweener* UITweener::current = nullptr;

UITweener::UITweener() : m_CreatedFrame(Time::frameCount()) {}

int UITweener::AddOnFinished(std::function<void()> callback, bool oneShot) {
    const int id = m_NextCallbackId++;
    // An entry added while callbacks run waits for the next finish, since Finish fixes its count
    // beforehand.
    m_OnFinished.push_back(Callback{std::move(callback), id, oneShot, false});
    return id;
}

// An unknown id changes nothing. During callbacks a marked entry stays in the list but is no
// longer run.
void UITweener::RemoveOnFinished(int id) {
    for (auto& c : m_OnFinished) {
        if (c.id == id) {
            c.removed = true;
        }
    }
    CompactCallbacks();
}

void UITweener::ClearOnFinished() {
    for (auto& c : m_OnFinished) {
        c.removed = true;
    }
    CompactCallbacks();
}

void UITweener::SetOnFinished(std::function<void()> callback) {
    ClearOnFinished();
    AddOnFinished(std::move(callback));
}

int UITweener::onFinishedCount() const {
    return static_cast<int>(std::count_if(m_OnFinished.begin(), m_OnFinished.end(),
                                          [](const Callback& c) { return !c.removed; }));
}

void UITweener::CompactCallbacks() {
    // While callbacks run, entries only get marked: the loop over them keeps its indices.
    if (m_FiringDepth > 0) {
        return;
    }
    std::erase_if(m_OnFinished, [](const Callback& c) { return c.removed; });
}

void UITweener::SetTweenFactor(float factor) {
    m_Factor = Clamp01(factor);
    // Only shows the value: even at factor 1 the tween is not finished and no callback runs.
    Sample(m_Factor, false);
}

float UITweener::amountPerDelta() const {
    // A duration of 0.5 gives 2 per second, or -2 when playing backwards. Zero, negative, NaN and
    // infinite durations get a fixed high rate; Advance does not use it and finishes those at
    // once.
    const float rate = duration > 0.0f && std::isfinite(duration) ? 1.0f / duration : 1000.0f;
    return m_Forward ? rate : -rate;
}

void UITweener::Play(bool forward) {
    m_Forward = forward;
    // A stopped tween is armed again, delay included, but keeps its factor: one that ended at 1
    // plays back from there. A running one only changes direction and keeps any delay left.
    if (!enabled() || !m_Started) {
        SetEnabled(true);
        Begin();
    } else {
        Sample(m_Factor, false);
    }
}

void UITweener::ResetToBeginning() {
    // The beginning depends on the direction: a backward tween starts from 1. This does not enable
    // a disabled tween.
    m_Factor = m_Forward ? 0.0f : 1.0f;
    Begin();
}

void UITweener::Restart(float seconds) {
    // Started here without a sample: the caller sets from and to next, from the pose as it is.
    m_Started = true;
    m_DelayLeft = 0.0f;
    m_StartFrame = Time::frameCount();
    m_Forward = true;
    m_Factor = 0.0f;
    duration = seconds;
    delay = 0.0f;
    style = Style::Once;
    method = TweenEase::Linear;
    curve = nullptr;
    ClearOnFinished();
    SetEnabled(true);
}

void UITweener::Sample(float factor, bool isFinished) {
    // The curve acts on the eased value and its result is not clamped, so it may overshoot 0 to 1.
    float value = EvaluateEase(method, Clamp01(factor));
    if (curve) {
        value = curve(value);
    }
    OnUpdate(value, isFinished);
}

void UITweener::Begin() {
    m_Started = true;
    m_DelayLeft = NonNegative(delay);
    m_StartFrame = Time::frameCount();
    // Sampled before the delay runs out, so the object waits in its starting pose.
    Sample(m_Factor, false);
}

void UITweener::Start() {
    if (!m_Started) {
        Begin();
        // Replaces the stamp Begin just made. If Start runs in a later frame than the creation,
        // that frame's Update already counts.
        m_StartFrame = m_CreatedFrame;
    }
}

void UITweener::Update() {
    // The frame that started the tween does not move it: its time counts from the next frame.
    if (m_StartFrame == Time::frameCount()) {
        return;
    }
    Advance(ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime());
}

void UITweener::Advance(float delta) {
    delta = NonNegative(delta);
    if (m_DelayLeft > 0.0f) {
        // Only the time left over after the delay moves the tween: 0.2 s of delay and a 0.5 s
        // frame leave 0.3 s.
        const float waited = std::min(delta, m_DelayLeft);
        m_DelayLeft -= waited;
        delta -= waited;
        if (m_DelayLeft > 0.0f || delta <= 0.0f) {
            return;
        }
    }
    // The negated test also catches NaN. Without a usable duration every style, looping ones too,
    // jumps to its end and finishes.
    if (!(duration > 0.0f) || !std::isfinite(duration)) {
        m_Factor = m_Forward ? 1.0f : 0.0f;
        Finish();
        return;
    }
    const float moved = m_Factor + (m_Forward ? delta : -delta) / duration;
    switch (style) {
        case Style::Once:
            if (m_Forward ? moved >= 1.0f : moved <= 0.0f) {
                m_Factor = m_Forward ? 1.0f : 0.0f;
                Finish();
                return;
            }
            m_Factor = moved;
            break;
        case Style::Loop:
            // floor wraps in both directions: 1.1 becomes 0.1, and -0.1 becomes 0.9. This style
            // does not reach Finish here.
            m_Factor = moved - std::floor(moved);
            break;
        case Style::PingPong: {
            // Reflect at both ends: an odd number of ends crossed turns the direction round.
            const float ends = std::floor(moved);
            const float frac = moved - ends;
            if (ends == 0.0f) {
                m_Factor = frac;
            } else if (std::fmod(std::fabs(ends), 2.0f) == 1.0f) {
                m_Factor = 1.0f - frac;
                m_Forward = !m_Forward;
            } else {
                m_Factor = frac;
            }
            break;
        }
    }
    Sample(m_Factor, false);
}

void UITweener::Finish() {
    Sample(m_Factor, true);
    // Disabled before the callbacks, so that a callback which replays the tween is not switched
    // off again afterwards.
    SetEnabled(false);
    // A callback may add, remove or replay; it runs from a local so growth of the list cannot move it.
    UITweener* const previous = current;
    current = this;
    // A counter, not a flag: a callback may cause a nested finish, and only the outermost one may
    // compact the list.
    ++m_FiringDepth;
    const size_t count = m_OnFinished.size();
    for (size_t i = 0; i < count; ++i) {
        if (m_OnFinished[i].removed || !m_OnFinished[i].call) {
            continue;
        }
        std::function<void()> call = std::move(m_OnFinished[i].call);
        if (m_OnFinished[i].oneShot) {
            // Marked before the call, so a one-shot does not run again even if its callback
            // finishes the tween once more.
            m_OnFinished[i].removed = true;
        }
        call();
        // The function goes back for the next finish unless it was a one-shot or was removed
        // during its own call.
        if (!m_OnFinished[i].removed) {
            m_OnFinished[i].call = std::move(call);
        }
    }
    --m_FiringDepth;
    current = previous;
    CompactCallbacks();
}

// Matches are appended and out is not cleared: the object's own tweens come first, then each
// child's subtree in order.
void UITweener::FindGroup(const GameObject& object, int group, std::vector<UITweener*>& out,
                          bool includeChildren) {
    ForEachInGroup(object, group, includeChildren, [&out](UITweener& t) { out.push_back(&t); });
}

// Returns how many tweens matched, including those that were already playing.
int UITweener::PlayGroup(GameObject& object, int group, bool forward, bool includeChildren) {
    return ForEachInGroup(object, group, includeChildren, [forward](UITweener& t) { t.Play(forward); });
}

int UITweener::RestartGroup(GameObject& object, int group, bool includeChildren) {
    return ForEachInGroup(object, group, includeChildren, [](UITweener& t) {
        // Rewound first, so a tween that ended forward at 1 goes back to 0 before it plays.
        t.ResetToBeginning();
        t.PlayForward();
    });
}

}  // namespace engine
