// FullscreenToggle: the desktop's borderless full screen (F11, Alt+Enter, --fullscreen). SDL's desktop
// full screen asks the window manager or compositor; an X server without a window manager answers no
// one, so there the window itself becomes a borderless cover of its display.
#pragma once

struct SDL_Window;

namespace engine {

class FullscreenToggle {
public:
    FullscreenToggle() = default;
    explicit FullscreenToggle(SDL_Window* window) : m_Window(window) {}

    void Toggle();

private:
    void CoverDisplay();
    void RestoreWindow();

    SDL_Window* m_Window = nullptr;
    bool m_Covering = false;  // the hand-made cover is up
    // Where the window was before it covered the display.
    int m_WindowedX = 0;
    int m_WindowedY = 0;
    int m_WindowedW = 0;
    int m_WindowedH = 0;
};

}  // namespace engine
