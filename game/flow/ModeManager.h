// ModeManager: owns the game modes, makes one current at each run start and asks it every frame
// whether the run is over.
#pragma once

#include <map>
#include <memory>

#include "engine/core/Component.h"
#include "game/flow/ModeState.h"

class ModeManager : public engine::Component {
public:
    std::map<E_ModeType, std::unique_ptr<ModeState>> modeMap;
    ModeState* current = nullptr;
    E_ModeType type = E_ModeType::Normal;

    void Start() override;
    void Update() override;
    void Init();
    void EndGame();
    void LoseGame();

private:
    void EnsureModes();
};
