// Key storage and sampling of AnimationClip; sampling is a binary search and allocates nothing.
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

namespace {

// Keeps the times strictly ascending with no duplicates, which the binary search and the division
// in Bracket depend on. With keys at 0, 0.5 and 1, a new key at 0.5 overwrites the middle one and
// a key at 0.7 goes in before 1.
template <class Key>
void InsertKey(std::vector<Key>& keys, const Key& key) {
    auto at = std::lower_bound(keys.begin(), keys.end(), key.time,
                               [](const Key& k, float t) { return k.time < t; });
    if (at != keys.end() && at->time == key.time) {
        *at = key;
    } else {
        keys.insert(at, key);
    }
}

// The two keys around t and the fraction between them; a looping clip wraps from the last key into
// the first across the clip's end. False when t reads a single key (a = that key).
template <class Key>
bool Bracket(const std::vector<Key>& keys, float t, float length, bool loop, const Key*& a, const Key*& b,
             float& s) {
    if (!std::isfinite(t)) {
        t = 0.0f;
    }
    // Needs at least one key; both samplers return early on an empty list.
    const Key& first = keys.front();
    const Key& last = keys.back();
    if (keys.size() == 1) {
        a = &first;
        return false;
    }
    if (t < first.time || t >= last.time) {
        if (!loop) {
            a = t < first.time ? &first : &last;
            return false;
        }
        // The stretch from the last key over the clip's end to the first key. With length 1 and
        // keys at 0.2 and 0.8 it is 0.4 long: t = 0.9 is 0.1 into it, so s = 0.25, and t = 0.1 is
        // 0.3 into it, so s = 0.75.
        const float gap = first.time + length - last.time;
        // Happens when the keys span the whole clip, from 0 to length. There is nothing to blend
        // across then, and dividing by the gap would fail.
        if (gap <= 0.0f) {
            a = &last;
            return false;
        }
        const float into = t >= last.time ? t - last.time : t + length - last.time;
        a = &last;
        b = &first;
        s = std::clamp(into / gap, 0.0f, 1.0f);
        return true;
    }
    // Here first.time <= t < last.time, so the search finds neither the first key nor the end, and
    // next - 1 is valid.
    const auto next =
        std::upper_bound(keys.begin(), keys.end(), t, [](float x, const Key& k) { return x < k.time; });
    b = &*next;
    a = &*(next - 1);
    s = (t - a->time) / (b->time - a->time);  // a->time <= t < b->time
    return true;
}

bool Finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

AnimationClip::AnimationClip(std::string name, float length, bool loop)
    : m_Name(std::move(name)), m_Length(length), m_Loop(loop) {
    // A negative or NaN length must not stay, because CheckTime clamps to [0, m_Length] and
    // std::clamp needs ordered bounds.
    if (!std::isfinite(length) || length < 0.0f) {
        Log::Warning("AnimationClip '{}': length {} taken as 0", m_Name, length);
        m_Length = 0.0f;
    }
}

int AnimationClip::FindTrack(std::string_view bone) const {
    for (size_t i = 0; i < m_Tracks.size(); ++i) {
        if (m_Tracks[i].bone == bone) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The reference holds only until another track is added, since the vector may then move its
// elements. Indices stay valid, as tracks are only ever appended.
AnimationClip::Track& AnimationClip::TrackFor(std::string_view bone) {
    const int index = FindTrack(bone);
    if (index >= 0) {
        return m_Tracks[static_cast<size_t>(index)];
    }
    m_Tracks.push_back(Track{std::string(bone), {}, {}});
    return m_Tracks.back();
}

bool AnimationClip::CheckTime(float& time, std::string_view bone) const {
    if (!std::isfinite(time)) {
        Log::Warning("AnimationClip '{}': key of bone '{}' skipped, its time is not finite", m_Name, bone);
        return false;
    }
    // Changes the caller's time in place. In a clip of length 1 a key at 1.3 lands on 1 and
    // replaces a key already there.
    time = std::clamp(time, 0.0f, m_Length);
    return true;
}

void AnimationClip::AddPositionKey(std::string_view bone, float time, const glm::vec3& position) {
    if (!CheckTime(time, bone)) {
        return;
    }
    // Checked before TrackFor, so a rejected key does not leave an empty track behind.
    if (!Finite(position)) {
        Log::Warning("AnimationClip '{}': position key of bone '{}' skipped, it is not finite", m_Name, bone);
        return;
    }
    InsertKey(TrackFor(bone).positions, PositionKey{time, position});
}

void AnimationClip::AddRotationKey(std::string_view bone, float time, const glm::quat& rotation) {
    if (!CheckTime(time, bone)) {
        return;
    }
    // Stored at unit length for slerp: (2, 0, 0, 0) becomes (1, 0, 0, 0). A length near zero has
    // no direction to keep and would blow up in the division.
    const float len = glm::length(rotation);
    if (!std::isfinite(len) || len < 1e-6f) {
        Log::Warning("AnimationClip '{}': rotation key of bone '{}' skipped, it is not a rotation", m_Name,
                     bone);
        return;
    }
    InsertKey(TrackFor(bone).rotations, RotationKey{time, rotation / len});
}

void AnimationClip::AddPose(float time, std::span<const BonePose> pose) {
    for (const BonePose& bone : pose) {
        // The rotation is keyed even if the pose gives only a position, so a bone listed without
        // one is set to the identity.
        AddRotationKey(bone.bone, time, bone.rotation);
        if (bone.position) {
            AddPositionKey(bone.bone, time, *bone.position);
        }
    }
}

float AnimationClip::TimeAt(double normalizedTime) const {
    if (!std::isfinite(normalizedTime)) {
        return 0.0f;
    }
    if (m_Loop) {
        // floor also wraps negative times: with length 2, 2.25 gives 0.5 and -0.25 gives 1.5. At
        // exactly 1 a looping clip is back at 0, while one that does not loop stays at its length.
        const double cycle = normalizedTime - std::floor(normalizedTime);
        return std::min(static_cast<float>(cycle * m_Length), m_Length);
    }
    return static_cast<float>(std::clamp(normalizedTime, 0.0, 1.0) * m_Length);
}

// On false, out is left untouched, so the caller's value survives. b and s are read only when
// Bracket returns true, as it does not set them otherwise.
bool AnimationClip::SamplePosition(const Track& track, float clipTime, glm::vec3& out) const {
    if (track.positions.empty()) {
        return false;
    }
    const PositionKey* a = nullptr;
    const PositionKey* b = nullptr;
    float s = 0.0f;
    out = Bracket(track.positions, clipTime, m_Length, m_Loop, a, b, s) ? glm::mix(a->value, b->value, s)
                                                                        : a->value;
    return true;
}

bool AnimationClip::SampleRotation(const Track& track, float clipTime, glm::quat& out) const {
    if (track.rotations.empty()) {
        return false;
    }
    const RotationKey* a = nullptr;
    const RotationKey* b = nullptr;
    float s = 0.0f;
    // glm::slerp takes the shorter arc, so neighbouring keys may differ in sign without causing a
    // long turn.
    out = Bracket(track.rotations, clipTime, m_Length, m_Loop, a, b, s) ? glm::slerp(a->value, b->value, s)
                                                                        : a->value;
    return true;
}

}  // namespace engine
