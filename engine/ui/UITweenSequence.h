// UITweenSequence: a timeline of moves and scales of objects, waits and callbacks, played once from the
// frame after it is made. Steps run one after another; Join() starts the next one alongside the step
// before it. Each move or scale starts from its object's value when the step begins, so steps chain.
// The sequence lives on a host object of the caller's choice (not on the objects it moves, which its
// callbacks may destroy) and removes itself when done or killed.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/TweenEase.h"

namespace engine {

class GameObject;

class UITweenSequence : public Component {
public:
    // Real (unscaled) time instead of game time.
    bool ignoreTimeScale = false;
    // Remove this component once the sequence has ended (completed or killed).
    bool destroyWhenDone = true;
    // Runs once when the last step has ended (also on Kill(true)); not on a plain Kill().
    std::function<void()> onComplete;

    UITweenSequence();

    // Moves the object to a position (local to its parent, or world) over the seconds.
    UITweenSequence& AppendMove(GameObject& target, const glm::vec3& position, float seconds,
                                bool worldSpace = false, TweenEase ease = TweenEase::Linear);
    // Scales the object to a local scale over the seconds.
    UITweenSequence& AppendScale(GameObject& target, const glm::vec3& scale, float seconds,
                                 TweenEase ease = TweenEase::Linear);
    UITweenSequence& AppendInterval(float seconds);
    UITweenSequence& AppendCallback(std::function<void()> callback);
    // The next step appended starts together with the last one instead of after everything so far.
    UITweenSequence& Join();

    // Empties the timeline, keeping its storage, to be appended to and played again from the next
    // frame: the reuse of a pooled sequence (destroyWhenDone false). A plain Kill() first if playing.
    void Restart();

    // Stops the sequence. With complete, every remaining step first jumps to its end and every
    // remaining callback runs, then onComplete. Nothing happens on a sequence that has ended.
    void Kill(bool complete = false);

    bool isPlaying() const { return m_Playing; }
    // Seconds played so far and in all (the end of the last step).
    float elapsed() const { return m_Elapsed; }
    float duration() const { return m_End; }
    int stepCount() const { return static_cast<int>(m_Steps.size()); }

    void Update() override;

private:
    enum class Kind { Move, Scale, Interval, Callback };
    struct Step {
        Kind kind = Kind::Interval;
        Ref<GameObject> target;
        glm::vec3 from{0.0f};
        glm::vec3 to{0.0f};
        float start = 0.0f;
        float seconds = 0.0f;
        TweenEase ease = TweenEase::Linear;
        bool worldSpace = false;
        bool begun = false;
        bool done = false;
        std::function<void()> call;
    };

    UITweenSequence& Append(Step step);
    // Brings every step up to m_Elapsed; callbacks may kill, complete or extend the sequence.
    void Evaluate();
    void End(bool completed);
    static void Apply(Step& step, float progress);

    std::vector<Step> m_Steps;
    float m_Elapsed = 0.0f;
    float m_End = 0.0f;
    float m_LastStart = 0.0f;
    bool m_JoinNext = false;
    bool m_Playing = true;
    bool m_Evaluating = false;
    int64_t m_CreatedFrame = 0;
};

}  // namespace engine
