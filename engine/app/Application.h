// Application: the SDL2 platform loop. Opens a portrait window (or an offscreen surface when headless)
// with an OpenGL ES 3 context, maps input, paces frames and ticks the scene.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/app/ControllerInput.h"
#include "engine/app/FocusTracker.h"
#include "engine/app/FullscreenToggle.h"

struct SDL_Window;
union SDL_Event;

namespace engine {

class Scene;

struct ApplicationDef {
    std::string title = "Contour Run";
    // The design frame is 720 x 1280; the desktop window shows it scaled to this size (portrait). A
    // headless run renders at this size too.
    int windowWidth = 450;
    int windowHeight = 800;
    bool headless = false;
    bool fullscreen = false;
    bool vsync = true;
    // Seconds per frame; 0 means real time (vsync-paced).
    float fixedDt = 0.0f;
    // Stop after this many frames; 0 runs until the window closes.
    int64_t maxFrames = 0;
    // Numbered PNG frames ("frame_00001.png", ...) every so many seconds of game time; 0: none.
    std::string screenshotDir;
    float screenshotEvery = 0.0f;
};

class Application {
public:
    // Brings up SDL video and a GL ES 3 context. Headless runs use SDL's offscreen driver; when no GL
    // context can be had there, a run that writes no screenshots still goes on without drawing (logged
    // once). Fails (with the reason in `error`) when a window cannot be opened, or when a window or
    // screenshots were asked for and no GL ES 3 context can be had.
    static std::optional<Application> Create(const ApplicationDef& def, std::string* error);

    Application(Application&& other) noexcept;
    Application& operator=(Application&&) = delete;
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;
    ~Application();

    // Runs frames until the window closes, the frame limit is reached, Quit() is called or the game asks
    // to quit (Lifecycle), then tells the scene the application quits. `beforeTick` runs every frame
    // before the scene's tick (input forwarding, probes). `refuseQuit`, when set, is asked at the game's
    // quit request: true takes the request back and the frames go on, as if the player had stayed.
    void Run(Scene& scene, const std::function<void(int64_t frame)>& beforeTick = {},
             const std::function<bool()>& refuseQuit = {});
    void Quit() { m_QuitRequested = true; }
    // Draws the coming frame (also headless) and writes it as PNG to `path`; false when there is no GL
    // surface to draw on. One request per frame: a second replaces the first.
    bool RequestScreenshot(std::string path);
    bool HasGl() const { return m_GlContext != nullptr; }
    // Borderless full screen on or off; the frame follows the window's new size.
    void ToggleFullscreen();
    int ScreenshotsWritten() const { return m_Shots; }
    int64_t FramesRun() const { return m_Frames; }
    const std::string& GlRenderer() const { return m_GlRenderer; }
    // Where the window's and the phone's focus events go; the bots feed the same path.
    FocusTracker& focus() { return m_Focus; }

private:
    Application() = default;
    void Present();
    void HandleEvent(const ::SDL_Event& event, Scene& scene);
    void HandleKey(const ::SDL_Event& event);
    bool WriteScreenshot();
    bool WritePng(const std::string& path);

    ApplicationDef m_Def;
    SDL_Window* m_Window = nullptr;
    void* m_GlContext = nullptr;
    std::string m_GlRenderer;
    FullscreenToggle m_Fullscreen;
    bool m_QuitRequested = false;
    bool m_OwnsSdl = false;
    int64_t m_Frames = 0;
    // The held left or right arrow key (-1, 1, or 0); with the controllers' it is the frame's steering.
    int m_ArrowDirection = 0;
    ControllerInput m_Controllers;
    double m_NextShotAt = 0.0;
    std::string m_RequestedShot;  // a named shot for the coming frame, or empty
    int m_Shots = 0;
    FocusTracker m_Focus;
};

}  // namespace engine
