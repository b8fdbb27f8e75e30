#include "engine/ui/UIFocusGroup.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/UIBoxCollider.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UIWidget.h"

namespace engine {
namespace {

std::vector<UIFocusGroup*>& LiveGroups() {
    static std::vector<UIFocusGroup*> groups;
    return groups;
}

uint64_t s_NextOrder = 1;

// Buttons closer than this vertically (UI units) sit on one row of the reading order.
constexpr float kRowTolerance = 24.0f;
// How much a button off the line of an arrow counts against it, per unit along the line; one further
// off the line than along it is not that way at all.
constexpr float kOffLineWeight = 2.0f;
// The ring's alpha pulses between these, this often a second.
constexpr float kRingAlphaLow = 0.7f;
constexpr float kPulsesPerSecond = 1.2f;

glm::vec2 CentreOf(const UIBoxCollider& button) {
    if (const UIWidget* widget = button.GetComponent<UIWidget>()) {
        return widget->rootRect().center();
    }
    return glm::vec2(button.transform().WorldMatrix()[3]);
}

// Whether a reads before b: a row higher up, or the same row further left.
bool ReadsBefore(glm::vec2 a, glm::vec2 b) {
    if (std::abs(a.y - b.y) > kRowTolerance) {
        return a.y > b.y;
    }
    return a.x < b.x;
}

// The lowest widget depth of an object and everything under it (INT_MAX without widgets).
int BottomDepth(const GameObject& obj, const GameObject* skip) {
    int depth = std::numeric_limits<int>::max();
    if (const UIWidget* widget = obj.GetComponent<UIWidget>()) {
        depth = widget->depth;
    }
    for (size_t i = 0; i < obj.childCount(); ++i) {
        const GameObject* child = obj.GetChild(i);
        if (child != skip) {
            depth = std::min(depth, BottomDepth(*child, skip));
        }
    }
    return depth;
}

glm::vec2 DirectionOf(NavKey key) {
    switch (key) {
        case NavKey::Up:
            return {0.0f, 1.0f};  // UI space runs up
        case NavKey::Down:
            return {0.0f, -1.0f};
        case NavKey::Left:
            return {-1.0f, 0.0f};
        case NavKey::Right:
            return {1.0f, 0.0f};
        default:
            return {0.0f, 0.0f};
    }
}

}  // namespace

UIBoxCollider* UIFocusGroup::focused() const {
    UIBoxCollider* button = m_Focused.Get();
    return button != nullptr && Accepts(*button) ? button : nullptr;
}

bool UIFocusGroup::Accepts(const UIBoxCollider& button) const {
    if (!button.focusable || !button.isActiveAndEnabled() || button.IsDestroying()) {
        return false;
    }
    return button.gameObject().GetComponentInParent<UIFocusGroup>() == this;
}

bool UIFocusGroup::Focus(UIBoxCollider* button) {
    if (button != nullptr && !Accepts(*button)) {
        return false;
    }
    if (button != m_Focused.Get()) {
        RestoreScale();
    }
    m_Focused = button;
    return true;
}

void UIFocusGroup::Buttons(std::vector<UIBoxCollider*>& out) const {
    out.clear();
    std::vector<UIBoxCollider*> all;
    gameObject().GetComponentsInChildren<UIBoxCollider>(all);
    std::vector<glm::vec2> at;
    for (UIBoxCollider* button : all) {
        if (!Accepts(*button)) {
            continue;
        }
        // Insertion in reading order: a handful of buttons, and no strict ordering is needed.
        const glm::vec2 centre = CentreOf(*button);
        size_t i = out.size();
        while (i > 0 && ReadsBefore(centre, at[i - 1])) {
            --i;
        }
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(i), button);
        at.insert(at.begin() + static_cast<std::ptrdiff_t>(i), centre);
    }
}

UIBoxCollider* UIFocusGroup::Default() const {
    if (defaultButton) {
        UIBoxCollider* button = defaultButton();
        return button != nullptr && Accepts(*button) ? button : nullptr;
    }
    std::vector<UIBoxCollider*> buttons;
    Buttons(buttons);
    return buttons.empty() ? nullptr : buttons.front();
}

void UIFocusGroup::Refocus() {
    if (focused() == nullptr) {
        Focus(Default());
    }
}

void UIFocusGroup::Navigate(NavKey key) {
    Refocus();
    switch (key) {
        case NavKey::Submit:
            if (UIBoxCollider* button = focused()) {
                button->NotifyTap();
            }
            break;
        case NavKey::Start:
            if (UIBoxCollider* button = Default()) {
                button->NotifyTap();
            }
            break;
        default:
            Move(key);
            break;
    }
}

void UIFocusGroup::Move(NavKey key) {
    std::vector<UIBoxCollider*> buttons;
    Buttons(buttons);
    const bool back = key == NavKey::Previous || key == NavKey::Up || key == NavKey::Left;
    UIBoxCollider* from = focused();
    if (from == nullptr) {
        // No default yet: the keys still reach the buttons, from the first or the last.
        if (!buttons.empty()) {
            Focus(back ? buttons.back() : buttons.front());
        }
        return;
    }
    const auto self = std::find(buttons.begin(), buttons.end(), from);
    if (buttons.size() < 2 || self == buttons.end()) {
        return;
    }
    const size_t index = static_cast<size_t>(self - buttons.begin());
    const glm::vec2 dir = DirectionOf(key);
    if (dir != glm::vec2(0.0f)) {
        // The nearest button that way, counting a step off the line double.
        const glm::vec2 origin = CentreOf(*from);
        UIBoxCollider* best = nullptr;
        float bestScore = 0.0f;
        for (UIBoxCollider* button : buttons) {
            const glm::vec2 v = CentreOf(*button) - origin;
            const float along = glm::dot(v, dir);
            const float off = std::abs(v.x * dir.y - v.y * dir.x);
            if (button == from || along <= 1.0f || off > along) {
                continue;
            }
            const float score = along + kOffLineWeight * off;
            if (best == nullptr || score < bestScore) {
                best = button;
                bestScore = score;
            }
        }
        if (best != nullptr) {
            Focus(best);
            return;
        }
    }
    // Tab, or an arrow with nothing that way: the reading order, round at the ends.
    const size_t n = buttons.size();
    Focus(buttons[back ? (index + n - 1) % n : (index + 1) % n]);
}

