// Solving a RolePose: torso and arms by composing rotations in the root's frame, legs by two-bone IK
// onto their toe targets.
#include "content/actors/RolePose.h"

#include <algorithm>
#include <cmath>

#include "content/actors/RoleSkeleton.h"
#include "engine/anim/AnimationClip.h"

namespace content {
namespace {

// Indexed by RolePose::Bone, so entries must follow the enum's order. Each parent's index is
// smaller than its child's, which lets Positions finish every parent before its children in one
// forward pass.
constexpr int kParent[RolePose::kBoneCount] = {
    -1,                 // root
    RolePose::kRoot,    // pelvis
    RolePose::kPelvis,  // L thigh
    RolePose::kLThigh,
    RolePose::kLCalf,
    RolePose::kLFoot,
    RolePose::kPelvis,
    RolePose::kRThigh,
    RolePose::kRCalf,
    RolePose::kRFoot,
    RolePose::kPelvis,
    RolePose::kSpine,
    RolePose::kSpine1,
    RolePose::kNeck,
    RolePose::kSpine1,
    RolePose::kLUpperArm,
    RolePose::kLForearm,
    RolePose::kSpine1,
    RolePose::kRUpperArm,
    RolePose::kRForearm,
};

// A bone's offset is the stretch from its parent, so the calf's offset gives the thigh's length
// and the foot's offset gives the calf's.
glm::vec3 Offset(RolePose::Bone b) {
    return RoleSkeleton::Bones()[static_cast<size_t>(b)].offset;
}

glm::quat Axis(float degrees, const glm::vec3& axis) {
    return glm::angleAxis(glm::radians(degrees), axis);
}

const glm::vec3 kX(1.0f, 0.0f, 0.0f);
const glm::vec3 kY(0.0f, 1.0f, 0.0f);
const glm::vec3 kZ(0.0f, 0.0f, 1.0f);

// The rotation whose +y runs along `up` and whose +z lies towards `front`.
glm::quat PoseFrame(const glm::vec3& up, const glm::vec3& front) {
    const glm::vec3 y = glm::normalize(up);
    // Drops the part of `front` that runs along y, leaving z square to it. If the two are parallel
    // nothing is left to normalise, so the world z axis stands in, or x when y itself lies close
    // to z.
    glm::vec3 z = front - glm::dot(front, y) * y;
    if (glm::length(z) < 1e-5f) {
        z = glm::abs(y.z) < 0.9f ? kZ - y.z * y : kX - y.x * y;
    }
    z = glm::normalize(z);
    // y cross z keeps the axes right-handed; the reverse order would make a mirror image, which no
    // quaternion can hold.
    const glm::vec3 x = glm::cross(y, z);
    return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

// Left is -x, so this sign lets both sides share the same numbers for outward angles.
float SideSign(RolePose::Side side) {
    return side == RolePose::kLeft ? -1.0f : 1.0f;
}

}  // namespace

glm::quat RolePose::Euler(float pitch, float yaw, float roll) {
    return Axis(yaw, kY) * Axis(pitch, kX) * Axis(roll, kZ);
}

const char* RolePose::Name(Bone b) {
    return RoleSkeleton::Bones()[static_cast<size_t>(b)].name;
}

RolePose::RolePose() {
    // GLM takes w first, so this is the identity. The solver never writes the toe bones, so they
    // keep it in every pose.
    m_Rotation.fill(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    m_Pelvis = Offset(kPelvis);
}

// The order matters: the arms need the chest's rotation and the legs the pelvis's, so the torso
// comes first, and the pelvis height must be final before SolveLeg hangs the hips from it.
// Everything is solved relative to the root bone, so rootYaw turns the finished figure as a whole.
RolePose::RolePose(const Body& body) : RolePose() {
    m_Rotation[kRoot] = Axis(body.rootYaw, kY);
    m_Pelvis = body.pelvis;
    m_Shrug = body.shrug;
    std::array<glm::quat, kBoneCount> world;
    world.fill(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    SolveTorso(body, world);
    if (body.plantFeet) {
        m_Pelvis.y = ReachablePelvisHeight(body);
    }
    SolveArm(body, kLeft, world);
    SolveArm(body, kRight, world);
    SolveLeg(body, kLeft);
    SolveLeg(body, kRight);
}

RolePose::Body RolePose::Mirror(const Body& body) {
    Body m = body;
    m.pelvis.x = -body.pelvis.x;
    for (glm::vec3* angles : {&m.pelvisAngles, &m.chestAngles, &m.headAngles}) {
        angles->y = -angles->y;
        angles->z = -angles->z;
    }
    // Arm angles, foot yaw and kneeOut are measured relative to their side, so swapping sides is
    // enough for them.
    m.arms[kLeft] = body.arms[kRight];
    m.arms[kRight] = body.arms[kLeft];
    m.legs[kLeft] = body.legs[kRight];
    m.legs[kRight] = body.legs[kLeft];
    // The toe is a position in the root's frame, so its x must flip too: a right toe at 0.1
    // becomes a left toe at -0.1.
    m.legs[kLeft].toe.x = -body.legs[kRight].toe.x;
    m.legs[kRight].toe.x = -body.legs[kLeft].toe.x;
    return m;
}

// Blends the description before solving, so the legs are solved afresh for the blended toes.
// Angles mix as plain numbers (170 to -170 passes through 0, not 180), and t is not clamped.
RolePose::Body RolePose::Mix(const Body& a, const Body& b, float t) {
    // The initialisers are matched to the fields by position, and all are floats, so a reordered
    // struct would still compile with the values swapped.
    auto arm = [t](const Arm& x, const Arm& y) {
        return Arm{glm::mix(x.raise, y.raise, t), glm::mix(x.forward, y.forward, t),
                   glm::mix(x.yaw, y.yaw, t),     glm::mix(x.twist, y.twist, t),
                   glm::mix(x.elbow, y.elbow, t), glm::mix(x.wrist, y.wrist, t)};
    };
    auto leg = [t](const Leg& x, const Leg& y) {
        return Leg{glm::mix(x.toe, y.toe, t), glm::mix(x.footPitch, y.footPitch, t),
                   glm::mix(x.footYaw, y.footYaw, t), glm::mix(x.kneeOut, y.kneeOut, t)};
    };
    Body m;
    m.rootYaw = glm::mix(a.rootYaw, b.rootYaw, t);
    m.pelvis = glm::mix(a.pelvis, b.pelvis, t);
    m.pelvisAngles = glm::mix(a.pelvisAngles, b.pelvisAngles, t);
    m.chestAngles = glm::mix(a.chestAngles, b.chestAngles, t);
    m.headAngles = glm::mix(a.headAngles, b.headAngles, t);
    m.shrug = glm::mix(a.shrug, b.shrug, t);
    m.plantFeet = t < 0.5f ? a.plantFeet : b.plantFeet;
    for (int s = 0; s < 2; ++s) {
        m.arms[s] = arm(a.arms[s], b.arms[s]);
        m.legs[s] = leg(a.legs[s], b.legs[s]);
    }
    return m;
}

void RolePose::SolveTorso(const Body& body, std::array<glm::quat, kBoneCount>& world) {
    m_Rotation[kPelvis] = Euler(body.pelvisAngles);
    const glm::quat half = Euler(body.chestAngles * 0.5f);
    m_Rotation[kSpine] = half;
    m_Rotation[kSpine1] = half;
    world[kPelvis] = m_Rotation[kPelvis];
    world[kSpine] = world[kPelvis] * half;
    world[kSpine1] = world[kSpine] * half;
    // The neck takes part of the head's turn from the chest, the head the rest.
    const glm::quat relative = glm::inverse(world[kSpine1]) * Euler(body.headAngles);
    // With a level pelvis, a chest pitched 20 and a head angle of 0, `relative` is -20 degrees:
    // the neck takes -8 and the head the remaining -12. Together they always give the full turn.
    m_Rotation[kNeck] = glm::slerp(glm::quat(1.0f, 0.0f, 0.0f, 0.0f), relative, 0.4f);
    m_Rotation[kHead] = glm::inverse(m_Rotation[kNeck]) * relative;
}

void RolePose::SolveArm(const Body& body, Side side, const std::array<glm::quat, kBoneCount>& world) {
    const Arm& arm = body.arms[side];
    const float s = SideSign(side);
    // Applied right to left: twist, raise, forward, yaw. A left raise of 90 turns -90 about z,
    // taking a hanging arm from -y to -x.
    const glm::quat upper =
        Axis(-s * arm.yaw, kY) * Axis(-arm.forward, kX) * Axis(s * arm.raise, kZ) * Axis(-s * arm.twist, kY);
    const Bone upperBone = side == kLeft ? kLUpperArm : kRUpperArm;
    // Cancelling the chest's rotation keeps the arm's direction fixed in the root's frame however
    // the torso leans. The +1 and +2 below rely on the enum listing forearm and hand right after
    // the upper arm.
    m_Rotation[upperBone] = glm::inverse(world[kSpine1]) * upper;
    m_Rotation[upperBone + 1] = Axis(-arm.elbow, kX);
    m_Rotation[upperBone + 2] = Axis(-arm.wrist, kX);
}

float RolePose::ReachablePelvisHeight(const Body& body) const {
    // The 0.002 margin keeps a lowered leg just inside the length limit in SolveLeg.
    const float reach = glm::length(Offset(kLCalf)) + glm::length(Offset(kLFoot)) - 0.002f;
    float height = body.pelvis.y;
    for (Side side : {kLeft, kRight}) {
        const Leg& leg = body.legs[side];
        const float s = SideSign(side);
        const glm::quat foot = Axis(s * leg.footYaw, kY) * Axis(leg.footPitch, kX);
        const glm::vec3 ankle = leg.toe - foot * Offset(kLToe);
        // The hip is taken with the pelvis at height 0, so hip.y is only its offset from the
        // pelvis.
        const glm::vec3 hip = glm::vec3(body.pelvis.x, 0.0f, body.pelvis.z) +
                              m_Rotation[kPelvis] * Offset(side == kLeft ? kLThigh : kRThigh);
        const float dx = hip.x - ankle.x;
        const float dz = hip.z - ankle.z;
        const float across = reach * reach - dx * dx - dz * dz;
        // With reach 0.8 and 0.48 across, the hip may stand 0.64 above the ankle; ankle.y 0.1 and
        // hip.y -0.05 then cap the pelvis at 0.79. A foot too far across counts as 0, and the
        // height is never raised.
        height = std::min(height, ankle.y - hip.y + std::sqrt(std::max(across, 0.0f)));
    }
    return height;
}

void RolePose::SolveLeg(const Body& body, Side side) {
    const Leg& leg = body.legs[side];
    const float s = SideSign(side);
    const Bone thigh = side == kLeft ? kLThigh : kRThigh;
    const glm::quat pelvis = m_Rotation[kPelvis];
    const glm::vec3 hip = m_Pelvis + pelvis * Offset(thigh);
    const glm::quat foot = Axis(s * leg.footYaw, kY) * Axis(leg.footPitch, kX);
    const glm::vec3 ankleTarget = leg.toe - foot * Offset(kLToe);

    const float l1 = glm::length(Offset(kLCalf));
    const float l2 = glm::length(Offset(kLFoot));
    glm::vec3 along = ankleTarget - hip;
    float d = glm::length(along);
    along = d > 1e-6f ? along / d : -kY;
    // Keeps the triangle solvable and d above zero. A target out of reach leaves the ankle short
    // of it on the same line.
    d = std::clamp(d, std::fabs(l1 - l2) + 1e-4f, l1 + l2 - 1e-4f);
    // By the law of cosines, `a` is how far along the hip-ankle line the knee sits and `h` how far
    // off it. Lengths of 0.5 and 0.5 with d 0.6 give a 0.3 and h 0.4.
    const float a = (l1 * l1 - l2 * l2 + d * d) / (2.0f * d);
    const float h = std::sqrt(std::max(l1 * l1 - a * a, 0.0f));
    const glm::vec3 pole = glm::normalize(glm::vec3(s * leg.kneeOut, 0.0f, 1.0f));
    // Only the part of the pole square to the leg line is used, so the knee stays exactly l1 from
    // the hip.
    glm::vec3 bend = pole - glm::dot(pole, along) * along;
    bend = glm::length(bend) > 1e-5f ? glm::normalize(bend) : kZ;
    const glm::vec3 knee = hip + along * a + bend * h;
    const glm::vec3 ankle = hip + along * d;

    // Leg bones run down their own -y, so +y points from the knee back to the hip. Sharing `bend`
    // keeps thigh and calf in one plane.
    const glm::quat thighWorld = PoseFrame(hip - knee, bend);
    const glm::quat calfWorld = PoseFrame(knee - ankle, bend);
    m_Rotation[thigh] = glm::inverse(pelvis) * thighWorld;
    m_Rotation[thigh + 1] = glm::inverse(thighWorld) * calfWorld;
    // The foot's rotation is set in the root's frame, so undoing the calf's keeps its pitch and
    // yaw whatever the knee does.
    m_Rotation[thigh + 2] = glm::inverse(calfWorld) * foot;
}

void RolePose::AddTo(engine::AnimationClip& clip, float time) const {
    for (int b = 0; b < kBoneCount; ++b) {
        clip.AddRotationKey(Name(static_cast<Bone>(b)), time, m_Rotation[static_cast<size_t>(b)]);
    }
    clip.AddPositionKey(Name(kPelvis), time, m_Pelvis);
    const glm::vec3 lift(0.0f, m_Shrug, 0.0f);
    // The key holds the whole local position, so the lift is added to the rest offset. It is
    // written even when the shrug is 0.
    clip.AddPositionKey(Name(kLUpperArm), time, Offset(kLUpperArm) + lift);
    clip.AddPositionKey(Name(kRUpperArm), time, Offset(kRUpperArm) + lift);
}

std::array<glm::vec3, RolePose::kBoneCount> RolePose::Positions() const {
    std::array<glm::vec3, kBoneCount> position;
    std::array<glm::quat, kBoneCount> world;
    for (int b = 0; b < kBoneCount; ++b) {
        const size_t i = static_cast<size_t>(b);
        const Bone bone = static_cast<Bone>(b);
        glm::vec3 offset = Offset(bone);
        // These replacements match the position keys in AddTo; change both together.
        if (bone == kPelvis) {
            offset = m_Pelvis;
        } else if (bone == kLUpperArm || bone == kRUpperArm) {
            offset.y += m_Shrug;
        }
        const int parent = kParent[i];
        if (parent < 0) {
            position[i] = offset;
            world[i] = m_Rotation[i];
        } else {
            const size_t p = static_cast<size_t>(parent);
            // The parent's rotation carries the offset; the bone's own rotation moves only its
            // children.
            position[i] = position[p] + world[p] * offset;
            world[i] = world[p] * m_Rotation[i];
        }
    }
    return position;
}

}  // namespace content
