// ShellHeader: the base of the optional header bars above menus, with tabs highlighted by index.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/ui/shell/ControlStateController.h"

class ShellHeader : public engine::Component {
public:
    engine::Ref<ControlStateController> mainController;
    std::vector<engine::Ref<engine::GameObject>> TabForegrounds;
    std::vector<engine::Ref<engine::GameObject>> TabInactiveStates;

    ControlStateController* Controller() const { return mainController.Get(); }

    virtual void Init() {}
    virtual void OnEnter();
    virtual void RefreshRedPoint() {}
    virtual void OnExit();
    // The tab at index shows its foreground; every other tab shows its inactive state.
    virtual void SetActiveTabIndex(int index);
};
