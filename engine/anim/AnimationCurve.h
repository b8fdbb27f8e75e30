// AnimationCurve: a float over time through keyframes with Hermite tangents, held at the end values
// outside its keys. Content sets the start ramp, the jump and the silhouette box curves with it.
#pragma once

#include <span>
#include <vector>

namespace engine {

// A key of a curve. Tangents are slopes (value per second) on either side of the key; an infinite
// outgoing tangent (or incoming tangent of the next key) holds the value until the next key.
struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    // Keys in any order; they are sorted by time (equal times keep their order, a step).
    explicit AnimationCurve(std::span<const Keyframe> keys);
    AnimationCurve(std::initializer_list<Keyframe> keys);

    // A straight line between two keys.
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    // Flat tangents at both keys: starts and ends at rest.
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static AnimationCurve Constant(float timeStart, float timeEnd, float value);

    // Adds a key in time order and returns its index; -1 (and a warning) for a time or value that is
    // not finite, which leaves the curve as it was.
    int AddKey(const Keyframe& key);
    int AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0.0f, 0.0f}); }
    void Clear() { m_Keys.clear(); }

    // Sets every tangent from its neighbours so the curve passes smoothly through the keys without
    // overshooting them (monotone between keys that rise or fall; flat at a peak, a dip and the ends).
    void SmoothTangents();

    // The value at t: Hermite between the keys around it, the first or last value outside them.
    // An empty curve is 0; a t that is not a number reads the first value.
    float Evaluate(float t) const;

    // Number of keys.
    int length() const { return static_cast<int>(m_Keys.size()); }
    const std::vector<Keyframe>& keys() const { return m_Keys; }
    // Times of the first and last key (0 for an empty curve).
    float startTime() const { return m_Keys.empty() ? 0.0f : m_Keys.front().time; }
    float endTime() const { return m_Keys.empty() ? 0.0f : m_Keys.back().time; }

private:
    std::vector<Keyframe> m_Keys;
};

}  // namespace engine
