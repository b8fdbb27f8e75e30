// Hermite evaluation of AnimationCurve keys; a binary search finds the segment, nothing is allocated.
#include "engine/anim/AnimationCurve.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

// Goes through AddKey, so the input may be in any order, and the curve can end up with fewer keys
// than were given.
AnimationCurve::AnimationCurve(std::span<const Keyframe> keys) {
    m_Keys.reserve(keys.size());
    for (const Keyframe& key : keys) {
        AddKey(key);
    }
}

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys)
    : AnimationCurve(std::span<const Keyframe>(keys.begin(), keys.size())) {}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    // Tangents equal to the slope make the Hermite segment a straight line: from (0, 1) to (2, 5)
    // both are 2. Equal times get slope 0 instead of a division by zero.
    const float span = timeEnd - timeStart;
    const float slope = span != 0.0f ? (valueEnd - valueStart) / span : 0.0f;
    return AnimationCurve{Keyframe{timeStart, valueStart, slope, slope},
                          Keyframe{timeEnd, valueEnd, slope, slope}};
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    return AnimationCurve{Keyframe{timeStart, valueStart, 0.0f, 0.0f},
                          Keyframe{timeEnd, valueEnd, 0.0f, 0.0f}};
}

// The value also holds outside the two times, because Evaluate returns the end keys' values there.
AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
    return AnimationCurve{Keyframe{timeStart, value, 0.0f, 0.0f}, Keyframe{timeEnd, value, 0.0f, 0.0f}};
}

// Returns the index of the new key, or -1 if it was skipped. A later key with an earlier time
// shifts that index. Infinite tangents are let through, as Evaluate reads them as a step.
int AnimationCurve::AddKey(const Keyframe& key) {
    if (!std::isfinite(key.time) || !std::isfinite(key.value)) {
        Log::Warning("AnimationCurve: key ({}, {}) skipped, time and value must be finite", key.time,
                     key.value);
        return -1;
    }
    Keyframe added = key;
    if (std::isnan(added.inTangent) || std::isnan(added.outTangent)) {
        Log::Warning("AnimationCurve: key at {} has a tangent that is not a number, made flat", key.time);
        added.inTangent = std::isnan(added.inTangent) ? 0.0f : added.inTangent;
        added.outTangent = std::isnan(added.outTangent) ? 0.0f : added.outTangent;
    }
    // After keys of the same time, so two keys at one time make a step.
    const auto at = std::upper_bound(m_Keys.begin(), m_Keys.end(), key.time,
                                     [](float t, const Keyframe& k) { return t < k.time; });
    const auto inserted = m_Keys.insert(at, added);
    return static_cast<int>(inserted - m_Keys.begin());
}

// Overwrites the tangents of all keys and is not repeated by AddKey, so call it once the keys are
// complete. The first and last keys become flat.
void AnimationCurve::SmoothTangents() {
    const size_t n = m_Keys.size();
    if (n < 2) {
        for (Keyframe& k : m_Keys) {
            k.inTangent = k.outTangent = 0.0f;
        }
        return;
    }
    // Fritsch-Carlson: secant-based tangents, limited so each segment stays within its two values.
    auto secant = [this](size_t i) {
        const float dt = m_Keys[i + 1].time - m_Keys[i].time;
        // Two keys at one time count as slope 0, which makes the tangents on both sides of a step
        // flat.
        return dt > 0.0f ? (m_Keys[i + 1].value - m_Keys[i].value) / dt : 0.0f;
    };
    for (size_t i = 0; i < n; ++i) {
        float m = 0.0f;
        if (i > 0 && i + 1 < n) {
            const float a = secant(i - 1);
            const float b = secant(i);
            // Slopes of opposite sign mark a peak or a dip, and a zero slope a level stretch. The
            // tangent stays 0 there, so the curve does not overshoot the key.
            if (a * b > 0.0f) {
                // Weighted harmonic mean: never above three times the smaller secant.
                const float h0 = m_Keys[i].time - m_Keys[i - 1].time;
                const float h1 = m_Keys[i + 1].time - m_Keys[i].time;
                const float w0 = 2.0f * h1 + h0;
                const float w1 = h1 + 2.0f * h0;
                // With equal spacing of 1 and slopes 1 and 4, both weights are 3 and m = 6 / (3 +
                // 0.75) = 1.6, nearer the gentler slope than the plain average of 2.5.
                m = (w0 + w1) / (w0 / a + w1 / b);
            }
        }
        m_Keys[i].inTangent = m_Keys[i].outTangent = m;
    }
}

float AnimationCurve::Evaluate(float t) const {
    if (m_Keys.empty()) {
        return 0.0f;
    }
    const Keyframe& first = m_Keys.front();
    const Keyframe& last = m_Keys.back();
    if (!(t > first.time)) {  // also a NaN
        return first.value;
    }
    if (t >= last.time) {
        return last.value;
    }
    // first.time < t < last.time: the key after t exists and is not the first.
    const auto next = std::upper_bound(m_Keys.begin(), m_Keys.end(), t,
                                       [](float x, const Keyframe& k) { return x < k.time; });
    // At a step the later key wins: with keys (0, 0), (1, 0), (1, 5) and (2, 5), t = 1 starts from
    // (1, 5) and gives 5, while any t just below 1 gives 0.
    const Keyframe& k1 = *next;
    const Keyframe& k0 = *(next - 1);
    const float dt = k1.time - k0.time;  // > 0: k0.time <= t < k1.time
    // An infinite tangent on either side of the segment holds the left value until the next key.
    // It must be caught before the formula, where infinity would spoil the sum.
    if (std::isinf(k0.outTangent) || std::isinf(k1.inTangent)) {
        return k0.value;
    }
    const float s = (t - k0.time) / dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    // Tangents are slopes per unit of time, so dt scales them to the 0 to 1 range of s. At s = 0.5
    // the values weigh 0.5 each and the tangents 0.125 and -0.125, so equal tangents cancel out
    // and the result is the midpoint.
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

}  // namespace engine
