// SilentBackend: plays nothing but keeps the state a real device would: a voice plays for its clip's
// length of real time (Time::realtimeSinceStartup), or until stopped when looping; time the output is
// held does not count. Tests, servers and machines without a sound device run on it.
#pragma once

#include <array>

#include "engine/audio/AudioBackend.h"

namespace engine {

class SilentBackend final : public AudioBackend {
public:
    AudioVoice Play(const std::shared_ptr<const AudioClip>& clip, float volume, bool loop) override;
    void Stop(AudioVoice voice) override;
    bool IsPlaying(AudioVoice voice) const override;
    void SetVolume(AudioVoice voice, float volume) override;
    void StopAll() override;
    void SetPaused(bool paused) override;
    bool IsPaused() const override { return m_Paused; }
    bool IsSilent() const override { return true; }

    // The volume a playing voice was last given; 0 when it is not playing.
    float VolumeOf(AudioVoice voice) const;

private:
    struct Channel {
        uint64_t generation = 0;
        bool active = false;
        bool loop = false;
        double startedAt = 0.0;
        double length = 0.0;
        float volume = 0.0f;
    };

    bool Busy(const Channel& channel) const;
    // Real time the output has been running, which is what a voice's length is measured in.
    double Now() const;
    // The channel a voice still owns, or -1 when the handle is empty or stale.
    int IndexOf(AudioVoice voice) const;

    std::array<Channel, kChannelCount> m_Channels{};
    bool m_Paused = false;
    double m_PausedAt = 0.0;
};

}  // namespace engine
