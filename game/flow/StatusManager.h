// StatusManager: writes the outcome of a run into the stored progress (coins, cards, the next level).
// It keeps no state of its own: the results live in the store.
#pragma once

#include "engine/core/Component.h"

class StatusManager : public engine::Component {
public:
    static inline StatusManager* Instance = nullptr;

    void Awake() override;
    void OnDestroy() override;

    // A win pays the level's coins (on a snow level the coins picked up in the run), adds a card on
    // card-reward levels while fewer than three wait, and advances the level. A loss changes nothing.
    void ResultGame(bool isWin);
    // A lost snow level that is not continued is skipped.
    void ResultMoneyLose();
};
