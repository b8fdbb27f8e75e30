// ControllerInput: game controllers through SDL's GameController API. A controller is opened when it is
// attached (the ones already there at start-up are announced the same way) and closed when it goes;
// its buttons and sticks become the UI's navigation keys, the back key and the steering:
//   A: Submit   B, Back: the back key   Start: NavKey::Start   shoulders: Previous / Next
//   D-pad: Up/Down/Left/Right; left and right also steer while held
//   left stick: steers by its deflection past a dead zone; pushed far, it moves the focus once
#pragma once

#include <cstdint>
#include <vector>

union SDL_Event;
struct _SDL_GameController;

namespace engine {

class ControllerInput {
public:
    // Of the stick's travel: inside it the stick reads as centred.
    static constexpr float kDeadZone = 0.25f;
    // The stick moves the focus once when pushed past kNavPush, again after it came back below kNavRest.
    static constexpr float kNavPush = 0.6f;
    static constexpr float kNavRest = 0.3f;

    ControllerInput() = default;
    ControllerInput(ControllerInput&& other) noexcept;
    ControllerInput& operator=(ControllerInput&& other) noexcept;
    ControllerInput(const ControllerInput&) = delete;
    ControllerInput& operator=(const ControllerInput&) = delete;
    ~ControllerInput();

    // Acts on a controller's event; false for every other event.
    bool HandleEvent(const SDL_Event& event);
    // The steering of the controllers, -1 (left) to 1 (right): a held D-pad side, else the left stick.
    float steer() const;
    void CloseAll();

    // A stick's raw value (-32768..32767) as -1..1 with the dead zone cut out and the rest stretched.
    static float StickValue(int16_t raw);

private:
    struct Pad {
        _SDL_GameController* handle = nullptr;
        int32_t id = -1;  // the joystick's instance id
        int dpad = 0;     // -1 left, 1 right, 0 neither
        float x = 0.0f;   // left stick after the dead zone
        int navX = 0;     // the side the stick last moved the focus to, until it rests
        int navY = 0;
    };
    Pad* Find(int32_t id);
    void Open(int deviceIndex);
    void Close(int32_t id);
    static void Button(Pad& pad, int button, bool down);
    static void Axis(Pad& pad, int axis, int16_t raw);

    std::vector<Pad> m_Pads;
};

}  // namespace engine
