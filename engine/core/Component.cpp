#include "engine/core/Component.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace engine {

Component::~Component() {
    if (m_GameObject != nullptr) {
        m_GameObject->scene().Unregister(this);
    }
}

Transform& Component::transform() const {
    return m_GameObject->transform();
}

const std::string& Component::name() const {
    return m_GameObject->name();
}

bool Component::isActiveAndEnabled() const {
    return m_Enabled && m_GameObject->activeInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (m_Enabled == enabled) {
        return;
    }
    m_Enabled = enabled;
    const bool live = isActiveAndEnabled();
    if (m_Awoken && live != m_WasLive) {
        m_WasLive = live;
        if (live) {
            OnEnable();
        } else {
            OnDisable();
        }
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
    // Slots of ended routines are kept for the next ones, so starting a routine allocates nothing once
    // the component has run as many at once as it ever does.
    std::unique_ptr<RoutineSlot> slot;
    if (m_FreeSlots.empty()) {
        slot = std::make_unique<RoutineSlot>();
    } else {
        slot = std::move(m_FreeSlots.back());
        m_FreeSlots.pop_back();
    }
    slot->id = m_NextRoutineId++;
    slot->routine = std::move(routine);
    slot->stopped = false;
    RoutineSlot* raw = slot.get();
    const RoutineId id = raw->id;
    m_Routines.push_back(std::move(slot));
    RunStep(*raw);
    CollectFinished();
    return id;
}

void Component::StopRoutine(RoutineId id) {
    for (auto& slot : m_Routines) {
        if (slot->id == id) {
            slot->stopped = true;
        }
    }
    CollectFinished();
}

void Component::StopAllRoutines() {
    for (auto& slot : m_Routines) {
        slot->stopped = true;
    }
    CollectFinished();
}

bool Component::IsRoutineRunning(RoutineId id) const {
    return std::any_of(m_Routines.begin(), m_Routines.end(), [id](const auto& slot) {
        return slot->id == id && !slot->stopped && !slot->routine.Done();
    });
}

int Component::RunningRoutineCount() const {
    return static_cast<int>(std::count_if(m_Routines.begin(), m_Routines.end(), [](const auto& slot) {
        return !slot->stopped && !slot->routine.Done();
    }));
}

void Component::StepRoutines(bool endOfFramePhase) {
    // Index loop: a step may start further routines on this component.
    const size_t count = m_Routines.size();
    for (size_t i = 0; i < count && i < m_Routines.size(); ++i) {
        RoutineSlot& slot = *m_Routines[i];
        if (!slot.stopped && slot.routine.Ready(endOfFramePhase)) {
            RunStep(slot);
        }
    }
    CollectFinished();
}

void Component::CollectFinished() {
    if (m_RunDepth > 0) {
        return;  // never free the frame of a routine that is running now
    }
    // Compact in place, keeping the running ones in start order; the ended ones keep their slots.
    size_t kept = 0;
    for (size_t i = 0; i < m_Routines.size(); ++i) {
        std::unique_ptr<RoutineSlot>& slot = m_Routines[i];
        if (slot->stopped || slot->routine.Done()) {
            slot->routine = Routine();  // ends the coroutine frame now
            m_FreeSlots.push_back(std::move(slot));
        } else {
            if (kept != i) {
                m_Routines[kept] = std::move(slot);
            }
            ++kept;
        }
    }
    m_Routines.resize(kept);
}

void Component::Invoke(std::string name, float seconds, std::function<void()> call) {
    m_DelayedCalls.push_back(
        DelayedCall{std::move(name), Time::time() + static_cast<double>(seconds), std::move(call)});
}

void Component::CancelInvoke() {
    for (auto& d : m_DelayedCalls) {
        d.cancelled = true;
    }
    if (!m_StepDelayed) {
        m_DelayedCalls.clear();
    }
}

void Component::CancelInvoke(std::string_view name) {
    for (auto& d : m_DelayedCalls) {
        if (d.name == name) {
            d.cancelled = true;
        }
    }
    if (!m_StepDelayed) {
        std::erase_if(m_DelayedCalls, [](const DelayedCall& d) { return d.cancelled; });
    }
}

bool Component::IsInvoking() const {
    return std::any_of(m_DelayedCalls.begin(), m_DelayedCalls.end(),
                       [](const auto& d) { return !d.cancelled; });
}

bool Component::IsInvoking(std::string_view name) const {
    return std::any_of(m_DelayedCalls.begin(), m_DelayedCalls.end(),
                       [name](const auto& d) { return !d.cancelled && d.name == name; });
}

void Component::StepDelayedCalls() {
    if (m_DelayedCalls.empty()) {
        return;
    }
    m_StepDelayed = true;
    const double now = Time::time() + 1e-9;
    const size_t count = m_DelayedCalls.size();
    for (size_t i = 0; i < count && i < m_DelayedCalls.size(); ++i) {
        if (m_DelayedCalls[i].cancelled || m_DelayedCalls[i].dueAt > now) {
            continue;
        }
        m_DelayedCalls[i].cancelled = true;
        // Move the call out: it may schedule new calls, which can grow the list.
        std::function<void()> call = std::move(m_DelayedCalls[i].call);
        if (call) {
            call();
        }
    }
    m_StepDelayed = false;
    std::erase_if(m_DelayedCalls, [](const DelayedCall& d) { return d.cancelled; });
}

}  // namespace engine
