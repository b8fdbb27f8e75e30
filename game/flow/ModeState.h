// ModeState: the base of a game mode, which judges a run. E_ModeType names the modes.
#pragma once

#include <cstdint>

enum class E_ModeType : int32_t { Normal = 0 };

class ModeState {
public:
    virtual ~ModeState() = default;
    virtual void Init() = 0;
    virtual bool IsOver() = 0;
    virtual void EndGame() = 0;
    virtual void LoseGame() = 0;
};
