// SilentBackend: voice bookkeeping on the real-time clock, no output.
#include "engine/audio/SilentBackend.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace engine {

// While held, the clock stands still at the moment the hold began, so no voice gets any older.
double SilentBackend::Now() const {
    return m_Paused ? m_PausedAt : Time::realtimeSinceStartup();
}

// Nothing clears the active flag when a clip runs out; the end is worked out on each call. A 2 s
// clip started at 10 is busy at 11.9 and free at 12.
bool SilentBackend::Busy(const Channel& channel) const {
    if (!channel.active) {
        return false;
    }
    return channel.loop || Now() - channel.startedAt < channel.length;
}

// A match means only that the channel was not taken again: a finished or stopped voice keeps its
// generation until then, so callers that need a sounding voice also ask Busy.
int SilentBackend::IndexOf(AudioVoice voice) const {
    if (!voice || voice.channel >= kChannelCount) {
        return -1;
    }
    return m_Channels[static_cast<size_t>(voice.channel)].generation == voice.generation ? voice.channel : -1;
}

AudioVoice SilentBackend::Play(const std::shared_ptr<const AudioClip>& clip, float volume, bool loop) {
    if (!clip || clip->empty()) {
        return {};
    }
    for (int i = 0; i < kChannelCount; ++i) {
        Channel& channel = m_Channels[static_cast<size_t>(i)];
        if (Busy(channel)) {
            continue;
        }
        // The new generation turns handles to the channel's previous voice stale. Under a hold,
        // the start time is the moment the hold began.
        channel = Channel{NextGeneration(),
                          true,
                          loop,
                          Now(),
                          static_cast<double>(clip->length()),
                          std::clamp(volume, 0.0f, 1.0f)};
        return AudioVoice{i, channel.generation};
    }
    return {};
}

void SilentBackend::Stop(AudioVoice voice) {
    if (const int i = IndexOf(voice); i >= 0) {
        m_Channels[static_cast<size_t>(i)].active = false;
    }
}

bool SilentBackend::IsPlaying(AudioVoice voice) const {
    const int i = IndexOf(voice);
    return i >= 0 && Busy(m_Channels[static_cast<size_t>(i)]);
}

void SilentBackend::SetVolume(AudioVoice voice, float volume) {
    if (const int i = IndexOf(voice); i >= 0) {
        m_Channels[static_cast<size_t>(i)].volume = std::clamp(volume, 0.0f, 1.0f);
    }
}

float SilentBackend::VolumeOf(AudioVoice voice) const {
    const int i = IndexOf(voice);
    return i >= 0 && Busy(m_Channels[static_cast<size_t>(i)]) ? m_Channels[static_cast<size_t>(i)].volume
                                                              : 0.0f;
}

void SilentBackend::StopAll() {
    for (Channel& channel : m_Channels) {
        channel.active = false;
    }
}

void SilentBackend::SetPaused(bool paused) {
    // A repeated hold would move m_PausedAt forward and count held time as played; a repeated
    // release would shift the start times twice.
    if (paused == m_Paused) {
        return;
    }
    if (paused) {
        m_PausedAt = Time::realtimeSinceStartup();
    } else {
        // The held stretch is taken out of every voice's elapsed time.
        const double held = Time::realtimeSinceStartup() - m_PausedAt;
        // Started at 10, held at 12, released at 17: the start moves by 5 to 15, and the voice is
        // 2 s in, as when the hold began. One started during that hold moves from 12 to 17 and
        // begins at 0.
        for (Channel& channel : m_Channels) {
            channel.startedAt += held;
        }
    }
    m_Paused = paused;
}

}  // namespace engine
