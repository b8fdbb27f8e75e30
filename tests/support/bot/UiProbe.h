// UiProbe: what a player sees of the UI, for the scenario runner and the bot: objects by their
// template names, the dialog on top, and where on the screen a button is to be tapped.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace engine {
class GameObject;
class UIBoxCollider;
}  // namespace engine

namespace test::ui {

// An object's name without the "(Clone)" its template instance carries.
std::string BaseName(const engine::GameObject& object);
// The dialog the back key would close (the top of the back-key stack), or null.
engine::GameObject* TopDialog();
// The first enabled, active collider named `name` under `under` (the active scene when null).
engine::UIBoxCollider* FindButton(std::string_view name, const engine::GameObject* under = nullptr);
// The screen pixel at the centre of the button's widget; nothing when it is not under a UI root.
std::optional<glm::vec2> TapPoint(const engine::UIBoxCollider& button);

// The shown buttons (enabled colliders), counters (MoneyItem) and texts (labels with text) under `under`
// (the active scene when null) whose rectangles, as their panels clip them, reach out of their UI
// root's safe area: one line each, naming the object and both rectangles. Objects that a UIContainer
// stretches over the visible area, and colliders that cover the whole screen, are backgrounds and
// surfaces that take touches, full-bleed by design.
// `checked`, when given, receives how many objects were looked at.
std::vector<std::string> OutsideSafeArea(const engine::GameObject* under = nullptr,
                                         size_t* checked = nullptr);

// The screen's size in pixels, at least 1 each way.
float ScreenWidth();
float ScreenHeight();

}  // namespace test::ui
