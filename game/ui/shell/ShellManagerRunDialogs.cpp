// The shell's dialogs around a run: lose, pause, and the five questions.
#include <utility>

#include "game/ui/screens/DialogLose.h"
#include "game/ui/screens/DialogPause.h"
#include "game/ui/screens/DialogQuery.h"
#include "game/ui/shell/ShellManager.h"

void ShellManager::ShowDialogLose() {
    CancelInvoke();  // a pending win dialog never follows a lose dialog
    // The continuation comes from _action, so ShowDialogLoseDelay must have stored it first; a
    // direct call passes on whatever the member holds, possibly an empty function.
    ShowDialog<DialogLose>("DialogLose", [this](DialogLose& dialog) { dialog.Set(_action); });
}

void ShellManager::ShowDialogPause(std::function<void()> action) {
    // Capturing the parameter by reference is enough because ShowDialog runs the configuration
    // before it returns. If the dialog cannot be created, the action is dropped without being
    // called.
    ShowDialog<DialogPause>("DialogPause", [&action](DialogPause& dialog) { dialog.Set(std::move(action)); });
}

void ShellManager::ShowDialogExit() {
    // The questions share DialogQuery; the template name and the type passed to Set must be
    // changed together.
    ShowDialog<DialogQuery>("DialogExit", [](DialogQuery& dialog) { dialog.Set(E_QuertyType::Exit); });
}

void ShellManager::ShowDialogQuitGame(std::function<void()> action) {
    ShowDialog<DialogQuery>("DialogQuitGame", [&action](DialogQuery& dialog) {
        dialog.Set(E_QuertyType::QuitGame, std::move(action));
    });
}

void ShellManager::ShowDialogRate() {
    ShowDialog<DialogQuery>("DialogRate", [](DialogQuery& dialog) { dialog.Set(E_QuertyType::Rate); });
}

void ShellManager::ShowDialogLikeGame() {
    ShowDialog<DialogQuery>("DialogLikeGame",
                            [](DialogQuery& dialog) { dialog.Set(E_QuertyType::LikeGame); });
}

void ShellManager::ShowDialogThanks() {
    ShowDialog<DialogQuery>("DialogThanks", [](DialogQuery& dialog) { dialog.Set(E_QuertyType::Thanks); });
}
