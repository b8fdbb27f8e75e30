// GameMenu: the in-run HUD. Entering it starts the run.
#pragma once

#include "game/ui/shell/ShellMenu.h"

class GameMenu : public ShellMenu {
public:
    int showAllCount = 0;
    // Brings the whole HUD back in after a paused retry.
    void ShowAll() { ++showAllCount; }
};
