// AudioClip: a named mono PCM clip (16-bit signed, 44100 Hz). Sources share it through
// std::shared_ptr<const AudioClip>, and the mixer backend plays straight from its samples. A clip may be
// made from a recipe instead of samples: it renders on first use (a play, or Prepare), so sounds a
// session never plays cost no memory. Its samples never change once made.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    static constexpr int kSampleRate = 44100;
    using Recipe = std::function<std::vector<int16_t>()>;

    AudioClip(std::string name, std::vector<int16_t> samples)
        : m_Name(std::move(name)), m_Samples(std::move(samples)), m_Ready(true) {}
    // Rendered by `recipe` on first use; a null recipe makes an empty clip.
    AudioClip(std::string name, Recipe recipe) : m_Name(std::move(name)), m_Recipe(std::move(recipe)) {}

    const std::string& name() const { return m_Name; }
    // Reading the samples (or their count) renders them first if they are not made yet.
    const std::vector<int16_t>& samples() const {
        Prepare();
        return m_Samples;
    }
    size_t sampleCount() const { return samples().size(); }
    bool empty() const { return samples().empty(); }
    // Seconds of sound.
    float length() const { return static_cast<float>(sampleCount()) / static_cast<float>(kSampleRate); }

    // Renders the samples now, so the first play costs nothing (clips a run needs, made at boot).
    void Prepare() const {
        if (m_Ready.load(std::memory_order_acquire)) {
            return;
        }
        std::call_once(m_Made, [this] {
            if (m_Recipe) {
                m_Samples = m_Recipe();
            }
            m_Recipe = nullptr;  // its captures go with it
            m_Ready.store(true, std::memory_order_release);
        });
    }
    // Whether the samples exist yet; asking renders nothing.
    bool prepared() const { return m_Ready.load(std::memory_order_acquire); }

private:
    std::string m_Name;
    mutable Recipe m_Recipe;
    mutable std::vector<int16_t> m_Samples;
    mutable std::once_flag m_Made;
    mutable std::atomic<bool> m_Ready{false};
};

}  // namespace engine
