// Input: the pointer (a touch on the phone, the mouse on the desktop), the back key and the keys that
// work the UI without a pointer, as the frame sees them. The platform layer feeds events before each
// tick; game and UI code read the state. Positions are in screen pixels, origin at the top left.
#pragma once

#include <cstdint>

#include <glm/glm.hpp>

namespace engine {

// The keys a keyboard or a game controller works the UI with. The platform layer maps its keys and
// buttons onto them; the UI's focus and the game give them their meaning.
enum class NavKey : uint8_t {
    Submit,    // Enter, Space, the controller's A: press the focused button
    Next,      // Tab: the focus to the next button
    Previous,  // Shift+Tab
    Up,
    Down,
    Left,
    Right,
    Start,  // the controller's start button: pause a run, or a dialog's default button
    Count
};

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
    // A navigation key went down (or repeated): it also marks the keys as in use.
    static void NavKeyDown(NavKey key);
    // A key or a controller was used: the UI shows its focus until the pointer is used again.
    static void MarkKeysInUse() { s_KeysInUse = true; }
    // The held sideways input of the arrow keys, a D-pad or a stick, -1 (left) to 1 (right); it stays
    // until set again.
    static void SetSteer(float axis);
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
    // Whether the navigation key went down this frame and nobody has used it up yet.
    static bool GetNavKeyDown(NavKey key);
    // Takes this frame's press of the key, so what acts on it after (the menu behind a dialog) does not.
    static void UseNavKey(NavKey key);
    // Takes this frame's back key press and release: something over the game (a full-screen video) had it.
    static void UseBackKey() {
        s_BackDown = false;
        s_BackUp = false;
    }
    static bool keysInUse() { return s_KeysInUse; }
    static float steer() { return s_Steer; }

private:
    static inline bool s_Held = false;
    static inline bool s_Pressed = false;
    static inline bool s_Released = false;
    static inline glm::vec2 s_Position{0.0f};
    static inline glm::vec2 s_LastPosition{0.0f};
    static inline bool s_BackDown = false;
    static inline bool s_BackUp = false;
    static inline uint32_t s_LettersDown = 0;  // bit i: letter 'A' + i
    static inline uint32_t s_NavDown = 0;      // bit i: NavKey i
    static inline bool s_KeysInUse = false;
    static inline float s_Steer = 0.0f;
};

}  // namespace engine
