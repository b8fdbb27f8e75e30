// ShopMenu: the role shop, opened from the start menu and returning to it. Its two tabs of role cells,
// the random unlock and the video for coins fill it; the way back is always there.
#pragma once

#include "game/ui/shell/ShellMenu.h"

class ShopMenu : public ShellMenu {
public:
    // The tab shown: 0 or 1.
    int currentIndex = 0;

    // Shows tab `index` (0 or 1).
    void SetFlag(int index);
    // The back button and the back key: the other tab is set for the next visit, then the start menu.
    void BackAction();
    bool OnBack() override;
};
