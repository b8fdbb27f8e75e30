// AudioDevice: the process's one audio backend. Init tries SDL2_mixer when a device is wanted; without
// one it logs a single line and stays silent, so start-up never fails for want of sound.
#pragma once

#include "engine/audio/AudioBackend.h"

namespace engine {

class AudioDevice {
public:
    // Replaces any backend in use. With wantDevice false (headless runs) the silent backend is used.
    static void Init(bool wantDevice);
    static void InitSilent();
    // Stops every voice and closes the device; Backend() then starts a fresh silent backend.
    static void Shutdown();
    // The backend in use; a silent one when nothing was initialised.
    static AudioBackend& Backend();
    static bool IsSilent();
    // Holds or releases the output of the backend in use (the app layer, while the application is away).
    static void SetPaused(bool paused);
    static bool IsPaused();
};

}  // namespace engine
