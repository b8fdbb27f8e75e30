// ShellMenu: the base of the full-screen menus. A menu shows while it is entered; each override calls
// the base first.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/ui/shell/E_MenuType.h"

class ShellMenu : public engine::Component {
public:
    E_MenuType menuType = E_MenuType::Max;
    bool entered = false;

    virtual void OnEnter() {
        entered = true;
        gameObject().SetActive(true);
    }
    virtual void OnExit() {
        entered = false;
        gameObject().SetActive(false);
    }
    virtual void Refresh() {}
};
