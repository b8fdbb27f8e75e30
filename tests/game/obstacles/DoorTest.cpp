// Breakable walls: the burst of all pieces, bumps on single pieces, their partners and the crest's
// dress group, the hide countdown against the runner's distance, and the reset on reuse.
#include "game/obstacles/Door.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "game/data/HelpUtil.h"
#include "tests/game/obstacles/ObstacleRig.h"

namespace {

using engine::GameObject;
using engine::Rigidbody;

// Drives Door through bursts, bumps, the hide countdown and the reset, on walls stepped by the
// scene. A wall is either built by hand from three spaced pieces or spawned from a real template;
// a test then calls a Door method, steps the scene and reads the bodies back. The lists
// rigidbodys, pos, rot and part are read by one shared index, so their order ties a body to its
// rest pose and partner. Push tests advance a single physics step and compare the velocity gained
// with force times step length over mass.
class DoorTest : public obstacletest::ObstacleRig {
protected:
    // Three loose, weightless-looking pieces well apart, so one physics step shows exactly the push.
    Door* SpacedWall(const glm::vec3& at, float yaw) {
        GameObject* root = scene->CreateObject("Door1(Clone)");
        root->transform().SetPosition(at);
        root->transform().localRotation = glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0));
        Door* door = root->AddComponent<Door>();
        for (const glm::vec3 p : {glm::vec3(-2, 0.5f, 0), glm::vec3(0, 2.5f, 0), glm::vec3(2, 1, 0.3f)}) {
            GameObject* piece = root->CreateChild("Piece");
            piece->transform().localPosition = p;
            piece->AddComponent<engine::BoxCollider>()->size = glm::vec3(0.5f);
            auto* body = piece->AddComponent<Rigidbody>();
            // Held until StartBoom releases it. With gravity off as well, the velocity after one
            // step comes from the push alone.
            body->isKinematic = true;
            body->useGravity = false;
            body->mass = 0.5f;
            // The four lists grow together, because index i must name the same piece in each of
            // them. A part of -1 marks a piece without a partner; a value of 0 or more is the
            // partner's index.
            door->rigidbodys.emplace_back(body);
            door->pos.push_back(p);
            door->rot.push_back(glm::quat(1, 0, 0, 0));
            door->part.push_back(-1);
        }
        return door;
    }

    // The real wall template, placed on the road ahead.
    Door* RealWall(int kind) {
        // The template name is built from the number, so kind 1 spawns "Part/Door1".
        GameObject* wall = Spawn("Part/Door" + std::to_string(kind));
        // The hide test measures its runner positions against this z of 10.
        wall->transform().SetPosition({0, 0, 10});
        return wall->GetComponent<Door>();
    }

    // Velocity change per unit force in one physics step.
    static float StepGain(const Rigidbody& body) { return engine::Time::fixedDeltaTime / body.mass; }

    // Keeps the order of rigidbodys, so an index found here also fits part and pos. The pointers
    // do not own the bodies and are used only while the wall exists.
    static std::vector<Rigidbody*> Bodies(const Door& door) {
        std::vector<Rigidbody*> out;
        for (const auto& ref : door.rigidbodys) {
            out.push_back(ref.Get());
        }
        return out;
    }
};

