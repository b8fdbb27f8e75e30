/*
 * Sets up SDL with a window and an OpenGL ES 3 context, turns SDL events into input and focus
 * calls, and drives the frame loop. Create returns a finished object by moving it out; Run then
 * repeats one fixed order: poll events, set the steering, tick the scene, read back any picture,
 * present. The window size, drawing flag and pointer state live in the static Screen and Input, so
 * event handling, scene and screenshots share them. A headless run may have no context, which is
 * why GL work is guarded by a check of m_GlContext.
 */
#include "engine/app/Application.h"

#include <GLES3/gl3.h>
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "engine/app/GraphicsMemory.h"
#include "engine/app/LeakCheck.h"
#include "engine/core/FrameProfiler.h"
#include "engine/core/ImageFile.h"
#include "engine/core/Input.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/SystemInfo.h"
#include "engine/core/SystemProbe.h"
#include "engine/core/Time.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"

namespace engine {

// Failure is returned as nullopt, with the reason in `error` unless that is null. The early
// returns clean nothing up themselves: the destructor of the local `app` releases whatever its
// members hold by then, so store each resource in `app` as soon as it exists.
std::optional<Application> Application::Create(const ApplicationDef& def, std::string* error) {
    Application app;
    app.m_Def = def;
    if (def.headless) {
        // SDL picks its video driver during SDL_Init, so the hint has to be in place before it.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        if (error) {
            *error = std::string("SDL could not start its video: ") + SDL_GetError();
        }
        return std::nullopt;
    }
    // Set only once SDL_Init has succeeded, so the destructor does not quit subsystems that never
    // started.
    app.m_OwnsSdl = true;
    // Controllers are a bonus: a machine where SDL cannot watch for them still plays. SDL holds a
    // controller's events back while no window has the keyboard focus; a headless run never has it.
    if (def.headless) {
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    }
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Log::Info("input: no game controllers ({})", SDL_GetError());
    }
    // These attributes must come before SDL_CreateWindow: SDL chooses the window's pixel format
    // and the later context from them.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    const int width = def.windowWidth;
    const int height = def.windowHeight;
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (!def.headless) {
        flags |= SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE;
    }
    // Only a headless run that writes no pictures may go on without drawing.
    const bool mayNotDraw = def.headless && def.screenshotDir.empty();
    // Reads SDL_GetError at the moment it is called, so call it straight after the failed SDL
    // call, before another one can replace the message.
    auto noGl = [error](const char* what) {
        if (error) {
            *error = std::string("cannot draw: ") + what + " (" + SDL_GetError() +
                     "); the game needs OpenGL ES 3: Mesa's drivers (libgl1-mesa-dri, libegl-mesa0) or "
                     "the GPU's";
        }
    };
    app.m_Window = SDL_CreateWindow(def.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                    height, flags);
    if (app.m_Window == nullptr && mayNotDraw) {
        // No GL library at all: the headless game still plays, on a surface it never draws to.
        Log::Info("video: no OpenGL window ({}); running without drawing", SDL_GetError());
        // The second attempt clears just the OpenGL bit and keeps the size and title.
        app.m_Window = SDL_CreateWindow(def.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        width, height, flags & ~static_cast<Uint32>(SDL_WINDOW_OPENGL));
    }
    if (app.m_Window == nullptr) {
        noGl("no window with OpenGL ES");
        return std::nullopt;
    }
    // Asked of the window itself and not of `flags`, because the fallback above may have made a
    // plain window, for which no context must be created.
    const bool glWindow = (SDL_GetWindowFlags(app.m_Window) & SDL_WINDOW_OPENGL) != 0;
    if (glWindow) {
        app.m_GlContext = SDL_GL_CreateContext(app.m_Window);
    }
    if (app.m_GlContext == nullptr) {
        if (!mayNotDraw) {
            noGl("no OpenGL ES 3 context");
            return std::nullopt;
        }
        // A plain window has already logged its reason above; this covers a GL window whose
        // context could not be created.
        if (glWindow) {
            Log::Info("video: no OpenGL ES context ({}); running without drawing", SDL_GetError());
        }
    } else {
        leakcheck::KeepModulesForLeakCheck();
        // A headless run turns the swap interval off so that swaps do not wait for a display. The
        // call acts on the current context, which SDL_GL_CreateContext has just made current.
        SDL_GL_SetSwapInterval(def.vsync && !def.headless ? 1 : 0);
        if (const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER))) {
            app.m_GlRenderer = name;
        }
        Log::Debug("video: {} ({})", app.m_GlRenderer,
                   reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    }

    if (!def.headless) {
        app.m_Fullscreen = FullscreenToggle(app.m_Window);
        if (def.fullscreen) {
            app.m_Fullscreen.Toggle();
        }
    }

    // Without a context the requested size stands. With one, the size is in real pixels: a
    // 1280x720 window on a display with a scale of 2 gives 2560x1440.
    int drawW = width;
    int drawH = height;
    if (app.m_GlContext != nullptr) {
        SDL_GL_GetDrawableSize(app.m_Window, &drawW, &drawH);
    }
    Screen::SetSize(drawW, drawH);
    SystemInfo& info = SystemInfo::Current();
    info.screenWidth = drawW;
    info.screenHeight = drawH;
    SystemProbe::FillFromSystem(info);
    // SDL's figures are fallbacks, used where the probe left no positive value. SDL_GetSystemRAM
    // counts in megabytes, the unit of this field.
    if (info.systemMemorySize <= 0) {
        info.systemMemorySize = SDL_GetSystemRAM();
    }
    if (info.processorCount <= 0) {
        info.processorCount = SDL_GetCPUCount();
    }
    float ddpi = 0.0f;
    // The existing screenDpi stays when SDL reports an error or a value that is not positive.
    if (SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) == 0 && ddpi > 0.0f) {
        info.screenDpi = ddpi;
    }
    if (app.m_GlContext != nullptr) {
        // The level follows from the context version: 3.2 or later within major 3 gives 50, 3.1
        // gives 45, 3.0 gives 35, and a major version below 3 gives 30.
        GLint major = 0;
        glGetIntegerv(GL_MAJOR_VERSION, &major);
        GLint minor = 0;
        glGetIntegerv(GL_MINOR_VERSION, &minor);
        // A GLES 3.2 context offers geometry and tessellation stages: shader-model-5 class.
        info.graphicsShaderLevel = major >= 3 ? (minor >= 2 ? 50 : (minor == 1 ? 45 : 35)) : 30;
        const GraphicsMemoryReading video = ReadGraphicsMemory(CurrentContextQueries());
        info.graphicsMemorySize = video.megabytes;
        info.graphicsMemorySource = video.source;
    }
    Log::Info("device: {} MB memory, {} processors at {} MHz; graphics: {} MB ({}), shader level {}, {}x{}",
              info.systemMemorySize, info.processorCount, info.processorFrequency, info.graphicsMemorySize,
              info.graphicsMemorySource.empty() ? "the driver does not say" : info.graphicsMemorySource,
              info.graphicsShaderLevel, info.screenWidth, info.screenHeight);

    if (app.m_GlContext != nullptr) {
        // The lambda captures the window pointer and not `app`, because `app` is a local that is
        // moved out on return while the window stays where it is. The handler is removed in the
        // destructor before the window goes.
        SDL_Window* window = app.m_Window;
        Screen::SetCaptureHandler([window](std::vector<uint8_t>& rgb, int& w, int& h) {
            SDL_GL_GetDrawableSize(window, &w, &h);
            std::vector<uint8_t> rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
            rgb.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
            // GL returns the bottom row first and image files start at the top, so rows are
            // flipped while alpha is dropped. For a 2x2 picture, y = 0 reads from byte (2-1-0)*2*4
            // = 8, the upper row, and writes to byte 0.
            for (int y = 0; y < h; ++y) {
                const uint8_t* src =
                    rgba.data() + static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w) * 4;
                uint8_t* dst = rgb.data() + static_cast<size_t>(y) * static_cast<size_t>(w) * 3;
                for (int x = 0; x < w; ++x) {
                    dst[x * 3 + 0] = src[x * 4 + 0];
                    dst[x * 3 + 1] = src[x * 4 + 1];
                    dst[x * 3 + 2] = src[x * 4 + 2];
                }
            }
            return glGetError() == GL_NO_ERROR;
        });
    }
    return app;
}

