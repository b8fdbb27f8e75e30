// The fall and the way back: the ragdoll takes the bones from the animator (colliders on, bodies
// dynamic, first-frame poses, at rest), the forearm is pushed along the runner's forward for a second,
// and a reset or retry returns the bones to the animator.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "content/actors/RoleModels.h"
#include "engine/physics/Collider.h"
#include "game/flow/GameManager.h"
#include "game/obstacles/Hole.h"
#include "tests/game/runner/PoseRig.h"

namespace {

using posetest::kDt;
using posetest::PoseRig;

// bones, Body(i), ColliderOf(i), posetest::kBones and the controller's rot are all read with the
// same index here, so they must list the bones in the same order.
class AnimatorControllerRagdollTest : public PoseRig {
protected:
    // Bones moved away from their first-frame pose, as the animation leaves them.
    void PoseBonesElsewhere() {
        // The shift is about 0.11 units long, far above the 1e-5 tolerance of
        // ExpectBonesAtFirstFramePose, so a pose that was not restored cannot pass by accident.
        for (engine::GameObject* bone : bones) {
            bone->transform().localPosition += glm::vec3(0.05f, 0.1f, -0.02f);
            bone->transform().localRotation = glm::angleAxis(0.5f, glm::vec3(1, 0, 0));
        }
    }
    void ExpectBonesAtFirstFramePose() const {
        for (size_t i = 0; i < bones.size(); ++i) {
            SCOPED_TRACE(bones[i]->name());
            const engine::Transform& t = bones[i]->transform();
            // Positions are compared with the rig's own table, rotations with what the controller
            // recorded.
            EXPECT_NEAR(glm::length(t.localPosition - posetest::kBones[i].local), 0.0f, 1e-5f);
            // q and -q are the same rotation, so a dot product of -1 counts as equal just like +1.
            EXPECT_NEAR(std::abs(glm::dot(t.localRotation, controller->rot[i])), 1.0f, 1e-5f);
        }
    }
    // The physics or the animation owns the bones, never both.
    void ExpectRagdoll(bool on) const {
        EXPECT_EQ(controller->IsRagdoll(), on);
        EXPECT_EQ(animator->enabled(), !on);
        // Each bone is checked by itself, so a single bone left half switched fails under its own
        // name.
        for (size_t i = 0; i < bones.size(); ++i) {
            SCOPED_TRACE(bones[i]->name());
            EXPECT_EQ(ColliderOf(i)->enabled(), on);
            EXPECT_EQ(Body(i)->isKinematic, !on);
        }
    }
    // The comparison is exact because the velocities are set to zero, not computed. After
    // RagdollShow call this before the next Tick, as the push then starts to speed up the forearm.
    void ExpectAtRest() const {
        for (size_t i = 0; i < bones.size(); ++i) {
            EXPECT_EQ(Body(i)->velocity(), glm::vec3(0.0f)) << bones[i]->name();
            EXPECT_EQ(Body(i)->angularVelocity(), glm::vec3(0.0f)) << bones[i]->name();
        }
    }
};

TEST_F(AnimatorControllerRagdollTest, ShowHandsTheBonesToPhysics) {
    controller->StartMove();
    // The follower is switched on here so that finding it off after RagdollShow proves the fall
    // stopped it.
    player->follower->SetEnabled(true);
    Tick(5);
    PoseBonesElsewhere();
    controller->RagdollShow();
    ExpectRagdoll(true);
    EXPECT_FALSE(player->follower->enabled());
    ExpectBonesAtFirstFramePose();
    ExpectAtRest();
    EXPECT_EQ(controller->RunningRoutineCount(), 1) << "the push";
}

TEST_F(AnimatorControllerRagdollTest, LastForcePushesTheForearmAlongTheRunnerForOneSecond) {
    // The runner turned a corner: forward is world +x.
    root->transform().localRotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    // With the runner turned, a push along a fixed world +z would have no part along forward and
    // fail below.
    const glm::vec3 forward = root->transform().forward();
    Tick();
    controller->RagdollShow();
    // 25 frames of 0.02 s at 150 units/s^2 give 75 units/s. One frame adds 3, so the tolerance of
    // 4 allows the push to start or end a frame off.
    Tick(25);  // half a second
    const glm::vec3 half = Body(8)->velocity();
    EXPECT_NEAR(glm::dot(half, forward), 75.0f, 4.0f);
    // 55 frames in all make 1.1 s, five frames more than the push needs to end.
    Tick(30);  // past the second
    const glm::vec3 full = Body(8)->velocity();
    EXPECT_NEAR(glm::dot(full, forward), 150.0f, 4.0f) << "150 units/s^2 for one second";
    // Taking away the part along forward leaves the sideways and vertical speed.
    EXPECT_NEAR(glm::length(full - glm::dot(full, forward) * forward), 0.0f, 1e-3f) << "only forward";
    EXPECT_EQ(controller->RunningRoutineCount(), 0);
    Tick(25);
    EXPECT_NEAR(glm::length(Body(8)->velocity() - full), 0.0f, 1e-3f) << "no push after the second";
    // Index 8 is the forearm, the one body that is pushed; the others must stay at rest through
    // the whole fall.
    for (size_t i = 0; i < bones.size(); ++i) {
        if (i != 8) {
            EXPECT_NEAR(glm::length(Body(i)->velocity()), 0.0f, 1e-3f) << bones[i]->name();
        }
    }
}

TEST_F(AnimatorControllerRagdollTest, ResetGivesTheBonesBackToTheAnimator) {
    controller->RagdollShow();
    for (size_t i = 0; i < bones.size(); ++i) {
        // The speeds differ from bone to bone because bones that moved alike would keep their
        // places relative to each other. Bone 3 gets 1 + 3 = 4 units/s, about 1.6 units in 20
        // frames.
        Body(i)->SetVelocity({0.0f, 1.0f + static_cast<float>(i), 0.0f});
        Body(i)->SetAngularVelocity({2.0f, 0.0f, 0.0f});
    }
    Tick(20);  // the bodies drift and tumble
    EXPECT_GT(glm::length(bones[3]->transform().localPosition - posetest::kBones[3].local), 0.5f);
    controller->RagdollReset();
    ExpectRagdoll(false);
    ExpectBonesAtFirstFramePose();
    ExpectAtRest();
    // Only 0.4 s of the one-second push has passed, so a count of zero means the reset stopped it,
    // not that it ran out.
    EXPECT_EQ(controller->RunningRoutineCount(), 0) << "the push ends with the ragdoll";
    // 1.2 s is longer than a whole push, so one that survived the reset would show in the pose.
    Tick(60);
    ExpectBonesAtFirstFramePose();  // kinematic bodies do not move by themselves

    // A second fall behaves as the first.
    controller->RagdollShow();
    ExpectRagdoll(true);
    // The second push must again last its full second: had it gone on from where the first was cut
    // off, the forearm would stay well below 140.
    Tick(55);
    EXPECT_GT(glm::length(Body(8)->velocity()), 140.0f);
}

TEST_F(AnimatorControllerRagdollTest, RetryResetsTheRagdollAndThePose) {
    controller->StartMove();
    Tick();
    controller->OnDrag({100, 0});
    // The pose has to be off centre first, or the return to 0.5 below would prove nothing. The
    // drag adds 100 * 0.02 * 0.2 = 0.4.
    ASSERT_GT(controller->ratio, 0.55f);
    controller->RagdollShow();
    Tick(10);
    controller->Retry();
    ExpectRagdoll(false);
    ExpectBonesAtFirstFramePose();
    EXPECT_FLOAT_EQ(controller->ratio, 0.5f);
    EXPECT_FLOAT_EQ(Param("Blend"), 0.5f);
    // 0.5 is the upper end of the second quarter, hence (0.5 - 0.25) * 4 = 1.
    EXPECT_FLOAT_EQ(Param("Blend3"), 1.0f);
    EXPECT_FLOAT_EQ(animator->speed, 0.8f);
    // Box row 6 belongs to the ratio 0.5, as the rows go from ratio 0 at id 1 in steps of 0.1.
    EXPECT_NEAR(box->transform().localScale.x, CsvUtils::GetBox(6)->width, 1e-5f);
    EXPECT_NEAR(box->transform().localScale.y, CsvUtils::GetBox(6)->height, 1e-5f);
}

TEST_F(AnimatorControllerRagdollTest, StartFailRecordsTheHoleAndFailsTheRun) {
    // Without a game manager the runner still falls.
    Hole* hole = scene->CreateObject("Bridge_Flat01(Clone)")->CreateChild("Hole")->AddComponent<Hole>();
    controller->StartFail(hole);
    EXPECT_TRUE(controller->IsRagdoll());
    // Back to the animated state, so that the second StartFail has a fall of its own to start.
    controller->RagdollReset();

    auto* gm = scene->CreateObject("GameManager")->AddComponent<GameManager>();
    gm->SetEnabled(false);  // no start-up: only the fall path is under test
    // The manager's start-up is off, so the player is handed over by hand.
    gm->player = player;
    player->playerObj->transform().localPosition = {0.0f, 1.2f, 0.0f};  // mid-jump
    controller->StartFail(hole);
    EXPECT_EQ(gm->hole.Get(), hole);
    ExpectRagdoll(true);
    EXPECT_EQ(player->playerObj->transform().localPosition, glm::vec3(0.0f)) << "the run's fail path ran";
}

TEST_F(AnimatorControllerRagdollTest, ARagdollWithoutANinthBodyFallsWithoutAPush) {
    // A model with two bodies only: the push has nothing to act on and the fall still works.
    engine::GameObject* other = scene->CreateObject("Role02(Clone)");
    other->CreateChild("Model")->AddComponent<engine::Animator>(posetest::PoseGraph());
    for (const char* name : {"Bip001 Pelvis", "Bip001 Head"}) {
        engine::GameObject* bone = other->FindChild("Model")->CreateChild(name);
        bone->AddComponent<engine::SphereCollider>()->radius = 0.04f;
        bone->AddComponent<engine::Rigidbody>()->isKinematic = true;
    }
    // The bodies are added before the first Tick, since the controller collects them on its first
    // frame.
    auto* small = other->AddComponent<Player>()->animatorController.Get();
    Tick();
    ASSERT_EQ(small->rigidboys.size(), 2u);
    small->RagdollShow();
    Tick(60);
    EXPECT_TRUE(small->IsRagdoll());
    // By now 1.2 s have passed, so no routine may be left waiting for the missing body.
    EXPECT_EQ(small->RunningRoutineCount(), 0);
    small->Retry();
    EXPECT_FALSE(small->IsRagdoll());
}

}  // namespace

