#include "game/ui/screens/ShopMenu.h"

#include "game/ui/shell/ShellManager.h"

void ShopMenu::SetFlag(int index) {
    currentIndex = index;
}

void ShopMenu::BackAction() {
    SetFlag(currentIndex == 0 ? 1 : 0);
    if (ShellManager::Instance != nullptr) {
        ShellManager::Instance->SetActiveMenu(E_MenuType::StartMenu);
    }
}

bool ShopMenu::OnBack() {
    BackAction();
    return true;
}
