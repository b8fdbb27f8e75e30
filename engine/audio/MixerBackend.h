// MixerBackend: plays clips on SDL2_mixer. The device is opened as 44100 Hz, signed 16-bit, mono with
// no format changes allowed, so each clip's own samples are the chunk's data (SDL converts for the
// hardware). One chunk per clip, made on its first play and kept with a reference to the clip.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/MixChunk.h"

namespace engine {

class MixerBackend final : public AudioBackend {
public:
    // Opens SDL audio and the mixer; null, with the reason in `error`, when no device can be opened.
    static std::unique_ptr<MixerBackend> Open(std::string* error);
    ~MixerBackend() override;
    MixerBackend(const MixerBackend&) = delete;
    MixerBackend& operator=(const MixerBackend&) = delete;

    AudioVoice Play(const std::shared_ptr<const AudioClip>& clip, float volume, bool loop) override;
    void Stop(AudioVoice voice) override;
    bool IsPlaying(AudioVoice voice) const override;
    void SetVolume(AudioVoice voice, float volume) override;
    void StopAll() override;
    void SetPaused(bool paused) override;
    bool IsPaused() const override { return m_Paused; }
    bool IsSilent() const override { return false; }

private:
    struct Loaded {
        std::shared_ptr<const AudioClip> clip;  // keeps the samples the chunk points to alive
        MixChunk chunk;
    };

    MixerBackend() = default;
    Mix_Chunk* ChunkFor(const std::shared_ptr<const AudioClip>& clip);
    bool Owns(AudioVoice voice) const;

    std::unordered_map<const AudioClip*, Loaded> m_Chunks;
    std::array<uint64_t, kChannelCount> m_Generations{};
    bool m_Paused = false;
};

}  // namespace engine
