/*
 * Shows or dismisses a header bar through its controller and highlights one tab by index; without
 * a controller, entering and leaving change nothing.
 */
#include "game/ui/shell/ShellHeader.h"

#include "game/ui/shell/ControlStateController.h"

void ShellHeader::OnEnter() {
    if (ControlStateController* controller = mainController.Get()) {
        controller->BringIn();
    }
}

void ShellHeader::OnExit() {
    if (ControlStateController* controller = mainController.Get()) {
        controller->Dismiss();
    }
}

void ShellHeader::SetActiveTabIndex(int index) {
    // The two lists are walked separately, so their lengths may differ; an index of -1 highlights
    // no tab.
    for (size_t i = 0; i < TabForegrounds.size(); ++i) {
        if (engine::GameObject* tab = TabForegrounds[i].Get()) {
            tab->SetActive(static_cast<int>(i) == index);
        }
    }
    for (size_t i = 0; i < TabInactiveStates.size(); ++i) {
        if (engine::GameObject* tab = TabInactiveStates[i].Get()) {
            tab->SetActive(static_cast<int>(i) != index);
        }
    }
}
