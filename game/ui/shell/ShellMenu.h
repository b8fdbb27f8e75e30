// ShellMenu: the base of the full-screen menus. Entering and leaving a menu brings in and dismisses its
// controller; each override calls the base first.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/ui/shell/ControlStateController.h"
#include "game/ui/shell/E_HeaderType.h"
#include "game/ui/shell/E_MenuType.h"

class ShellHeader;

class ShellMenu : public engine::Component {
public:
    E_HeaderType headerType = E_HeaderType::None;
    engine::Ref<ShellHeader> header;
    int headerIndex = 0;
    bool dontSlide = false;  // enter and leave without animation
    engine::Ref<ControlStateController> mainController;
    E_HeaderType subHeaderType = E_HeaderType::None;
    engine::Ref<ShellHeader> subHeader;
    int subHeaderIndex = 0;
    // The slot this menu fills in the shell (set by the shell when it creates the menu).
    E_MenuType menuType = E_MenuType::Max;

    ControlStateController* Controller() const { return mainController.Get(); }
    int State() const { return m_State; }
    void SetState(int state) { m_State = state; }

    // A menu without a controller set in its template uses the one on its own object.
    void Awake() override;

    virtual void Init() {}
    // The menu's own back action; true when it handled the key.
    virtual bool OnBack() { return false; }
    virtual void OnEnter();
    virtual void OnExit();
    virtual void Refresh() {}
    virtual void SetupMiscVariables() {}
    virtual bool IsShowRedPoint(int /*index*/) { return false; }

private:
    int m_State = 0;
};
