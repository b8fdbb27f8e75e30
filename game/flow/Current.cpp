/*
 * Looks up the runner and the hand afresh on every call, so callers never hold on to a replaced
 * object.
 */
#include "game/flow/Current.h"

#include "game/flow/GameManager.h"
#include "game/runner/Player.h"
#include "game/ui/screens/HandItem.h"
#include "game/ui/shell/ShellManager.h"

Player* CurrentRunner() {
    return GameManager::Instance != nullptr ? GameManager::Instance->player.Get() : nullptr;
}

HandItem* CurrentHand() {
    return ShellManager::Instance != nullptr ? ShellManager::Instance->handItem.Get() : nullptr;
}
