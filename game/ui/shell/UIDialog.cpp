/*
 * Takes a dialog from its place on the back-key stack to its destruction. Awake sets up the focus
 * group and subscribes to the controller's dismiss event. Close then either starts the dismiss,
 * whose end arrives in OnDismissFinished, or, without a controller, runs OnClose and destroys the
 * object directly. Both ways meet in RunOnClose, which empties OnClose before calling it. An
 * m_DismissHandler of 0 means no subscription, so OnDestroy and OnDismissFinished can each remove
 * it without doing so twice.
 */
#include "game/ui/shell/UIDialog.h"

#include "game/ui/shell/ShellManager.h"

#include "game/platform/SoundIds.h"

#include "game/platform/Platform.h"

#include "game/platform/AudioManager.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/UIBoxCollider.h"
#include "engine/ui/UIFocusGroup.h"
#include "game/ui/shell/BackKeyManager.h"
#include "game/ui/shell/ControlStateController.h"

void UIDialog::Awake() {
    BackKeyManager::Instance().AddToStack(&gameObject());
    engine::UIFocusGroup* group = gameObject().GetComponent<engine::UIFocusGroup>();
    if (group == nullptr) {
        group = gameObject().AddComponent<engine::UIFocusGroup>();
    }
    focus = group;
    // The callback is stored in the focus group, so it looks the dialog up through a Ref on each
    // call. Asking the virtual DefaultButton each time lets a subclass change its answer while
    // open.
    engine::Ref<UIDialog> me(this);
    group->defaultButton = [me]() -> engine::UIBoxCollider* {
        UIDialog* dialog = me.Get();
        engine::GameObject* button = dialog != nullptr ? dialog->DefaultButton() : nullptr;
        return button != nullptr ? button->GetComponent<engine::UIBoxCollider>() : nullptr;
    };
    if (!controller) {
        controller = gameObject().GetComponentInChildren<ControlStateController>(true);
    }
    ControlStateController* ctrl = controller.Get();
    // The dialog still works without a controller: Show activates the object and Close destroys it
    // at once.
    if (ctrl == nullptr) {
        const engine::GameObject* parent = gameObject().parent();
        engine::Log::Info("{} dont have ControlStateController",
                          parent != nullptr ? parent->name() : std::string());
        return;
    }
    engine::Ref<UIDialog> self(this);
    m_DismissHandler = ctrl->OnDismissComplete.Add([self](ControlStateController*) {
        if (UIDialog* dialog = self.Get()) {
            dialog->OnDismissFinished();
        }
    });
}

void UIDialog::OnDestroy() {
    // A dialog destroyed some other way than its dismiss leaves no dead entry behind.
    BackKeyManager::Instance().RemoveFromStack(&gameObject());
    if (ControlStateController* ctrl = controller.Get(); ctrl != nullptr && m_DismissHandler != 0) {
        ctrl->OnDismissComplete.Remove(m_DismissHandler);
        m_DismissHandler = 0;
    }
}

void UIDialog::Show() {
    if (ControlStateController* ctrl = controller.Get()) {
        ctrl->BringIn();
    } else {
        gameObject().SetActive(true);
    }
}

void UIDialog::CloseAction() {
    Close();
}

engine::GameObject* UIDialog::DefaultButton() {
    return defaultButton.Get();
}

void UIDialog::Close() {
    if (ControlStateController* ctrl = controller.Get()) {
        ctrl->Dismiss();
        return;
    }
    RunOnClose();
    engine::Destroy(&gameObject());
}

bool UIDialog::closing() const {
    // Tested first because CloseImmediate and a Close without a controller never enter the Dismiss
    // state.
    if (IsDestroying()) {
        return true;
    }
    const ControlStateController* ctrl = controller.Get();
    return ctrl != nullptr && ctrl->State() == ControlStateController::ControlState::Dismiss;
}

void UIDialog::CloseImmediate() {
    RunOnClose();
    engine::Destroy(&gameObject());
}

void UIDialog::RunOnClose() {
    if (OnClose) {
        // Moved out first: the action may open another dialog or close this one again.
        std::function<void()> action = std::move(OnClose);
        // A moved-from std::function may still hold something; clearing it makes a nested call
        // find nothing to run.
        OnClose = nullptr;
        action();
    }
}

void UIDialog::OnDismissFinished() {
    // Leaves the stack before the action runs, so a dialog opened by OnClose is not stacked above
    // a dying one.
    BackKeyManager::Instance().RemoveFromStack(&gameObject());
    RunOnClose();
    if (ControlStateController* ctrl = controller.Get(); ctrl != nullptr && m_DismissHandler != 0) {
        ctrl->OnDismissComplete.Remove(m_DismissHandler);
        m_DismissHandler = 0;
    }
    engine::Destroy(&gameObject());
}

void UIDialog::CloseUnderCurtain(std::function<void()> finalClose, bool continueSound) {
    ShellManager* shell = ShellManager::Instance;
    // Asked once, because the answer picks both the sound and the curtain.
    const bool interstitial = Platform::ShowAdsInterstitialCustom();
    if (!interstitial && continueSound) {
        AudioManager::Play(SoundIds::UI_continue);
    }
    if (shell == nullptr) {
        if (finalClose) {
            finalClose();
        }
    } else if (interstitial) {
        shell->PlayBlackDelay(std::move(finalClose));
    } else {
        shell->PlayBlack(std::move(finalClose));
    }
}
