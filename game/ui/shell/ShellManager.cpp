/*
 * Sets the shell up in two steps: Awake publishes the static instance and subscribes to the input
 * surface, then Start registers the toast hook and runs Init, which fills menuMap and enters the
 * start menu. From then on activeMenu decides what the back action, the confirm keys and a press
 * on the free screen do, and SetActiveMenu moves it along with the exit and enter calls. Confirm
 * keys are turned into taps on the same listener that touches use, so both end in OnPressDe.
 * Dialogs and the toast are instantiated from templates on demand.
 */
#include "game/ui/shell/ShellManager.h"

#include <charconv>
#include <vector>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/SystemInfo.h"
#include "engine/core/Time.h"
#include "engine/ui/UIEventListener.h"
#include "engine/ui/UILabel.h"
#include "game/flow/GameManager.h"
#include "game/platform/AudioManager.h"
#include "game/platform/Platform.h"
#include "game/platform/SoundIds.h"
#include "game/runner/AnimatorController.h"
#include "game/runner/Player.h"
#include "game/ui/screens/HandItem.h"
#include "game/ui/screens/StartMenu.h"
#include "game/ui/shell/BackKeyManager.h"
#include "game/ui/shell/ChangeUI.h"
#include "game/ui/shell/GameToast.h"
#include "game/ui/shell/ShellHeader.h"
#include "game/ui/shell/UIDialog.h"

// The result is both the end of the template path, as in "UI/Menu/ShopMenu", and the name given to
// the created object, so a changed string no longer finds its template. Max is a count, not a
// menu, and gives an empty string.
const char* ShellManager::MenuName(E_MenuType type) {
    switch (type) {
        case E_MenuType::TopMenu:
            return "TopMenu";
        case E_MenuType::StartMenu:
            return "StartMenu";
        case E_MenuType::GameMenu:
            return "GameMenu";
        case E_MenuType::ShopMenu:
            return "ShopMenu";
        case E_MenuType::Max:
            break;
    }
    return "";
}

void ShellManager::Awake() {
    if (engine::UILabel* dpi = labelDpi.Get()) {
        dpi->text = fmt::format("{}", engine::SystemInfo::Current().screenDpi);
    }
    Instance = this;
    popupsRoot = gameObject().FindChild("popup");
    BackKeyManager::Instance().PopAllFromStack();
    // Scene references the template did not set are found among the shell's children.
    if (!handItem) {
        handItem = gameObject().GetComponentInChildren<HandItem>(true);
    }
    if (!changeUI) {
        changeUI = gameObject().GetComponentInChildren<ChangeUI>(true);
    }
    if (!box) {
        box = gameObject().FindDeep("box");
    }
    if (engine::GameObject* surface = box.Get()) {
        auto* listener = surface->GetComponent<engine::UIEventListener>();
        if (listener == nullptr) {
            listener = surface->AddComponent<engine::UIEventListener>();
        }
        // The handlers hold a Ref rather than a raw this and ask it again at each event, so an
        // event arriving when the Ref yields null is dropped.
        engine::Ref<ShellManager> self(this);
        listener->onPress.push_back([self](engine::GameObject* obj, bool isDown) {
            if (ShellManager* shell = self.Get()) {
                shell->OnPressDe(obj, isDown);
            }
        });
        listener->onDrag.push_back([self](engine::GameObject* obj, glm::vec2 dir) {
            if (ShellManager* shell = self.Get()) {
                shell->OnDragDe(obj, dir);
            }
        });
    }
}

void ShellManager::Start() {
    Platform::SetOwnToast(&ShellManager::ShowOwnToast);
    Init();
}

void ShellManager::OnDestroy() {
    // A shell that is no longer the published one leaves both the instance and the toast hook
    // alone, since they belong to the shell that replaced it.
    if (Instance == this) {
        Instance = nullptr;
        Platform::SetOwnToast(nullptr);
    }
}

void ShellManager::ShowOwnToast(std::string_view text, float seconds) {
    if (Instance != nullptr) {
        Instance->ShowToast(text, seconds);
    }
}

