// The shell's dialogs around a run: lose, pause, and the five questions.
#include "game/ui/shell/ShellManager.h"
#include "game/ui/shell/UIDialog.h"

void ShellManager::ShowDialogLose() {
    CancelInvoke();  // a pending win dialog never follows a lose dialog
    ReturnToStartWithoutDialog(true);
}

void ShellManager::ShowDialogPause(std::function<void()> /*action*/) {
    ShowDialog<UIDialog>("DialogPause");
}

void ShellManager::ShowDialogExit() {
    ShowDialog<UIDialog>("DialogExit");
}

void ShellManager::ShowDialogQuitGame(std::function<void()> /*action*/) {
    ShowDialog<UIDialog>("DialogQuitGame");
}

void ShellManager::ShowDialogRate() {
    ShowDialog<UIDialog>("DialogRate");
}

void ShellManager::ShowDialogLikeGame() {
    ShowDialog<UIDialog>("DialogLikeGame");
}

void ShellManager::ShowDialogThanks() {
    ShowDialog<UIDialog>("DialogThanks");
}
