/*
 * Decides whether a screen point hits a widget or box, and turns press, drag and release into
 * clicks. HitTest brings the pointer and the area's corners into the same space, then applies the
 * panel's clip. NotifyPress and NotifyDrag share the press state and the summed travel; the
 * release reads them to decide on NotifyClick.
 */
#include "engine/ui/UIBoxCollider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UIWidget.h"

namespace engine {
namespace {

// Panel depth weighs more than any widget depth a layout uses.
constexpr int kPanelDepthStep = 10000;

// The point is inside when its cross products with the edges never differ in sign, so either
// winding works and a zero, on an edge line, decides nothing. For the square (0,0), (0,2), (2,2),
// (2,0), point (1,1) gives -2 each time; (3,1) gives -6, -2, then +2 and fails.
bool InsideConvex(const glm::vec2 (&quad)[4], glm::vec2 p) {
    float sign = 0.0f;
    for (int i = 0; i < 4; ++i) {
        const glm::vec2 a = quad[i];
        const glm::vec2 b = quad[(i + 1) % 4];
        const float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        if (cross != 0.0f) {
            if (sign != 0.0f && (cross > 0.0f) != (sign > 0.0f)) {
                return false;
            }
            sign = cross;
        }
    }
    return true;
}

}  // namespace

// Panel depth 2 and widget depth 5 give 20005. A widget depth of 10000 would already tie with
// depth 0 in the next panel.
int UIBoxCollider::DepthOf(const UIWidget& widget) {
    const UIPanel* panel = widget.panel();
    return (panel != nullptr ? panel->depth : 0) * kPanelDepthStep + widget.depth;
}

// Without a widget, the depth set by hand stays.
void UIBoxCollider::SyncDepth() {
    if (!autoDepth) {
        return;
    }
    if (const UIWidget* widget = GetComponent<UIWidget>()) {
        depth = DepthOf(*widget);
    }
}

void UIBoxCollider::Start() {
    SyncDepth();
}

void UIBoxCollider::LateUpdate() {
    SyncDepth();
}

bool UIBoxCollider::HitTest(glm::vec2 screenPosition) const {
    const UIRoot* root = UIRoot::Find(gameObject());
    const glm::vec2 p = root != nullptr ? root->ScreenToUI(screenPosition) : screenPosition;
    UIRect local;
    if (const UIWidget* widget = GetComponent<UIWidget>()) {
        local = widget->localRect();
    } else {
        local = UIRect::FromCenter(center, size);
    }
    // Needed before InsideConvex, which accepts a quad shrunk to one point because all its cross
    // products are zero.
    if (local.empty()) {
        return false;
    }
    const glm::mat4 m = transform().WorldMatrix();
    // Listed around the rectangle, as InsideConvex joins neighbours into edges.
    const glm::vec2 corners[4] = {{local.xMin, local.yMin},
                                  {local.xMin, local.yMax},
                                  {local.xMax, local.yMax},
                                  {local.xMax, local.yMin}};
    glm::vec2 quad[4];
    for (int i = 0; i < 4; ++i) {
        const glm::vec3 world(m * glm::vec4(corners[i], 0.0f, 1.0f));
        quad[i] = root != nullptr ? root->WorldToUI(world) : glm::vec2(world);
    }
    if (!InsideConvex(quad, p)) {
        return false;
    }
    const UIPanel* panel = gameObject().GetComponentInParent<UIPanel>();
    UIRect clip;
    return panel == nullptr || !panel->RootClipRect(clip) || clip.Contains(p);
}

void UIBoxCollider::NotifyPress(bool isDown) {
    if (isDown) {
        m_Pressed = true;
        m_Dragged = false;
        m_Travel = glm::vec2(0.0f);
    }
    UIEventListener::NotifyPress(isDown);
    // Release handlers run before the click, and m_Pressed is cleared before NotifyClick, so click
    // handlers see clickPending() as false.
    if (!isDown) {
        const bool click = m_Pressed && !m_Dragged;
        m_Pressed = false;
        if (click) {
            NotifyClick();
        }
    }
}

void UIBoxCollider::NotifyDrag(glm::vec2 delta) {
    m_Travel += delta;
    // Measures net distance from the press, not path length, and exactly the threshold still
    // counts as a click. Once set, m_Dragged holds until the next press, even if the pointer
    // returns.
    if (glm::length(m_Travel) > dragThreshold) {
        m_Dragged = true;
    }
    UIEventListener::NotifyDrag(delta);
}

void UIBoxCollider::NotifyClick() {
    // A handler may add handlers or switch menus; walk by index over the ones there now.
    const size_t count = onClick.size();
    for (size_t i = 0; i < count && i < onClick.size(); ++i) {
        if (onClick[i]) {
            onClick[i](&gameObject());
        }
    }
}

}  // namespace engine
