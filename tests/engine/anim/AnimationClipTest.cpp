// AnimationClip: sampling positions and rotations at and between keys, looping through the clip's end,
// clamping a clip that does not loop, and keys that cannot be used.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <cmath>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Log.h"
#include "tests/engine/anim/AnimRig.h"

using engine::AnimationClip;
using test::anim::ZAngle;
using test::anim::ZRotation;

namespace {

// Turns a normalized time into degrees in three steps: FindTrack picks the bone, TimeAt maps the
// time to seconds by the clip's own loop or clamp rule, and SampleRotation blends the keys. Pass
// only bones that have keys, as the track index is used directly.
float SampleAngle(const AnimationClip& clip, std::string_view bone, double normalizedTime) {
    glm::quat q;
    const int track = clip.FindTrack(bone);
    EXPECT_GE(track, 0);
    EXPECT_TRUE(
        clip.SampleRotation(clip.tracks()[static_cast<size_t>(track)], clip.TimeAt(normalizedTime), q));
    return ZAngle(q);
}

TEST(AnimationClipTest, PositionsLerpAndRotationsSlerpBetweenKeyPoses) {
    AnimationClip clip("Wave", 2.0f, false);
    clip.AddPose(0.0f, {{.bone = "Arm", .rotation = ZRotation(0.0f), .position = glm::vec3(0.0f)}});
    clip.AddPose(1.0f,
                 {{.bone = "Arm", .rotation = ZRotation(120.0f), .position = glm::vec3(2.0f, 0.0f, 0.0f)}});
    // Hand gets a rotation key and no position key, so its track exists but SamplePosition has to
    // report false for it below.
    clip.AddRotationKey("Hand", 0.0f, ZRotation(10.0f));

    const AnimationClip::Track& arm = clip.tracks()[static_cast<size_t>(clip.FindTrack("Arm"))];
    struct Case {
        float time, angle, x;
    };
    // Times here are seconds, not normalized. At 0.25 the bone is a quarter of the way between its
    // keys: 0.25 * 120 = 30 degrees and 0.25 * 2 = 0.5 in x. 1.7 lies inside the 2 s clip but past
    // the last key, so that pose holds.
    for (const Case c : {Case{0.0f, 0.0f, 0.0f}, Case{0.25f, 30.0f, 0.5f}, Case{0.5f, 60.0f, 1.0f},
                         Case{1.0f, 120.0f, 2.0f}, Case{1.7f, 120.0f, 2.0f}}) {
        glm::quat q;
        glm::vec3 p;
        ASSERT_TRUE(clip.SampleRotation(arm, c.time, q));
        ASSERT_TRUE(clip.SamplePosition(arm, c.time, p));
        EXPECT_NEAR(ZAngle(q), c.angle, 1e-3f) << "at " << c.time;  // slerp: uniform in angle
        EXPECT_NEAR(p.x, c.x, 1e-5f) << "at " << c.time;
    }
    // A bone with rotations only has no position to give.
    glm::vec3 unused;
    EXPECT_FALSE(
        clip.SamplePosition(clip.tracks()[static_cast<size_t>(clip.FindTrack("Hand"))], 0.5f, unused));
    EXPECT_EQ(clip.FindTrack("Leg"), -1);
}

TEST(AnimationClipTest, ALoopRunsFromItsLastKeyBackIntoItsFirst) {
    AnimationClip loop("Cycle", 1.0f, true);
    loop.AddRotationKey("Leg", 0.25f, ZRotation(0.0f));
    loop.AddRotationKey("Leg", 0.75f, ZRotation(80.0f));
    AnimationClip once("Once", 1.0f, false);
    once.AddRotationKey("Leg", 0.25f, ZRotation(0.0f));
    once.AddRotationKey("Leg", 0.75f, ZRotation(80.0f));

    struct Case {
        double normalizedTime;
        float loopAngle, onceAngle;
    };
    // In the loop, the gap from the key at 0.75 round to the one at 0.25 lasts 0.5 s. At 0.875 it
    // is a quarter done, so 80 falls to 60; at 1.125 it is three quarters done, leaving 20. The
    // other clip holds 80 after its last key, and -0.5 clamps to its start, giving 0.
    for (const Case c : {Case{0.5, 40.0f, 40.0f}, Case{0.875, 60.0f, 80.0f}, Case{1.0, 40.0f, 80.0f},
                         Case{1.125, 20.0f, 80.0f}, Case{3.5, 40.0f, 80.0f}, Case{-0.5, 40.0f, 0.0f}}) {
        SCOPED_TRACE(c.normalizedTime);
        EXPECT_NEAR(SampleAngle(loop, "Leg", c.normalizedTime), c.loopAngle, 1e-3f);
        EXPECT_NEAR(SampleAngle(once, "Leg", c.normalizedTime), c.onceAngle, 1e-3f);
    }
    EXPECT_FLOAT_EQ(loop.TimeAt(2.25), 0.25f);
    EXPECT_FLOAT_EQ(once.TimeAt(2.25), 1.0f);
    EXPECT_FLOAT_EQ(once.TimeAt(NAN), 0.0f);
}

TEST(AnimationClipTest, KeysReplaceByTimeClampToTheClipAndRefuseBadValues) {
    engine::LogCapture log;
    AnimationClip clip("Pose", 1.0f, false);
    clip.AddRotationKey("Arm", 0.5f, ZRotation(10.0f));
    // A second key at the same time replaces the first, so 20 degrees is expected at 0.5 and the
    // key count does not grow.
    clip.AddRotationKey("Arm", 0.5f, ZRotation(20.0f));
    clip.AddRotationKey("Arm", 5.0f, ZRotation(30.0f));  // clamped to the end
    clip.AddRotationKey("Arm", NAN, ZRotation(40.0f));
    // A quaternion of length zero cannot be normalised to a rotation, so this key is dropped.
    clip.AddRotationKey("Arm", 0.2f, glm::quat(0.0f, 0.0f, 0.0f, 0.0f));
    clip.AddPositionKey("Arm", 0.2f, glm::vec3(NAN));
    clip.AddRotationKey("Arm", 0.0f, glm::quat(2.0f, 0.0f, 0.0f, 0.0f));  // normalised on the way in

    const AnimationClip::Track& arm = clip.tracks()[0];
    // The survivors sit at 0, 0.5 and 1, sorted by time although the key at 0 was added last. The
    // three skipped ones are the NaN time, the zero quaternion and the NaN position.
    ASSERT_EQ(arm.rotations.size(), 3u);
    EXPECT_TRUE(arm.positions.empty());
    EXPECT_FLOAT_EQ(arm.rotations[0].value.w, 1.0f);
    EXPECT_NEAR(ZAngle(arm.rotations[1].value), 20.0f, 1e-4f);
    EXPECT_EQ(arm.rotations[2].time, 1.0f);
    EXPECT_EQ(log.Count("skipped"), 3);

    // A negative length becomes 0, and even a looping clip of no length must still yield its
    // single key's angle.
    AnimationClip broken("Broken", -1.0f, true);
    EXPECT_EQ(broken.length(), 0.0f);
    broken.AddRotationKey("Arm", 0.3f, ZRotation(50.0f));
    EXPECT_NEAR(SampleAngle(broken, "Arm", 0.7), 50.0f, 1e-4f);
}

}  // namespace
