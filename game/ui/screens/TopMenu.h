// TopMenu: the small bar menu with back and settings buttons; the shell creates it with the other menus.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/ui/shell/ShellMenu.h"

namespace engine {
class UILabel;
}

class TopMenu : public ShellMenu {
public:
    engine::Ref<engine::UILabel> label;
    engine::Ref<engine::GameObject> back;
    engine::Ref<engine::GameObject> settting;
    glm::vec3 money{0.0f};  // where the money display sits
    float time = 0.0f;

    // The shell's back action, as the device key would run it.
    void BackAction();
    void SettingAction();
};
