/*
 * Turns input events into state that can be polled during a frame. Presses and releases are
 * latched until the next BeginFrame, which must therefore run before the new frame's events are
 * fed, while the held state, position, steer and keys-in-use mark carry over.
 */
#include "engine/core/Input.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Input::BeginFrame() {
    s_Pressed = false;
    s_Released = false;
    s_BackDown = false;
    s_BackUp = false;
    s_LettersDown = 0;
    s_NavDown = 0;
    // Moves add up from here: from x = 10, moves to 14 and then 19 give a delta of 9.
    s_LastPosition = s_Position;
}

void Input::PointerDown(glm::vec2 position) {
    s_Held = true;
    s_Pressed = true;
    s_KeysInUse = false;
    s_Position = position;
    s_LastPosition = position;  // a new touch has no movement yet
}

void Input::PointerMove(glm::vec2 position) {
    s_Position = position;
}

void Input::PointerUp(glm::vec2 position) {
    s_Position = position;
    // An up without a held press reports no release. A tap within one frame leaves both pressed
    // and released set.
    if (s_Held) {
        s_Held = false;
        s_Released = true;
    }
}

void Input::BackKeyDown() {
    s_BackDown = true;
}
void Input::BackKeyUp() {
    s_BackUp = true;
}

namespace {
int LetterIndex(char letter) {
    if (letter >= 'a' && letter <= 'z') {
        return letter - 'a';
    }
    if (letter >= 'A' && letter <= 'Z') {
        return letter - 'A';
    }
    return -1;
}
}  // namespace

void Input::LetterKeyDown(char letter) {
    if (const int i = LetterIndex(letter); i >= 0) {
        // 'c' and 'C' both set bit 2.
        s_LettersDown |= 1u << i;
    }
}

bool Input::GetKeyDown(char letter) {
    const int i = LetterIndex(letter);
    return i >= 0 && (s_LettersDown & (1u << i)) != 0;
}

void Input::NavKeyDown(NavKey key) {
    if (key < NavKey::Count) {
        s_NavDown |= 1u << static_cast<unsigned>(key);
        s_KeysInUse = true;
    }
}

bool Input::GetNavKeyDown(NavKey key) {
    return key < NavKey::Count && (s_NavDown & (1u << static_cast<unsigned>(key))) != 0;
}

void Input::UseNavKey(NavKey key) {
    if (key < NavKey::Count) {
        s_NavDown &= ~(1u << static_cast<unsigned>(key));
    }
}

void Input::SetSteer(float axis) {
    // std::clamp would let NaN through, so non-finite values become 0 first.
    s_Steer = std::isfinite(axis) ? std::clamp(axis, -1.0f, 1.0f) : 0.0f;
}

void Input::Reset() {
    s_LettersDown = 0;
    s_NavDown = 0;
    s_KeysInUse = false;
    s_Steer = 0.0f;
    s_Held = s_Pressed = s_Released = s_BackDown = s_BackUp = false;
    s_Position = s_LastPosition = glm::vec2(0.0f);
}

}  // namespace engine
