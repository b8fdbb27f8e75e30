// AudioBackend: what plays clips. A voice handle names one playback: a channel plus the generation of
// the play that took it, so a handle kept after its channel was reused reads as not playing and
// stopping it leaves the newer sound alone. Generations are unique for the whole process, so a handle
// from a backend that was shut down never matches a voice of the next one.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/audio/AudioClip.h"

namespace engine {

struct AudioVoice {
    int32_t channel = -1;
    uint64_t generation = 0;

    explicit operator bool() const { return channel >= 0 && generation != 0; }
};

class AudioBackend {
public:
    static constexpr int kChannelCount = 32;

    virtual ~AudioBackend() = default;

    // Starts the clip at a volume (0..1); looping plays until stopped. An empty handle when the clip is
    // null or empty, or every channel is busy.
    virtual AudioVoice Play(const std::shared_ptr<const AudioClip>& clip, float volume, bool loop) = 0;
    virtual void Stop(AudioVoice voice) = 0;
    virtual bool IsPlaying(AudioVoice voice) const = 0;
    virtual void SetVolume(AudioVoice voice, float volume) = 0;
    virtual void StopAll() = 0;
    // Holds every voice where it is (the application is away from the player) or lets them go on. A
    // held voice still counts as playing, and one started while held waits for the release.
    virtual void SetPaused(bool paused) = 0;
    virtual bool IsPaused() const = 0;
    // True when nothing reaches a speaker.
    virtual bool IsSilent() const = 0;

protected:
    static uint64_t NextGeneration();
};

}  // namespace engine
