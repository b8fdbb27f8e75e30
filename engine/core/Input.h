// Input: the pointer (a touch on the phone, the mouse on the desktop) and the back key, as the frame sees
// them. The platform layer feeds events before each tick; game and UI code read the state.
// Positions are in screen pixels, origin at the top left.
#pragma once

#include <cstdint>

#include <glm/glm.hpp>

namespace engine {

class Input {
public:
    // Called by the platform layer.
    static void BeginFrame();
    static void PointerDown(glm::vec2 position);
    static void PointerMove(glm::vec2 position);
    static void PointerUp(glm::vec2 position);
    static void BackKeyDown();
    static void BackKeyUp();
    // A letter key ('A' to 'Z', either case) went down; other characters are ignored.
    static void LetterKeyDown(char letter);
    static void Reset();

    // Read by the game.
    static bool pointerHeld() { return s_Held; }
    static bool pointerPressedThisFrame() { return s_Pressed; }
    static bool pointerReleasedThisFrame() { return s_Released; }
    static glm::vec2 pointerPosition() { return s_Position; }
    // Movement of the pointer since the last frame, in pixels.
    static glm::vec2 pointerDelta() { return s_Position - s_LastPosition; }
    static bool backKeyDown() { return s_BackDown; }
    static bool backKeyUp() { return s_BackUp; }
    // Whether the letter key went down this frame (development shortcuts; phones have no keyboard).
    static bool GetKeyDown(char letter);

private:
    static inline bool s_Held = false;
    static inline bool s_Pressed = false;
    static inline bool s_Released = false;
    static inline glm::vec2 s_Position{0.0f};
    static inline glm::vec2 s_LastPosition{0.0f};
    static inline bool s_BackDown = false;
    static inline bool s_BackUp = false;
    static inline uint32_t s_LettersDown = 0;  // bit i: letter 'A' + i
};

}  // namespace engine
