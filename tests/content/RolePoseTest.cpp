// RolePose's solver: the rest pose is the skeleton's, the leg IK puts each toe on its target (lowering
// the pelvis when a planted leg could not reach), and mirroring swaps the sides exactly.
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "content/actors/RolePose.h"
#include "content/actors/RoleSkeleton.h"

namespace {

using content::RolePose;
using content::RoleSkeleton;

// Compares bone positions computed by RolePose with positions known from elsewhere: the skeleton's
// rest table, the toe targets that were asked for, and the mirror image of another pose. Each test
// fills a RolePose::Body, lets the constructor solve it, and reads the result through Positions,
// indexed by the Bone enum. Everything goes through ExpectNear, which measures straight-line
// distance, so a tolerance covers all three axes together.
void ExpectNear(const glm::vec3& a, const glm::vec3& b, float tolerance, const char* what) {
    EXPECT_LT(glm::length(a - b), tolerance) << what << ": (" << a.x << ", " << a.y << ", " << a.z << ") vs ("
                                             << b.x << ", " << b.y << ", " << b.z << ")";
}

TEST(RolePoseTest, RestPoseIsTheSkeletonsRest) {
    const auto positions = RolePose().Positions();
    for (int b = 0; b < RolePose::kBoneCount; ++b) {
        const char* name = RolePose::Name(static_cast<RolePose::Bone>(b));
        ExpectNear(positions[static_cast<size_t>(b)], RoleSkeleton::RestPosition(name), 1e-5f, name);
    }
}

TEST(RolePoseTest, LegsPutTheToesOnTheirTargets) {
    struct Case {
        const char* what;
        glm::vec3 left, right;
        float pelvisHeight, pitch, toesOut, kneeOut, lean;
    };
    const Case cases[] = {
        {"standing", {-0.13f, 0.0f, 0.07f}, {0.13f, 0.0f, 0.07f}, 0.84f, 0.0f, 8.0f, 0.3f, 0.0f},
        {"deep straddle", {-0.64f, 0.0f, 0.0f}, {0.64f, 0.0f, 0.1f}, 0.28f, 4.0f, 28.0f, 0.9f, 35.0f},
        {"stride", {-0.1f, 0.0f, 0.3f}, {0.1f, 0.25f, -0.2f}, 0.8f, 30.0f, 0.0f, 0.1f, 10.0f},
        {"on tiptoe, feet apart", {-0.24f, 0.0f, 0.2f}, {0.24f, 0.0f, -0.1f}, 0.95f, 30.0f, 0.0f, 0.1f, 0.0f},
    };
    for (const Case& c : cases) {
        RolePose::Body body;
        body.pelvis.y = c.pelvisHeight;
        // The lean is shared between pelvis and chest, 0.45 and 0.55, which add up to the whole.
        // For the straddle's 35 that is 15.75 at the pelvis and 19.25 at the chest.
        body.pelvisAngles.x = 0.45f * c.lean;
        body.chestAngles.x = 0.55f * c.lean;
        body.legs[RolePose::kLeft] = {c.left, c.pitch, c.toesOut, c.kneeOut};
        body.legs[RolePose::kRight] = {c.right, c.pitch, c.toesOut, c.kneeOut};
        const RolePose pose(body);
        const auto positions = pose.Positions();
        ExpectNear(positions[RolePose::kLToe], c.left, 2e-3f, c.what);
        ExpectNear(positions[RolePose::kRToe], c.right, 2e-3f, c.what);
        // The requested height is an upper limit: the solver may lower the pelvis to reach a
        // target but must not raise it. The small margin only absorbs rounding.
        EXPECT_LE(pose.pelvisPosition().y, c.pelvisHeight + 1e-6f) << c.what;
        // The knees bend forwards, never backwards.
        for (auto [hip, knee, ankle] : {std::array{RolePose::kLThigh, RolePose::kLCalf, RolePose::kLFoot},
                                        std::array{RolePose::kRThigh, RolePose::kRCalf, RolePose::kRFoot}}) {
            // Forward is +z, so the knee may not lie behind the midpoint of hip and ankle. With
            // the hip at z 0 and the ankle at 0.3, the knee must be at 0.149 or more.
            const glm::vec3 mid = 0.5f * (positions[hip] + positions[ankle]);
            EXPECT_GE(positions[knee].z, mid.z - 1e-3f) << c.what;
        }
    }
}

TEST(RolePoseTest, MirrorSwapsTheSides) {
    RolePose::Body body;
    // The input is lopsided on purpose: the pelvis is off centre, the chest is turned, only the
    // left arm is set and the legs differ. A symmetric pose would pass even if Mirror changed
    // nothing.
    body.pelvis = {0.03f, 0.8f, 0.0f};
    body.chestAngles = {10.0f, 20.0f, 8.0f};
    body.arms[RolePose::kLeft] = {.raise = 120.0f, .forward = 20.0f, .elbow = 40.0f};
    body.legs[RolePose::kLeft] = {{-0.2f, 0.1f, 0.3f}, 20.0f, 5.0f, 0.2f};
    body.legs[RolePose::kRight] = {{0.15f, 0.0f, -0.1f}, 0.0f, 5.0f, 0.2f};
    const auto a = RolePose(body).Positions();
    const auto b = RolePose(RolePose::Mirror(body)).Positions();
    // Gives the bone on the other side; bones without a counterpart map to themselves, so their
    // own x must change sign.
    const auto swap = [](int bone) {
        switch (bone) {
            case RolePose::kLThigh:
                return RolePose::kRThigh;
            case RolePose::kLCalf:
                return RolePose::kRCalf;
            case RolePose::kLFoot:
                return RolePose::kRFoot;
            case RolePose::kLToe:
                return RolePose::kRToe;
            case RolePose::kRThigh:
                return RolePose::kLThigh;
            case RolePose::kRCalf:
                return RolePose::kLCalf;
            case RolePose::kRFoot:
                return RolePose::kLFoot;
            case RolePose::kRToe:
                return RolePose::kLToe;
            case RolePose::kLUpperArm:
                return RolePose::kRUpperArm;
            case RolePose::kLForearm:
                return RolePose::kRForearm;
            case RolePose::kLHand:
                return RolePose::kRHand;
            case RolePose::kRUpperArm:
                return RolePose::kLUpperArm;
            case RolePose::kRForearm:
                return RolePose::kLForearm;
            case RolePose::kRHand:
                return RolePose::kLHand;
            default:
                return static_cast<RolePose::Bone>(bone);
        }
    };
    for (int bone = 0; bone < RolePose::kBoneCount; ++bone) {
        const glm::vec3 p = a[static_cast<size_t>(bone)];
        // Bone by bone, the mirrored pose must hold the same point with x negated on the opposite
        // side. A left toe at (-0.2, 0.1, 0.3) in the first pose has to appear as the right toe at
        // (0.2, 0.1, 0.3) in the second.
        ExpectNear(b[static_cast<size_t>(swap(bone))], {-p.x, p.y, p.z}, 1e-4f,
                   RolePose::Name(static_cast<RolePose::Bone>(bone)));
    }
}

}  // namespace