TEST_F(DoorTest, BoomPushesEveryPieceAwayFromTheBurstPointWithDrawnStrengths) {
    // The second yaw shows that the burst point turns with the wall: it lies half a unit back
    // along the wall's own forward, not along a world axis.
    for (const float yaw : {0.0f, 90.0f}) {
        SCOPED_TRACE(yaw);
        Door* door = SpacedWall({3, 0, 20}, yaw);
        door->expH = 1.5f;
        const engine::Transform& t = door->transform();
        const glm::vec3 point = t.position() + glm::vec3(0, 1.5f, 0) - 0.5f * t.forward();
        Tick();
        // Seeding twice with 99 lets the test read the strengths first and have StartBoom draw the
        // same ones. This holds only while StartBoom draws once per piece, in list order, from the
        // same range, with no other draw in between.
        engine::Random::InitState(99);
        std::vector<float> strengths;
        for (size_t i = 0; i < door->rigidbodys.size(); ++i) {
            strengths.push_back(engine::Random::Range(250.0f, 370.0f));
        }
        engine::Random::InitState(99);
        // Recorded before the burst, since the step moves the pieces and the expected direction
        // runs from the burst point to where each centre was.
        std::vector<glm::vec3> centres;
        for (Rigidbody* body : Bodies(*door)) {
            centres.push_back(body->transform().position());
        }
        door->StartBoom();
        scene->Tick(engine::Time::fixedDeltaTime);  // exactly one physics step
        for (size_t i = 0; i < centres.size(); ++i) {
            const Rigidbody& body = *door->rigidbodys[i];
            EXPECT_FALSE(body.isKinematic);
            // Distance changes only the direction, not the strength. With a mass of 0.5, a drawn
            // strength of 300 gives a speed of 600 times the step length.
            const glm::vec3 want = glm::normalize(centres[i] - point) * strengths[i] * StepGain(body);
            EXPECT_NEAR(glm::distance(body.velocity(), want), 0.0f, 0.02f * glm::length(want)) << i;
        }
        // The force lasts one step: the next step adds nothing.
        const glm::vec3 v0 = door->rigidbodys[0]->velocity();
        scene->Tick(engine::Time::fixedDeltaTime);
        EXPECT_NEAR(glm::distance(door->rigidbodys[0]->velocity(), v0), 0.0f, 1e-3f);
        // A second burst pushes again with fresh strengths.
        std::vector<float> gains;
        std::vector<glm::vec3> before;
        for (Rigidbody* body : Bodies(*door)) {
            before.push_back(body->velocity());
        }
        // The generator is not seeded again, so these draws continue the sequence. Subtracting the
        // velocities in before leaves only what the second burst added.
        door->StartBoom();
        scene->Tick(engine::Time::fixedDeltaTime);
        for (size_t i = 0; i < before.size(); ++i) {
            gains.push_back(glm::length(door->rigidbodys[i]->velocity() - before[i]) /
                            StepGain(*door->rigidbodys[i]));
            // Two percent of slack on the drawn range accepts strengths from 245 to 377.4.
            EXPECT_GE(gains.back(), 250.0f * 0.98f);
            EXPECT_LE(gains.back(), 370.0f * 1.02f);
        }
        // Fails only when the three gains are identical, which is what one strength shared by the
        // whole wall would give.
        EXPECT_FALSE(gains[0] == gains[1] && gains[1] == gains[2]);
        scene->Destroy(&door->gameObject());
        Tick();
    }
}

