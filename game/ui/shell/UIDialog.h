// UIDialog: the base of every dialog. A dialog registers on the back-key stack when it is created, is
// brought in by Show(), and destroys itself when its dismiss transition ends.
#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {
class UIFocusGroup;
}

class ControlStateController;

class UIDialog : public engine::Component {
public:
    // Animates the dialog; when the template sets none, the first one on the dialog or below it.
    engine::Ref<ControlStateController> controller;
    bool force = false;
    // Runs once when the dialog closes.
    std::function<void()> OnClose;
    // The back key must not close this dialog.
    bool noBack = false;
    // The button the keys focus first and the controller's start presses (the template sets it);
    // dialogs whose primary action changes as they go say so in DefaultButton.
    engine::Ref<engine::GameObject> defaultButton;
    // The dialog's focus for the keys and controllers, added when the dialog is created.
    engine::Ref<engine::UIFocusGroup> focus;

    virtual void Show();
    // The close button and the back key land here.
    virtual void CloseAction();
    // The primary action on show now; null while the dialog offers none.
    virtual engine::GameObject* DefaultButton();
    // Dismisses the dialog; it is destroyed when the dismiss ends.
    void Close();
    // Closes and destroys the dialog at once, without its animation.
    void CloseImmediate();
    // On its way out: dismissing, or closed (it is still on the back-key stack until it goes).
    bool closing() const;

    void Awake() override;
    void OnDestroy() override;

protected:
    // The way out of the end-of-run screens: an interstitial first when one is shown (the curtain then
    // starts 0.2 s later), otherwise the continue sound when `continueSound` and the curtain at once.
    // `finalClose` runs while the screen is covered; without a shell to draw the curtain, at once.
    void CloseUnderCurtain(std::function<void()> finalClose, bool continueSound);

private:
    void OnDismissFinished();
    void RunOnClose();

    int m_DismissHandler = 0;
};