namespace {

// The shipped role model under the same control: it must carry what the control relies on.
TEST_F(AnimatorControllerRagdollTest, TheShippedRoleModelWorksUnderTheControl) {
    content::RoleModels::Register();
    const engine::Prefab* prefab = engine::Resources::Load("Actor/Role01");
    ASSERT_NE(prefab, nullptr);
    engine::GameObject* role = scene->Instantiate(*prefab);
    {
        std::vector<engine::Rigidbody*> found;
        role->GetComponentsInChildren<engine::Rigidbody>(found, false);
        // Index 8 is read below, so nine bodies are the least the test can work with. The skip
        // also ends the test here, before a Player is added.
        if (found.size() < 9) {
            GTEST_SKIP() << "the role model has no ragdoll yet (" << found.size() << " bodies)";
        }
    }
    auto* runner = role->AddComponent<Player>();
    AnimatorController* anim = runner->animatorController.Get();
    Tick();
    ASSERT_TRUE(anim->box && anim->line);
    EXPECT_FALSE(anim->line->activeSelf());
    ASSERT_TRUE(anim->animator);
    ASSERT_GE(anim->rigidboys.size(), 9u);
    // The push picks its body by index, so the order of bones in the model matters: a body added
    // or moved ahead of the forearm would send the push to another bone.
    EXPECT_EQ(anim->rigidboys[8]->gameObject().name(), "Bip001 L Forearm");
    for (const auto& body : anim->rigidboys) {
        EXPECT_TRUE(body->isKinematic) << body->gameObject().name();
        EXPECT_FALSE(body->GetComponent<engine::Collider>()->enabled()) << body->gameObject().name();
    }

    anim->StartMove();
    runner->isStartMove = false;
    // Even at the lowest sensitivity, 0.05, this drag takes 1000 * 0.02 * 0.05 = 1 off the ratio,
    // so it ends at 0 whatever the screen density. Ratio 0 is box row 1.
    anim->OnDrag({-1000, 0});
    EXPECT_FLOAT_EQ(anim->ratio, 0.0f);
    EXPECT_NEAR(anim->box->transform().localScale.x, CsvUtils::GetBox(1)->width, 1e-5f);
    Tick(10);

    anim->RagdollShow();
    Tick(30);
    EXPECT_FALSE(anim->animator->enabled());
    anim->Retry();
    EXPECT_TRUE(anim->animator->enabled());
    for (size_t i = 0; i < anim->rigidboys.size(); ++i) {
        EXPECT_TRUE(anim->rigidboys[i]->isKinematic);
        // The rig's bone table does not describe this model, so the positions recorded on its
        // first frame are the reference.
        EXPECT_NEAR(glm::length(anim->rigidboys[i]->transform().localPosition - anim->pos[i]), 0.0f, 1e-5f);
    }
}

}  // namespace
