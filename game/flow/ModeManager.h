// ModeManager: owns the game modes, makes one current at each run start and asks it every frame
// whether the run is over.
#pragma once

#include <map>
#include <memory>

#include "engine/core/Component.h"
#include "game/flow/ModeState.h"

class ModeManager : public engine::Component {
public:
    // Shared so that an action handed to a dialog can tell whether its mode still exists.
    std::map<E_ModeType, std::shared_ptr<ModeState>> modeMap;
    // None until the first run starts.
    ModeState* current = nullptr;
    E_ModeType type = E_ModeType::Normal;

    void Start() override;
    // The win is judged here, once per frame.
    void Update() override;
    // A run starts: the normal mode becomes current and is reset.
    void Init();
    void EndGame();
    void LoseGame();
    // True from the moment the current run is won or lost until the next run starts or this one is
    // continued: the time of its end dialogs, during which the run cannot be paused.
    bool IsRunDecided() const { return current != nullptr && current->IsDecided(); }

private:
    void EnsureModes();
};
