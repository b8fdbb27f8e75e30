// UIRoot's coordinate spaces and registry. Kept apart from the drawing half (UIRoot.cpp) so widgets,
// panels and colliders can place and hit-test themselves without pulling in the renderer.
#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/ui/UIRoot.h"

namespace engine {
namespace {

// A function-local static is built on first use, so a root can register however early it is
// enabled.
std::vector<UIRoot*>& List() {
    static std::vector<UIRoot*> list;
    return list;
}

}  // namespace

// This is the live list, not a copy: enabling or disabling a root during a loop over it can
// invalidate iterators or reorder entries.
const std::vector<UIRoot*>& UIRoot::allRoots() {
    return List();
}

// With activeHeight 1280 on a screen 1920 pixels high this gives about 0.667. The clamp to 1
// avoids dividing by zero.
float UIRoot::pixelSizeAdjustment() const {
    const int h = std::max(Screen::height(), 1);
    return static_cast<float>(activeHeight()) / static_cast<float>(h);
}

glm::vec2 UIRoot::uiSize() const {
    const float adj = pixelSizeAdjustment();
    return glm::vec2(static_cast<float>(std::max(Screen::width(), 1)) * adj,
                     static_cast<float>(activeHeight()));
}

UIRect UIRoot::visibleRect() const {
    return UIRect::FromCenter(glm::vec2(0.0f), uiSize());
}

UIRect UIRoot::safeRect() const {
    UIRect rect = visibleRect();
    const SafeInsets insets = Screen::safeInsets();
    const int w = std::max(Screen::width(), 1);
    const int h = std::max(Screen::height(), 1);
    const float adj = pixelSizeAdjustment();
    // Each axis is tested with the other's insets zeroed, so rejecting one pair leaves the other
    // in force.
    if (UsableInsets(SafeInsets{0, insets.right, 0, insets.left}, w, h)) {
        rect.xMin += static_cast<float>(insets.left) * adj;
        rect.xMax -= static_cast<float>(insets.right) * adj;
    }
    if (UsableInsets(SafeInsets{insets.top, 0, insets.bottom, 0}, w, h)) {
        rect.yMax -= static_cast<float>(insets.top) * adj;
        rect.yMin += static_cast<float>(insets.bottom) * adj;
    }
    return rect;
}

// On a 1080 x 1920 screen with activeHeight 1280, pixel (0, 0) becomes (-360, 640).
glm::vec2 UIRoot::ScreenToUI(glm::vec2 screen) const {
    const float adj = pixelSizeAdjustment();
    const glm::vec2 half(static_cast<float>(Screen::width()) * 0.5f,
                         static_cast<float>(Screen::height()) * 0.5f);
    return glm::vec2((screen.x - half.x) * adj, (half.y - screen.y) * adj);
}

glm::vec2 UIRoot::UIToScreen(glm::vec2 ui) const {
    const float adj = pixelSizeAdjustment();
    const glm::vec2 half(static_cast<float>(Screen::width()) * 0.5f,
                         static_cast<float>(Screen::height()) * 0.5f);
    return glm::vec2(half.x + ui.x / adj, half.y - ui.y / adj);
}

// Dropping z projects the point onto the root's plane along the root's local z axis.
glm::vec2 UIRoot::WorldToUI(const glm::vec3& world) const {
    return glm::vec2(transform().InverseTransformPoint(world));
}

glm::vec3 UIRoot::UIToWorld(glm::vec2 ui) const {
    return transform().TransformPoint(glm::vec3(ui, 0.0f));
}

// Walks upward from the object itself, so the nearest root wins; a disabled root is not listed and
// is passed over.
UIRoot* UIRoot::Find(const GameObject& object) {
    // Through the registry rather than a component cast: live roots are few.
    for (const GameObject* o = &object; o != nullptr; o = o->parent()) {
        for (UIRoot* root : List()) {
            if (&root->gameObject() == o) {
                return root;
            }
        }
    }
    return nullptr;
}

void UIRoot::OnEnable() {
    if (!m_Listed) {
        // The remembered slot lets OnDisable remove this root without a search.
        m_ListIndex = List().size();
        List().push_back(this);
        m_Listed = true;
    }
}

// The destructor calls this too, so m_Listed makes a repeated call do nothing.
void UIRoot::OnDisable() {
    if (m_Listed) {
        std::vector<UIRoot*>& list = List();
        UIRoot* last = list.back();
        // The last root fills the gap and takes over its index: removing A from {A, B, C} leaves
        // {C, B}, with C's index now 0. Order is not kept.
        list[m_ListIndex] = last;
        last->m_ListIndex = m_ListIndex;
        list.pop_back();
        m_Listed = false;
    }
}

}  // namespace engine