// Window, context and SDL ownership are exchanged for empty values, so the destructor of the
// moved-from object releases nothing. Plain copies of these would free them twice.
Application::Application(Application&& other) noexcept
    : m_Def(std::move(other.m_Def)),
      m_Window(std::exchange(other.m_Window, nullptr)),
      m_GlContext(std::exchange(other.m_GlContext, nullptr)),
      m_GlRenderer(std::move(other.m_GlRenderer)),
      m_Fullscreen(std::exchange(other.m_Fullscreen, {})),
      m_QuitRequested(other.m_QuitRequested),
      m_OwnsSdl(std::exchange(other.m_OwnsSdl, false)),
      m_Frames(other.m_Frames),
      m_Controllers(std::move(other.m_Controllers)),
      m_Focus(other.m_Focus) {}

// The order matters: the capture handler uses the context, the context belongs to the window, and
// the controllers must be closed while their SDL subsystem still runs.
Application::~Application() {
    if (m_GlContext != nullptr) {
        Screen::SetCaptureHandler({});
        SDL_GL_DeleteContext(m_GlContext);
    }
    if (m_Window != nullptr) {
        SDL_DestroyWindow(m_Window);
    }
    m_Controllers.CloseAll();
    if (m_OwnsSdl) {
        // SDL counts references per subsystem, so this gives back what Create took, where SDL_Quit
        // would shut down everything.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER | SDL_INIT_GAMECONTROLLER);
    }
}

