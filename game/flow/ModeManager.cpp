#include "game/flow/ModeManager.h"

#include "game/flow/NormalMode.h"

void ModeManager::Start() {
    EnsureModes();
}

void ModeManager::EnsureModes() {
    if (modeMap.empty()) {
        modeMap.emplace(E_ModeType::Normal, std::make_shared<NormalMode>());
    }
}

void ModeManager::Update() {
    // After a win the runner stays at the end and this stays true; the mode absorbs the repeats.
    if (current != nullptr && current->IsOver()) {
        current->EndGame();
    }
}

void ModeManager::Init() {
    EnsureModes();  // a run may be set up before this component's first frame
    type = E_ModeType::Normal;
    current = modeMap[type].get();
    current->Init();
}

void ModeManager::EndGame() {
    if (current != nullptr) {
        current->EndGame();
    }
}

void ModeManager::LoseGame() {
    if (current != nullptr) {
        current->LoseGame();
    }
}
