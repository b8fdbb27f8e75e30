// ControlStateController: brings a UI element in and dismisses it by playing groups of tweens, follows
// the element's state from the tweens' progress, switches its clickable colliders, and reports the end
// of each transition through its callbacks.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class UITweener;
class UIEventListener;
}  // namespace engine

class ControlStateController : public engine::Component {
public:
    enum class ControlState : int { Inactive = 0, BringIn = 1, Active = 2, Dismiss = 3 };

    // A multicast callback taking the controller. Handlers may add or remove handlers (themselves
    // included) while it runs; the call goes to the handlers present when it started.
    class Callback {
    public:
        using Handler = std::function<void(ControlStateController*)>;
        int Add(Handler handler);
        void Remove(int id);
        void Clear() { m_Handlers.clear(); }
        explicit operator bool() const { return !m_Handlers.empty(); }
        void operator()(ControlStateController* controller) const;

    private:
        struct Entry {
            int id;
            Handler handler;
        };
        std::vector<Entry> m_Handlers;
        int m_NextId = 1;
    };

    std::vector<engine::Ref<engine::Component>> anchors;  // layout anchors; nothing here acts on them
    int bringInTweenGroup = 2;
    // The clickable areas switched on and off with the state.
    std::vector<engine::Ref<engine::UIEventListener>> colliders;
    int dismissTweenGroup = 1;
    bool findTweenersInChildren = false;
    bool modifyActiveStateOfColliders = false;
    // Show the element's object at a bring-in, hide it once it is Inactive.
    bool modifyActiveStateOfTweeners = true;
    Callback OnBringInComplete;
    Callback OnDismissComplete;
    ControlState state = ControlState::Inactive;
    // Collected tweens; empty and not collected until the first collection.
    std::vector<engine::Ref<engine::UITweener>> tweens;

    ControlState State() const { return state; }
    void SetState(ControlState value) { state = value; }
    bool tweensCollected() const { return m_Collected; }

    void BringIn();
    void BringInImmediate() { BringInImmediate(false); }
    void BringInImmediate(bool refreshAnchors);
    void Dismiss();
    void DismissImmediate();
    // A hidden element is switched off at the end of its first frame, after that frame was drawn:
    // this makes its panel transparent until then (the switch-off restores the opacity).
    void ConcealUntilSwitchedOff();
    void Init();
    // True while dismissing or dismissed.
    bool Dismissed() const { return state == ControlState::Dismiss || state == ControlState::Inactive; }
    void DisableTweenGroup(int group);

    void Awake() override;
    void Update() override;
    void LateUpdate() override;

private:
    void Collect();
    void Prepare();
    void StartGroup(int group);
    void SnapGroup(int group);
    void SetColliders(bool on);
    bool TransitionRunning() const;
    void Step();
    // A faded-out element is left hidden at full opacity, ready for its next bring-in.
    void RestoreOpacity();

    bool m_Collected = false;
};
