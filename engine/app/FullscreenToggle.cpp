#include "engine/app/FullscreenToggle.h"

#include <SDL.h>
#include <SDL_syswm.h>

#ifdef CONTOUR_HAVE_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

#include "engine/core/Log.h"

namespace engine {

namespace {

#ifdef CONTOUR_HAVE_X11
bool s_XError = false;

int NoteXError(Display* /*display*/, XErrorEvent* /*event*/) {
    s_XError = true;
    return 0;
}

// The window that `holder`'s supporting-WM property names, or None.
Window SupportingWindow(Display* display, Window holder, Atom check) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    Window named = None;
    if (XGetWindowProperty(display, holder, check, 0, 1, False, XA_WINDOW, &type, &format, &items, &after,
                           &data) == Success &&
        type == XA_WINDOW && format == 32 && items == 1 && data != nullptr) {
        named = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));
    }
    if (data != nullptr) {
        XFree(data);
    }
    return named;
}
#endif

// Whether the window's X display runs no window manager. A manager that honours full-screen requests
// names a window of its own on the root, which names itself back; one that has gone leaves a stale name,
// and reading a gone window is an X error, caught here instead of by the default handler (which exits).
bool X11WithoutWindowManager(SDL_Window* window) {
#ifdef CONTOUR_HAVE_X11
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return false;
    }
    Display* display = info.info.x11.display;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) {
        return true;
    }
    const Window named = SupportingWindow(display, DefaultRootWindow(display), check);
    if (named == None) {
        return true;
    }
    XSync(display, False);
    s_XError = false;
    auto* previous = XSetErrorHandler(NoteXError);
    const Window back = SupportingWindow(display, named, check);
    XSync(display, False);
    XSetErrorHandler(previous);
    return s_XError || back != named;
#else
    (void)window;
    return false;
#endif
}

}  // namespace

void FullscreenToggle::Toggle() {
    if (m_Window == nullptr) {
        return;
    }
    if (m_Covering) {
        RestoreWindow();
    } else if ((SDL_GetWindowFlags(m_Window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        SDL_SetWindowFullscreen(m_Window, 0);
    } else if (X11WithoutWindowManager(m_Window)) {
        CoverDisplay();
    } else if (SDL_SetWindowFullscreen(m_Window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        Log::Warning("video: no full screen: {}", SDL_GetError());
    }
}

void FullscreenToggle::CoverDisplay() {
    SDL_Rect bounds{};
    const int display = SDL_GetWindowDisplayIndex(m_Window);
    if (display < 0 || SDL_GetDisplayBounds(display, &bounds) != 0) {
        Log::Warning("video: no full screen: {}", SDL_GetError());
        return;
    }
    SDL_GetWindowPosition(m_Window, &m_WindowedX, &m_WindowedY);
    SDL_GetWindowSize(m_Window, &m_WindowedW, &m_WindowedH);
    Log::Info("video: no window manager answers; the window covers display {} ({}x{})", display, bounds.w,
              bounds.h);
    SDL_SetWindowBordered(m_Window, SDL_FALSE);
    SDL_SetWindowPosition(m_Window, bounds.x, bounds.y);
    SDL_SetWindowSize(m_Window, bounds.w, bounds.h);
    SDL_RaiseWindow(m_Window);
    m_Covering = true;
}

void FullscreenToggle::RestoreWindow() {
    SDL_SetWindowBordered(m_Window, SDL_TRUE);
    SDL_SetWindowSize(m_Window, m_WindowedW, m_WindowedH);
    SDL_SetWindowPosition(m_Window, m_WindowedX, m_WindowedY);
    m_Covering = false;
}

}  // namespace engine
