// AudioDevice: chooses between the mixer and the silent backend.
#include "engine/audio/AudioDevice.h"

#include <memory>
#include <string>

#include "engine/audio/MixerBackend.h"
#include "engine/audio/SilentBackend.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// A function-local static is built on first use, so the order of static initialisation does not
// matter. The reference lets callers replace or reset the pointer itself.
std::unique_ptr<AudioBackend>& Current() {
    static std::unique_ptr<AudioBackend> backend;
    return backend;
}

}  // namespace

void AudioDevice::Init(bool wantDevice) {
    // The old backend goes first: a mixer's destructor halts all channels and closes the audio,
    // which must not happen after the new one has opened.
    Shutdown();
    if (wantDevice) {
        std::string error;
        if (auto mixer = MixerBackend::Open(&error)) {
            Current() = std::move(mixer);
            return;
        }
        Log::Info("audio: no device ({}), sound is silent", error);
    }
    Current() = std::make_unique<SilentBackend>();
}

void AudioDevice::InitSilent() {
    Init(false);
}

void AudioDevice::Shutdown() {
    if (Current()) {
        Current()->StopAll();
        Current().reset();
    }
}

// The reference holds until the next Init or Shutdown, which destroy the backend behind it.
AudioBackend& AudioDevice::Backend() {
    if (!Current()) {
        Current() = std::make_unique<SilentBackend>();
    }
    return *Current();
}

bool AudioDevice::IsSilent() {
    return Backend().IsSilent();
}

// The hold lives in the backend, so one made by a later Init starts released.
void AudioDevice::SetPaused(bool paused) {
    Backend().SetPaused(paused);
}

bool AudioDevice::IsPaused() {
    return Backend().IsPaused();
}

}  // namespace engine
