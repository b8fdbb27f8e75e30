/*
 * Reads the live scene to find what is on screen and where: the top dialog, a button by name, the
 * pixel to press for it, and the readable or pressable widgets that leave the safe area. Searches
 * start at a given object or, when it is null, at the roots of the active scene. A button from
 * FindButton can go straight into TapPoint. Nothing is cached between calls, so each answer
 * describes the scene at the moment of the call.
 */
#include "tests/support/bot/UiProbe.h"

#include <algorithm>
#include <vector>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/ui/UIBoxCollider.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UIWidget.h"
#include "game/ui/helpers/UIContainer.h"
#include "game/ui/screens/MoneyItem.h"
#include "game/ui/shell/BackKeyManager.h"

namespace test::ui {

// Drops one trailing "(Clone)", so "Card(Clone)" matches a search for "Card", while
// "Card(Clone)(Clone)" still keeps one suffix.
std::string BaseName(const engine::GameObject& object) {
    std::string name = object.name();
    constexpr std::string_view kClone = "(Clone)";
    // The length test must come first: the sizes are unsigned, so for a shorter name the
    // subtraction would wrap and compare would throw.
    if (name.size() >= kClone.size() &&
        name.compare(name.size() - kClone.size(), kClone.size(), kClone) == 0) {
        name.resize(name.size() - kClone.size());
    }
    return name;
}

// Walks from the newest entry down and skips entries whose object is gone, so a stale one on top
// does not hide the dialog beneath. Null when none is left.
engine::GameObject* TopDialog() {
    const BackKeyManager& keys = BackKeyManager::Instance();
    for (auto it = keys._stack.rbegin(); it != keys._stack.rend(); ++it) {
        if (engine::GameObject* dialog = it->_obj.Get()) {
            return dialog;
        }
    }
    return nullptr;
}

// Returns the first exact, case-sensitive match in root order. Disabled or inactive colliders are
// passed over, so a hidden button of the same name does not win.
engine::UIBoxCollider* FindButton(std::string_view name, const engine::GameObject* under) {
    std::vector<const engine::GameObject*> roots;
    if (under != nullptr) {
        roots.push_back(under);
    } else if (engine::Scene* scene = engine::Scene::Active()) {
        for (size_t i = 0; i < scene->rootCount(); ++i) {
            roots.push_back(scene->GetRoot(i));
        }
    }
    std::vector<engine::UIBoxCollider*> found;
    for (const engine::GameObject* root : roots) {
        found.clear();
        root->GetComponentsInChildren<engine::UIBoxCollider>(found);
        for (engine::UIBoxCollider* c : found) {
            if (c->isActiveAndEnabled() && BaseName(c->gameObject()) == name) {
                return c;
            }
        }
    }
    return nullptr;
}

// Aims at the centre of the widget's rectangle, not the collider's. Whether something else covers
// that point is not checked.
std::optional<glm::vec2> TapPoint(const engine::UIBoxCollider& button) {
    const engine::UIWidget* widget = button.gameObject().GetComponent<engine::UIWidget>();
    const engine::UIRoot* root = widget != nullptr ? widget->root() : nullptr;
    if (widget == nullptr || root == nullptr) {
        return std::nullopt;
    }
    return root->UIToScreen(widget->rootRect().center());
}

namespace {

// What the player reads or presses on this object, if anything.
const engine::UIWidget* ForegroundWidget(const engine::GameObject& obj) {
    const engine::UIWidget* widget = obj.GetComponent<engine::UIWidget>();
    if (widget == nullptr || widget->finalAlpha() <= 0.0f) {
        return nullptr;
    }
    if (const auto* container = obj.GetComponent<UIContainer>();
        container != nullptr && container->area == UIContainer::Area::Visible) {
        return nullptr;  // a background
    }
    // A label is judged by its text alone, so an empty one is ignored even if it also has a
    // collider.
    if (const auto* label = dynamic_cast<const engine::UILabel*>(widget)) {
        return label->text.empty() ? nullptr : widget;
    }
    if (obj.GetComponent<MoneyItem>() != nullptr) {
        return widget;
    }
    const auto* collider = obj.GetComponent<engine::UIBoxCollider>();
    if (collider == nullptr || !collider->isActiveAndEnabled()) {
        return nullptr;
    }
    // A collider over the whole screen is a surface that takes the touches below (a video's stand-in,
    // a dim), not a button.
    const engine::UIRoot* root = widget->root();
    const engine::UIRect rect = widget->rootRect();
    // Without a root the widget is compared with itself, so it counts as covering and is left out.
    const engine::UIRect visible = root != nullptr ? root->visibleRect() : rect;
    const bool covers = rect.xMin <= visible.xMin && rect.yMin <= visible.yMin && rect.xMax >= visible.xMax &&
                        rect.yMax >= visible.yMax;
    return covers ? nullptr : widget;
}

void CollectOutside(const engine::GameObject& obj, std::vector<std::string>& out, size_t& checked) {
    // An inactive object ends the walk for its whole subtree; an active one that is not foreground
    // still has its children visited.
    if (!obj.activeInHierarchy()) {
        return;
    }
    if (const engine::UIWidget* widget = ForegroundWidget(obj)) {
        if (const engine::UIRoot* root = widget->root()) {
            // Counted before clipping, so a widget scrolled fully out of its panel is included.
            ++checked;
            engine::UIRect rect = widget->rootRect();
            engine::UIRect clip;
            const engine::UIPanel* panel = widget->panel();
            // Only the part the panel lets through is judged, so list items cut off by their panel
            // are not reported.
            if (panel != nullptr && panel->RootClipRect(clip)) {
                rect = rect.Intersect(clip);
            }
            const engine::UIRect safe = root->safeRect();
            // Sizes are whole units and positions sums of them; a hundredth of a unit is rounding.
            constexpr float kRounding = 0.01f;
            // With a safe left edge of 20, an xMin of 19.995 passes and 19.98 is reported.
            if (!rect.empty() && (rect.xMin < safe.xMin - kRounding || rect.xMax > safe.xMax + kRounding ||
                                  rect.yMin < safe.yMin - kRounding || rect.yMax > safe.yMax + kRounding)) {
                std::string path = BaseName(obj);
                for (const engine::GameObject* p = obj.parent(); p != nullptr; p = p->parent()) {
                    path = BaseName(*p) + "/" + path;
                }
                out.push_back(
                    fmt::format("{} at ({:.1f}, {:.1f}) .. ({:.1f}, {:.1f}), safe area ({:.1f}, {:.1f}) .. "
                                "({:.1f}, {:.1f})",
                                path, rect.xMin, rect.yMin, rect.xMax, rect.yMax, safe.xMin, safe.yMin,
                                safe.xMax, safe.yMax));
            }
        }
    }
    for (size_t i = 0; i < obj.childCount(); ++i) {
        CollectOutside(*obj.GetChild(i), out, checked);
    }
}

}  // namespace

std::vector<std::string> OutsideSafeArea(const engine::GameObject* under, size_t* checked) {
    std::vector<std::string> out;
    size_t count = 0;
    if (under != nullptr) {
        CollectOutside(*under, out, count);
    } else if (engine::Scene* scene = engine::Scene::Active()) {
        for (size_t i = 0; i < scene->rootCount(); ++i) {
            CollectOutside(*scene->GetRoot(i), out, count);
        }
    }
    // The count lets a caller tell "nothing outside" from "nothing looked at".
    if (checked != nullptr) {
        *checked = count;
    }
    return out;
}

// At least 1, even when the screen reports 0, so callers can divide by it.
float ScreenWidth() {
    return static_cast<float>(std::max(1, engine::Screen::width()));
}

float ScreenHeight() {
    return static_cast<float>(std::max(1, engine::Screen::height()));
}

}  // namespace test::ui
