#include "engine/core/Component.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

// The free nodes of every component, kept for the next routines and delayed calls; the scene runs
// on one thread. Reachable from here until exit, so a leak checker sees them as kept, not lost.
template <class Node>
Node*& FreeNodes() {
    static Node* head = nullptr;
    return head;
}

// Nodes are made in blocks: a level that has a few more routines at once than the ones before it
// (a longer streak, one more effect) finds them already made.
constexpr size_t kNodeBlock = 32;

template <class Node>
Node* TakeNode() {
    Node*& free = FreeNodes<Node>();
    if (free == nullptr) {
        static auto* blocks = new std::vector<std::unique_ptr<Node[]>>();  // kept to the end
        blocks->push_back(std::make_unique<Node[]>(kNodeBlock));
        Node* block = blocks->back().get();
        for (size_t i = 0; i < kNodeBlock; ++i) {
            block[i].next = i + 1 < kNodeBlock ? &block[i + 1] : nullptr;
        }
        free = block;
    }
    Node* node = free;
    free = node->next;
    node->next = nullptr;
    return node;
}

template <class Node>
void GiveBackNode(Node* node) {
    Node*& free = FreeNodes<Node>();
    node->next = free;
    free = node;
}

}  // namespace

Component::~Component() {
    if (m_GameObject != nullptr) {
        m_GameObject->scene().Unregister(this);
    }
    // Unlinked first: ending a routine's frame runs its locals' destructors.
    RoutineSlot* slot = std::exchange(m_Routines.head, nullptr);
    m_Routines.tail = nullptr;
    while (slot != nullptr) {
        RoutineSlot* next = slot->next;
        slot->routine = Routine();
        GiveBackNode(slot);
        slot = next;
    }
    DelayedCall* call = std::exchange(m_DelayedCalls.head, nullptr);
    m_DelayedCalls.tail = nullptr;
    while (call != nullptr) {
        DelayedCall* next = call->next;
        call->call = nullptr;
        GiveBackNode(call);
        call = next;
    }
}

Transform& Component::transform() const {
    return m_GameObject->transform();
}

const std::string& Component::name() const {
    return m_GameObject->name();
}

void Component::FixedUpdate() {
    SetRegistryFlag(Scene::kNoFixedUpdate, true);
}

void Component::Update() {
    SetRegistryFlag(Scene::kNoUpdate, true);
}

void Component::LateUpdate() {
    SetRegistryFlag(Scene::kNoLateUpdate, true);
}

void Component::SetRegistryFlag(uint8_t flag, bool on) {
    if (m_GameObject != nullptr) {
        m_GameObject->scene().SetRegistryFlag(*this, flag, on);
    }
}

void Component::ChangeLive(bool live) {
    if (live == m_WasLive) {
        return;
    }
    m_WasLive = live;
    SetRegistryFlag(Scene::kLive, live);
    if (live) {
        OnEnable();
    } else {
        OnDisable();
    }
}

void Component::SetEnabled(bool enabled) {
    if (m_Enabled == enabled) {
        return;
    }
    m_Enabled = enabled;
    if (m_Awoken) {
        ChangeLive(isActiveAndEnabled());
    }
}

bool Component::OnMessage(std::string_view, std::string_view) {
    return false;
}

void Component::RunStep(RoutineSlot& slot) {
    ++m_RunDepth;
    slot.routine.Resume();
    --m_RunDepth;
}

Component::RoutineId Component::StartRoutine(Routine routine) {
    if (!routine.Valid() || IsDestroying()) {
        return 0;
    }
    RoutineSlot* slot = TakeNode<RoutineSlot>();
    slot->id = m_NextRoutineId++;
    slot->routine = std::move(routine);
    slot->stopped = false;
    const RoutineId id = slot->id;
    m_Routines.PushBack(slot);
    SetRegistryFlag(Scene::kTimed, true);
    RunStep(*slot);
    CollectFinished();
    return id;
}

void Component::StopRoutine(RoutineId id) {
    for (RoutineSlot* slot = m_Routines.head; slot != nullptr; slot = slot->next) {
        if (slot->id == id) {
            slot->stopped = true;
        }
    }
    CollectFinished();
}

void Component::StopAllRoutines() {
    for (RoutineSlot* slot = m_Routines.head; slot != nullptr; slot = slot->next) {
        slot->stopped = true;
    }
    CollectFinished();
}

bool Component::IsRoutineRunning(RoutineId id) const {
    for (const RoutineSlot* slot = m_Routines.head; slot != nullptr; slot = slot->next) {
        if (slot->id == id && !slot->stopped && !slot->routine.Done()) {
            return true;
        }
    }
    return false;
}

