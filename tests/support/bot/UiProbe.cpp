#include "tests/support/bot/UiProbe.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/ui/UIBoxCollider.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UIWidget.h"
#include "game/ui/shell/BackKeyManager.h"

namespace test::ui {

std::string BaseName(const engine::GameObject& object) {
    std::string name = object.name();
    constexpr std::string_view kClone = "(Clone)";
    if (name.size() >= kClone.size() &&
        name.compare(name.size() - kClone.size(), kClone.size(), kClone) == 0) {
        name.resize(name.size() - kClone.size());
    }
    return name;
}

engine::GameObject* TopDialog() {
    const BackKeyManager& keys = BackKeyManager::Instance();
    for (auto it = keys._stack.rbegin(); it != keys._stack.rend(); ++it) {
        if (engine::GameObject* dialog = it->_obj.Get()) {
            return dialog;
        }
    }
    return nullptr;
}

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

std::optional<glm::vec2> TapPoint(const engine::UIBoxCollider& button) {
    const engine::UIWidget* widget = button.gameObject().GetComponent<engine::UIWidget>();
    const engine::UIRoot* root = widget != nullptr ? widget->root() : nullptr;
    if (widget == nullptr || root == nullptr) {
        return std::nullopt;
    }
    return root->UIToScreen(widget->rootRect().center());
}

float ScreenWidth() {
    return static_cast<float>(std::max(1, engine::Screen::width()));
}

float ScreenHeight() {
    return static_cast<float>(std::max(1, engine::Screen::height()));
}

}  // namespace test::ui
