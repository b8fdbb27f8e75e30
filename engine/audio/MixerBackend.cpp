// MixerBackend: SDL2_mixer channels behind generation-checked voice handles.
#include "engine/audio/MixerBackend.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Opens SDL2_mixer in exactly the clips' format, so their samples can be played in place, and
// hands out voices as a channel plus a generation. Play turns the clip into a cached chunk, takes
// the first idle channel and records a fresh generation for it. Stop, IsPlaying and SetVolume act
// only while Owns finds that generation still on the channel. Chunks stay cached until the backend
// is destroyed.
constexpr int kChunkFrames = 1024;

// Maps 0..1 onto the mixer's 0..128, rounding to nearest: 0.3 gives 38.4, so 38, while 1.5 is
// clamped and gives 128.
int MixerVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

// Holds one channel, or all of them (-1). The mixer marks a held channel with SDL's millisecond count,
// and a count of 0 (SDL's first millisecond) would read as not held.
void HoldChannel(int channel) {
    if (SDL_GetTicks() == 0) {
        SDL_Delay(1);
    }
    Mix_Pause(channel);
}

}  // namespace

std::unique_ptr<MixerBackend> MixerBackend::Open(std::string* error) {
    auto fail = [error](std::string reason) {
        if (error != nullptr) {
            *error = std::move(reason);
        }
        return nullptr;
    };
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return fail(SDL_GetError());
    }
    if (Mix_OpenAudioDevice(AudioClip::kSampleRate, AUDIO_S16SYS, 1, kChunkFrames, nullptr, 0) != 0) {
        // Copied before SDL_QuitSubSystem runs, as that could change the error text.
        std::string reason = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return fail(std::move(reason));
    }
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    // Chunks carry raw samples with no conversion, so another rate would shift the pitch and
    // another format or channel count would garble the sound.
    if (Mix_QuerySpec(&frequency, &format, &channels) == 0 || frequency != AudioClip::kSampleRate ||
        format != AUDIO_S16SYS || channels != 1) {
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return fail(fmt::format("mixer opened {} Hz, format {:#x}, {} channels instead of 44100 Hz mono s16",
                                frequency, format, channels));
    }
    Mix_AllocateChannels(kChannelCount);
    Log::Debug("audio: SDL2_mixer on '{}', {} Hz mono, {} channels", SDL_GetCurrentAudioDriver(), frequency,
               kChannelCount);
    return std::unique_ptr<MixerBackend>(new MixerBackend());
}

MixerBackend::~MixerBackend() {
    // Order matters: channels halt first, then the chunks are freed while the mixer is still open.
    // Within each entry the chunk goes before the clip whose samples it points to, being declared
    // after it.
    Mix_HaltChannel(-1);
    m_Chunks.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerBackend::ChunkFor(const std::shared_ptr<const AudioClip>& clip) {
    // The address can serve as the key because the entry holds a reference to the clip, so no
    // other clip can take that address meanwhile.
    if (auto it = m_Chunks.find(clip.get()); it != m_Chunks.end()) {
        return it->second.chunk.get();
    }
    // The mixer only reads the buffer; QuickLoad takes it without copying.
    auto* bytes = const_cast<Uint8*>(reinterpret_cast<const Uint8*>(clip->samples().data()));
    const auto length = static_cast<Uint32>(clip->sampleCount() * sizeof(int16_t));
    MixChunk chunk(Mix_QuickLoad_RAW(bytes, length));
    if (!chunk) {
        Log::Warning("audio: cannot load clip '{}': {}", clip->name(), Mix_GetError());
        return nullptr;
    }
    // Read before the move empties the local; moving a MixChunk hands over ownership and leaves
    // the Mix_Chunk where it is.
    Mix_Chunk* raw = chunk.get();
    m_Chunks.emplace(clip.get(), Loaded{clip, std::move(chunk)});
    return raw;
}

AudioVoice MixerBackend::Play(const std::shared_ptr<const AudioClip>& clip, float volume, bool loop) {
    if (!clip || clip->empty()) {
        return {};
    }
    Mix_Chunk* chunk = ChunkFor(clip);
    if (chunk == nullptr) {
        return {};
    }
    // The channel is chosen here rather than by the mixer so its volume is set before the first sample.
    for (int channel = 0; channel < kChannelCount; ++channel) {
        if (Mix_Playing(channel) != 0) {
            continue;
        }
        // Playing a channel unpauses it, so a voice started while the output is held is held right
        // after; it starts at volume 0 so the mixer cannot sound it in between.
        Mix_Volume(channel, m_Paused ? 0 : MixerVolume(volume));
        if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
            Log::Warning("audio: cannot play clip '{}': {}", clip->name(), Mix_GetError());
            return {};
        }
        if (m_Paused) {
            HoldChannel(channel);
            Mix_Volume(channel, MixerVolume(volume));
        }
        const uint64_t generation = NextGeneration();
        m_Generations[static_cast<size_t>(channel)] = generation;
        return AudioVoice{channel, generation};
    }
    return {};
}

// A finished or stopped voice still owns its channel until the next play there, so IsPlaying also
// asks the mixer.
bool MixerBackend::Owns(AudioVoice voice) const {
    return voice && voice.channel < kChannelCount &&
           m_Generations[static_cast<size_t>(voice.channel)] == voice.generation;
}

void MixerBackend::Stop(AudioVoice voice) {
    if (Owns(voice)) {
        Mix_HaltChannel(voice.channel);
    }
}

bool MixerBackend::IsPlaying(AudioVoice voice) const {
    return Owns(voice) && Mix_Playing(voice.channel) != 0;
}

void MixerBackend::SetVolume(AudioVoice voice, float volume) {
    if (Owns(voice)) {
        Mix_Volume(voice.channel, MixerVolume(volume));
    }
}

void MixerBackend::StopAll() {
    Mix_HaltChannel(-1);
}

void MixerBackend::SetPaused(bool paused) {
    if (paused == m_Paused) {
        return;
    }
    m_Paused = paused;
    // A paused channel keeps its place and still reads as playing (Mix_Playing), as the handles expect.
    if (paused) {
        HoldChannel(-1);
    } else {
        Mix_Resume(-1);
    }
}

}  // namespace engine
