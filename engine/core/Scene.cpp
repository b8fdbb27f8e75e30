/*
 * Owns a tree of game objects and drives their components through a fixed order of phases each
 * frame. Objects are held by their parent or by the root list, while components are also entered
 * in a flat registry of pointers and flag bits that the phases walk by index. Unregistering leaves
 * a null hole there, and Destroy only marks and queues, so indices stay put until FlushDestroys
 * compacts the registry at the end of Tick. Prefab builds hold back Awake until the outermost
 * build is done. Posting a message takes a lock; the rest has none and belongs to the main thread.
 */
#include "engine/core/Scene.h"

#include <algorithm>
#include <cassert>
#include <deque>

#include "engine/core/FrameProfiler.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"

namespace engine {
namespace {
// Follows the scene constructed or ticked last. When a scene is destroyed, this falls back to the
// newest one left on the stack, or to null.
Scene* g_ActiveScene = nullptr;
std::vector<Scene*> g_SceneStack;

// Lists for a pass's own bookkeeping (a destroyed subtree, a message's receivers), kept across frames
// so that a destroy or a host message in a run allocates nothing once they have grown. A pass that
// runs inside another (an object destroyed from an OnDestroy, a receiver that sends a message) leases
// the next level's list. Main thread only; never freed, as a scene may be torn down during exit.
template <class T>
struct SceneScratchLists {
    std::deque<std::vector<T>> levels;  // a deque: a new level leaves the leased ones where they are
    size_t depth = 0;
};

// Takes the list at the current depth and raises the depth, adding a level only when none is left:
// a first lease gets level 0, and one made while it lives gets level 1. Leases must end in the
// reverse order of their creation, which scoped locals guarantee.
template <class T>
class SceneScratchLease {
public:
    explicit SceneScratchLease(SceneScratchLists<T>& lists) : m_Lists(lists) {
        if (lists.levels.size() == lists.depth) {
            lists.levels.emplace_back();
        }
        m_List = &lists.levels[lists.depth++];
        m_List->clear();
    }
    ~SceneScratchLease() {
        m_List->clear();  // keeps the room, lets go of what it held
        --m_Lists.depth;
    }
    SceneScratchLease(const SceneScratchLease&) = delete;
    SceneScratchLease& operator=(const SceneScratchLease&) = delete;
    std::vector<T>& list() { return *m_List; }

private:
    SceneScratchLists<T>& m_Lists;
    std::vector<T>* m_List = nullptr;
};

// Lists and depth are separate for each T, so a lease of component handles does not use up a level
// of the object handles.
template <class T>
SceneScratchLists<T>& SceneScratch() {
    static auto* lists = new SceneScratchLists<T>;
    return *lists;
}
}  // namespace

Scene::Scene() {
    g_SceneStack.push_back(this);
    g_ActiveScene = this;
}

// Clear comes first, so teardown callbacks still run against a scene that is on the stack and has
// its registry.
Scene::~Scene() {
    Clear();
    std::erase(g_SceneStack, this);
    g_ActiveScene = g_SceneStack.empty() ? nullptr : g_SceneStack.back();
}

Scene* Scene::Active() {
    return g_ActiveScene;
}

// The returned pointer does not own the object; the tree does.
GameObject* Scene::CreateObject(std::string name, GameObject* parent) {
    auto object = std::make_unique<GameObject>(*this, std::move(name));
    GameObject* raw = object.get();
    Adopt(std::move(object), parent);
    return raw;
}

// Hands ownership to the parent's child list or, without a parent, to the root list. The parent
// link is set first, so that the refresh already sees the object in its new place.
void Scene::Adopt(std::unique_ptr<GameObject> object, GameObject* parent) {
    object->m_Parent = parent;
    object->RefreshActiveInHierarchy();
    if (parent != nullptr) {
        parent->m_Children.push_back(std::move(object));
    } else {
        m_Roots.push_back(std::move(object));
    }
}

// Takes the object out of the tree and hands its ownership to the caller, so dropping the result
// destroys it. The object must belong to this scene; a parentless one missing from the root list
// trips the assert in debug builds.
std::unique_ptr<GameObject> Scene::Release(GameObject* object) {
    if (object->m_Parent != nullptr) {
        return object->m_Parent->DetachChild(object);
    }
    auto it =
        std::find_if(m_Roots.begin(), m_Roots.end(), [object](const auto& r) { return r.get() == object; });
    assert(it != m_Roots.end());
    std::unique_ptr<GameObject> owned = std::move(*it);
    m_Roots.erase(it);
    return owned;
}

GameObject* Scene::Instantiate(const Prefab& prefab, GameObject* parent) {
    GameObject* root = CreateObject(prefab.name + "(Clone)", parent);
    // Counts nested builds. If a build function instantiates a second prefab, the depth goes to 2
    // and the inner call returns at 1 without waking anything, so the components of both trees
    // wait for the outer call.
    ++m_BuildDepth;
    if (prefab.build) {
        prefab.build(*root);
    }
    --m_BuildDepth;
    if (m_BuildDepth == 0) {
        // Awake once the whole tree exists, so components can find their siblings and children.
        std::vector<Component*> queue;
        // Swapping leaves the member queue empty before any Awake runs. An Awake that instantiates
        // another prefab then fills and drains its own queue and does not disturb this one.
        queue.swap(m_AwakeQueue);
        std::vector<Ref<Component>> refs(queue.begin(), queue.end());
        for (auto& ref : refs) {
            // The weak handle skips a component that an earlier Awake caused to be freed, and the
            // flag keeps Awake to one call per component.
            if (Component* c = ref.Get(); c && !c->m_Awoken) {
                c->m_Awoken = true;
                c->Awake();
                if (c->isActiveAndEnabled()) {
                    c->ChangeLive(true);
                }
            }
        }
    }
    return root;
}

// During a prefab build the component only joins the queue that Instantiate drains later. Outside
// a build it wakes at once, before the caller that attached it continues. Awake runs even when the
// component is inactive; only going live depends on that.
void Scene::OnComponentAttached(Component* component) {
    if (m_BuildDepth > 0) {
        m_AwakeQueue.push_back(component);
        return;
    }
    component->m_Awoken = true;
    component->Awake();
    if (component->isActiveAndEnabled()) {
        component->ChangeLive(true);
    }
}

// The component remembers its slot, which makes later lookups constant time. It starts with no
// flags set, so Tick will run Start before any update.
void Scene::Register(Component* component) {
    component->m_SceneIndex = m_Components.size();
    m_Components.push_back({component, 0});
}

// Confirms the remembered slot before trusting it: the index must be in range and the entry must
// still point back to this component. An unregistered component therefore yields null, and the
// flag and unregister calls do nothing for it.
Scene::Entry* Scene::RegistryEntry(const Component& component) {
    const size_t i = component.m_SceneIndex;
    return i < m_Components.size() && m_Components[i].component == &component ? &m_Components[i] : nullptr;
}

void Scene::SetRegistryFlag(const Component& component, uint8_t flag, bool on) {
    if (Entry* entry = RegistryEntry(component)) {
        entry->flags =
            on ? static_cast<uint8_t>(entry->flags | flag) : static_cast<uint8_t>(entry->flags & ~flag);
    }
}

// Leaves a hole and does not erase, because Tick may be walking the registry by index; shifting
// the entries would make it skip a component.
void Scene::Unregister(Component* component) {
    if (Entry* entry = RegistryEntry(*component)) {
        entry->component = nullptr;
        m_RegistryHasHoles = true;
    }
}

// Closes the holes in order and renumbers the slots. With A, B and C in slots 0, 1 and 2 and B
// gone, C keeps slot 2 until this moves it to 1. Must not run inside a walk over the registry.
void Scene::CompactRegistry() {
    if (!m_RegistryHasHoles) {
        return;
    }
    std::erase_if(m_Components, [](const Entry& e) { return e.component == nullptr; });
    for (size_t i = 0; i < m_Components.size(); ++i) {
        m_Components[i].component->m_SceneIndex = i;
    }
    m_RegistryHasHoles = false;
}

// Marks the object and queues a weak handle to it. The mark makes a repeated request harmless, and
// the object keeps its place in the tree until FlushDestroys.
void Scene::Destroy(GameObject* object) {
    if (object == nullptr || object->IsDestroying()) {
        return;
    }
    object->MarkDestroying();
    m_PendingObjects.emplace_back(object);
}

void Scene::Destroy(Component* component) {
    if (component == nullptr || component->IsDestroying()) {
        return;
    }
    component->MarkDestroying();
    m_PendingComponents.emplace_back(component);
}

// Tears down a whole subtree at once. Stopping and disabling is a separate pass from OnDestroy, so
// no component gets OnDestroy while another in the subtree is still waiting to be disabled.
void Scene::DestroyNow(GameObject* object) {
    // OnDisable and OnDestroy for the whole subtree before anything is freed.
    SceneScratchLease<Component*> doomedLease(SceneScratch<Component*>());
    std::vector<Component*>& doomed = doomedLease.list();
    object->GetComponentsInChildren<Component>(doomed, true);
    SceneScratchLease<Ref<Component>> refsLease(SceneScratch<Ref<Component>>());
    std::vector<Ref<Component>>& refs = refsLease.list();
    // The raw pointers are turned into weak handles before the first callback, since a callback
    // may free a component further down the list.
    refs.assign(doomed.begin(), doomed.end());
    for (auto& ref : refs) {
        if (Component* c = ref.Get()) {
            c->StopAllRoutines();
            c->ChangeLive(false);
        }
    }
    for (auto& ref : refs) {
        if (Component* c = ref.Get()) {
            c->OnDestroy();
        }
    }
    Ref<GameObject> alive(object);
    if (GameObject* o = alive.Get()) {
        std::unique_ptr<GameObject> owned = Release(o);
        owned.reset();
    }
}

void Scene::FlushDestroys() {
    // Destroy calls made from OnDestroy are honoured in the same pass.
    // The pending lists trade buffers with leased ones, so both keep their room for the next frame.
    while (!m_PendingObjects.empty() || !m_PendingComponents.empty()) {
        SceneScratchLease<Ref<Component>> componentsLease(SceneScratch<Ref<Component>>());
        std::vector<Ref<Component>>& components = componentsLease.list();
        // The swap empties the pending list, so a Destroy made from a callback appends there and
        // does not grow the vector being walked. The outer loop picks it up on its next round.
        components.swap(m_PendingComponents);
        // Single components go before whole objects. One that was queued along with its object is
        // removed here, so DestroyNow no longer finds it and OnDestroy is not repeated.
        for (auto& ref : components) {
            if (Component* c = ref.Get()) {
                c->StopAllRoutines();
                c->ChangeLive(false);
                c->OnDestroy();
                // Asked again because OnDestroy runs arbitrary code that may already have removed
                // the component.
                if (Component* still = ref.Get()) {
                    still->gameObject().RemoveComponent(still);
                }
            }
        }
        SceneScratchLease<Ref<GameObject>> objectsLease(SceneScratch<Ref<GameObject>>());
        std::vector<Ref<GameObject>>& objects = objectsLease.list();
        objects.swap(m_PendingObjects);
        // If a parent and its child were both queued and the parent went first, the child's handle
        // now reads null and is skipped.
        for (auto& ref : objects) {
            if (GameObject* o = ref.Get()) {
                DestroyNow(o);
            }
        }
    }
    CompactRegistry();
}

// For "HUD/Score" this looks for a root named HUD and lets it resolve "Score"; without a slash the
// root itself is the answer. Only the first root with a fitting name is searched, passing over
// those being destroyed, so a second root of the same name is not tried.
GameObject* Scene::Find(std::string_view path) const {
    const size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (const auto& root : m_Roots) {
        if (root->name() == head && !root->IsDestroying()) {
            return slash == std::string_view::npos ? root.get() : root->Find(path.substr(slash + 1));
        }
    }
    return nullptr;
}

// Adding a system twice has no effect. Systems are stepped in the order they were added, and the
// scene does not own them, so each must be removed before it is deleted.
void Scene::AddSystem(SceneSystem* system) {
    if (std::find(m_Systems.begin(), m_Systems.end(), system) == m_Systems.end()) {
        m_Systems.push_back(system);
    }
}

void Scene::RemoveSystem(SceneSystem* system) {
    std::erase(m_Systems, system);
}

// Only queues the message under the lock, so another thread may call this; delivery happens on the
// thread that runs Tick.
void Scene::PostMessage(std::string target, std::string method, std::string argument) {
    std::lock_guard lock(m_MessageLock);
    m_Messages.push_back(Message{std::move(target), std::move(method), std::move(argument)});
}

// Offers the message to every component on the target, not just to the first that handles it, and
// returns whether at least one did. The handles are copied out first because a receiver may add or
// remove components on the same object.
bool Scene::SendMessage(std::string_view target, std::string_view method, std::string_view argument) {
    GameObject* object = Find(target);
    if (object == nullptr) {
        Log::Warning("SendMessage: no object named {} for {}", target, method);
        return false;
    }
    bool handled = false;
    SceneScratchLease<Ref<Component>> refsLease(SceneScratch<Ref<Component>>());
    std::vector<Ref<Component>>& refs = refsLease.list();
    for (const auto& c : object->components()) {
        refs.emplace_back(c.get());
    }
    for (auto& ref : refs) {
        if (Component* c = ref.Get(); c && !c->IsDestroying()) {
            // OnMessage stands on the left so that it is called even when handled is already true;
            // the other way round, the short circuit would skip the later receivers.
            handled = c->OnMessage(method, argument) || handled;
        }
    }
    if (!handled) {
        Log::Warning("SendMessage: {} has no receiver for {}", target, method);
    }
    return handled;
}

void Scene::DeliverMessages() {
    {
        std::lock_guard lock(m_MessageLock);
        if (m_Messages.empty()) {
            return;
        }
        // Taking the batch by swap means the lock is not held during delivery. A receiver can post
        // again without deadlock, and that message waits for the next delivery.
        m_Delivering.swap(m_Messages);
    }
    for (const Message& m : m_Delivering) {
        SendMessage(m.target, m.method, m.argument);
    }
    m_Delivering.clear();
}

void Scene::Tick(float realDt) {
    g_ActiveScene = this;
    FrameProfiler::Scope frameScope(FrameProfiler::Phase::Update);
    Time::BeginFrame(realDt);
    // Fixed for the whole frame, so components registered during this tick wait for the next one.
    // The loops also test the current size, because a callback may call Clear and empty the
    // registry.
    const size_t count = m_Components.size();
    auto forEachLive = [this, count](uint8_t step, auto&& call) {
        // While profiling, component types given a phase of their own (animators, UI) are timed apart.
        const bool profiling = FrameProfiler::enabled();
        for (size_t i = 0; i < count && i < m_Components.size(); ++i) {
            // One comparison tests three things: started and live must be set, and the step's
            // opt-out bit must be clear. A component with kNoUpdate set is passed over in Update
            // but still gets its other steps.
            if ((m_Components[i].flags & (step | kStarted | kLive)) != (kStarted | kLive)) {
                continue;
            }
            Component* c = m_Components[i].component;
            if (c != nullptr && !c->IsDestroying() && c->isActiveAndEnabled()) {
                if (profiling) {
                    FrameProfiler::Scope scope(FrameProfiler::PhaseOf(typeid(*c)));
                    call(c);
                } else {
                    call(c);
                }
            }
        }
    };

    // 1. Start
    for (size_t i = 0; i < count && i < m_Components.size(); ++i) {
        // A component that is inactive now is left unmarked and is looked at again each tick, so
        // its Start comes in the first tick that finds it active.
        if ((m_Components[i].flags & kStarted) != 0) {
            continue;
        }
        Component* c = m_Components[i].component;
        if (c != nullptr && c->m_Awoken && !c->IsDestroying() && c->isActiveAndEnabled()) {
            // Set before the call, because Start may clear the scene, after which entry i no
            // longer exists.
            m_Components[i].flags |= kStarted;
            c->Start();
        }
    }

    // 2. Fixed steps on game time
    m_FixedAccumulator += Time::deltaTime();
    int steps = 0;
    // Runs as many whole steps as the saved time covers and carries the rest over. With a step of
    // 0.02 s, a frame of 0.05 s runs two and keeps 0.01 s. The small tolerance keeps float
    // rounding from postponing a step that is due.
    while (m_FixedAccumulator + 1e-6f >= Time::fixedDeltaTime && steps < 16) {
        m_FixedAccumulator -= Time::fixedDeltaTime;
        ++steps;
        Time::SetInFixedStep(true);
        forEachLive(kNoFixedUpdate, [](Component* c) { c->FixedUpdate(); });
        FrameProfiler::Scope physicsScope(FrameProfiler::Phase::Physics);
        for (size_t s = 0; s < m_Systems.size(); ++s) {
            m_Systems[s]->FixedStep(Time::fixedDeltaTime);
        }
        Time::SetInFixedStep(false);
    }
    // At the cap the remaining time is dropped. After a long stall the game falls behind real
    // time, which stops the backlog from loading the following frames with catch-up steps.
    if (steps == 16) {
        m_FixedAccumulator = 0.0f;
    }

    // 3. Input
    DeliverMessages();
    {
        FrameProfiler::Scope inputScope(FrameProfiler::Phase::UI);
        for (size_t s = 0; s < m_Systems.size(); ++s) {
            m_Systems[s]->InputStep();
        }
    }

    // 4. Update
    forEachLive(kNoUpdate, [](Component* c) { c->Update(); });

    // 5. Routines and delayed calls. Routines stop with their object; delayed calls keep running.
    for (size_t i = 0; i < count && i < m_Components.size(); ++i) {
        Component* c = m_Components[i].component;
        if (c == nullptr || (m_Components[i].flags & kTimed) == 0) {
            continue;
        }
        // The flag is cleared only here, once both lists are found empty, which lets this pass and
        // the end-of-frame pass skip the component cheaply.
        if (c->m_Routines.empty() && c->m_DelayedCalls.empty()) {
            m_Components[i].flags &= static_cast<uint8_t>(~kTimed);  // marked again by the next start
            continue;
        }
        // The test asks about the object, not about the component's own enabled state.
        if (!c->m_Routines.empty() && c->gameObject().activeInHierarchy()) {
            c->StepRoutines(false);
        }
        if (m_Components[i].component == c) {
            c->StepDelayedCalls();
        }
    }

    // 6. LateUpdate
    forEachLive(kNoLateUpdate, [](Component* c) { c->LateUpdate(); });

    // 7. Render, then end-of-frame routines
    {
        FrameProfiler::Scope renderScope(FrameProfiler::Phase::Render);
        for (size_t s = 0; s < m_Systems.size(); ++s) {
            m_Systems[s]->RenderStep();
        }
    }
    for (size_t i = 0; i < count && i < m_Components.size(); ++i) {
        if ((m_Components[i].flags & kTimed) == 0) {
            continue;
        }
        Component* c = m_Components[i].component;
        if (c != nullptr && !c->m_Routines.empty() && c->gameObject().activeInHierarchy()) {
            c->StepRoutines(true);
        }
    }

    // 8. Deferred destroys
    FlushDestroys();
}

// Reaches inactive and disabled components too; they only need to be awoken and not marked for
// destruction. Components added by a callback are not told.
void Scene::BroadcastApplicationFocus(bool hasFocus) {
    const size_t count = m_Components.size();
    for (size_t i = 0; i < count && i < m_Components.size(); ++i) {
        if (Component* c = m_Components[i].component; c != nullptr && !c->IsDestroying() && c->m_Awoken) {
            c->OnApplicationFocus(hasFocus);
        }
    }
}

// Follows the same rules as the focus broadcast.
void Scene::BroadcastApplicationQuit() {
    const size_t count = m_Components.size();
    for (size_t i = 0; i < count && i < m_Components.size(); ++i) {
        if (Component* c = m_Components[i].component; c != nullptr && !c->IsDestroying() && c->m_Awoken) {
            c->OnApplicationQuit();
        }
    }
}

void Scene::Clear() {
    // An OnDestroy that calls Clear again returns here, and the outer call goes on with the work.
    if (m_Clearing) {
        return;
    }
    m_Clearing = true;
    FlushDestroys();
    // Destroys the newest root first and repeats until none is left, so roots created by an
    // OnDestroy are removed as well.
    while (!m_Roots.empty()) {
        DestroyNow(m_Roots.back().get());
        FlushDestroys();
    }
    m_AwakeQueue.clear();
    // Emptied only after the objects are gone, since their components still look up their registry
    // slots during teardown. Systems and posted messages are left as they were.
    m_Components.clear();
    m_RegistryHasHoles = false;
    m_Clearing = false;
}

// A null prefab gives null, so the result of Resources::Load can be passed in directly. The
// parent's scene wins over the active one, which keeps a child in the same scene as its parent.
GameObject* Instantiate(const Prefab* prefab, GameObject* parent) {
    if (prefab == nullptr) {
        return nullptr;
    }
    Scene* scene = parent ? &parent->scene() : Scene::Active();
    assert(scene != nullptr && "Instantiate needs a scene");
    return scene->Instantiate(*prefab, parent);
}

void Destroy(GameObject* object) {
    if (object != nullptr) {
        object->scene().Destroy(object);
    }
}

// Finds the scene through the owning object, so the component must still be attached to one.
void Destroy(Component* component) {
    if (component != nullptr) {
        component->gameObject().scene().Destroy(component);
    }
}

}  // namespace engine
