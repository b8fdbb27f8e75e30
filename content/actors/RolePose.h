// RolePose: one key pose of the role skeleton, described the way an animator thinks (torso lean, where
// each toe stands, how high each arm is raised) and solved into the local bone rotations a clip keys.
// The legs are solved by two-bone IK so the toes land where they are placed.
#pragma once

#include <array>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {
class AnimationClip;
}

namespace content {

class RolePose {
public:
    // The bones in RoleSkeleton's table order.
    enum Bone {
        kRoot,
        kPelvis,
        kLThigh,
        kLCalf,
        kLFoot,
        kLToe,
        kRThigh,
        kRCalf,
        kRFoot,
        kRToe,
        kSpine,
        kSpine1,
        kNeck,
        kHead,
        kLUpperArm,
        kLForearm,
        kLHand,
        kRUpperArm,
        kRForearm,
        kRHand,
        kBoneCount
    };
    enum Side { kLeft = 0, kRight = 1 };

    // An arm in the root's frame, angles in degrees: `raise` lifts it sideways (0 hanging, 90 level
    // with the shoulder, 180 straight up), `forward` swings it to the front, `yaw` swings a raised arm
    // forward about the vertical, `twist` turns it about its own length inwards (where the elbow
    // bends to), `elbow` bends the forearm and `wrist` the hand, both forwards.
    struct Arm {
        float raise = 8.0f;
        float forward = 0.0f;
        float yaw = 0.0f;
        float twist = 0.0f;
        float elbow = 12.0f;
        float wrist = 0.0f;
    };
    // A leg: where its toe bone stands in the root's frame, the foot's pitch (positive: toes down,
    // heel up), its yaw (positive: toes out) and how far the knee points outwards (0 straight ahead).
    struct Leg {
        glm::vec3 toe{0.0f};
        float footPitch = 0.0f;
        float footYaw = 0.0f;
        float kneeOut = 0.2f;
    };
    // The whole body. Torso angles are degrees (pitch positive: leaning forward; roll positive: tilting
    // to the left; yaw positive: turning to the right); the chest's are spread over both spine bones;
    // the head's are relative to the root (the neck takes part of the turn).
    struct Body {
        float rootYaw = 0.0f;
        glm::vec3 pelvis{0.0f, 0.85f, 0.0f};
        glm::vec3 pelvisAngles{0.0f};  // pitch, yaw, roll
        glm::vec3 chestAngles{0.0f};
        glm::vec3 headAngles{0.0f};
        float shrug = 0.0f;  // shoulders lifted (m)
        // Lowers the pelvis when a leg cannot reach its toe, so planted feet stay planted.
        bool plantFeet = true;
        Arm arms[2];
        Leg legs[2];
    };

    // Rotation from Euler angles in degrees: roll about z first, then pitch about x, then yaw about y.
    static glm::quat Euler(float pitch, float yaw, float roll);
    static glm::quat Euler(const glm::vec3& pitchYawRoll) {
        return Euler(pitchYawRoll.x, pitchYawRoll.y, pitchYawRoll.z);
    }

    // The rest pose of the skeleton (standing, arms hanging).
    RolePose();
    // Solves a body into bone rotations.
    explicit RolePose(const Body& body);

    // Mirrors left and right (for the other foot's half of a stride and the like).
    static Body Mirror(const Body& body);
    // Every number of the body taken t of the way from a to b (plantFeet from the nearer one).
    static Body Mix(const Body& a, const Body& b, float t);

    const glm::quat& rotation(Bone b) const { return m_Rotation[b]; }
    const glm::vec3& pelvisPosition() const { return m_Pelvis; }
    float shrug() const { return m_Shrug; }

    // Keys every bone's rotation, the pelvis position and the shoulders' positions at `time`.
    void AddTo(engine::AnimationClip& clip, float time) const;

    // Bone positions in the skeleton parent's frame (forward kinematics of this pose).
    std::array<glm::vec3, kBoneCount> Positions() const;

    // Name of a bone in the skeleton.
    static const char* Name(Bone b);

private:
    void SolveTorso(const Body& body, std::array<glm::quat, kBoneCount>& world);
    void SolveArm(const Body& body, Side side, const std::array<glm::quat, kBoneCount>& world);
    void SolveLeg(const Body& body, Side side);
    float ReachablePelvisHeight(const Body& body) const;

    std::array<glm::quat, kBoneCount> m_Rotation;
    glm::vec3 m_Pelvis{0.0f, 0.85f, 0.0f};
    float m_Shrug = 0.0f;
};

}  // namespace content