void ShellManager::ShowToast(std::string_view text, float seconds) {
    // The toast object is made once and reused. When the template is missing or has no GameToast,
    // the Ref stays empty, so the next call tries the load again.
    if (!toast) {
        const engine::Prefab* prefab = engine::Resources::Load(kToastPath);
        if (prefab == nullptr) {
            engine::Log::Warning("ShellManager: no toast template at {}: \"{}\" not shown", kToastPath, text);
            return;
        }
        engine::GameObject* obj = engine::Instantiate(prefab, &gameObject());
        InitPopupObj(obj, &gameObject());
        toast = obj->GetComponent<GameToast>();
        if (!toast) {
            engine::Log::Warning("ShellManager: the toast template has no GameToast");
            engine::Destroy(obj);
            return;
        }
    }
    toast->Show(text, seconds);
}

void ShellManager::Update() {
    BackKeyManager::Instance().CheckBackKey();
    CheckConfirmKeys();
    // Development shortcut on a desktop keyboard, in the editor only: the result dialog at once.
    if (Platform::isEditor && engine::Input::GetKeyDown('A')) {
        ShowDialogResult(false);
    }
}

void ShellManager::CheckConfirmKeys() {
    // An open dialog's focus has taken these keys already; what is left is for the menu.
    const bool submit = engine::Input::GetNavKeyDown(engine::NavKey::Submit);
    const bool start = engine::Input::GetNavKeyDown(engine::NavKey::Start);
    const ShellMenu* menu = activeMenu.Get();
    if ((!submit && !start) || menu == nullptr || BackKeyManager::Instance().isHasDialog()) {
        return;
    }
    switch (menu->menuType) {
        case E_MenuType::StartMenu:
            TapFreeScreen();  // the run starts, or the settings bar folds
            break;
        case E_MenuType::GameMenu:
            // Start is tested before submit: with both keys down in the same frame the run pauses
            // and no tap is sent.
            if (start) {
                BackPressed();  // the pause, as the back key
            } else {
                TapFreeScreen();  // a run waiting after a continue goes on
            }
            break;
        case E_MenuType::TopMenu:
        case E_MenuType::ShopMenu:
        case E_MenuType::Max:
            break;
    }
}

void ShellManager::TapFreeScreen() {
    engine::GameObject* surface = box.Get();
    if (auto* listener = surface != nullptr ? surface->GetComponent<engine::UIEventListener>() : nullptr) {
        listener->NotifyTap();
    }
}

void ShellManager::Init() {
    menuMap.clear();
    headerMap.clear();
    std::vector<ShellMenu*> placed;
    // Collected before the loop instantiates anything, so the fallback below sees just the menus
    // that were already under the shell, not the ones made here.
    gameObject().GetComponentsInChildren<ShellMenu>(placed, true);
    for (int i = 0; i < static_cast<int>(E_MenuType::Max); ++i) {
        const auto type = static_cast<E_MenuType>(i);
        const std::string name = MenuName(type);
        ShellMenu* menu = nullptr;
        if (const engine::Prefab* prefab = engine::Resources::Load(fmt::format("{}{}", kMenuPath, name))) {
            engine::GameObject* obj = engine::Instantiate(prefab, &gameObject());
            InitPopupObj(obj, &gameObject());
            obj->SetName(name);
            menu = obj->GetComponent<ShellMenu>();
            // A template that loads but lacks the component leaves this slot out of menuMap; the
            // placed menus are tried when the template itself is absent. SetActiveMenu later
            // ignores a type without an entry.
            if (menu == nullptr) {
                engine::Log::Warning("ShellManager: the menu template {}{} has no ShellMenu", kMenuPath,
                                     name);
            }
        } else {
            for (ShellMenu* candidate : placed) {
                if (candidate->menuType == type) {
                    menu = candidate;
                }
            }
        }
        if (menu == nullptr) {
            continue;
        }
        // Overwrites whatever the template carried, because BackPressed and CheckConfirmKeys
        // choose their action by this field.
        menu->menuType = type;
        menuMap[type] = menu;
        if (menu->headerType != E_HeaderType::None) {
            menu->header = HeaderOf(menu->headerType);
        }
        if (menu->subHeaderType != E_HeaderType::None) {
            menu->subHeader = HeaderOf(menu->subHeaderType);
        }
    }
    // Needs the finished menuMap, as the menu is looked up there, and must come before the loop
    // below, which spares the menu that activeMenu names.
    SetActiveMenu(E_MenuType::StartMenu);
    // The menus not entered are switched off by their controllers after this frame is drawn; without
    // this the last one made (the shop, opaque) would show over the start menu for that frame.
    for (const auto& [type, ref] : menuMap) {
        if (ShellMenu* menu = ref.Get(); menu != nullptr && menu != activeMenu.Get()) {
            if (ControlStateController* controller = menu->Controller()) {
                controller->ConcealUntilSwitchedOff();
            }
        }
    }
}

