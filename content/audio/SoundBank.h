// SoundBank: every sound of the game, synthesised at most once per process, and the "Audio/AudioManager"
// template that binds each SoundIds value to a prepared source (clip, volume, looping). What the menus
// and a run play is synthesised at boot; the rest on its first play.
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

    // Registers the template; makes the bank on the first call.
    static void Register();
    // The shared clips, indexed by SoundIds value; made on the first call, those made at boot rendered.
    static const Clips& All();
    static const std::shared_ptr<const engine::AudioClip>& Clip(SoundIds id);
    // A fresh bank whose clips render on first use (the benchmark renders them all).
    static Clips Synthesise();
    // Rendered with the bank: every sound of the menus and of a run, so that no first play in a run
    // costs a frame. The others are dialog fanfares, cheap to render as their dialog opens, and sounds
    // no screen plays.
    static bool MadeAtBoot(SoundIds id);

    // Source settings: music sits under the effects; running, sliding, the sprint wind and music loop.
    static float Volume(SoundIds id);
    static bool Loops(SoundIds id);
};

}  // namespace content
