// AnimationClip: a skeletal clip of per-bone position and rotation keys, built from key poses in code.
// Positions interpolate linearly and rotations by slerp; a looping clip runs from its last key back
// into its first, so a cycle needs no repeated closing pose.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AnimationClip {
public:
    struct PositionKey {
        float time;
        glm::vec3 value;
    };
    struct RotationKey {
        float time;
        glm::quat value;
    };
    // The keys of one bone, by the bone object's name. Either list may be empty: a bone whose clip
    // gives rotations only keeps its own position.
    struct Track {
        std::string bone;
        std::vector<PositionKey> positions;
        std::vector<RotationKey> rotations;
    };
    // One bone of a key pose.
    struct BonePose {
        std::string_view bone;
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        std::optional<glm::vec3> position;
    };

    // A length that is negative or not finite is taken as 0 (a single pose), with a warning.
    AnimationClip(std::string name, float length, bool loop = false);

    const std::string& name() const { return m_Name; }
    float length() const { return m_Length; }
    bool loop() const { return m_Loop; }

    // Keys are kept in time order; a key at the time of an existing one replaces it. Times are clamped
    // to [0, length]; a time or value that is not finite is skipped with a warning.
    void AddPositionKey(std::string_view bone, float time, const glm::vec3& position);
    void AddRotationKey(std::string_view bone, float time, const glm::quat& rotation);
    void AddPose(float time, std::span<const BonePose> pose);
    void AddPose(float time, std::initializer_list<BonePose> pose) {
        AddPose(time, std::span<const BonePose>(pose.begin(), pose.size()));
    }

    const std::vector<Track>& tracks() const { return m_Tracks; }
    // Index of the bone's track, -1 when the clip does not animate it.
    int FindTrack(std::string_view bone) const;

    // Clip time at a normalised time: the fraction of the cycle for a looping clip, clamped to
    // [0, length] otherwise.
    float TimeAt(double normalizedTime) const;

    // The track's value at a clip time in [0, length]; false when the track has no keys of that kind.
    bool SamplePosition(const Track& track, float clipTime, glm::vec3& out) const;
    bool SampleRotation(const Track& track, float clipTime, glm::quat& out) const;

private:
    Track& TrackFor(std::string_view bone);
    bool CheckTime(float& time, std::string_view bone) const;

    std::string m_Name;
    float m_Length;
    bool m_Loop;
    std::vector<Track> m_Tracks;
};

}  // namespace engine
