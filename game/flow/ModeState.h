// ModeState: the base of a game mode, which judges a run. E_ModeType names the modes.
#pragma once

#include <cstdint>

enum class E_ModeType : int32_t { Normal = 0 };

class ModeState {
public:
    virtual ~ModeState() = default;
    // A run starts.
    virtual void Init() = 0;
    // Asked once per frame while a run is judged.
    virtual bool IsOver() = 0;
    // Whether this run's end has been judged (won or lost) and not taken back by a continue.
    virtual bool IsDecided() const = 0;
    // The win and the loss; each is judged once per run.
    virtual void EndGame() = 0;
    virtual void LoseGame() = 0;
};
