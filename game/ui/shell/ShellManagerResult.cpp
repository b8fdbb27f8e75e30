// The shell's dialogs after a win: the result, and the reward and card dialogs that lead to it.
#include "game/ui/screens/DialogOpenCard.h"
#include "game/ui/screens/DialogResult.h"
#include "game/ui/screens/DialogReward.h"
#include "game/ui/shell/ShellManager.h"
#include "game/ui/shell/UIDialog.h"

void ShellManager::ShowDialogResult(bool isCoin) {
    ShowDialog<DialogResult>("DialogResult", [isCoin](DialogResult& dialog) { dialog.Set(isCoin); });
}

void ShellManager::ShowDialogReward() {
    // The reward dialog hands over to the result dialog when it closes.
    ShowDialog<DialogReward>("DialogReward", [](DialogReward& dialog) { dialog.Set(); });
}

void ShellManager::ShowDialogOpenCard() {
    ShowDialog<DialogOpenCard>("DialogOpenCard", [](DialogOpenCard& dialog) { dialog.Set(); });
}
