// ChipTunes: the three music loops, four bars each on a sixteenth-note grid. Every note, tail
// included, ends inside the loop, so a loop starts and ends in silence and repeats without a click.
#pragma once

#include "content/audio/Synth.h"
#include "game/platform/SoundIds.h"

namespace content {

class ChipTunes {
public:
    static constexpr int kBars = 4;
    static constexpr int kStepsPerBar = 16;

    // The loop of Bgm0, Bgm1 or Bgm_ui, unnormalised; an empty synth for any other id.
    static Synth Make(SoundIds id);
    // Beats per minute of a loop; 0 for an id that is no music.
    static float Tempo(SoundIds id);
};

}  // namespace content
