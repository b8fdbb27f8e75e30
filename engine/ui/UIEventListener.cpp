/*
 * Keeps one process-wide list of enabled listeners and passes press and drag events to their
 * handlers. Each listener remembers its index in that list, so OnDisable can take it out without a
 * search, at the cost of a stable order.
 */
#include "engine/ui/UIEventListener.h"

#include "engine/core/Ref.h"

namespace engine {
namespace {

std::vector<UIEventListener*>& ListenerList() {
    static std::vector<UIEventListener*> list;
    return list;
}

}  // namespace

const std::vector<UIEventListener*>& UIEventListener::allListeners() {
    return ListenerList();
}

void UIEventListener::NotifyPress(bool isDown) {
    // A handler may add handlers (or change the menus); walk by index over the ones there now.
    const size_t count = onPress.size();
    // Handlers added during the walk wait for the next event; the second test ends it early if the
    // list shrinks.
    for (size_t i = 0; i < count && i < onPress.size(); ++i) {
        if (onPress[i]) {
            onPress[i](&gameObject(), isDown);
        }
    }
}

void UIEventListener::NotifyTap() {
    Ref<UIEventListener> alive(this);
    NotifyPress(true);
    if (UIEventListener* still = alive.Get()) {
        still->NotifyPress(false);
    }
}

void UIEventListener::NotifyDrag(glm::vec2 delta) {
    const size_t count = onDrag.size();
    for (size_t i = 0; i < count && i < onDrag.size(); ++i) {
        if (onDrag[i]) {
            onDrag[i](&gameObject(), delta);
        }
    }
}

void UIEventListener::OnEnable() {
    if (!m_Listed) {
        m_ListIndex = ListenerList().size();
        ListenerList().push_back(this);
        m_Listed = true;
    }
}

void UIEventListener::OnDisable() {
    if (m_Listed) {
        std::vector<UIEventListener*>& list = ListenerList();
        UIEventListener* last = list.back();
        // The last entry fills the gap: removing B from [A, B, C] leaves [A, C], with C's index
        // now 1.
        list[m_ListIndex] = last;
        last->m_ListIndex = m_ListIndex;
        list.pop_back();
        m_Listed = false;
    }
}

UIEventListener::~UIEventListener() {
    // Does nothing if already unlisted.
    OnDisable();
}

}  // namespace engine
