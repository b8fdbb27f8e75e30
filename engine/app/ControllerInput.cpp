/*
 * Turns SDL game controller events into navigation keys, the back key and a steering value.
 * HandleEvent opens and closes devices as they come and go, and passes button and axis events to
 * the pad that sent them, found by its instance id. Key presses go straight to Input, while the
 * held D-pad side and the stick's x stay in the pad until steer() reads them. Each entry in the
 * pad list owns one open SDL handle, so entries must leave the list together with a close.
 */
#include "engine/app/ControllerInput.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Input.h"
#include "engine/core/Log.h"

namespace engine {

ControllerInput::ControllerInput(ControllerInput&& other) noexcept
    : m_Pads(std::exchange(other.m_Pads, {})) {}

// Closes this object's own handles before taking over the other's, as overwriting the list would
// leak them. The self check keeps a self-move from closing the pads it should keep.
ControllerInput& ControllerInput::operator=(ControllerInput&& other) noexcept {
    if (this != &other) {
        CloseAll();
        m_Pads = std::exchange(other.m_Pads, {});
    }
    return *this;
}

ControllerInput::~ControllerInput() {
    CloseAll();
}

void ControllerInput::CloseAll() {
    for (Pad& pad : m_Pads) {
        SDL_GameControllerClose(pad.handle);
    }
    // Emptying the list makes a second call harmless; the destructor calls this again after an
    // explicit CloseAll.
    m_Pads.clear();
}

// The pointer leads into the vector, so it holds only until a pad is added or removed.
ControllerInput::Pad* ControllerInput::Find(int32_t id) {
    const auto it = std::find_if(m_Pads.begin(), m_Pads.end(), [id](const Pad& p) { return p.id == id; });
    return it == m_Pads.end() ? nullptr : &*it;
}

void ControllerInput::Open(int deviceIndex) {
    SDL_GameController* handle = SDL_GameControllerOpen(deviceIndex);
    if (handle == nullptr) {
        Log::Warning("controller: device {} could not be opened: {}", deviceIndex, SDL_GetError());
        return;
    }
    // Later events name the pad by instance id, not by the device index used for opening, so the
    // id is what gets stored.
    const int32_t id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(handle));
    if (Find(id) != nullptr) {
        SDL_GameControllerClose(handle);  // announced twice: the first opening holds it
        return;
    }
    const char* name = SDL_GameControllerName(handle);
    Log::Info("controller: {} attached", name != nullptr ? name : "a controller");
    m_Pads.push_back(Pad{.handle = handle, .id = id});
}

void ControllerInput::Close(int32_t id) {
    const auto it = std::find_if(m_Pads.begin(), m_Pads.end(), [id](const Pad& p) { return p.id == id; });
    // A device that failed to open has no entry, and its removal ends here.
    if (it == m_Pads.end()) {
        return;
    }
    SDL_GameControllerClose(it->handle);
    m_Pads.erase(it);
    Log::Info("controller: detached");
}

// Example: raw 16384 is about 0.5, which is 0.25 past the dead zone, and 0.25 / 0.75 gives about
// 0.33. The lower clamp is for -32768, which would otherwise fall just below -1.
float ControllerInput::StickValue(int16_t raw) {
    const float v = std::max(-1.0f, static_cast<float>(raw) / 32767.0f);
    const float past = std::abs(v) - kDeadZone;
    return past <= 0.0f ? 0.0f : std::copysign(std::min(1.0f, past / (1.0f - kDeadZone)), v);
}

void ControllerInput::Button(Pad& pad, int button, bool down) {
    Input::MarkKeysInUse();
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            if (down) {
                Input::NavKeyDown(NavKey::Submit);
            }
            break;
        case SDL_CONTROLLER_BUTTON_B:
        case SDL_CONTROLLER_BUTTON_BACK:
            down ? Input::BackKeyDown() : Input::BackKeyUp();
            break;
        case SDL_CONTROLLER_BUTTON_START:
            if (down) {
                Input::NavKeyDown(NavKey::Start);
            }
            break;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            if (down) {
                Input::NavKeyDown(button == SDL_CONTROLLER_BUTTON_LEFTSHOULDER ? NavKey::Previous
                                                                               : NavKey::Next);
            }
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            if (down) {
                Input::NavKeyDown(button == SDL_CONTROLLER_BUTTON_DPAD_UP ? NavKey::Up : NavKey::Down);
            }
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: {
            const int side = button == SDL_CONTROLLER_BUTTON_DPAD_LEFT ? -1 : 1;
            if (down) {
                Input::NavKeyDown(side < 0 ? NavKey::Left : NavKey::Right);
                pad.dpad = side;
            } else if (pad.dpad == side) {
                pad.dpad = 0;
            }
            break;
        }
        default:
            break;
    }
}

void ControllerInput::Axis(Pad& pad, int axis, int16_t raw) {
    if (axis != SDL_CONTROLLER_AXIS_LEFTX && axis != SDL_CONTROLLER_AXIS_LEFTY) {
        return;
    }
    const float v = StickValue(raw);
    // Drift inside the dead zone reads as exactly 0 and so does not count as use.
    if (v != 0.0f) {
        Input::MarkKeysInUse();
    }
    const bool horizontal = axis == SDL_CONTROLLER_AXIS_LEFTX;
    if (horizontal) {
        pad.x = v;
    }
    int& nav = horizontal ? pad.navX : pad.navY;
    // Values between the two thresholds change nothing, so a wavering stick does not repeat: 0.7
    // moves the focus, 0.5 and then 0.65 do nothing, and 0.2 readies it again.
    if (std::abs(v) < kNavRest) {
        nav = 0;
    } else if (std::abs(v) >= kNavPush && nav == 0) {
        nav = v < 0.0f ? -1 : 1;
        // SDL's stick y grows downwards.
        Input::NavKeyDown(horizontal ? (nav < 0 ? NavKey::Left : NavKey::Right)
                                     : (nav < 0 ? NavKey::Up : NavKey::Down));
    }
}

bool ControllerInput::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED:
            Open(event.cdevice.which);  // a device index here
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            Close(event.cdevice.which);  // an instance id here
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (Pad* pad = Find(event.cbutton.which)) {
                Button(*pad, event.cbutton.button, event.type == SDL_CONTROLLERBUTTONDOWN);
            }
            return true;
        case SDL_CONTROLLERAXISMOTION:
            if (Pad* pad = Find(event.caxis.which)) {
                Axis(*pad, event.caxis.axis, event.caxis.value);
            }
            return true;
        default:
            return false;
    }
}

// The strongest deflection among the pads wins, and a tie keeps the earlier pad. With no pads the
// result is 0.
float ControllerInput::steer() const {
    float best = 0.0f;
    for (const Pad& pad : m_Pads) {
        const float v = pad.dpad != 0 ? static_cast<float>(pad.dpad) : pad.x;
        if (std::abs(v) > std::abs(best)) {
            best = v;
        }
    }
    return best;
}

}  // namespace engine
