#include "game/ui/shell/ShellManager.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "game/ui/screens/HandItem.h"

void ShellManager::Awake() {
    Instance = this;
    if (!handItem) {
        handItem = gameObject().GetComponentInChildren<HandItem>(true);
    }
    Init();
}

void ShellManager::OnDestroy() {
    if (Instance == this) {
        Instance = nullptr;
    }
}

void ShellManager::Init() {
    std::vector<ShellMenu*> menus;
    gameObject().GetComponentsInChildren<ShellMenu>(menus, true);
    for (ShellMenu* menu : menus) {
        if (menu->menuType != E_MenuType::Max) {
            menuMap[menu->menuType] = menu;
        }
    }
}

ShellMenu* ShellManager::GetMenu(E_MenuType type) const {
    auto it = menuMap.find(type);
    return it == menuMap.end() ? nullptr : it->second.Get();
}
