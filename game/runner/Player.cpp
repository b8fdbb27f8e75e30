#include "game/runner/Player.h"

// The speed model, the start ramp and the wall checks arrive with the runner subsystem; these entry
// points keep the state the flow relies on.
void Player::StartMove() {
    isStartMove = true;
    isRun = false;
    isCrash = false;
    followerEnabled = true;
}

void Player::StartFail() {
    ++failCount;
    isRun = false;
    followerEnabled = false;
}

void Player::Retry() {
    ++retryCount;
}

void Player::StartJump() {
    ++jumpCount;
    isJumpAnim = true;
}
