/*
 * Holds a question's type and an optional callback, then acts on whichever answer comes first. Yes
 * runs the callback and the step tied to the type; no and close share one path that can lead on to
 * the thanks note. Both paths end in Close(), and one flag keeps the second from running after the
 * first.
 */
#include "game/ui/screens/DialogQuery.h"

#include "engine/core/Lifecycle.h"

#include <utility>

#include "engine/core/Log.h"
#include "game/platform/AudioManager.h"
#include "game/platform/Platform.h"
#include "game/ui/shell/ShellManager.h"

void DialogQuery::Set(E_QuertyType value, std::function<void()> action) {
    type = value;
    yesAction = std::move(action);
}

void DialogQuery::Set(E_QuertyType value) {
    // Leaves yesAction as it was; unless one was set earlier, a yes does only what the type asks.
    type = value;
}

void DialogQuery::YesAction() {
    // One answer per question: a second tap during the dismiss would repeat the action.
    if (m_Answered) {
        return;
    }
    m_Answered = true;
    if (yesAction) {
        yesAction();
    }
    switch (type) {
        case E_QuertyType::Rate:
            Platform::Rating();
            break;
        case E_QuertyType::LikeGame:
            if (ShellManager::Instance != nullptr) {
                ShellManager::Instance->ShowDialogRate();
            }
            break;
        case E_QuertyType::Exit:
            engine::Lifecycle::Quit();
            break;
        case E_QuertyType::QuitGame:
        case E_QuertyType::Thanks:
            break;
    }
    Close();
}

engine::GameObject* DialogQuery::DefaultButton() {
    const bool stay = type == E_QuertyType::Exit || type == E_QuertyType::QuitGame;
    if (engine::GameObject* answer = (stay ? buttonNo : buttonYes).Get()) {
        return answer;
    }
    return UIDialog::DefaultButton();
}

void DialogQuery::NoAction() {
    CloseAction();
}

void DialogQuery::CloseAction() {
    if (m_Answered) {
        return;
    }
    // Set before the follow-up note opens, so a second close or a late yes finds the question
    // already answered.
    m_Answered = true;
    AudioManager::Play(SoundIds::Ui_close);
    if (type == E_QuertyType::LikeGame && ShellManager::Instance != nullptr) {
        ShellManager::Instance->ShowDialogThanks();
    }
    Close();
}
