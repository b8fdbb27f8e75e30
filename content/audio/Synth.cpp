// Synth: per-sample oscillators with running phase, envelope and filter state; no transcendental
// functions inside the sample loop, so a whole bank renders in a few milliseconds.
#include "content/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace content {
namespace {

constexpr float kSampleRateF = static_cast<float>(Synth::kSampleRate);

// Parabolic sine of a phase in [0, 1); within 0.1 % of the real one, plenty for a chip voice.
float FastSine(float phase) {
    const float t = 2.0f * phase - 1.0f;
    const float y = -4.0f * t * (1.0f - std::abs(t));
    return 0.225f * (y * std::abs(y) - y) + y;
}

// The ADS part of the envelope `k` samples after the tone starts: a linear attack, then a curved
// (roughly exponential) fall to the sustain level.
float GateLevel(float k, float attack, float decay, float sustain) {
    if (k < attack) {
        return k / attack;
    }
    if (k < attack + decay) {
        const float rest = 1.0f - (k - attack) / decay;
        return sustain + (1.0f - sustain) * rest * rest;
    }
    return sustain;
}

// One-pole low-pass coefficient for a corner in Hz.
float PoleCoefficient(float cutoff) {
    const float w = 2.0f * std::numbers::pi_v<float> * cutoff / kSampleRateF;
    return std::min(w / (1.0f + w), 1.0f);
}

}  // namespace

Synth::Synth(float seconds, uint32_t seed) : Synth(At(std::max(seconds, 0.0f)), seed) {}

Synth::Synth(size_t samples, uint32_t seed)
    : m_Buffer(samples, 0.0f), m_State(seed == 0 ? 0x9E3779B9u : seed) {}

float Synth::Note(float midi) {
    return 440.0f * std::exp2((midi - 69.0f) / 12.0f);
}

size_t Synth::At(double seconds) {
    return static_cast<size_t>(std::llround(std::max(seconds, 0.0) * kSampleRate));
}

float Synth::Random() {
    // xorshift32: the synth's own stream, so building sounds never moves the game's random draws.
    m_State ^= m_State << 13;
    m_State ^= m_State >> 17;
    m_State ^= m_State << 5;
    return static_cast<float>(m_State >> 8) * (1.0f / 16777216.0f);
}

// The sample loop of one tone, specialised per waveform and filter so the inner loop has no
// per-sample dispatch.
template <Wave kWave, bool kFiltered>
void Synth::Mix(const ToneDef& tone, float* out, size_t count, size_t total) {
    const Envelope& env = tone.envelope;
    const float totalF = static_cast<float>(total);
    const float attack = std::max(env.attack * kSampleRateF, 1.0f);
    const float decay = std::max(env.decay * kSampleRateF, 1.0f);
    const float sustain = std::clamp(env.sustain, 0.0f, 1.0f);
    const float gate = std::max(tone.length * kSampleRateF, 1.0f);
    const float release = std::max(env.release * kSampleRateF, 1.0f);
    const float releaseFrom = GateLevel(gate, attack, decay, sustain);

    float step = std::min(tone.pitch / kSampleRateF, 1.0f);  // at most one period per sample
    const float stepRatio = tone.pitchEnd > 0.0f ? std::pow(tone.pitchEnd / tone.pitch, 1.0f / totalF) : 1.0f;
    float cutoff = tone.cutoff;
    // The corner moves slowly, so its coefficient is refreshed every few samples only.
    constexpr size_t kPoleEvery = 16;
    const float cutoffRatio =
        kFiltered && tone.cutoffEnd > 0.0f
            ? std::pow(tone.cutoffEnd / tone.cutoff, static_cast<float>(kPoleEvery) / totalF)
            : 1.0f;
    float pole = kFiltered ? PoleCoefficient(cutoff) : 1.0f;

    float phase = 0.0f;
    float held = Random() * 2.0f - 1.0f;  // the noise value of the current period
    float filterState = 0.0f;
    size_t i = 0;
    const auto next = [&]() {
        float osc;
        if constexpr (kWave == Wave::Square) {
            osc = phase < tone.duty ? 1.0f : -1.0f;
        } else if constexpr (kWave == Wave::Triangle) {
            osc = 4.0f * std::abs(phase - 0.5f) - 1.0f;
        } else if constexpr (kWave == Wave::Sine) {
            osc = FastSine(phase);
        } else {
            osc = held;
        }
        phase += step;
        if (phase >= 1.0f) {
            phase -= 1.0f;
            if constexpr (kWave == Wave::Noise) {
                held = Random() * 2.0f - 1.0f;
            }
        }
        step *= stepRatio;
        if constexpr (kFiltered) {
            filterState += pole * (osc - filterState);
            osc = filterState;
            if (cutoffRatio != 1.0f && i % kPoleEvery == kPoleEvery - 1) {
                cutoff *= cutoffRatio;
                pole = PoleCoefficient(cutoff);
            }
        }
        return osc * tone.gain;
    };

    // The envelope in four segments, each a running ramp, so the loop divides nowhere.
    const auto boundary = [count](float samples) { return std::min(static_cast<size_t>(samples), count); };
    const size_t attackEnd = boundary(std::min(attack, gate));
    const size_t decayEnd = boundary(std::min(attack + decay, gate));
    const size_t gateEnd = boundary(gate);
    float ramp = 0.0f;
    const float attackStep = 1.0f / attack;
    for (; i < attackEnd; ++i, ramp += attackStep) {
        out[i] += next() * ramp;
    }
    float rest = 1.0f - (static_cast<float>(i) - attack) / decay;
    const float decayStep = 1.0f / decay;
    for (; i < decayEnd; ++i, rest -= decayStep) {
        out[i] += next() * (sustain + (1.0f - sustain) * rest * rest);
    }
    for (; i < gateEnd; ++i) {
        out[i] += next() * sustain;
    }
    rest = 1.0f - (static_cast<float>(i) - gate) / release;
    const float releaseStep = 1.0f / release;
    for (; i < count; ++i, rest -= releaseStep) {
        const float r = std::max(rest, 0.0f);
        out[i] += next() * releaseFrom * r * r;
    }
}

