// ShellManager: the UI shell. It owns the four menus, creates dialogs, and carries the tutorial hand.
#pragma once

#include <map>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/ui/shell/E_MenuType.h"
#include "game/ui/shell/ShellMenu.h"

class HandItem;

class ShellManager : public engine::Component {
public:
    static inline ShellManager* Instance = nullptr;

    engine::Ref<HandItem> handItem;
    std::map<E_MenuType, engine::Ref<ShellMenu>> menuMap;
    engine::Ref<ShellMenu> activeMenu;

    void Awake() override;
    void OnDestroy() override;
    // Fills menuMap from the ShellMenu components among the shell's children.
    void Init();
    ShellMenu* GetMenu(E_MenuType type) const;
    template <class T>
    T* GetMenu(E_MenuType type) const {
        return dynamic_cast<T*>(GetMenu(type));
    }
};
