// ShellManager: the UI shell. It creates the four menus and switches between them, creates dialogs from
// their templates, runs the curtain, throttles menu clicks, turns the back key into the active menu's
// back action, and forwards presses and drags on the full-screen input surface to the run.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "game/ui/shell/E_HeaderType.h"
#include "game/ui/shell/E_MenuType.h"
#include "game/ui/shell/ShellMenu.h"

namespace engine {
class Texture;
class UIEventListener;
class UILabel;
}  // namespace engine

class ChangeUI;
class GameToast;
class HandItem;
class ShellHeader;

class ShellManager : public engine::Component {
public:
    engine::Ref<engine::UILabel> labelSpeed;
    engine::Ref<engine::UILabel> labelDpi;
    engine::Ref<ChangeUI> changeUI;
    std::vector<std::shared_ptr<engine::Texture>> shopRoleArry;
    std::vector<std::shared_ptr<engine::Texture>> grayRoleArry;
    std::vector<std::shared_ptr<engine::Texture>> cardRoleArry;
    std::vector<std::shared_ptr<engine::Texture>> cardArry;
    engine::Ref<ShellMenu> activeMenu;
    static inline ShellManager* Instance = nullptr;
    // The full-screen input surface under the menus (scene): the shell's child "box".
    engine::Ref<engine::GameObject> box;
    engine::Ref<HandItem> handItem;
    // Every dialog is placed under it: the shell's child "popup".
    engine::Ref<engine::GameObject> popupsRoot;
    engine::Ref<engine::UIEventListener> lastClickCollider;
    // Real seconds since start-up of the last accepted click; -1 before the first.
    double lastClickTime = -1.0;
    float MinumumClickDelay = 0.2f;
    // The mode's continuation handed on to the lose dialog.
    std::function<void()> _action;
    std::map<E_MenuType, engine::Ref<ShellMenu>> menuMap;
    std::map<E_HeaderType, engine::Ref<ShellHeader>> headerMap;

    static constexpr std::string_view kMenuPath = "UI/Menu/";
    static constexpr std::string_view kDialogPath = "UI/Dialog/";
    static constexpr std::string_view kToastPath = "UI/Toast";
    // The game's own toast, made from kToastPath under the shell when the first one is shown.
    engine::Ref<GameToast> toast;
    static const char* MenuName(E_MenuType type);

    // Creation: publishes the shell, empties the back-key stack and listens to the input surface.
    void Awake() override;
    // First frame: takes the toasts that no host shows (one asked for before is shown now), then the
    // menus and the start menu.
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Creates the four menus from their templates "UI/Menu/<Name>" (a menu already placed under the
    // shell stands in for a missing template), then enters the start menu.
    void Init();
    ShellMenu* GetMenu(E_MenuType type) const;
    template <class T>
    T* GetMenu(E_MenuType type) const {
        return dynamic_cast<T*>(GetMenu(type));
    }

    // Enters the menu of that type (again, without leaving it, when it is the active one).
    void SetActiveMenu(E_MenuType type);
    // SetActiveMenu for menu buttons, behind the click throttle.
    void MenuPassed(E_MenuType type);
    // The active menu's back action when no dialog is open.
    void BackPressed();
    // Enter, the controller's A and its start button with no dialog open: on the start menu a tap on the
    // free screen (the run starts); on the HUD start pauses as the back key does, and A is a tap on the
    // free screen (a run waiting after a continue goes on). The shop and the top bar leave them.
    void CheckConfirmKeys();
    // The events of a tap on the free screen (the input surface), as a press there would send them.
    void TapFreeScreen();

    // Click throttle: a click within MinumumClickDelay of the last accepted one is refused, unless it
    // is on the same collider. The second form takes its own window and forgets the collider.
    bool ProposeClick(engine::UIEventListener* collider);
    bool ProposeClick(float time);

    // A new instance of the dialog template at "UI/Dialog/<name>" under popupsRoot, and its T
    // component; null (the instance left unconfigured and unshown) when the template lacks it.
    template <class T>
    T* CreateDialog(std::string_view name) {
        engine::GameObject* obj = InstantiateDialog(name);
        return obj != nullptr ? obj->GetComponent<T>() : nullptr;
    }
    // CreateDialog, configure, Show(). Returns the dialog shown, or null.
    template <class T>
    T* ShowDialog(std::string_view name, const std::function<void(T&)>& configure = {}) {
        T* dialog = CreateDialog<T>(name);
        if (dialog != nullptr) {
            if (configure) {
                configure(*dialog);
            }
            dialog->Show();
        }
        return dialog;
    }

    // The dialogs around a run (ShellManagerRunDialogs.cpp): each creates its template's instance,
    // configures it and shows it.
    void ShowDialogPause(std::function<void()> action);
    void ShowDialogExit();
    void ShowDialogQuitGame(std::function<void()> action);
    void ShowDialogRate();
    void ShowDialogLikeGame();
    void ShowDialogThanks();
    // The card dialog (ShellManagerResult.cpp, with the result and reward dialogs below).
    void ShowDialogOpenCard();

    // The input surface's handlers: a press on the free screen enters the run (or resumes a waiting
    // retry); a drag shapes the runner's pose. dir is the movement since the previous drag event.
    void OnPressDe(engine::GameObject* obj, bool isDown);
    void OnDragDe(engine::GameObject* obj, glm::vec2 dir);

    // The game's own toast over every screen: `text` for `seconds` (Platform::ToastShort and ToastLong
    // come here when the host shows no toasts).
    void ShowToast(std::string_view text, float seconds);
    // The bridge's hook: the toast of the shell there is, if any.
    static void ShowOwnToast(std::string_view text, float seconds);

    // Makes obj a child of parent at local zero, unrotated, at scale one.
    static void InitPopupObj(engine::GameObject* obj, engine::GameObject* parent);

    // Tuning hook: labelSpeed's integer / 1000 becomes the runner animation speed.
    void ChangeRatio();

    // End of a run (ShellManagerEndRun.cpp). The win path opens its dialog 3 s after the finish, the
    // lose path 1 s after the fall.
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

private:
    engine::GameObject* InstantiateDialog(std::string_view name);
    ShellHeader* HeaderOf(E_HeaderType type) const;
    void SwitchHeader(ShellHeader* pre, ShellHeader* cur, int index);
    void StartCurtain(std::function<void()> action, bool isDelay);
};
