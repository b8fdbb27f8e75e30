// SoundEffects: the recipes of every sound effect, rendered by the synth. Music lives in ChipTunes.
#pragma once

#include "content/audio/Synth.h"
#include "game/platform/SoundIds.h"

namespace content {

class SoundEffects {
public:
    // The effect of an id, unnormalised; an empty synth for the music ids.
    static Synth Make(SoundIds id);
    // Exact length of the looping effects: a whole number of their rhythmic cycles.
    static constexpr float kRunStep = 0.3f;     // one footfall; the loop is four
    static constexpr float kSlidePulse = 0.2f;  // one scrape; the loop is four
    static constexpr float kSpeedSwell = 0.5f;  // one gust; the loop is two
};

}  // namespace content
