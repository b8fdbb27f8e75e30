// NormalMode: the one mode of the game. A run is won at the end of the track and lost by a fall; the
// first of the two ends the run, and later end signals are absorbed until the run starts again or is
// continued after a fall.
#pragma once

#include <memory>

#include "game/flow/ModeState.h"

class NormalMode : public ModeState, public std::enable_shared_from_this<NormalMode> {
public:
    bool isOver = false;

    void Init() override;
    bool IsOver() override;
    bool IsDecided() const override { return isOver; }
    void EndGame() override;
    void LoseGame() override;
    // The lose dialog's continue: the same run goes on and can be judged again.
    void ResetToStart();
};
