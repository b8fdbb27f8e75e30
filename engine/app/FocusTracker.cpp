// FocusTracker: the ways of leaving as bits; the audio and the components follow their union.
#include "engine/app/FocusTracker.h"

#include "engine/audio/AudioDevice.h"
#include "engine/core/Scene.h"

namespace engine {
namespace {

constexpr uint8_t kUnfocused = 1;
// Minimised and hidden are one way: a window manager may report either on the way out and either on
// the way back.
constexpr uint8_t kHidden = 2;
constexpr uint8_t kBackground = 4;

struct FocusChange {
    uint8_t way;
    bool leaving;
};

FocusChange ChangeOf(FocusTracker::Event event) {
    using Event = FocusTracker::Event;
    switch (event) {
        case Event::FocusLost:
            return {kUnfocused, true};
        case Event::FocusGained:
            return {kUnfocused, false};
        case Event::Minimized:
        case Event::Hidden:
            return {kHidden, true};
        case Event::Restored:
        case Event::Shown:
            return {kHidden, false};
        case Event::WillEnterBackground:
            return {kBackground, true};
        case Event::DidEnterForeground:
            return {kBackground, false};
    }
    return {0, false};
}

}  // namespace

void FocusTracker::Handle(Event event, Scene& scene) {
    const FocusChange change = ChangeOf(event);
    const bool wasAway = away();
    m_Away = change.leaving ? static_cast<uint8_t>(m_Away | change.way)
                            : static_cast<uint8_t>(m_Away & ~change.way);
    if (away() == wasAway) {
        return;
    }
    AudioDevice::SetPaused(away());
    scene.BroadcastApplicationFocus(!away());
}

}  // namespace engine
