// Component: behaviour attached to a GameObject. The scene calls its hooks in the frame order of
// Scene::Tick; it owns the component's timed routines and delayed calls.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Scene;
class Collider;

class Component : public Object {
public:
    using RoutineId = uint32_t;

    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *m_GameObject; }
    Transform& transform() const;
    const std::string& name() const;

    bool enabled() const { return m_Enabled; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;  // inline in GameObject.h, which completes the object

    template <class T>
    T* GetComponent() const;

    // Hooks; the defaults do nothing. The three per-frame defaults also mark the component in the
    // scene's registry, so the scene stops calling a step its type does not override (an override has no
    // reason to call them).
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate();
    virtual void Update();
    virtual void LateUpdate();
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // The application went away from the player (false: the window lost its focus or was minimised or
    // hidden, or the phone sent the app to the background) or came back (true: every one of those
    // undone). Heard once per change, however many platform events made it; the audio output is
    // already held (or released) by then. OnApplicationQuit: the application is about to quit.
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}
    virtual void OnApplicationQuit() {}
    // A message sent to this component's object by name (host callbacks). True when handled.
    virtual bool OnMessage(std::string_view method, std::string_view argument);
    // Physics contacts, called after the fixed step on the components of both colliders' objects (and
    // of their rigidbodies' objects); the argument is the other collider.
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(Collider& /*other*/) {}

    // Timed routines. The first step runs before StartRoutine returns.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();
    bool IsRoutineRunning(RoutineId id) const;
    int RunningRoutineCount() const;

    // Delayed self-calls by name, on game time. Independent of routines: stopping one leaves the other.
    void Invoke(std::string name, float seconds, std::function<void()> call);
    void CancelInvoke();
    void CancelInvoke(std::string_view name);
    bool IsInvoking() const;
    bool IsInvoking(std::string_view name) const;

private:
    friend class GameObject;
    friend class Scene;

    struct RoutineSlot {
        RoutineId id = 0;
        Routine routine;
        bool stopped = false;
        RoutineSlot* next = nullptr;
    };
    struct DelayedCall {
        std::string name;
        double dueAt = 0.0;
        std::function<void()> call;
        bool cancelled = false;
        DelayedCall* next = nullptr;
    };
    // Nodes linked in the order they were added. The nodes come from free lists shared by every
    // component, so a component's first routine or delayed call allocates nothing once the game has
    // had as many at once as it ever has (a pooled object used for the first time takes a node that
    // another one gave back).
    template <class Node>
    struct NodeList {
        Node* head = nullptr;
        Node* tail = nullptr;
        NodeList() = default;
        NodeList(const NodeList&) = delete;
        NodeList& operator=(const NodeList&) = delete;
        bool empty() const { return head == nullptr; }
        void PushBack(Node* node) {
            node->next = nullptr;
            (tail ? tail->next : head) = node;
            tail = node;
        }
    };

    // Brings the live state (active and enabled as OnEnable/OnDisable last saw it, mirrored in the
    // scene's registry) to `live`, calling OnEnable or OnDisable when it changes.
    void ChangeLive(bool live);
    // Sets or clears one of the scene registry's flags for this component.
    void SetRegistryFlag(uint8_t flag, bool on);
    void RunStep(RoutineSlot& slot);
    void StepRoutines(bool endOfFramePhase);
    void StepDelayedCalls();
    void CollectFinished();
    void SweepCancelledCalls();

    GameObject* m_GameObject = nullptr;
    size_t m_SceneIndex = 0;
    bool m_Enabled = true;
    bool m_Awoken = false;
    bool m_WasLive = false;  // active and enabled as last seen by OnEnable/OnDisable
    int m_RunDepth = 0;
    RoutineId m_NextRoutineId = 1;
    NodeList<RoutineSlot> m_Routines;
    NodeList<DelayedCall> m_DelayedCalls;
    bool m_StepDelayed = false;
};

}  // namespace engine

// GameObject completes what the templates above need.
#include "engine/core/GameObject.h"
