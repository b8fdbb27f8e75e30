// GameCamera: the scene's camera; follows the pose its CameraBehaviour wants.
#pragma once

#include "engine/core/Component.h"
#include "game/camera/CameraBehaviour.h"

class GameCamera : public engine::Component {
public:
    static inline GameCamera* Instance = nullptr;
    CameraBehaviour* cameraBehaviour = nullptr;

    void Awake() override {
        Instance = this;
        cameraBehaviour = GetComponent<CameraBehaviour>();
    }
    void OnDestroy() override {
        if (Instance == this) {
            Instance = nullptr;
        }
    }
};