int UIFocusGroup::PanelDepth() const {
    const UIPanel* panel = gameObject().GetComponentInParent<UIPanel>();
    return panel != nullptr ? panel->depth : 0;
}

UIFocusGroup* UIFocusGroup::Top(const Scene& scene) {
    UIFocusGroup* best = nullptr;
    int bestDepth = 0;
    for (UIFocusGroup* group : LiveGroups()) {
        if (&group->gameObject().scene() != &scene || group->IsDestroying()) {
            continue;
        }
        const int depth = group->PanelDepth();
        if (best == nullptr || depth > bestDepth || (depth == bestDepth && group->m_Order > best->m_Order)) {
            best = group;
            bestDepth = depth;
        }
    }
    return best;
}

void UIFocusGroup::RestoreScale() {
    if (GameObject* grown = m_Grown.Get()) {
        grown->transform().localScale = m_GrownFrom;
    }
    m_Grown.Reset();
}

void UIFocusGroup::ShowRing(bool shown) {
    m_RingShown = shown;
    UIBoxCollider* button = shown ? focused() : nullptr;
    if (button == nullptr) {
        m_RingShown = false;
        RestoreScale();
        if (GameObject* ring = m_Ring.Get()) {
            ring->SetActive(false);
        }
        return;
    }
    GameObject& target = button->gameObject();
    GameObject* ring = m_Ring.Get();
    if (ring == nullptr) {
        ring = target.CreateChild("focusRing");
        ring->AddComponent<UISprite>()->fillCenter = false;
        m_Ring = ring;
    } else if (ring->parent() != &target) {
        ring->SetParent(&target, false);
    }
    ring->SetActive(true);
    UISprite* sprite = ring->GetComponent<UISprite>();
    const UIWidget* widget = button->GetComponent<UIWidget>();
    const auto* face = dynamic_cast<const UISprite*>(widget);
    const bool round =
        face != nullptr && face->type == UISpriteType::Simple &&
        std::find(roundSprites.begin(), roundSprites.end(), face->spriteName) != roundSprites.end();
    sprite->SetSprite(round ? roundRingSprite : ringSprite);
    sprite->type = round ? UISpriteType::Simple : UISpriteType::Sliced;
    const UIRect rect =
        widget != nullptr ? widget->localRect() : UIRect::FromCenter(button->center, button->size);
    const float scale = round ? 1.0f : std::max(ringScale, 0.01f);
    ring->transform().localPosition = glm::vec3(rect.center(), 0.0f);
    ring->transform().localScale = glm::vec3(scale, scale, 1.0f);
    sprite->SetSize(static_cast<int>(std::lround((rect.width() + 2.0f * ringMargin) / scale)),
                    static_cast<int>(std::lround((rect.height() + 2.0f * ringMargin) / scale)));
    // Under the button and all it carries: only what lies outside the button shows, so a round ring
    // hugs its edge and a frame never hides a caption.
    const int bottom = BottomDepth(target, ring);
    sprite->depth = bottom == std::numeric_limits<int>::max() ? 0 : bottom - 1;
    const float wave = 0.5f + 0.5f * std::sin(static_cast<float>(Time::realtimeSinceStartup()) *
                                              kPulsesPerSecond * 2.0f * std::numbers::pi_v<float>);
    sprite->color =
        glm::vec4(glm::vec3(ringColour), ringColour.a * (kRingAlphaLow + (1.0f - kRingAlphaLow) * wave));

    if (m_Grown.Get() != &target) {
        RestoreScale();
        m_Grown = &target;
        m_GrownFrom = target.transform().localScale;
        target.transform().localScale = m_GrownFrom * glm::vec3(focusScale, focusScale, 1.0f);
    }
}

void UIFocusGroup::LateUpdate() {
    Refocus();
    // Only the group that takes the keys shows where they go.
    ShowRing(Input::keysInUse() && focused() != nullptr && Top(gameObject().scene()) == this);
}

void UIFocusGroup::OnEnable() {
    if (!m_Listed) {
        LiveGroups().push_back(this);
        m_Listed = true;
        m_Order = s_NextOrder++;
    }
}

void UIFocusGroup::OnDisable() {
    if (m_Listed) {
        std::vector<UIFocusGroup*>& groups = LiveGroups();
        groups.erase(std::remove(groups.begin(), groups.end(), this), groups.end());
        m_Listed = false;
    }
    ShowRing(false);
}

UIFocusGroup::~UIFocusGroup() {
    if (m_Listed) {
        std::vector<UIFocusGroup*>& groups = LiveGroups();
        groups.erase(std::remove(groups.begin(), groups.end(), this), groups.end());
    }
}

}  // namespace engine
