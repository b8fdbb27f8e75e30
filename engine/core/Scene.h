// Scene: owns the root GameObjects and runs the frame. Tick(dt) runs, in this order:
//   1. Start() of components created or enabled since the last frame
//   2. fixed steps of 0.02 s of game time: FixedUpdate(), then every system's FixedStep (physics,
//      trigger enter/leave calls)
//   3. input: queued host messages, then every system's InputStep (UI presses, drags, back key)
//   4. Update()
//   5. routines waiting a frame or a game/real-time delay resume; due delayed calls run
//   6. LateUpdate()
//   7. every system's RenderStep; routines waiting for the end of the frame resume
//   8. deferred destroys
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {

struct Prefab;

// A module that takes part in the frame (physics, UI input, rendering). Not owned by the scene.
class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    virtual void FixedStep(float /*dt*/) {}
    virtual void InputStep() {}
    virtual void RenderStep() {}
};

class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The scene that Instantiate without a parent and Find without a scene use: the newest one.
    static Scene* Active();

    GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
    // A fresh copy of the template, named after it plus "(Clone)", at local zero under the parent.
    GameObject* Instantiate(const Prefab& prefab, GameObject* parent = nullptr);
    void Destroy(GameObject* object);
    void Destroy(Component* component);

    // A root object by name, or a path "Root/Child/Grandchild".
    GameObject* Find(std::string_view path) const;
    size_t rootCount() const { return m_Roots.size(); }
    GameObject* GetRoot(size_t index) const { return m_Roots[index].get(); }
    // Live GameObjects in the scene (statistics, leak checks).
    int objectCount() const { return m_ObjectCount; }

    void Tick(float realDt);
    void AddSystem(SceneSystem* system);
    void RemoveSystem(SceneSystem* system);

    // Queues a message for the root object with that name; delivered on the main thread in the input
    // phase of the next frame. Safe to call from any thread (host callbacks).
    void PostMessage(std::string target, std::string method, std::string argument);
    // Delivers a message now to every component of the named root object. True when one handled it.
    bool SendMessage(std::string_view target, std::string_view method, std::string_view argument);

    // Tells every live component that the application went away or came back (the app layer's
    // FocusTracker calls it once per change), or is quitting.
    void BroadcastApplicationFocus(bool hasFocus);
    void BroadcastApplicationQuit();

    // Destroys every object at once (end of the game, tests).
    void Clear();

private:
    friend class GameObject;
    friend class Component;

    void Register(Component* component);
    void Unregister(Component* component);
    void OnComponentAttached(Component* component);
    void Adopt(std::unique_ptr<GameObject> object, GameObject* parent);
    std::unique_ptr<GameObject> Release(GameObject* object);
    void DestroyNow(GameObject* object);
    void FlushDestroys();
    void CompactRegistry();
    void DeliverMessages();

    std::vector<std::unique_ptr<GameObject>> m_Roots;
    // Every live component in creation order (holes are null), with what the frame loops may skip
    // without touching the component: the per-frame steps its type leaves to the base (kNo…), kStarted
    // once Start ran, kTimed while it may hold routines or delayed calls, kLive while active and enabled
    // as OnEnable/OnDisable last saw it.
    struct Entry {
        Component* component;
        uint8_t flags;
    };
    static constexpr uint8_t kNoFixedUpdate = 1;
    static constexpr uint8_t kNoUpdate = 2;
    static constexpr uint8_t kNoLateUpdate = 4;
    static constexpr uint8_t kStarted = 8;
    static constexpr uint8_t kTimed = 16;
    static constexpr uint8_t kLive = 32;
    // The component's entry; null for a component not registered here.
    Entry* RegistryEntry(const Component& component);
    void SetRegistryFlag(const Component& component, uint8_t flag, bool on);
    std::vector<Entry> m_Components;
    bool m_RegistryHasHoles = false;
    std::vector<Ref<GameObject>> m_PendingObjects;
    std::vector<Ref<Component>> m_PendingComponents;
    std::vector<Component*> m_AwakeQueue;  // components made while a prefab builds
    int m_BuildDepth = 0;
    std::vector<SceneSystem*> m_Systems;
    float m_FixedAccumulator = 0.0f;
    int m_ObjectCount = 0;
    bool m_Clearing = false;

    struct Message {
        std::string target, method, argument;
    };
    std::mutex m_MessageLock;
    std::vector<Message> m_Messages;
    std::vector<Message> m_Delivering;
};

// The engine's global spawn and destroy calls, as game code writes them.
GameObject* Instantiate(const Prefab* prefab, GameObject* parent = nullptr);
void Destroy(GameObject* object);
void Destroy(Component* component);

}  // namespace engine