TEST_F(DoorTest, BumpReleasesThePieceAndItsHeldPartnerOrTheWholeDressGroup) {
    // Straight through the wall's plane: neighbours side by side do not stop the push.
    const glm::vec3 dir(0.0f, 0.0f, 1.0f);
    // The cases differ in who must move: the piece and its partner, the piece alone because its
    // partner is loose already, or the whole dress group from a hit on one member.
    enum class Hit { Piece, PieceWithPartnerGone, Dress };
    for (const Hit hit : {Hit::Piece, Hit::PieceWithPartnerGone, Hit::Dress}) {
        SCOPED_TRACE(static_cast<int>(hit));
        Door* door = RealWall(1);
        Tick();
        const std::vector<Rigidbody*> bodies = Bodies(*door);
        std::vector<size_t> dress;
        int paired = -1;
        for (size_t i = 0; i < bodies.size(); ++i) {
            // Dress pieces are told apart by layer. The paired piece is the first one outside that
            // layer with a partner, so the piece cases do not start from the dress group.
            if (bodies[i]->gameObject().layer() == HelpUtil::dressLayer) {
                dress.push_back(i);
            } else if (paired < 0 && door->part[i] >= 0) {
                paired = static_cast<int>(i);
            }
        }
        ASSERT_GE(dress.size(), 2u);
        ASSERT_GE(paired, 0) << "the template pairs up the pieces of a column";
        const size_t partner = static_cast<size_t>(door->part[static_cast<size_t>(paired)]);

        std::vector<size_t> pushed;
        if (hit == Hit::Dress) {
            door->StartBump(dir, bodies[dress[1]]);
            pushed = dress;
        } else {
            if (hit == Hit::PieceWithPartnerGone) {
                // Releases the partner before the bump. StartBump must then leave it without push
                // or knock drag, though it is no longer kinematic.
                bodies[partner]->SetKinematic(false);
            }
            door->StartBump(dir, bodies[static_cast<size_t>(paired)]);
            pushed.push_back(static_cast<size_t>(paired));
            if (hit == Hit::Piece) {
                pushed.push_back(partner);
            }
        }
        scene->Tick(engine::Time::fixedDeltaTime);
        for (size_t i = 0; i < bodies.size(); ++i) {
            const bool isPushed = std::find(pushed.begin(), pushed.end(), i) != pushed.end();
            // Released and pushed are separate: the partner freed by hand counts as released but
            // not as pushed.
            const bool released = isPushed || (hit == Hit::PieceWithPartnerGone && i == partner);
            EXPECT_EQ(bodies[i]->isKinematic, !released) << i;
            EXPECT_EQ(bodies[i]->drag, isPushed ? Door::kKnockDrag : 0.0f) << i << " a knocked piece drags";
            const float along = glm::dot(bodies[i]->velocity(), dir);
            const float push = Door::kBumpForce * StepGain(*bodies[i]);
            if (isPushed) {
                // The margin is ten percent here, against two in the burst test on spaced pieces,
                // as these stand in a real wall and take on drag when knocked.
                EXPECT_NEAR(along, push, 0.1f * push) << i;
            } else {
                // Only an upper bound, so an unpushed piece may still be nudged a little by its
                // neighbours.
                EXPECT_LT(along, 0.5f * push) << i << " got no push";
            }
        }
        scene->Destroy(&door->gameObject());
        Tick();
    }
}

TEST_F(DoorTest, BumpOnABodyOutsideTheWallPushesItAndTurnsItsGravityOn) {
    Door* door = RealWall(2);
    GameObject* loose = scene->CreateObject("Loose");
    loose->transform().SetPosition({5, 1, 5});
    loose->AddComponent<engine::BoxCollider>()->size = glm::vec3(0.3f);
    auto* body = loose->AddComponent<Rigidbody>();
    // Off beforehand, so the later check can see StartBump turn it on. Gravity does not disturb
    // the x velocity that is compared.
    body->useGravity = false;
    Tick();
    door->StartBump({1, 0, 0}, body);
    door->StartBump({1, 0, 0}, nullptr);  // nothing to push: no harm
    scene->Tick(engine::Time::fixedDeltaTime);
    EXPECT_TRUE(body->useGravity);
    EXPECT_NEAR(body->velocity().x, Door::kBumpForce * StepGain(*body),
                0.02f * Door::kBumpForce * StepGain(*body));
    // A bump on a foreign body must not release the wall's own pieces.
    for (Rigidbody* piece : Bodies(*door)) {
        EXPECT_TRUE(piece->isKinematic);
    }
}

