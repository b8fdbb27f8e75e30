/*
 * Hands the back button to the shell's BackPressed and answers the settings button with a sound
 * alone.
 */
#include "game/ui/screens/TopMenu.h"

#include "game/platform/AudioManager.h"
#include "game/platform/SoundIds.h"
#include "game/ui/shell/ShellManager.h"

void TopMenu::BackAction() {
    if (ShellManager::Instance != nullptr) {
        ShellManager::Instance->BackPressed();
    }
}

void TopMenu::SettingAction() {
    AudioManager::Play(SoundIds::Ui_open);
}
