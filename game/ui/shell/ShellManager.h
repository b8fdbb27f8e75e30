// ShellManager: the UI shell. It owns the four menus and switches between them, carries the tutorial
// hand, and forwards presses and drags on the full-screen input surface under the menus to the run.
#pragma once

#include <functional>
#include <map>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/ui/shell/E_MenuType.h"
#include "game/ui/shell/ShellMenu.h"

class HandItem;

class ShellManager : public engine::Component {
public:
    engine::Ref<ShellMenu> activeMenu;
    static inline ShellManager* Instance = nullptr;
    // The full-screen input surface under the menus (scene): the shell's child "box".
    engine::Ref<engine::GameObject> box;
    engine::Ref<HandItem> handItem;
    std::map<E_MenuType, engine::Ref<ShellMenu>> menuMap;

    // Creation: publishes the shell and listens to the input surface.
    void Awake() override;
    // First frame: the menus, then the start menu.
    void Start() override;
    void OnDestroy() override;

    // Fills menuMap from the ShellMenu components among the shell's children.
    void Init();
    ShellMenu* GetMenu(E_MenuType type) const;
    template <class T>
    T* GetMenu(E_MenuType type) const {
        return dynamic_cast<T*>(GetMenu(type));
    }

    // Enters the menu of that type (again, without leaving it, when it is the active one).
    void SetActiveMenu(E_MenuType type);

    // The input surface's handlers: a press on the free screen enters the run (or resumes a waiting
    // retry); a drag shapes the runner's pose. dir is the movement since the previous drag event.
    void OnPressDe(engine::GameObject* obj, bool isDown);
    void OnDragDe(engine::GameObject* obj, glm::vec2 dir);

    // End of a run (ShellManagerEndRun.cpp). The win path opens its dialog 3 s after the finish, the
    // lose path 1 s after the fall; `_action` is the mode's continuation handed on to the lose dialog.
    std::function<void()> _action;
    void ShowDialogWinDelay();
    void ShowDialogWin();
    void ShowResult();
    void ShowDialogLoseDelay(std::function<void()> m_action);
    void ShowDialogLose();
    void ShowDialogResult(bool isCoin);
    void ShowDialogReward();
    // Cancels the pending "ShowDialogWin" or "ShowDialogLose".
    void StopAll();
    // The curtain: `action` runs once the screen is covered (PlayBlackDelay starts it 0.2 s later).
    void PlayBlack(std::function<void()> action);
    void PlayBlackDelay(std::function<void()> action);
    // Stand-in for the result and lose dialogs until they exist: what their continue (win) and their
    // decline (loss) do, at once: an interstitial when one is ready, the curtain, then the start menu
    // (and the skip of a lost snow level).
    void ReturnToStartWithoutDialog(bool isLose);
};
