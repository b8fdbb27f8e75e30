// AudioClip: a named mono PCM clip (16-bit signed, 44100 Hz). Immutable once made; sources share it
// through std::shared_ptr<const AudioClip>, and the mixer backend plays straight from its samples.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    static constexpr int kSampleRate = 44100;

    AudioClip(std::string name, std::vector<int16_t> samples)
        : m_Name(std::move(name)), m_Samples(std::move(samples)) {}

    const std::string& name() const { return m_Name; }
    const std::vector<int16_t>& samples() const { return m_Samples; }
    size_t sampleCount() const { return m_Samples.size(); }
    bool empty() const { return m_Samples.empty(); }
    // Seconds of sound.
    float length() const { return static_cast<float>(m_Samples.size()) / static_cast<float>(kSampleRate); }

private:
    std::string m_Name;
    std::vector<int16_t> m_Samples;
};

}  // namespace engine
