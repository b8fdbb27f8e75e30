// The shell's dialogs after a win: the result, and the reward and card dialogs that lead to it.
#include "game/ui/shell/ShellManager.h"
#include "game/ui/shell/UIDialog.h"

void ShellManager::ShowDialogResult(bool /*isCoin*/) {
    ReturnToStartWithoutDialog(false);
}

void ShellManager::ShowDialogReward() {
    // The reward dialog hands over to the result dialog when it closes.
    ShowDialogResult(false);
}

void ShellManager::ShowDialogOpenCard() {
    ShowDialog<UIDialog>("DialogOpenCard");
}