TEST_F(DoorTest, APassedWallHidesAfterSixSecondsOnceTheRunnerIsFarEnough) {
    struct Case {
        const char* name;
        float runnerZ;  // the wall stands at z = 10
        bool hiddenAfterSix;
    };
    // The runner stands 10 units past the wall in the first case and 2 in the second. The later
    // move to z = 14.5 makes that 4.5, so the hiding distance lies between 2 and 4.5.
    for (const Case c :
         {Case{"runner far ahead", 20.0f, true}, Case{"runner slid back close", 12.0f, false}}) {
        SCOPED_TRACE(c.name);
        Door* door = RealWall(0);
        PlaceRunner({0, 0, c.runnerZ}, 0.0f);
        door->HideALLDelay();
        EXPECT_TRUE(door->isHide);
        EXPECT_EQ(door->hideTime, 6.0f);
        // The two ticks stop at about 5.9 s and 6.1 s, on either side of the 6 s countdown.
        Tick(static_cast<int>(5.9f / kDt));
        EXPECT_TRUE(door->gameObject().activeSelf()) << "still counting down";
        Tick(static_cast<int>(0.2f / kDt));
        EXPECT_EQ(door->gameObject().activeSelf(), !c.hiddenAfterSix);
        if (!c.hiddenAfterSix) {
            // The countdown has already run out, so one frame is enough; coming back into range
            // must not start another six seconds.
            PlaceRunner({0, 0, 14.5f}, 0.0f);
            Tick();
            EXPECT_FALSE(door->gameObject().activeSelf()) << "hides the first frame the runner is away";
        }
        scene->Destroy(&door->gameObject());
        Tick();
    }
}

TEST_F(DoorTest, ResetPosAfterABurstHoldsEveryPieceAtRestAndStopsTheCountdown) {
    Door* door = RealWall(3);
    // Thirty units past the wall, so distance does not hold up the hiding and seven seconds are
    // enough.
    PlaceRunner({0, 0, 40}, 0.0f);
    Tick();
    door->StartBoom();
    door->HideALLDelay();
    Tick(static_cast<int>(7.0f / kDt));
    ASSERT_FALSE(door->gameObject().activeSelf()) << "burst and hidden";

    // The pool hands the wall out again: the builder resets it and shows it.
    door->ResetPos();
    // ResetPos has run while the wall was still inactive, so the reset must not depend on the wall
    // being shown.
    door->gameObject().SetActive(true);
    EXPECT_FALSE(door->isHide);
    // Eight seconds exceed the full countdown with the runner still far away, so a leftover
    // countdown would hide the wall again.
    Tick(static_cast<int>(8.0f / kDt));
    EXPECT_TRUE(door->gameObject().activeSelf()) << "the old countdown is gone";
    for (size_t i = 0; i < door->rigidbodys.size(); ++i) {
        const Rigidbody& body = *door->rigidbodys[i];
        EXPECT_TRUE(body.isKinematic);
        EXPECT_EQ(body.velocity(), glm::vec3(0.0f));
        EXPECT_NEAR(glm::distance(body.transform().localPosition, door->pos[i]), 0.0f, 1e-5f) << i;
    }
}

TEST_F(DoorTest, ResetPosAfterAKnockGivesTheKnockedPiecesTheirDragBack) {
    Door* door = RealWall(1);
    Tick();
    size_t paired = 0;
    // Needs a paired piece in template 1, which the bump test asserts; the loop has no other end.
    while (door->part[paired] < 0) {
        ++paired;
    }
    const size_t partner = static_cast<size_t>(door->part[paired]);
    door->StartBump({0, 0, 1}, door->rigidbodys[paired].Get());
    // Thirty frames let the knocked pieces travel, so the reset has real displacement to undo as
    // well as drag.
    Tick(30);
    EXPECT_EQ(door->rigidbodys[paired]->drag, Door::kKnockDrag);
    EXPECT_EQ(door->rigidbodys[partner]->drag, Door::kKnockDrag);
    door->ResetPos();
    Tick();
    for (size_t i = 0; i < door->rigidbodys.size(); ++i) {
        const Rigidbody& body = *door->rigidbodys[i];
        EXPECT_TRUE(body.isKinematic) << i;
        EXPECT_EQ(body.drag, 0.0f) << i << " as the template made it";
        // The position is local, so a piece must return to its place within the wall, wherever the
        // wall stands.
        EXPECT_NEAR(glm::distance(body.transform().localPosition, door->pos[i]), 0.0f, 1e-5f) << i;
    }
}

}  // namespace
