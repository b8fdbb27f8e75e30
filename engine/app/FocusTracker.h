// FocusTracker: whether the application is in front of the player, from the platform's events. Each way
// of leaving (the window losing its focus, the window minimised or hidden, the phone's app going to the
// background) holds until its own way back, and the application is away while any of them holds. Only
// a change of the whole is acted on: the audio output is held or released, and the scene's components
// hear OnApplicationFocus once, so overlapping events (focus lost, then minimised) are one leave and
// one return, on the desktop and on the phone alike.
#pragma once

#include <cstdint>

namespace engine {

class Scene;

class FocusTracker {
public:
    // The platform's events, as SDL reports them on both systems.
    enum class Event : uint8_t {
        FocusLost,
        FocusGained,
        Minimized,
        Hidden,
        Restored,  // also a window maximised from the task bar
        Shown,
        WillEnterBackground,
        DidEnterForeground,
    };

    void Handle(Event event, Scene& scene);
    bool away() const { return m_Away != 0; }

private:
    uint8_t m_Away = 0;  // a bit per way of leaving that holds
};

}  // namespace engine
