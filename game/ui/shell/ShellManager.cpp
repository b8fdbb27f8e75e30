#include "game/ui/shell/ShellManager.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/UIEventListener.h"
#include "game/flow/GameManager.h"
#include "game/platform/AudioManager.h"
#include "game/platform/SoundIds.h"
#include "game/runner/AnimatorController.h"
#include "game/runner/Player.h"
#include "game/ui/screens/HandItem.h"

void ShellManager::Awake() {
    Instance = this;
    if (!handItem) {
        handItem = gameObject().GetComponentInChildren<HandItem>(true);
    }
    if (!box) {
        box = gameObject().FindDeep("box");
    }
    if (engine::GameObject* surface = box.Get()) {
        auto* listener = surface->GetComponent<engine::UIEventListener>();
        if (listener == nullptr) {
            listener = surface->AddComponent<engine::UIEventListener>();
        }
        listener->onPress.push_back([this](engine::GameObject* obj, bool isDown) { OnPressDe(obj, isDown); });
        listener->onDrag.push_back([this](engine::GameObject* obj, glm::vec2 dir) { OnDragDe(obj, dir); });
    }
}

void ShellManager::Start() {
    Init();
    SetActiveMenu(E_MenuType::StartMenu);
}

void ShellManager::OnDestroy() {
    if (Instance == this) {
        Instance = nullptr;
    }
}

void ShellManager::Init() {
    menuMap.clear();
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

void ShellManager::SetActiveMenu(E_MenuType type) {
    ShellMenu* cur = GetMenu(type);
    if (cur == nullptr) {
        return;
    }
    ShellMenu* pre = activeMenu.Get();
    activeMenu = cur;
    if (cur != pre && pre != nullptr) {
        pre->OnExit();
    }
    cur->OnEnter();
}

void ShellManager::OnPressDe(engine::GameObject* /*obj*/, bool isDown) {
    GameManager* manager = GameManager::Instance;
    if (!isDown || manager == nullptr || manager->isFirstLogin) {
        return;
    }
    if (activeMenu.Get() != GetMenu(E_MenuType::GameMenu)) {
        SetActiveMenu(E_MenuType::GameMenu);  // entering the HUD starts the run
    }
    if (manager->isRetry) {
        manager->HideRetry();
        Player* player = manager->player.Get();
        if (!manager->IsSnowScene(false) && player != nullptr) {
            player->perfectNum = 5;
            if (ShellMenu* menu = activeMenu.Get()) {
                menu->Refresh();
            }
            player->StartRun();
        }
        AudioManager::Play(SoundIds::Bgm1);
    }
}

void ShellManager::OnDragDe(engine::GameObject* /*obj*/, glm::vec2 dir) {
    GameManager* manager = GameManager::Instance;
    Player* player = manager != nullptr ? manager->player.Get() : nullptr;
    if (AnimatorController* controller = player != nullptr ? player->animatorController.Get() : nullptr) {
        controller->OnDrag(dir);
    }
}
