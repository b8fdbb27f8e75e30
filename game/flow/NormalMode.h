// NormalMode: the one mode of the game. A run is won at the end of the track and lost by a fall.
#pragma once

#include "game/flow/ModeState.h"

class NormalMode : public ModeState {
public:
    bool isOver = false;

    void Init() override { isOver = false; }
    bool IsOver() override;
    void EndGame() override;
    void LoseGame() override;
    void ResetToStart() { isOver = false; }
};
