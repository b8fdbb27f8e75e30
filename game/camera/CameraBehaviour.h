// CameraBehaviour: the camera's state machine; each phase of the game has a desired camera pose.
#pragma once

#include <cstdint>

#include "engine/core/Component.h"

class CameraBehaviour : public engine::Component {
public:
    enum class E_CameraState : int32_t { Ready = 0, ThirdPerson, Fail, Sprint, End };

    E_CameraState state = E_CameraState::Ready;
    int lastThirdPersonIndex = 0;

    void SwitchReady() { state = E_CameraState::Ready; }
    void Switch3RD(int index) {
        lastThirdPersonIndex = index;
        state = E_CameraState::ThirdPerson;
    }
    void SwitchFail() { state = E_CameraState::Fail; }
};
