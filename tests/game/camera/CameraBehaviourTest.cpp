// The camera state machine: which state each switch leads to, the flags it leaves for the game camera,
// its delayed "StopChange" calls, and the desired pose of every state relative to runner and anchors.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

#include "game/camera/CameraState.h"
#include "tests/game/camera/CameraRig.h"

namespace {

using cameratest::CameraRig;
using cameratest::PoseLooksAt;
using E_State = CameraBehaviour::E_State;

// Runs CameraBehaviour on a fresh CameraRig for each case and checks what it hands to the game
// camera: a state, a set of flags and a desired pose, which is null when the view wants the lens
// held. Two tables carry the plain cases, one for the switches and one for the poses, and single
// tests cover sequences that do not fit a table row. A rig needs one Tick before a switch, because
// the states are built in the first frame. Where the lifetime of a blend flag is under test the
// game camera is disabled, since it consumes flags too.
TEST(CameraBehaviourStart, FirstFrameBuildsTheFiveStatesAndOpensOnTheMenuView) {
    CameraRig rig;
    EXPECT_EQ(rig.behaviour->State(), nullptr);
    EXPECT_EQ(rig.behaviour->GetDesiredCameraTransform(), nullptr);
    rig.Tick();
    EXPECT_EQ(rig.behaviour->StateId(), E_State::Ready);
    EXPECT_EQ(rig.behaviour->States.size(), 5u);
    // The opening switch to the menu view asks for a snap through this flag; the game camera has
    // taken it within the same frame, so it is down again.
    EXPECT_FALSE(rig.behaviour->isForceChange);

    // Each anchored state made its offset, position and direction objects under its root.
    const struct {
        const char* root;
        const char* names[3];
    } created[] = {{"3RDCamera", {"CameraOffset3rd", "CameraPos3rd", "CameraDir3rd"}},
                   {"ReadyCamera", {"CameraOffsetReady", "CameraPosReady", "CameraDirReady"}},
                   {"RunCamera", {"CameraOffsetSprint", "CameraPosSprint", "CameraDirSprint"}},
                   {"EndCamera", {"CameraOffsetEnd", "CameraPosEnd", "CameraDirEnd"}}};
    for (const auto& c : created) {
        engine::GameObject* root = rig.rig->FindChild(c.root);
        ASSERT_NE(root, nullptr) << c.root;
        for (const char* name : c.names) {
            EXPECT_NE(root->FindChild(name), nullptr) << c.root << "/" << name;
        }
    }
    EXPECT_EQ(rig.log.Count("camera anchor missing"), 0);
}

// Expected flags, filled by position in the table: {true, false, false, false, false} means force
// alone, so a reordered field would silently change every row.
struct Flags {
    bool force, slow, stopRun, sprint, end;
};

struct SwitchCase {
    const char* name;
    std::function<void(CameraBehaviour&)> before;
    std::function<void(CameraBehaviour&)> act;
    E_State state;
    Flags flags;
    std::optional<float> stopChangeAfter;  // when the slow blend ends; none: no blend was started
};

void Nothing(CameraBehaviour&) {}

// Each row starts on the menu view, runs before, and then checks what act leaves. Some rows pass
// through another state to raise a flag first: the fall raises isForceChange, for instance, and
// continuing with Switch3RD(-1) has to lower it again.
const SwitchCase kSwitches[] = {
    {"menu entry after a finish",
     [](CameraBehaviour& b) {
         // The sprint raises isSprint and the finish adds isEnd, so the expected false values show
         // that the menu switch clears both.
         b.SwitchSprintDelay();
         b.SwitchEnd();
     },
     [](CameraBehaviour& b) { b.SwitchReady(); },
     E_State::Ready,
     {true, false, false, false, false},
     {}},
    {"run start",
     Nothing,
     [](CameraBehaviour& b) { b.Switch3RD(0); },
     E_State::ThirdPerson,
     {false, true, false, false, false},
     1.0f},
    {"sprint start",
     [](CameraBehaviour& b) {
         b.Switch3RD(-1);
         // A stale clock: the sprint switch has to put it back to 0, or the sprint would begin
         // past its timed phases.
         b.SprintTime = 3.0f;
     },
     [](CameraBehaviour& b) { b.SwitchSprintDelay(); },
     E_State::Sprint,
     {false, false, false, true, false},
     {}},
    {"sprint end",
     [](CameraBehaviour& b) { b.SwitchSprintDelay(); },
     [](CameraBehaviour& b) { b.Switch3RD(1); },
     E_State::ThirdPerson,
     {false, true, true, false, false},
     0.8f},
    {"fall",
     [](CameraBehaviour& b) { b.Switch3RD(-1); },
     [](CameraBehaviour& b) { b.SwitchFail(); },
     E_State::Fail,
     {true, false, false, false, false},
     {}},
    {"continued after a fall",
     [](CameraBehaviour& b) { b.SwitchFail(); },
     [](CameraBehaviour& b) { b.Switch3RD(-1); },
     E_State::ThirdPerson,
     {false, false, false, false, false},
     {}},
    {"finish during the sprint",
     [](CameraBehaviour& b) { b.SwitchSprintDelay(); },
     [](CameraBehaviour& b) { b.SwitchEnd(); },
     E_State::End,
     {false, false, false, true, true},
     {}},
    {"unknown running-view index",
     Nothing,
     [](CameraBehaviour& b) { b.Switch3RD(7); },
     E_State::ThirdPerson,
     {false, false, false, false, false},
     {}},
};

TEST(CameraBehaviourSwitch, EachSwitchLeadsToItsStateWithItsFlags) {
    for (const SwitchCase& c : kSwitches) {
        SCOPED_TRACE(c.name);
        CameraRig rig;
        rig.Tick();
        CameraBehaviour& b = *rig.behaviour;
        c.before(b);
        b.CancelInvoke();  // only the switch under test schedules
        // These two are lowered by hand so that a raised one belongs to act. The force, sprint and
        // end flags are left as before set them, so act itself has to lower those that the row
        // expects down.
        b.isSlowChange = false;
        b.isStopRun = false;
        c.act(b);
        EXPECT_EQ(b.StateId(), c.state);
        EXPECT_EQ(b.isForceChange, c.flags.force);
        EXPECT_EQ(b.isSlowChange, c.flags.slow);
        EXPECT_EQ(b.isStopRun, c.flags.stopRun);
        EXPECT_EQ(b.isSprint, c.flags.sprint);
        EXPECT_EQ(b.isEnd, c.flags.end);
        EXPECT_EQ(b.IsInvoking("StopChange"), c.stopChangeAfter.has_value());
        if (c.state == E_State::Sprint) {
            EXPECT_EQ(b.SprintTime, 0.0f);
        }
        if (c.stopChangeAfter) {
            // Keep the game camera from consuming flags: only the delayed call may clear them.
            rig.gameCamera->SetEnabled(false);
            // The two runs bracket the due time. For a blend of 1 s the flags must still stand
            // after about 0.9 s and be gone by about 1.1 s; for 0.8 s the marks are 0.7 and 0.9.
            rig.Run(*c.stopChangeAfter - 0.1f);
            EXPECT_TRUE(b.isSlowChange) << "ended too early";
            EXPECT_EQ(b.isStopRun, c.flags.stopRun);
            rig.Run(0.2f);
            EXPECT_FALSE(b.isSlowChange) << "still blending";
            EXPECT_FALSE(b.isStopRun);
            EXPECT_FALSE(b.IsInvoking("StopChange"));
        }
    }
}

TEST(CameraBehaviourSwitch, AnUnknownRunningViewIndexIsReported) {
    CameraRig rig;
    rig.Tick();
    rig.behaviour->Switch3RD(7);
    // The table shows that an unknown index still enters the running view; the one other trace it
    // leaves is this single log line carrying the index.
    EXPECT_EQ(rig.log.Count("Switch3RD(7)"), 1);
}

TEST(CameraBehaviourSwitch, AStopChangeFromAnEarlierSwitchEndsALaterBlendEarly) {
    CameraRig rig;
    rig.Tick();
    // With the game camera off, the delayed calls are what lowers the blend flags here.
    rig.gameCamera->SetEnabled(false);
    CameraBehaviour& b = *rig.behaviour;
    b.Switch3RD(0);  // its StopChange is due in 1 s
    rig.Run(0.5f);
    // Entering the sprint does not cancel the pending call, which stays due at 1.0 s. The next
    // switch comes at 0.5 s and adds a second call, due at 1.3 s.
    b.SwitchSprintDelay();
    b.Switch3RD(1);  // due in 0.8 s, after the first one
    EXPECT_TRUE(b.isStopRun);
    // Now at about 1.1 s: the first call has fired and lowered the flags of the second blend 0.2 s
    // ahead of its own call. StopChange does not know which switch scheduled it.
    rig.Run(0.6f);
    EXPECT_FALSE(b.isSlowChange);
    EXPECT_FALSE(b.isStopRun);
    EXPECT_TRUE(b.IsInvoking("StopChange"));  // the later one is still due and changes nothing more
    rig.Run(0.3f);
    EXPECT_FALSE(b.IsInvoking("StopChange"));
}

TEST(CameraBehaviourSwitch, TheFinishSwitchesOnceAndResetsTheOrbitOnlyTheFirstTime) {
    CameraRig rig;
    rig.Tick();
    CameraBehaviour& b = *rig.behaviour;
    b.Switch3RD(-1);
    // Values other than zero, so that the resets made by the first switch can be seen.
    rig.runner->endY = 25.0f;
    rig.gameCamera->desPerfectNum = 7;
    b.SwitchEnd();
    EXPECT_EQ(b.StateId(), E_State::End);
    EXPECT_EQ(rig.runner->endY, 0.0f);
    EXPECT_EQ(rig.gameCamera->desPerfectNum, 0);
    EXPECT_EQ(engine::RenderSettings::shadowDistance, 30.0f);

    // New values are planted while the finish view is already on. A repeated SwitchEnd has to
    // leave all three alone; otherwise it would throw the orbit back to its start in the middle of
    // the finish.
    rig.runner->endY = 12.0f;
    rig.gameCamera->desPerfectNum = 4;
    engine::RenderSettings::shadowDistance = 99.0f;
    b.SwitchEnd();
    EXPECT_EQ(rig.runner->endY, 12.0f);
    EXPECT_EQ(rig.gameCamera->desPerfectNum, 4);
    EXPECT_EQ(engine::RenderSettings::shadowDistance, 99.0f);
}

TEST(CameraBehaviourSwitch, ShadowDistanceByTierAtTheMenuAndAtTheFinish) {
    const struct {
        Quality quality;
        float menu;
        float finish;
    } cases[] = {{Quality::Worst, CameraRig::kUntouchedShadowDistance, CameraRig::kUntouchedShadowDistance},
                 {Quality::Low, 30.0f, 30.0f},
                 {Quality::Medium, 100.0f, 30.0f},
                 {Quality::High, 110.0f, 30.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(QualityName(c.quality));
        CameraRig rig({.quality = c.quality});
        rig.Tick();
        // Put back before each switch, so each one's own write is seen. As 77 is not a distance of
        // any tier, finding it afterwards means that the switch wrote nothing, as on the Worst
        // tier.
        engine::RenderSettings::shadowDistance = CameraRig::kUntouchedShadowDistance;
        rig.behaviour->SwitchReady();
        EXPECT_EQ(engine::RenderSettings::shadowDistance, c.menu);
        engine::RenderSettings::shadowDistance = CameraRig::kUntouchedShadowDistance;
        rig.behaviour->SwitchEnd();
        EXPECT_EQ(engine::RenderSettings::shadowDistance, c.finish);
    }
}

TEST(CameraBehaviourSwitch, TheMenuViewResetsTheFieldOfView) {
    CameraRig rig;
    rig.Tick();
    rig.gameCamera->desPerfectNum = 9;
    rig.gameCamera->defFov = 75.0f;
    // Set apart from defFov so that both resets are checked. No frame runs before the checks: the
    // switch must write the lens value itself, because the snap frame that follows leaves the
    // field of view alone.
    rig.camera->fieldOfView = 77.0f;
    rig.behaviour->SwitchReady();
    EXPECT_EQ(rig.gameCamera->desPerfectNum, 0);
    EXPECT_EQ(rig.gameCamera->defFov, 60.0f);
    EXPECT_EQ(rig.camera->fieldOfView, 60.0f);
}

// Desired poses. The runner stands at (10, 2, 30); a heading of 90 degrees turns the running-view
// offsets (x, y, z) into (z, y, -x).
struct PoseCase {
    const char* name;
    float yaw;
    float pitch;
    bool runDone;
    // Raises the eye point of the running and sprint views by 1 and leaves the point looked at
    // where it was.
    bool isInDownRoad;
    // Degrees of finish orbit already swung, taken off the runner's heading.
    float endY;
    std::function<void(CameraBehaviour&)> enter;
    // World position wanted for the lens.
    glm::vec3 P;
    // World point the lens must look at; the distance to it does not matter, only the direction
    // from P.
    glm::vec3 L;
};

constexpr glm::vec3 kRunner{10.0f, 2.0f, 30.0f};

void Running(CameraBehaviour& b) {
    // Index -1 enters the running view with no slow blend and no delayed call, so nothing but the
    // pose is in play.
    b.Switch3RD(-1);
}
void Sprinting(CameraBehaviour& b) {
    b.SwitchSprintDelay();
}
void Menu(CameraBehaviour& b) {
    b.SwitchReady();
}
void Finish(CameraBehaviour& b) {
    b.SwitchEnd();
}

// The full-orbit row swings by 90 - 40 = 50 degrees, which turns the finish offset (0, 1, -3) from
// L into (-3 sin 50, 1, -3 cos 50).
const float kSin50 = std::sin(glm::radians(50.0f));
const float kCos50 = std::cos(glm::radians(50.0f));

// First row traced: 3RDPos (0, 4, -6) turns into (-6, 4, 0) at heading 90, and adding the runner
// gives (4, 6, 30); 3RDDir (0, 1, 4) gives (14, 3, 30) the same way. The pitched row expects the
// same pose, as only the heading counts. With runDone set, the running view takes 3RDPos1 and
// 3RDDir1 instead, while the sprint view keeps its one pair.
const PoseCase kPoses[] = {
    {"running view", 90, 0, false, false, 0, Running, {4, 6, 30}, {14, 3, 30}},
    {"running view facing back", 180, 0, false, false, 0, Running, {10, 6, 36}, {10, 3, 26}},
    {"running view on a pitched runner", 90, -12, false, false, 0, Running, {4, 6, 30}, {14, 3, 30}},
    {"running view after a sprint", 90, 0, true, false, 0, Running, {2, 7, 30}, {16, 4, 30}},
    {"running view on a descent", 90, 0, false, true, 0, Running, {4, 7, 30}, {14, 3, 30}},
    {"sprint view", 90, 0, true, false, 0, Sprinting, {6, 5, 30}, {15, 3, 30}},
    {"sprint view on a descent", 90, 0, false, true, 0, Sprinting, {6, 6, 30}, {15, 3, 30}},
    {"menu view ignores the runner", 90, 0, true, true, 0, Menu, {1, 3, -5}, {0, 1, 3}},
    // The finish offsets are in the world frame, swung round L = runner + (0, 1, 0) by yaw - endY.
    {"finish view", 90, 0, false, false, 0, Finish, {7, 4, 30}, {10, 3, 30}},
    {"finish view at full orbit",
     90,
     0,
     false,
     false,
     40,
     Finish,
     {10 - 3 * kSin50, 4, 30 - 3 * kCos50},
     {10, 3, 30}},
};

TEST(CameraStatePoses, EachStateWantsItsPoseRelativeToRunnerAndAnchors) {
    for (const PoseCase& c : kPoses) {
        SCOPED_TRACE(c.name);
        CameraRig rig;
        rig.Tick();
        rig.PlaceRunner(kRunner, c.yaw, c.pitch);
        // The runner is placed and flagged before the switch, so the row holds whether a state
        // reads these on entry or when asked for its pose.
        rig.runner->runDone = c.runDone;
        rig.runner->isInDownRoad = c.isInDownRoad;
        c.enter(*rig.behaviour);
        rig.runner->endY = c.endY;  // after the switch, which resets it
        // No frame runs after endY is set, so the finish rows also show that the call works out
        // the pose from the runner's present values.
        EXPECT_TRUE(PoseLooksAt(rig.behaviour->GetDesiredCameraTransform(), c.P, c.L));
    }
}

TEST(CameraStatePoses, TheRunningViewKeepsItsAlternateAnchorsUntilTheRunStartsAgain) {
    CameraRig rig;
    rig.Tick();
    rig.PlaceRunner(kRunner, 90);
    CameraBehaviour& b = *rig.behaviour;
    // This picks the second anchor pair: 3RDPos1 (0, 5, -8) at heading 90 becomes (-8, 5, 0), and
    // with the runner added (2, 7, 30).
    rig.runner->runDone = true;  // the sprint ended
    b.Switch3RD(1);
    EXPECT_TRUE(PoseLooksAt(b.GetDesiredCameraTransform(), {2, 7, 30}, {16, 4, 30}));
    b.SwitchFail();
    b.Switch3RD(-1);  // continued: still the alternate view
    EXPECT_TRUE(PoseLooksAt(b.GetDesiredCameraTransform(), {2, 7, 30}, {16, 4, 30}));
    rig.runner->runDone = false;  // a new run
    b.Switch3RD(0);
    EXPECT_TRUE(PoseLooksAt(b.GetDesiredCameraTransform(), {4, 6, 30}, {14, 3, 30}));
}

TEST(CameraStatePoses, TheFallViewWantsNoPose) {
    CameraRig rig;
    rig.Tick();
    rig.behaviour->SwitchFail();
    // A null pose is how a view tells the game camera to leave the lens where it is.
    EXPECT_EQ(rig.behaviour->GetDesiredCameraTransform(), nullptr);
}

TEST(CameraStatePoses, AViewWhoseRunnerIsGoneHoldsOrKeepsItsLastPose) {
    CameraRig rig;
    rig.Tick();
    rig.PlaceRunner(kRunner, 90);
    CameraBehaviour& b = *rig.behaviour;
    b.SwitchEnd();
    engine::GameObject* finish = b.GetDesiredCameraTransform();
    ASSERT_NE(finish, nullptr);
    // Copied by value, because the pose object lives on and a later comparison with its own
    // transform would prove nothing.
    const glm::vec3 last = finish->transform().position();
    engine::Destroy(&rig.runner->gameObject());
    rig.Tick();
    // The finish view keeps its last pose; the running views hold the camera.
    EXPECT_EQ(b.GetDesiredCameraTransform(), finish);
    EXPECT_TRUE(cameratest::Near(finish->transform().position(), last));
    b.Switch3RD(-1);
    EXPECT_EQ(b.GetDesiredCameraTransform(), nullptr);
    b.SwitchSprintDelay();
    EXPECT_EQ(b.GetDesiredCameraTransform(), nullptr);
    // No check follows: these frames just have to run through with the sprint view on and no
    // runner.
    rig.Tick(3);
}

TEST(CameraStatePoses, MissingAnchorsAreReportedAndTheirViewHoldsTheCamera) {
    cameratest::RigDef def;
    // Takes away both sprint anchors, and with them the whole RunCamera root, but just one of the
    // four running-view anchors.
    std::erase_if(def.anchors, [](const cameratest::Anchor& a) {
        // Wrapped in std::string to compare the text; two const char* would compare addresses.
        return std::string(a.root) == "RunCamera" || std::string(a.name) == "3RDDir1";
    });
    CameraRig rig(def);
    rig.Tick();
    // A missing root is reported once under its own name, not once for each anchor below it; a
    // single missing anchor is reported with its path.
    EXPECT_EQ(rig.log.Count("camera anchor missing: RunCamera"), 1);
    EXPECT_EQ(rig.log.Count("camera anchor missing: 3RDCamera/3RDDir1"), 1);
    rig.PlaceRunner(kRunner, 0);
    rig.behaviour->Switch3RD(-1);
    rig.Tick();
    const glm::vec3 held = rig.lens->transform().position();
    // The other three running-view anchors exist, yet losing one alternate is enough for the view
    // to give no pose.
    EXPECT_EQ(rig.behaviour->GetDesiredCameraTransform(), nullptr);
    rig.behaviour->SwitchSprintDelay();
    rig.Tick(10);
    EXPECT_EQ(rig.behaviour->GetDesiredCameraTransform(), nullptr);
    // A tolerance of 0 asks for the exact position: over the ten frames the lens may not creep at
    // all.
    EXPECT_TRUE(cameratest::Near(rig.lens->transform().position(), held, 0.0f));
    // The complete views still work.
    rig.behaviour->SwitchReady();
    EXPECT_TRUE(PoseLooksAt(rig.behaviour->GetDesiredCameraTransform(), {1, 3, -5}, {0, 1, 3}));
}

}  // namespace
