// SoundBank: every sound of the game, synthesised once per process, and the "Audio/AudioManager"
// template that binds each SoundIds value to a prepared source (clip, volume, looping).
#pragma once

#include <array>
#include <memory>

#include "engine/audio/AudioClip.h"
#include "game/platform/SoundIds.h"

namespace content {

class SoundBank {
public:
    static constexpr const char* kPath = "Audio/AudioManager";
    // Loudest sample of any clip, as a fraction of full scale.
    static constexpr float kPeak = 0.89f;

    using Clips = std::array<std::shared_ptr<const engine::AudioClip>, kSoundIdsCount>;

    // Registers the template; synthesises the bank on the first call.
    static void Register();
    // The shared clips, indexed by SoundIds value; synthesised on the first call.
    static const Clips& All();
    static const std::shared_ptr<const engine::AudioClip>& Clip(SoundIds id);
    // A fresh synthesis of the whole bank (what start-up pays once; the benchmark measures it).
    static Clips Synthesise();

    // Source settings: music sits under the effects; running, sliding, the sprint wind and music loop.
    static float Volume(SoundIds id);
    static bool Loops(SoundIds id);
};

}  // namespace content
