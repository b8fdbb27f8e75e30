// GameMenu: the in-run HUD. Entering it starts the run.
#pragma once

#include "game/ui/shell/ShellMenu.h"

class GameMenu : public ShellMenu {
public:
    bool isPause = false;
    int level = 1;
    int showAllCount = 0;
    int hideAllCount = 0;

    void OnEnter() override;
    // Brings the whole HUD back in after a paused retry.
    void ShowAll() { ++showAllCount; }
    // Takes the HUD away at the end of a run, before the end-of-run screens.
    void HideAll() { ++hideAllCount; }
    // One coin picked up (GameMenuCoin.cpp): on an ordinary level it is paid into the balance at once; a
    // snow level's coins are paid with its result.
    void UpdateCoin();
};
