/*
 * Turns the coin sparkle's object on, then off after a fixed delay.
 */
#include "game/obstacles/CoinFx.h"

#include "engine/core/GameObject.h"

void CoinFx::Show() {
    gameObject().SetActive(true);
    Invoke("Hide", kShowSeconds, [this] { Hide(); });
}

void CoinFx::Hide() {
    gameObject().SetActive(false);
}
