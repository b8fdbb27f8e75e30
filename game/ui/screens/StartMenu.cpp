#include "game/ui/screens/StartMenu.h"

#include "game/camera/CameraBehaviour.h"
#include "game/camera/GameCamera.h"
#include "game/flow/GameManager.h"
#include "game/platform/AudioManager.h"
#include "game/platform/SoundIds.h"
#include "game/runner/Player.h"
#include "game/ui/screens/HandItem.h"
#include "game/ui/shell/ShellManager.h"

void StartMenu::OnEnter() {
    ShellMenu::OnEnter();
    AudioManager::Stop(SoundIds::Game_slide);
    AudioManager::Stop(SoundIds::Game_speed_up);
    AudioManager::Stop(SoundIds::Game_run);
    if (GameCamera::Instance != nullptr && GameCamera::Instance->cameraBehaviour != nullptr) {
        GameCamera::Instance->cameraBehaviour->SwitchReady();
    }
    if (ShellManager::Instance != nullptr) {
        if (HandItem* hand = ShellManager::Instance->handItem.Get()) {
            hand->Show();
        }
    }
    if (GameManager::Instance != nullptr) {
        if (Player* player = GameManager::Instance->player.Get()) {
            player->ReStart();
        }
    }
}