ShellMenu* ShellManager::GetMenu(E_MenuType type) const {
    auto it = menuMap.find(type);
    return it == menuMap.end() ? nullptr : it->second.Get();
}

ShellHeader* ShellManager::HeaderOf(E_HeaderType type) const {
    auto it = headerMap.find(type);
    return it == headerMap.end() ? nullptr : it->second.Get();
}

// When both menus share a header it is neither left nor entered again and just its tab changes.
// Either pointer may be null: pre on the first menu entered, cur for a menu without a header.
void ShellManager::SwitchHeader(ShellHeader* pre, ShellHeader* cur, int index) {
    if (pre != cur) {
        if (pre != nullptr) {
            pre->OnExit();
        }
        if (cur != nullptr) {
            cur->OnEnter();
        }
    }
    if (cur != nullptr) {
        cur->SetActiveTabIndex(index);
    }
}

void ShellManager::SetActiveMenu(E_MenuType type) {
    ShellMenu* cur = GetMenu(type);
    if (cur == nullptr) {
        return;
    }
    ShellMenu* pre = activeMenu.Get();
    // Set before OnExit and OnEnter run, so code they call already sees the new menu as active;
    // pre keeps the old one for the exit and for the header switch. A type with no menu has
    // returned above, leaving the current menu in place.
    activeMenu = cur;
    if (type == E_MenuType::StartMenu) {
        // Whichever way a run was left, its end dialogs still waiting to open belong to it.
        CancelInvoke("ShowDialogWin");
        CancelInvoke("ShowDialogLose");
        _action = nullptr;
    }
    if (cur != pre && pre != nullptr) {
        pre->OnExit();
    }
    cur->OnEnter();
    const auto header = [this](const ShellMenu* menu, bool sub) -> ShellHeader* {
        if (menu == nullptr) {
            return nullptr;
        }
        return HeaderOf(sub ? menu->subHeaderType : menu->headerType);
    };
    SwitchHeader(header(pre, false), header(cur, false), cur->headerIndex);
    SwitchHeader(header(pre, true), header(cur, true), cur->subHeaderIndex);
}

void ShellManager::MenuPassed(E_MenuType type) {
    // A null collider never counts as the same one, so menu buttons get no exemption from the
    // delay, even for a repeated click on one button.
    if (ProposeClick(nullptr)) {
        SetActiveMenu(type);
    }
}

void ShellManager::BackPressed() {
    ShellMenu* menu = activeMenu.Get();
    if (menu == nullptr) {
        return;
    }
    switch (menu->menuType) {
        case E_MenuType::StartMenu:
            if (menu->OnBack()) {
                break;  // the settings bar folds first
            }
            AudioManager::Play(SoundIds::Ui_open);
            ShowDialogExit();
            break;
        case E_MenuType::GameMenu:  // the HUD's pause
        case E_MenuType::ShopMenu:  // the shop's way back
            menu->OnBack();
            break;
        case E_MenuType::TopMenu:
        case E_MenuType::Max:
            break;
    }
}

// With the 0.2 s delay and a click accepted at 10.0 s, one at 10.1 s on another collider is
// refused, while one on the same collider passes and moves the window's end to 10.3 s. A refused
// click changes neither the time nor the collider, so rapid tapping does not prolong the wait.
bool ShellManager::ProposeClick(engine::UIEventListener* collider) {
    const double now = engine::Time::realtimeSinceStartup();
    const bool same = collider != nullptr && lastClickCollider.Get() == collider;
    if (lastClickTime < 0.0 || now >= lastClickTime + MinumumClickDelay || same) {
        lastClickTime = now;
        lastClickCollider = collider;
        return true;
    }
    engine::Log::Info("This click was too fast, skipping...");
    return false;
}

