// StartMenu: the menu between runs. Entering it puts the runner back at the start in its menu idle,
// the camera on the ready view and the tutorial hand up; a press on the free screen starts a level.
#pragma once

#include "game/ui/shell/ShellMenu.h"

class StartMenu : public ShellMenu {
public:
    void OnEnter() override;
};