void Application::ToggleFullscreen() {
    m_Fullscreen.Toggle();
}

// Skips the swap for a frame that was not drawn, as most frames of a headless run are not.
void Application::Present() {
    if (m_GlContext != nullptr && Screen::drawing()) {
        SDL_GL_SwapWindow(m_Window);
    }
}

void Application::HandleEvent(const SDL_Event& event, Scene& scene) {
    // Window coordinates to drawable pixels (they differ on high-density screens).
    auto toPixels = [this](float x, float y) {
        // Starting at 1 and the max with 1 keep the division away from zero. With an 800 wide
        // window and 1600 drawable pixels, x = 400 becomes 800.
        int ww = 1;
        int wh = 1;
        SDL_GetWindowSize(m_Window, &ww, &wh);
        return glm::vec2(x * static_cast<float>(Screen::width()) / static_cast<float>(std::max(ww, 1)),
                         y * static_cast<float>(Screen::height()) / static_cast<float>(std::max(wh, 1)));
    };
    // An event the controllers claim goes no further.
    if (m_Controllers.HandleEvent(event)) {
        return;
    }
    switch (event.type) {
        case SDL_QUIT:
            m_QuitRequested = true;
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    m_Focus.Handle(FocusTracker::Event::FocusLost, scene);
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    m_Focus.Handle(FocusTracker::Event::FocusGained, scene);
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    m_Focus.Handle(FocusTracker::Event::Minimized, scene);
                    break;
                case SDL_WINDOWEVENT_HIDDEN:
                    m_Focus.Handle(FocusTracker::Event::Hidden, scene);
                    break;
                // Maximising can also bring a minimised window back, so both count as Restored.
                // The tracker can therefore get Restored without a Minimized before it.
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    m_Focus.Handle(FocusTracker::Event::Restored, scene);
                    break;
                case SDL_WINDOWEVENT_SHOWN:
                    m_Focus.Handle(FocusTracker::Event::Shown, scene);
                    break;
                default:
                    break;
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            m_Focus.Handle(FocusTracker::Event::WillEnterBackground, scene);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            m_Focus.Handle(FocusTracker::Event::DidEnterForeground, scene);
            break;
        case SDL_MOUSEBUTTONDOWN:
            // SDL also sends mouse events made from touches, marked SDL_TOUCH_MOUSEID. They are
            // skipped here and in the two cases below, since the finger events already report the
            // same touch and a tap would count twice.
            if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID) {
                Input::PointerDown(
                    toPixels(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
            }
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which != SDL_TOUCH_MOUSEID) {
                Input::PointerMove(
                    toPixels(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)));
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID) {
                Input::PointerUp(
                    toPixels(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
            }
            break;
        // Finger positions run from 0 to 1 across the window, so they scale by the screen size
        // directly and do not go through toPixels: 0.5 on a 1080 wide screen is 540.
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const glm::vec2 p(event.tfinger.x * static_cast<float>(Screen::width()),
                              event.tfinger.y * static_cast<float>(Screen::height()));
            if (event.type == SDL_FINGERDOWN) {
                Input::PointerDown(p);
            } else if (event.type == SDL_FINGERMOTION) {
                Input::PointerMove(p);
            } else {
                Input::PointerUp(p);
            }
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            HandleKey(event);
            break;
        default:
            break;
    }
}

namespace {

// The navigation key of a keyboard key; Count for none. Moving the focus repeats while the key is held,
// pressing does not.
NavKey NavKeyOf(const SDL_KeyboardEvent& key) {
    switch (key.keysym.scancode) {
        case SDL_SCANCODE_TAB:
            return (key.keysym.mod & KMOD_SHIFT) != 0 ? NavKey::Previous : NavKey::Next;
        case SDL_SCANCODE_UP:
            return NavKey::Up;
        case SDL_SCANCODE_DOWN:
            return NavKey::Down;
        case SDL_SCANCODE_LEFT:
            return NavKey::Left;
        case SDL_SCANCODE_RIGHT:
            return NavKey::Right;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
        case SDL_SCANCODE_SPACE:
            return key.repeat == 0 ? NavKey::Submit : NavKey::Count;
        default:
            return NavKey::Count;
    }
}

}  // namespace

// The checks run in order of priority. Back keys and the fullscreen shortcuts return at once, so
// they cannot also act as letters or navigation; letters, navigation and steering are then tested
// one after another on the same event.
void Application::HandleKey(const SDL_Event& event) {
    const bool down = event.type == SDL_KEYDOWN;
    const bool first = down && event.key.repeat == 0;
    const SDL_Scancode code = event.key.keysym.scancode;
    const bool phoneBack = code == SDL_SCANCODE_AC_BACK;  // the phone's back button: no keyboard in play
    if (down && !phoneBack) {
        Input::MarkKeysInUse();
    }
    if (phoneBack || code == SDL_SCANCODE_ESCAPE || code == SDL_SCANCODE_BACKSPACE) {
        // A held key repeats its down event, so the filter passes one down and one up per press.
        if (event.key.repeat == 0) {
            down ? Input::BackKeyDown() : Input::BackKeyUp();
        }
        return;
    }
    // Returning here keeps Alt+Enter from also submitting the focused button. Its repeats do pass
    // this test, as `first` is false, but NavKeyOf answers Count for a repeated Enter.
    if (first &&
        (code == SDL_SCANCODE_F11 || ((code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER) &&
                                      (event.key.keysym.mod & KMOD_ALT) != 0))) {
        ToggleFullscreen();
        return;
    }
    // SDL numbers the letter scancodes consecutively, so the offset gives the letter:
    // SDL_SCANCODE_C is A + 2, hence 'C'. Scancodes name key positions, not what the user's layout
    // prints on them.
    if (first && code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) {
        Input::LetterKeyDown(static_cast<char>('A' + (code - SDL_SCANCODE_A)));
    }
    if (const NavKey nav = NavKeyOf(event.key); down && nav != NavKey::Count) {
        Input::NavKeyDown(nav);
    }
    // The arrows also steer; which of the two they do is the UI's choice (UIInput).
    if (code == SDL_SCANCODE_LEFT || code == SDL_SCANCODE_RIGHT) {
        const int dir = code == SDL_SCANCODE_LEFT ? -1 : 1;
        // The arrow pressed last wins. Hold left (-1), press right (1), then let go of left: the
        // direction is no longer -1, so the release is ignored and steering stays right.
        if (down) {
            m_ArrowDirection = dir;
        } else if (m_ArrowDirection == dir) {
            m_ArrowDirection = 0;
        }
    }
}

// Reads the frame just rendered, so it has to run after the scene's tick and before the swap,
// which leaves the back buffer undefined. `why` may be null; failures are logged either way.
bool Application::WritePng(const std::string& path, std::string* why) {
    std::vector<uint8_t> rgb;
    int w = 0;
    int h = 0;
    if (!Screen::Capture(rgb, w, h)) {
        Log::Warning("screenshot: nothing to read back");
        if (why != nullptr) {
            *why = "nothing to read back";
        }
        return false;
    }
    std::string error;
    if (!ImageFile::WritePng(path, w, h, rgb, &error)) {
        Log::Error("screenshot: {}", error);
        if (why != nullptr) {
            *why = error;
        }
        return false;
    }
    return true;
}

// Hands the list over and leaves an empty one, so a failure is reported to the caller once.
std::vector<std::string> Application::TakeFailedScreenshots() {
    return std::exchange(m_FailedShots, {});
}

// The number advances only after a successful write, so the files stay gapless from
// frame_00001.png and a failed number is used again.
bool Application::WriteScreenshot() {
    char name[32];
    std::snprintf(name, sizeof name, "frame_%05d.png", m_Shots + 1);
    if (!WritePng(m_Def.screenshotDir + "/" + name)) {
        return false;
    }
    ++m_Shots;
    return true;
}

// Just stores the path; Run takes the picture. A second request before that replaces the first,
// and an empty path counts as no request. Returns false when there is no context to read from.
bool Application::RequestScreenshot(std::string path) {
    if (m_GlContext == nullptr) {
        return false;
    }
    m_RequestedShot = std::move(path);
    return true;
}

// Ends on a window close, a Lifecycle quit or after maxFrames frames, where 0 means no limit.
// `refuseQuit` is consulted for Lifecycle quits alone, and both callbacks may be empty.
void Application::Run(Scene& scene, const std::function<void(int64_t frame)>& beforeTick,
                      const std::function<bool()>& refuseQuit) {
    Uint64 last = SDL_GetPerformanceCounter();
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    const bool shots = !m_Def.screenshotDir.empty() && m_Def.screenshotEvery > 0.0f && m_GlContext != nullptr;
    m_NextShotAt = Time::time();
    while (!m_QuitRequested && !Lifecycle::quitRequested() &&
           (m_Def.maxFrames == 0 || m_Frames < m_Def.maxFrames)) {
        FrameProfiler::BeginFrame();
        Input::BeginFrame();
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) {
            HandleEvent(event, scene);
        }
        // Leaves before the tick, so closing the window runs no further frame.
        if (m_QuitRequested) {
            break;
        }
        const Uint64 now = SDL_GetPerformanceCounter();
        const float realDt = static_cast<float>(static_cast<double>(now - last) / frequency);
        last = now;
        // A positive fixedDt replaces the measured time, which makes the game's steps independent
        // of how fast the machine renders.
        const float dt = m_Def.fixedDt > 0.0f ? m_Def.fixedDt : realDt;
        // A held arrow overrides the controller, whose steering counts only while the arrow
        // direction is 0.
        Input::SetSteer(m_ArrowDirection != 0 ? static_cast<float>(m_ArrowDirection) : m_Controllers.steer());
        if (beforeTick) {
            beforeTick(m_Frames);
        }
        // A shot is due when this frame's game time reaches the next mark. The very first frame is
        // never shot: what it creates (the runner among others) takes its first pose in the next one.
        const bool shotDue = shots && m_Frames > 0 &&
                             Time::time() + static_cast<double>(dt * Time::timeScale) + 1e-9 >= m_NextShotAt;
        // Sampled before the tick because the drawing flag depends on it. A first request made
        // during the tick waits for the next frame, which is then drawn for it.
        const bool namedShot = !m_RequestedShot.empty();
        // A headless run draws just the frames that will be saved and skips rendering for the
        // rest.
        Screen::SetDrawing(m_GlContext != nullptr && (!m_Def.headless || shotDue || namedShot));
        if (Screen::drawing()) {
            // The renderer sizes the screen camera from the drawable; each camera clears its own target.
            int w = 0;
            int h = 0;
            // Read again for each drawn frame, so a resize or a fullscreen switch takes effect at
            // once.
            SDL_GL_GetDrawableSize(m_Window, &w, &h);
            Screen::SetSize(w, h);
            glViewport(0, 0, w, h);
        }
        scene.Tick(dt);
        if (shotDue) {
            WriteScreenshot();
            // Moves on from the old mark, not from the current time, so the spacing does not
            // drift. With a start at 0, an interval of 0.5 and steps of 0.1, the first shot falls
            // in the second frame and the next when game time reaches 0.5. The mark moves even if
            // the write failed.
            m_NextShotAt += static_cast<double>(m_Def.screenshotEvery);
        }
        if (namedShot) {
            std::string why;
            if (!WritePng(m_RequestedShot, &why)) {
                m_FailedShots.push_back(why);
            }
            // Cleared after success and failure alike, so a path that cannot be written is not
            // tried again each frame.
            m_RequestedShot.clear();
        }
        {
            FrameProfiler::Scope presentScope(FrameProfiler::Phase::Present);
            Present();
            // This wait lies inside the profiler's scope, so its time counts as part of the
            // Present phase.
            if (Screen::drawing()) {
                if (Renderer* renderer = Renderer::Of(scene)) {
                    renderer->WaitFrameInFlight();
                }
            }
        }
        FrameProfiler::EndFrame();
        ++m_Frames;
        // When the callback returns true the request is reset and the loop goes on. This happens
        // at the end of the frame, before the loop condition would see the request.
        if (Lifecycle::quitRequested() && refuseQuit && refuseQuit()) {
            Lifecycle::Reset();
        }
    }
    // The last headless frame may have left drawing off, so it is switched back on for code that
    // runs after the loop.
    Screen::SetDrawing(true);
    // Reached on each way out of the loop, the frame limit included, so the scene hears of the
    // quit once per run.
    scene.BroadcastApplicationQuit();
}

}  // namespace engine
