// ShellMenu: the base of the full-screen menus. Each override calls the base first.
#pragma once

#include "engine/core/Component.h"
#include "game/ui/shell/E_MenuType.h"

class ShellMenu : public engine::Component {
public:
    E_MenuType menuType = E_MenuType::Max;
    bool entered = false;

    virtual void OnEnter() { entered = true; }
    virtual void OnExit() { entered = false; }
    virtual void Refresh() {}
};
