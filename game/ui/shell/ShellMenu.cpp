/*
 * Enters and leaves a menu through its controller, animated or at once as dontSlide says at that
 * moment; when neither the template nor Awake supplies a controller, the object itself is switched
 * on and off.
 */
#include "game/ui/shell/ShellMenu.h"

#include "game/ui/shell/ControlStateController.h"

void ShellMenu::Awake() {
    if (!mainController) {
        mainController = GetComponent<ControlStateController>();
    }
}

// Without a controller a menu simply shows and hides its object.
void ShellMenu::OnEnter() {
    if (ControlStateController* controller = mainController.Get()) {
        dontSlide ? controller->BringInImmediate(false) : controller->BringIn();
    } else {
        gameObject().SetActive(true);
    }
}

void ShellMenu::OnExit() {
    if (ControlStateController* controller = mainController.Get()) {
        dontSlide ? controller->DismissImmediate() : controller->Dismiss();
    } else {
        gameObject().SetActive(false);
    }
}