int Component::RunningRoutineCount() const {
    int n = 0;
    for (const RoutineSlot* slot = m_Routines.head; slot != nullptr; slot = slot->next) {
        n += !slot->stopped && !slot->routine.Done() ? 1 : 0;
    }
    return n;
}

void Component::StepRoutines(bool endOfFramePhase) {
    // Up to the last routine there was when the phase began: a step may start further ones, which
    // wait for the next phase. Nothing is unlinked while steps run (CollectFinished waits for them).
    RoutineSlot* const last = m_Routines.tail;
    for (RoutineSlot* slot = m_Routines.head; slot != nullptr; slot = slot->next) {
        if (!slot->stopped && slot->routine.Ready(endOfFramePhase)) {
            RunStep(*slot);
        }
        if (slot == last) {
            break;
        }
    }
    CollectFinished();
}

void Component::CollectFinished() {
    if (m_RunDepth > 0) {
        return;  // never free the frame of a routine that is running now
    }
    // Unlink the ended ones, keeping the running ones in start order, then end their frames: a
    // frame's destructors may start routines, and the list must be whole by then.
    RoutineSlot* ended = nullptr;
    RoutineSlot* kept = nullptr;
    RoutineSlot** link = &m_Routines.head;
    while (*link != nullptr) {
        RoutineSlot* slot = *link;
        if (slot->stopped || slot->routine.Done()) {
            *link = slot->next;
            slot->next = ended;
            ended = slot;
        } else {
            kept = slot;
            link = &slot->next;
        }
    }
    m_Routines.tail = kept;
    while (ended != nullptr) {
        RoutineSlot* next = ended->next;
        ended->routine = Routine();
        GiveBackNode(ended);
        ended = next;
    }
}

void Component::Invoke(std::string name, float seconds, std::function<void()> call) {
    DelayedCall* d = TakeNode<DelayedCall>();
    d->name = std::move(name);
    d->dueAt = Time::time() + static_cast<double>(seconds);
    d->call = std::move(call);
    d->cancelled = false;
    m_DelayedCalls.PushBack(d);
    SetRegistryFlag(Scene::kTimed, true);
}

void Component::SweepCancelledCalls() {
    DelayedCall* ended = nullptr;
    DelayedCall* kept = nullptr;
    DelayedCall** link = &m_DelayedCalls.head;
    while (*link != nullptr) {
        DelayedCall* d = *link;
        if (d->cancelled) {
            *link = d->next;
            d->next = ended;
            ended = d;
        } else {
            kept = d;
            link = &d->next;
        }
    }
    m_DelayedCalls.tail = kept;
    // Released after the list is whole again: a call's captures may have destructors of their own.
    while (ended != nullptr) {
        DelayedCall* next = ended->next;
        ended->call = nullptr;
        GiveBackNode(ended);
        ended = next;
    }
}

void Component::CancelInvoke() {
    for (DelayedCall* d = m_DelayedCalls.head; d != nullptr; d = d->next) {
        d->cancelled = true;
    }
    if (!m_StepDelayed) {
        SweepCancelledCalls();
    }
}

void Component::CancelInvoke(std::string_view name) {
    for (DelayedCall* d = m_DelayedCalls.head; d != nullptr; d = d->next) {
        if (d->name == name) {
            d->cancelled = true;
        }
    }
    if (!m_StepDelayed) {
        SweepCancelledCalls();
    }
}

bool Component::IsInvoking() const {
    for (const DelayedCall* d = m_DelayedCalls.head; d != nullptr; d = d->next) {
        if (!d->cancelled) {
            return true;
        }
    }
    return false;
}

bool Component::IsInvoking(std::string_view name) const {
    for (const DelayedCall* d = m_DelayedCalls.head; d != nullptr; d = d->next) {
        if (!d->cancelled && d->name == name) {
            return true;
        }
    }
    return false;
}

void Component::StepDelayedCalls() {
    if (m_DelayedCalls.empty()) {
        return;
    }
    m_StepDelayed = true;
    const double now = Time::time() + 1e-9;
    // Up to the last call there was when the step began; calls scheduled by these wait. Nothing is
    // unlinked until the step ends.
    DelayedCall* const last = m_DelayedCalls.tail;
    for (DelayedCall* d = m_DelayedCalls.head; d != nullptr; d = d->next) {
        if (!d->cancelled && d->dueAt <= now) {
            d->cancelled = true;
            std::function<void()> call = std::move(d->call);
            if (call) {
                call();
            }
        }
        if (d == last) {
            break;
        }
    }
    m_StepDelayed = false;
    SweepCancelledCalls();
}

}  // namespace engine
