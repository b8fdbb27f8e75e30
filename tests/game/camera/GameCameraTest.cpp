// The game camera: the blend rules by state flag (snap, slow blends, sprint windows, finish orbit), the
// field of view, the far plane and shadows by quality tier, and the vibration cues.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "engine/host/ScriptedHost.h"
#include "tests/game/camera/CameraRig.h"

namespace {

using cameratest::CameraRig;
using cameratest::Near;
using cameratest::SameRotation;

// Checks how the game camera moves the lens frame by frame once the state machine has set a state
// and flags. Most tests enter a view, run frames of known length and compare the lens with a blend
// worked out here, using glm::mix for the position and Nlerp for the rotation. Nlerp flips one
// quaternion when the dot product is negative, so that the blend takes the short way round.
// Factors are a rate times the frame time, so expected values hold for the dt given to Tick. The
// last part counts the vibration calls that reach a scripted host.
glm::quat Nlerp(const glm::quat& a, glm::quat b, float t) {
    if (glm::dot(a, b) < 0.0f) {
        b = -b;
    }
    return glm::normalize(a * (1.0f - t) + b * t);
}

// A copy of a pose, which keeps its values while the object moves on.
struct LensPose {
    glm::vec3 position;
    glm::quat rotation;
};

LensPose PoseOf(const engine::GameObject& o) {
    return {o.transform().position(), o.transform().rotation()};
}

// Puts the lens at a known pose, runs one frame and checks it moved by `factor` towards this frame's
// desired pose.
void ExpectOneBlendStep(CameraRig& rig, float factor) {
    rig.lens->transform().SetPosition(CameraRig::kLensStart);
    // The identity rotation, matching the start that the expected blend uses below.
    rig.lens->transform().SetRotation(glm::quat(1, 0, 0, 0));
    rig.Tick();
    // Read after the frame, because the desired pose is renewed within it and the lens blends
    // towards the new one.
    const engine::GameObject* desired = rig.gameCamera->desiredTransform.Get();
    // A failed ASSERT leaves this helper only; the calling test goes on.
    ASSERT_NE(desired, nullptr);
    const LensPose want = PoseOf(*desired);
    // With a factor of 0.08 the lens must have covered 8 percent of the way from its start to the
    // wanted position.
    EXPECT_TRUE(
        Near(rig.lens->transform().position(), glm::mix(CameraRig::kLensStart, want.position, factor)));
    EXPECT_TRUE(
        SameRotation(rig.lens->transform().rotation(), Nlerp(glm::quat(1, 0, 0, 0), want.rotation, factor)));
}

TEST(GameCameraQuality, FarPlaneFarMarkerAndShadowsByTier) {
    const struct {
        Quality quality;
        bool shadows;
        float farPlane;
        float marker;
        float shadowDistance;
    } cases[] = {{Quality::Worst, false, 60.0f, 57.0f, CameraRig::kUntouchedShadowDistance},
                 {Quality::Low, false, 102.0f, 100.0f, 30.0f},
                 {Quality::Medium, false, 102.0f, 100.0f, 100.0f},
                 {Quality::High, true, 110.0f, 107.0f, 110.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(QualityName(c.quality));
        // Shadows start as the opposite of what the tier wants, so the game camera has to switch
        // them on for High and off for the others.
        CameraRig rig({.quality = c.quality, .shadowsAtStart = !c.shadows});
        EXPECT_EQ(GameCamera::Instance, rig.gameCamera);
        EXPECT_EQ(rig.gameCamera->MainCamera.Get(), rig.camera);
        EXPECT_EQ(rig.camera->farClipPlane, c.farPlane);
        // The marker sits 2 or 3 units inside the far plane, for example 57 for a plane at 60 and
        // 100 for one at 102. No Tick has run: all this is set up when the component is added.
        EXPECT_TRUE(Near(rig.lens->FindChild("FarEnd")->transform().localPosition, {0, 0, c.marker}, 0.0f));
        EXPECT_EQ(engine::RenderSettings::shadows, c.shadows);
        EXPECT_EQ(engine::RenderSettings::shadowDistance, c.shadowDistance);
    }
}

TEST(GameCameraBlend, TheMenuSnapTakesThePoseAtOnceOnTheNextUpdateAndLeavesTheFieldOfView) {
    CameraRig rig;
    rig.Tick();
    rig.behaviour->Switch3RD(-1);
    // Takes the lens away from the menu pose, so that the snap has a distance to cover.
    rig.Tick(20);
    rig.behaviour->SwitchReady();
    // Set after the switch, which itself resets the field of view to 60.
    rig.camera->fieldOfView = 72.0f;
    rig.Tick();
    EXPECT_FALSE(rig.behaviour->isForceChange);
    const LensPose want = PoseOf(*rig.gameCamera->desiredTransform.Get());
    EXPECT_TRUE(Near(rig.lens->transform().position(), want.position, 1e-5f));
    EXPECT_TRUE(SameRotation(rig.lens->transform().rotation(), want.rotation, 1e-6f));
    EXPECT_EQ(rig.camera->fieldOfView, 72.0f);
    // From the next frame on the menu view blends and steers the field of view back to 60.
    rig.Tick();
    // The rate is 10 a second, so at 0.02 s a fifth of the gap closes: 72 goes to 69.6.
    EXPECT_FLOAT_EQ(rig.camera->fieldOfView, 72.0f + (60.0f - 72.0f) * 0.2f);
}

TEST(GameCameraBlend, TheFallViewLeavesTheCameraExactlyWhereTheFallFoundIt) {
    CameraRig rig;
    rig.Tick();
    rig.behaviour->Switch3RD(-1);
    rig.Tick(10);
    rig.behaviour->SwitchFail();
    rig.camera->fieldOfView = 66.0f;
    const LensPose held = PoseOf(*rig.lens);
    // The runner is moved and turned, so a camera still following would show it.
    rig.PlaceRunner({3, 0, 40}, 90);
    rig.Tick(30);
    // Compared exactly. The fall raises isForceChange as well, but with no desired pose there is
    // nothing to snap to.
    EXPECT_EQ(rig.lens->transform().position(), held.position);
    EXPECT_EQ(rig.lens->transform().rotation(), held.rotation);
    EXPECT_EQ(rig.camera->fieldOfView, 66.0f);
    EXPECT_FALSE(rig.gameCamera->desiredTransform);
}

TEST(GameCameraBlend, EachViewBlendsAtItsRateAndSteersTheFieldOfViewItsWay) {
    const float dt = CameraRig::kDt;
    const struct {
        const char* name;
        std::function<void(CameraRig&)> enter;
        // Share of the way to the desired pose covered in one frame, 0.1 for the run start and
        // 0.02 for the finish.
        float factor;
        // The run start leaves the field of view alone, the sprint end steers it to 60 at rate 8
        // (70 to 68.4), the running and menu views at rate 10 (70 to 68), and the finish towards
        // 80 at rate 1 (70 to 70.2).
        float fovAfter;  // from 70 after one frame
    } cases[] = {
        {"run start", [](CameraRig& r) { r.behaviour->Switch3RD(0); }, 5 * dt, 70.0f},
        {"sprint end", [](CameraRig& r) { r.behaviour->Switch3RD(1); }, 7 * dt, 70.0f - 10.0f * 8 * dt},
        {"running view", [](CameraRig& r) { r.behaviour->Switch3RD(-1); }, 4 * dt, 70.0f - 10.0f * 10 * dt},
        {"menu view",
         [](CameraRig& r) {
             r.behaviour->SwitchReady();
             // This frame uses up isForceChange; without it the step measured next would be the
             // full jump.
             r.Tick();  // the snap
         },
         4 * dt, 70.0f - 10.0f * 10 * dt},
        {"finish", [](CameraRig& r) { r.behaviour->SwitchEnd(); }, dt, 70.0f + 10.0f * dt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CameraRig rig;
        rig.Tick();
        rig.PlaceRunner({0, 0, 12}, 0);
        c.enter(rig);
        // Set after enter, because the menu and finish cases may change it.
        rig.camera->fieldOfView = 70.0f;
        ExpectOneBlendStep(rig, c.factor);
        EXPECT_FLOAT_EQ(rig.camera->fieldOfView, c.fovAfter);
    }
}

TEST(GameCameraFov, CleanPassesWidenTheViewUpToItsLimit) {
    const struct {
        int desPerfectNum;
        float fov;
    } cases[] = {{0, 60.0f}, {1, 61.666666f}, {3, 65.0f}, {9, 75.0f}, {15, 85.0f}, {40, 85.0f}};
    // Each clean pass adds 5/3 of a degree to 60: 3 give 65 and 9 give 75. The limit of 85 is
    // reached at 15, so 40 gives no more.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.desPerfectNum);
        CameraRig rig;
        rig.Tick();
        rig.behaviour->Switch3RD(-1);
        rig.gameCamera->desPerfectNum = c.desPerfectNum;
        // Each frame leaves four fifths of the gap, so even 25 degrees falls under a tenth after
        // about 25 frames. From there the view lands on the target, which is why the check below
        // can ask for equality.
        rig.Tick(200);
        EXPECT_NEAR(rig.gameCamera->defFov, c.fov, 1e-4f);
        EXPECT_EQ(rig.camera->fieldOfView, rig.gameCamera->defFov);  // landed exactly
    }
}

TEST(GameCameraFov, WithinATenthOfADegreeTheViewLandsOnItsTarget) {
    CameraRig rig;
    rig.Tick();
    rig.behaviour->Switch3RD(-1);
    rig.gameCamera->desPerfectNum = 3;  // 65 degrees
    rig.camera->fieldOfView = 64.95f;
    rig.Tick();
    EXPECT_EQ(rig.camera->fieldOfView, 65.0f);
    // A gap of 0.2 is too wide to land, so the ordinary step applies: a fifth of it, giving 64.84.
    rig.camera->fieldOfView = 64.8f;
    rig.Tick();
    EXPECT_FLOAT_EQ(rig.camera->fieldOfView, 64.8f + 0.2f * 0.2f);
}

TEST(GameCameraFov, ResetFovGoesBackToNormalAtOnce) {
    CameraRig rig;
    rig.gameCamera->desPerfectNum = 9;
    rig.gameCamera->defFov = 75.0f;
    rig.camera->fieldOfView = 77.0f;
    // Called with no frame run before or after, so the reset must write the engine camera itself.
    rig.gameCamera->ResetFov();
    EXPECT_EQ(rig.gameCamera->desPerfectNum, 0);
    EXPECT_EQ(rig.gameCamera->defFov, 60.0f);
    EXPECT_EQ(rig.camera->fieldOfView, 60.0f);
}

// Sprint at dt = 1/32 (exact in binary): frames 1-3 fall before 0.1 s, 4-6 in the window, 7 after.
TEST(GameCameraSprint, HoldsWhileTheViewWidensThenFollowsAtTheWindowsRate) {
    // The sprint clock reads 0.09375 after frame 3, 0.125 after frame 4, 0.1875 after frame 6 and
    // 0.21875 after frame 7.
    constexpr float dt = 1.0f / 32.0f;
    for (const bool descent : {false, true}) {
        SCOPED_TRACE(descent ? "on a descent" : "on the flat");
        CameraRig rig;
        rig.Tick();
        rig.behaviour->Switch3RD(-1);
        // Long enough for the running view to settle and the field of view to land on 60, the
        // start of the sums below.
        rig.Tick(100);
        rig.PlaceRunner({0, 0, 8}, 0);  // the runner moves on, so a following camera would move
        rig.runner->isInDownRoad = descent;
        rig.behaviour->SwitchSprintDelay();
        ASSERT_EQ(rig.camera->fieldOfView, 60.0f);

        const glm::vec3 start = rig.lens->transform().position();
        float fov = 60.0f;
        for (int frame = 1; frame <= 3; ++frame) {
            rig.Tick(1, dt);
            // Before the window the view widens towards 85 by 10 * dt = 0.3125 of the gap: 60,
            // 67.8125, about 73.18, about 76.88.
            fov += (85.0f - fov) * 10.0f * dt;
            EXPECT_EQ(rig.lens->transform().position(), start) << "frame " << frame;
            EXPECT_FLOAT_EQ(rig.camera->fieldOfView, fov) << "frame " << frame;
            EXPECT_EQ(rig.gameCamera->sprintNowspeed, 0.0f);
        }
        // The follow speed is chosen in the window; on a descent the lens takes 0.125 of the way
        // each frame instead of 0.3125.
        const float speed = descent ? 4.0f : 10.0f;
        for (int frame = 4; frame <= 7; ++frame) {
            const glm::vec3 before = rig.lens->transform().position();
            rig.Tick(1, dt);
            // The field of view stands still in frames 4 to 6. After the window it moves again,
            // now towards 80, while the follow speed chosen in the window stays in force.
            if (frame == 7) {
                fov += (80.0f - fov) * 10.0f * dt;
            }
            EXPECT_EQ(rig.gameCamera->sprintNowspeed, speed) << "frame " << frame;
            EXPECT_FLOAT_EQ(rig.camera->fieldOfView, fov) << "frame " << frame;
            const glm::vec3 want = rig.gameCamera->desiredTransform->transform().position();
            EXPECT_TRUE(Near(rig.lens->transform().position(), glm::mix(before, want, speed * dt)))
                << "frame " << frame;
        }
        rig.Tick(200);
        EXPECT_NEAR(rig.camera->fieldOfView, 80.0f, 1e-3f);
        // SprintTime goes on counting after the window: 7/32 s from the first part plus 200 frames
        // of 0.02 s, 4.21875 in all.
        EXPECT_NEAR(rig.behaviour->SprintTime, 0.21875f + 200 * CameraRig::kDt, 1e-3f);
    }
}

TEST(GameCameraSprint, AFrameThatJumpsOverTheWindowLeavesTheCameraStill) {
    CameraRig rig;
    rig.Tick();
    rig.behaviour->Switch3RD(-1);
    rig.Tick(100);
    rig.PlaceRunner({0, 0, 8}, 0);
    rig.behaviour->SwitchSprintDelay();
    const glm::vec3 start = rig.lens->transform().position();
    rig.Tick(1, 0.05f);
    rig.Tick(1, 0.2f);  // 0.05 -> 0.25: never inside [0.1, 0.2)
    rig.Tick(30);
    // The follow speed is set only by a frame that falls inside the window. With none there it
    // stays 0 and the lens holds its place, although the field of view still widens towards 80.
    EXPECT_EQ(rig.gameCamera->sprintNowspeed, 0.0f);
    EXPECT_EQ(rig.lens->transform().position(), start);
    EXPECT_GT(rig.camera->fieldOfView, 79.0f);
}

TEST(GameCameraEnd, TheFinishOrbitStopsAtFortyDegreesWhileTheViewDriftsOut) {
    CameraRig rig;
    rig.Tick();
    rig.PlaceRunner({0, 0, 20}, 0);
    rig.behaviour->SwitchEnd();
    rig.Tick(50);
    EXPECT_NEAR(rig.runner->endY, 20.0f, 1e-3f);  // 20 degrees a second
    // At 3 s in all the orbit has passed its stop, which it reaches after about 2 s.
    rig.Tick(100);
    const float endY = rig.runner->endY;
    EXPECT_GE(endY, 40.0f);
    // The angle is not cut back to 40: the last step may carry it over by up to one frame's worth,
    // 20 * 0.02 = 0.4 degrees.
    EXPECT_LT(endY, 40.0f + 20.0f * CameraRig::kDt + 1e-3f);
    rig.Tick(100);
    EXPECT_EQ(rig.runner->endY, endY);
    // Factor dt a frame: after 5 s the view is on its way to 80, not there.
    EXPECT_NEAR(rig.camera->fieldOfView, 80.0f - 20.0f * std::pow(1.0f - CameraRig::kDt, 250.0f), 0.05f);
    // About 0.13 degrees are still missing, since 20 * 0.98^250 is roughly 0.13.
    EXPECT_LT(rig.camera->fieldOfView, 80.0f);
}

TEST(GameCameraEnd, WithoutAnEngineCameraThePoseStillFollows) {
    CameraRig rig({.withCamera = false});
    // Reported as the component is added, before any frame.
    EXPECT_EQ(rig.log.Count("GameCamera: no camera"), 1);
    rig.Tick();
    rig.behaviour->Switch3RD(-1);
    // The blend works on the lens transform, so the usual running-view factor holds with no engine
    // camera.
    ExpectOneBlendStep(rig, 4 * CameraRig::kDt);
    rig.behaviour->SwitchEnd();
    rig.Tick(5);
    // With no camera to ask, the getter answers 0.
    EXPECT_EQ(rig.gameCamera->fieldOfView(), 0.0f);
}

struct VibrationCase {
    const char* name;
    std::optional<int> setting;  // none: never stored
    std::function<void(CameraRig&, engine::ScriptedHost&)> act;
    int big;
    int small;
};

// The two counts at the end of each row are the big and the small vibrations expected. A setting
// that was never stored counts as on.
const VibrationCase kVibrations[] = {
    {"pass, setting never stored",
     {},
     [](CameraRig& r, engine::ScriptedHost&) { r.gameCamera->StartPass(); },
     1,
     0},
    {"pass, vibration on", 1, [](CameraRig& r, engine::ScriptedHost&) { r.gameCamera->StartPass(); }, 1, 0},
    {"pass, vibration off", 0, [](CameraRig& r, engine::ScriptedHost&) { r.gameCamera->StartPass(); }, 0, 0},
    {"hole pulses, vibration on", 1,
     [](CameraRig& r, engine::ScriptedHost& host) {
         r.gameCamera->StartRoutine(r.gameCamera->ShakePhone(3));
         EXPECT_EQ(host.CallCount("internalVibrateSmall"), 1);  // the first pulse at once
     },
     0, 3},
    {"hole pulses, vibration off", 0,
     [](CameraRig& r, engine::ScriptedHost&) { r.gameCamera->StartRoutine(r.gameCamera->ShakePhone(3)); }, 0,
     0},
    {"no pulses asked", 1,
     [](CameraRig& r, engine::ScriptedHost&) {
         // Zero and negative counts must both end without a pulse.
         r.gameCamera->StartRoutine(r.gameCamera->ShakePhone(0));
         r.gameCamera->StartRoutine(r.gameCamera->ShakePhone(-2));
     },
     0, 0},
    {"a pass ends a pulse train", 1,
     [](CameraRig& r, engine::ScriptedHost& host) {
         r.gameCamera->StartRoutine(r.gameCamera->ShakePhone(5));
         // Time for the second of the five pulses but not the third. The pass then stops the
         // train, so the small count stays at 2 through the second that follows.
         r.Run(0.15f);
         EXPECT_EQ(host.CallCount("internalVibrateSmall"), 2);
         r.gameCamera->StartPass();
     },
     1, 2},
};

TEST(GameCameraVibration, CuesReachTheHostOnlyWithVibrationOn) {
    for (const VibrationCase& c : kVibrations) {
        SCOPED_TRACE(c.name);
        // Declared before the rig so that it outlives it; the rig's destructor resets the platform
        // while the host still exists.
        engine::ScriptedHost host;
        CameraRig rig;
        // Must follow the rig, whose constructor resets the platform; the setting below likewise
        // needs the store that the constructor bound.
        Platform::SetHost(&host);
        if (c.setting) {
            LocalDataManager::SetLocalData(LocalDataType::Vibrating, *c.setting);
        }
        rig.Tick();
        // Drops whatever the first frame called, so the counts belong to act alone.
        host.Clear();
        c.act(rig, host);
        // Lets a pulse train run out, and gives an unwanted extra pulse time to show.
        rig.Run(1.0f);
        EXPECT_EQ(host.CallCount("internalVibrateBig"), c.big);
        EXPECT_EQ(host.CallCount("internalVibrateSmall"), c.small);
    }
}

}  // namespace