bool ShellManager::ProposeClick(float time) {
    const double now = engine::Time::realtimeSinceStartup();
    if (lastClickTime < 0.0 || now >= lastClickTime + time) {
        lastClickTime = now;
        // With the collider forgotten, the next click passed to the other overload has to wait out
        // MinumumClickDelay, whichever collider it is on.
        lastClickCollider = nullptr;
        return true;
    }
    engine::Log::Info("This click was too fast, skipping...");
    return false;
}

engine::GameObject* ShellManager::InstantiateDialog(std::string_view name) {
    const std::string path = fmt::format("{}{}", kDialogPath, name);
    const engine::Prefab* prefab = engine::Resources::Load(path);
    if (prefab == nullptr) {
        engine::Log::Warning("ShellManager: no dialog template at {}", path);
        return nullptr;
    }
    // Without a "popup" child the dialog goes directly under the shell instead of failing.
    engine::GameObject* parent = popupsRoot.Get() != nullptr ? popupsRoot.Get() : &gameObject();
    engine::GameObject* obj = engine::Instantiate(prefab, parent);
    InitPopupObj(obj, parent);
    return obj;
}

void ShellManager::InitPopupObj(engine::GameObject* obj, engine::GameObject* parent) {
    if (obj == nullptr) {
        return;
    }
    obj->SetParent(parent, false);
    // The local values are written after the parent is set, so they are relative to the new parent
    // and replace any offset stored in the template. The quaternion takes w first, so this is the
    // identity rotation.
    engine::Transform& t = obj->transform();
    t.localPosition = glm::vec3(0.0f);
    t.localRotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    t.localScale = glm::vec3(1.0f);
}

void ShellManager::ChangeRatio() {
    const engine::UILabel* label = labelSpeed.Get();
    const GameManager* manager = GameManager::Instance;
    Player* player = manager != nullptr ? manager->player.Get() : nullptr;
    AnimatorController* controller = player != nullptr ? player->animatorController.Get() : nullptr;
    if (label == nullptr || controller == nullptr) {
        return;
    }
    int value = 0;
    const char* first = label->text.data();
    const char* last = first + label->text.size();
    // The whole text must be one integer: "1500" gives a speed of 1.5, while "1500x", " 1500" and
    // an empty label are refused and the speed stays as it was. Comparing end with last is what
    // catches trailing characters.
    if (auto [end, error] = std::from_chars(first, last, value); error != std::errc() || end != last) {
        engine::Log::Warning("ShellManager: the speed \"{}\" is not a whole number", label->text);
        return;
    }
    controller->speed = static_cast<float>(value) / 1000.0f;
}

void ShellManager::OnPressDe(engine::GameObject* /*obj*/, bool isDown) {
    // The hand gets presses and releases alike, ahead of the checks below, which let through just
    // a press, with a manager present and the first login over.
    if (HandItem* hand = handItem.Get()) {
        hand->OnPress(isDown);
    }
    GameManager* manager = GameManager::Instance;
    if (!isDown || manager == nullptr || manager->isFirstLogin) {
        return;
    }
    if (const ChangeUI* curtain = changeUI.Get(); curtain != nullptr && curtain->isHide) {
        return;  // the curtain is uncovering
    }
    if (activeMenu.Get() != GetMenu(E_MenuType::GameMenu)) {
        if (auto* start = dynamic_cast<StartMenu*>(activeMenu.Get());
            start != nullptr && start->CloseSetting()) {
            return;  // the tap folds the open settings bar
        }
        SetActiveMenu(E_MenuType::GameMenu);  // entering the HUD starts the run
    }
    // Reached by the same press that has just entered the HUD as well as by a press already on it,
    // so a single tap can do both.
    if (manager->isRetry) {
        manager->HideRetry();
        Player* player = manager->player.Get();
        // In a snow scene, or without a player, the retry is hidden and the music starts but
        // StartRun is not called here. Otherwise perfectNum is set before Refresh, so a menu that
        // reads it there gets the new value.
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
    // A drag is dropped when the manager, the player or its animator controller is absent, as can
    // be the case while no run is set up.
    if (AnimatorController* controller = player != nullptr ? player->animatorController.Get() : nullptr) {
        controller->OnDrag(dir);
    }
}
