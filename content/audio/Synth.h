// Synth: a small arcade synthesiser that renders tones into a float buffer: square, triangle, sine and
// noise oscillators with ADSR envelopes, exponential pitch slides and a one-pole low-pass sweep. The
// sound bank builds every clip from it at start-up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace content {

enum class Wave { Square, Triangle, Sine, Noise };

struct Envelope {
    float attack = 0.005f;  // seconds from silence to full level
    float decay = 0.05f;    // seconds from full level down to the sustain level
    float sustain = 0.7f;   // level held until the gate ends, 0..1
    float release = 0.05f;  // seconds from the gate's end to silence
};

struct ToneDef {
    Wave wave = Wave::Square;
    float start = 0.0f;     // seconds into the clip
    float length = 0.1f;    // the gate (attack, decay, sustain); the release follows it
    float pitch = 440.0f;   // Hz at the start; for noise, the rate at which a new random value is drawn
    float pitchEnd = 0.0f;  // Hz at the end of the release; 0 keeps the pitch
    float gain = 0.5f;
    float duty = 0.5f;  // square: the high fraction of a period
    Envelope envelope{};
    float cutoff = 0.0f;     // low-pass corner in Hz; 0 leaves the tone unfiltered
    float cutoffEnd = 0.0f;  // corner at the end of the release; 0 keeps it
};

class Synth {
public:
    static constexpr int kSampleRate = 44100;

    // A silent buffer of a length in seconds, or of an exact number of samples (loops of whole bars).
    explicit Synth(float seconds, uint32_t seed = 1);
    Synth(size_t samples, uint32_t seed);

    // Mixes a tone into the buffer; whatever falls past the end is cut.
    void Add(const ToneDef& tone);
    // Ramps the first and last `seconds` from and to silence.
    void FadeEdges(float seconds);
    // A deterministic uniform value in [0, 1) from the synth's own generator (sparkles, noise).
    float Random();

    float Peak() const;
    size_t size() const { return m_Buffer.size(); }
    // The buffer scaled so its peak is `peak` of full scale, as 16-bit PCM. Silence stays silence.
    std::vector<int16_t> Render(float peak) const;

    // Hz of a MIDI note number (69 = A4 = 440 Hz).
    static float Note(float midi);
    // The sample index of a time in seconds.
    static size_t At(double seconds);

private:
    template <Wave kWave, bool kFiltered>
    void Mix(const ToneDef& tone, float* out, size_t count, size_t total);
    template <Wave kWave>
    void MixWave(const ToneDef& tone, float* out, size_t count, size_t total);

    std::vector<float> m_Buffer;
    uint32_t m_State;
};

}  // namespace content
