// UITweener: the base of the tween components. A tween moves a factor from 0 to 1 (or back) over its
// duration after its delay and writes the eased value into its target; it runs while enabled, and a
// Once tween disables itself at its end and then runs its finish callbacks.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/TweenEase.h"

namespace engine {

class GameObject;

class UITweener : public Component {
public:
    enum class Style { Once, Loop, PingPong };
    enum class Direction { Reverse = -1, Forward = 1 };

    // Easing applied to the factor, then the optional curve (for content-authored shapes).
    TweenEase method = TweenEase::Linear;
    std::function<float(float)> curve;
    Style style = Style::Once;
    // Real (unscaled) time instead of game time: runs on under a time scale near 0 (pause dialogs).
    bool ignoreTimeScale = false;
    // Seconds waited each time the tween is started (created, played from disabled, reset).
    float delay = 0.0f;
    // Seconds from 0 to 1. Zero (or less, or not finite) jumps to the end at the first step and
    // finishes the tween whatever its style.
    float duration = 1.0f;
    // Tag that lets controllers play a set of tweens together.
    int tweenGroup = 0;

    UITweener();

    // The tween that is running its finish callbacks right now (null outside them).
    static UITweener* current;

    // Finish callbacks, run in the order added each time a Once tween reaches its end. A one-shot
    // callback is removed after it ran. Returns an id for RemoveOnFinished.
    int AddOnFinished(std::function<void()> callback, bool oneShot = false);
    void RemoveOnFinished(int id);
    void ClearOnFinished();
    // Replaces every callback with this one.
    void SetOnFinished(std::function<void()> callback);
    int onFinishedCount() const;

    float tweenFactor() const { return m_Factor; }
    // Sets the factor (clamped to [0, 1]) and writes the pose of it.
    void SetTweenFactor(float factor);
    // Signed change of the factor per second: 1 / duration with the sign of the direction.
    float amountPerDelta() const;
    Direction direction() const { return m_Forward ? Direction::Forward : Direction::Reverse; }

    // Plays in a direction from the current factor and enables the tween. Played from disabled, it
    // waits its delay again. Time counts from the frame after the call (a new tween's from the frame
    // after its creation); the pose is written at once.
    void Play(bool forward);
    void PlayForward() { Play(true); }
    void PlayReverse() { Play(false); }
    // Reverses the direction of play (and enables the tween).
    void Toggle() { Play(!m_Forward); }
    // Back to the start of the current direction (factor 0 forward, 1 in reverse), pose written, delay
    // to be waited again from now. The enabled state is left as it is.
    void ResetToBeginning();
    // Writes the pose of a factor without changing the tween's own factor.
    void Sample(float factor, bool isFinished);

    // Every tween of a group on the object (and its descendants, inactive ones included).
    static void FindGroup(const GameObject& object, int group, std::vector<UITweener*>& out,
                          bool includeChildren = false);
    // Plays every tween of a group on the object (and its descendants) in a direction; returns how
    // many there were.
    static int PlayGroup(GameObject& object, int group, bool forward, bool includeChildren = false);
    // ResetToBeginning on every tween of a group, then plays it forward.
    static int RestartGroup(GameObject& object, int group, bool includeChildren = false);

    void Start() override;
    void Update() override;

protected:
    // Writes the target for an eased factor (0 = from, 1 = to; a curve may go outside).
    virtual void OnUpdate(float factor, bool isFinished) = 0;

    // The Begin helpers of the tween kinds: the first T of group 0 on the object (or a new one), made
    // a fresh enabled forward Once play over these seconds with no callbacks, delay or easing.
    template <class T>
    static T* BeginOn(GameObject& object, float seconds);
    void Restart(float seconds);

private:
    struct Callback {
        std::function<void()> call;
        int id = 0;
        bool oneShot = false;
        bool removed = false;
    };

    void Begin();
    void Advance(float delta);
    void Finish();
    void CompactCallbacks();

    float m_Factor = 0.0f;
    bool m_Forward = true;
    bool m_Started = false;
    float m_DelayLeft = 0.0f;
    int64_t m_StartFrame = -1;
    int64_t m_CreatedFrame = 0;
    std::vector<Callback> m_OnFinished;
    int m_NextCallbackId = 1;
    int m_FiringDepth = 0;
};

template <class T>
T* UITweener::BeginOn(GameObject& object, float seconds) {
    T* tween = nullptr;
    for (const auto& c : object.components()) {
        if (auto* typed = dynamic_cast<T*>(c.get()); typed && !c->IsDestroying() && typed->tweenGroup == 0) {
            tween = typed;
            break;
        }
    }
    if (tween == nullptr) {
        tween = object.AddComponent<T>();
    }
    tween->Restart(seconds);
    return tween;
}

}  // namespace engine