template <Wave kWave>
void Synth::MixWave(const ToneDef& tone, float* out, size_t count, size_t total) {
    if (tone.cutoff > 0.0f) {
        Mix<kWave, true>(tone, out, count, total);
    } else {
        Mix<kWave, false>(tone, out, count, total);
    }
}

void Synth::Add(const ToneDef& tone) {
    const size_t begin = At(tone.start);
    const size_t total = At(static_cast<double>(tone.length) + tone.envelope.release);
    if (begin >= m_Buffer.size() || total == 0 || tone.pitch <= 0.0f || tone.gain == 0.0f) {
        return;
    }
    const size_t count = std::min(total, m_Buffer.size() - begin);
    float* out = m_Buffer.data() + begin;
    switch (tone.wave) {
        case Wave::Square:
            MixWave<Wave::Square>(tone, out, count, total);
            break;
        case Wave::Triangle:
            MixWave<Wave::Triangle>(tone, out, count, total);
            break;
        case Wave::Sine:
            MixWave<Wave::Sine>(tone, out, count, total);
            break;
        case Wave::Noise:
            MixWave<Wave::Noise>(tone, out, count, total);
            break;
    }
}

void Synth::FadeEdges(float seconds) {
    const size_t n = std::min(At(seconds), m_Buffer.size() / 2);
    for (size_t i = 0; i < n; ++i) {
        const float ramp = static_cast<float>(i) / static_cast<float>(n);
        m_Buffer[i] *= ramp;
        m_Buffer[m_Buffer.size() - 1 - i] *= ramp;
    }
}

float Synth::Peak() const {
    float peak = 0.0f;
    for (const float v : m_Buffer) {
        peak = std::max(peak, std::abs(v));
    }
    return peak;
}

std::vector<int16_t> Synth::Render(float peak) const {
    std::vector<int16_t> pcm(m_Buffer.size(), 0);
    const float current = Peak();
    if (current <= 0.0f) {
        return pcm;
    }
    const float scale = std::clamp(peak, 0.0f, 1.0f) * 32767.0f / current;
    for (size_t i = 0; i < m_Buffer.size(); ++i) {
        const float v = m_Buffer[i] * scale;
        pcm[i] = static_cast<int16_t>(v + (v < 0.0f ? -0.5f : 0.5f));  // round half away from zero
    }
    return pcm;
}

}  // namespace content
