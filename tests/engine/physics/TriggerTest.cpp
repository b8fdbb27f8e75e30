// Trigger enter/exit and collision enter: once per pair, for every kind of body, safe against objects
// that are deactivated or destroyed on either side, also from inside the callbacks.
#include <gtest/gtest.h>

#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using test::Motion;
using test::PhysicsRecorder;

namespace {

class TriggerTest : public test::PhysicsFixture {
protected:
    // Moves a collider along x through the origin in steps of 0.1, by its transform or, for a dynamic
    // body, by its velocity.
    void Sweep(Component* mover, int steps = 100) {
        if (Rigidbody* rb = test::BodyOf(mover); rb && !rb->isKinematic) {
            rb->useGravity = false;
            // 5 m/s over steps of 0.02 s is 0.1 per step, the same pace as the transform branch,
            // so 100 steps carry either kind from x = -5 to 5.
            rb->SetVelocity({5.0f, 0.0f, 0.0f});
            Step(steps);
            return;
        }
        for (int i = 0; i < steps; ++i) {
            mover->transform().localPosition.x += 0.1f;
            Step();
        }
    }
};

// One pairing of body kinds. triggerMoves picks which of the two starts at x = -5 and is swept
// past the other, which waits at x = 0.
struct SweepCase {
    const char* name;
    Motion triggerMotion;
    Motion otherMotion;
    bool triggerMoves;
};

TEST_F(TriggerTest, EnterAndExitOncePerPairForEveryKindOfBody) {
    const SweepCase cases[] = {
        {"static trigger, kinematic body", Motion::Static, Motion::Kinematic, false},
        {"static trigger, dynamic body", Motion::Static, Motion::Dynamic, false},
        {"static trigger, static collider moved by its transform", Motion::Static, Motion::Static, false},
        {"kinematic trigger over a static collider", Motion::Kinematic, Motion::Static, true},
        {"dynamic trigger over a static collider", Motion::Dynamic, Motion::Static, true},
        {"kinematic trigger over a kinematic body", Motion::Kinematic, Motion::Kinematic, true},
        {"static trigger, kinematic trigger", Motion::Static, Motion::Kinematic, false},
    };
    int index = 0;
    for (const SweepCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the last row, index 6, makes the other side a trigger too. The number is tied to
        // the table's order, so inserting or moving rows above it means changing it.
        const bool bothTriggers = index == 6;
        const float z = 10.0f * static_cast<float>(index++);  // each case in its own lane
        auto* trigger = Make("Trigger", {c.triggerMoves ? -5.0f : 0.0f, 0.0f, z}, c.triggerMotion, true);
        // The trigger reaches 1 from its centre and the sphere 0.5, so they overlap while their
        // centres are less than about 1.5 apart, and a sweep from -5 to 5 goes fully in and out.
        trigger->size = glm::vec3(2.0f);
        auto* other = Make<SphereCollider>("Other", {c.triggerMoves ? 0.0f : -5.0f, 0.0f, z}, c.otherMotion,
                                           bothTriggers);
        auto* tr = trigger->gameObject().AddComponent<PhysicsRecorder>();
        auto* orr = other->gameObject().AddComponent<PhysicsRecorder>();

        // The cast gives both branches of the conditional a common type; the two collider pointers
        // have none of their own.
        Sweep(c.triggerMoves ? static_cast<Component*>(trigger) : other);
        EXPECT_EQ(tr->calls, (std::vector<std::string>{"enter:Other", "exit:Other"}));
        EXPECT_EQ(orr->calls, (std::vector<std::string>{"enter:Trigger", "exit:Trigger"}));
        EXPECT_EQ(world.triggerPairCount(), 0);
        trigger->gameObject().SetActive(false);
        other->gameObject().SetActive(false);
    }
}

// Starts each test with the runner already inside the zone and one enter logged, so the expected
// lists below begin from there. The scene owns the objects behind the four pointers; a pointer is
// dead once its object has been destroyed and the scene ticked.
class TriggerPairTest : public TriggerTest {
protected:
    void SetUp() override {
        TriggerTest::SetUp();
        zone = Make("Zone", {0.0f, 0.0f, 0.0f}, Motion::Static, true);
        zone->size = glm::vec3(4.0f);
        runner = Make<CapsuleCollider>("Runner", {0.0f, 0.0f, 0.0f}, Motion::Kinematic);
        zoneRec = zone->gameObject().AddComponent<PhysicsRecorder>();
        runnerRec = runner->gameObject().AddComponent<PhysicsRecorder>();
        // The pair comes into being in this step. A fatal failure in the check after it makes
        // gtest skip the test body.
        Step();
        ASSERT_EQ(zoneRec->calls, std::vector<std::string>{"enter:Runner"});
    }
    BoxCollider* zone = nullptr;
    CapsuleCollider* runner = nullptr;
    PhysicsRecorder* zoneRec = nullptr;
    PhysicsRecorder* runnerRec = nullptr;
};

TEST_F(TriggerPairTest, StayingInsideCallsNothingMore) {
    Step(100);
    EXPECT_EQ(zoneRec->calls.size(), 1u);
    EXPECT_EQ(runnerRec->calls, std::vector<std::string>{"enter:Zone"});
    EXPECT_EQ(world.triggerPairCount(), 1);
}

TEST_F(TriggerPairTest, DeactivatingEitherSideLeavesOnceAndReactivatingEntersAgain) {
    // The second pass relies on the first having put the runner back inside, so the pair is live
    // again before the zone is switched off.
    for (GameObject* side : {&runner->gameObject(), &zone->gameObject()}) {
        SCOPED_TRACE(side->name());
        zoneRec->calls.clear();
        runnerRec->calls.clear();
        // Exits are delivered within SetActive, before any step; the enter after reactivation
        // comes with a later step, which finds the overlap anew.
        side->SetActive(false);
        EXPECT_EQ(zoneRec->calls, std::vector<std::string>{"exit:Runner"});
        EXPECT_EQ(runnerRec->calls, std::vector<std::string>{"exit:Zone"});
        Step(5);
        EXPECT_EQ(zoneRec->calls.size(), 1u);
        side->SetActive(true);
        Step();
        EXPECT_EQ(zoneRec->calls, (std::vector<std::string>{"exit:Runner", "enter:Runner"}));
        EXPECT_EQ(runnerRec->calls, (std::vector<std::string>{"exit:Zone", "enter:Zone"}));
    }
    runnerRec->calls.clear();
    runner->SetEnabled(false);  // a disabled collider leaves as well
    EXPECT_EQ(runnerRec->calls, std::vector<std::string>{"exit:Zone"});
}

TEST_F(TriggerPairTest, DestroyedSideLeavesAtTheEndOfTheFrame) {
    scene.Destroy(&runner->gameObject());
    EXPECT_EQ(zoneRec->calls.size(), 1u);  // destroys are deferred
    scene.Tick(0.0f);
    // runnerRec was destroyed together with the runner, so from here only the zone's log may be
    // read.
    EXPECT_EQ(zoneRec->calls, (std::vector<std::string>{"enter:Runner", "exit:Runner"}));
    Step(5);
    EXPECT_EQ(zoneRec->calls.size(), 2u);
    EXPECT_EQ(world.triggerPairCount(), 0);
    EXPECT_EQ(world.colliderCount(), 1);

    scene.Destroy(zone);  // the component alone
    scene.Tick(0.0f);
    EXPECT_EQ(world.colliderCount(), 0);
}

TEST_F(TriggerPairTest, LayerMatrixChangeEndsAndRestoresThePair) {
    zone->gameObject().SetLayer(3);
    runner->gameObject().SetLayer(4);
    Step(2);
    EXPECT_EQ(zoneRec->calls.size(), 1u);  // a layer change alone is no new pair
    // The matrix is symmetric, so the order of the two layers does not matter. The objects do not
    // move in this test: the pair ends and returns through the matrix alone, each time within the
    // steps that follow.
    Physics::IgnoreLayerCollision(3, 4);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(4, 3));
    Step(2);
    EXPECT_EQ(zoneRec->calls, (std::vector<std::string>{"enter:Runner", "exit:Runner"}));
    Physics::IgnoreLayerCollision(3, 4, false);
    Step(2);
    EXPECT_EQ(zoneRec->calls, (std::vector<std::string>{"enter:Runner", "exit:Runner", "enter:Runner"}));
}

TEST_F(TriggerTest, LayerMatrixBlocksContactsAndTriggers) {
    Physics::IgnoreLayerCollision(8, 9);
    Ground(8);
    auto* box = Make("Box", {0.0f, 2.0f, 0.0f}, Motion::Dynamic, false, 9);
    auto* zone = Make("Zone", {0.0f, 0.0f, 0.0f}, Motion::Static, true, 8);
    zone->size = glm::vec3(3.0f);
    auto* seen = Make("Seen", {0.0f, 0.0f, 0.0f}, Motion::Static, true, 10);
    seen->size = glm::vec3(3.0f);
    auto* rec = box->gameObject().AddComponent<PhysicsRecorder>();
    // One second of fall takes the box from y = 2 to about -3, past the ground's top at 0 and
    // Seen's lower face at -1.5, so the exit from Seen is logged as well. Ground and Zone are on
    // layer 8, which ignores the box's layer 9.
    Step(50);
    EXPECT_LT(box->transform().position().y, -2.0f);  // through the ground
    EXPECT_EQ(rec->calls, (std::vector<std::string>{"enter:Seen", "exit:Seen"}));
}

TEST_F(TriggerTest, CallsReachTheBodysObjectToo) {
    auto* zone = Make("Zone", {0.0f, 0.0f, 0.0f}, Motion::Static, true);
    zone->size = glm::vec3(2.0f);
    GameObject* player = scene.CreateObject("Player");
    player->transform().localPosition = {-5.0f, 0.0f, 0.0f};
    player->AddComponent<Rigidbody>()->isKinematic = true;
    auto* bodyRec = player->AddComponent<PhysicsRecorder>();
    GameObject* feet = player->CreateChild("Feet");
    feet->transform().localPosition = {0.0f, -0.5f, 0.0f};
    feet->AddComponent<SphereCollider>()->radius = 0.25f;
    auto* feetRec = feet->AddComponent<PhysicsRecorder>();
    Step();
    EXPECT_EQ(feet->GetComponent<SphereCollider>()->attachedRigidbody(), player->GetComponent<Rigidbody>());
    // One overlap of the child's collider is reported both on its own object and on the one
    // holding the body, once each. Feet spans y from -0.75 to -0.25, inside the zone's lower half.
    player->transform().localPosition.x = 0.0f;
    Step();
    EXPECT_EQ(bodyRec->calls, std::vector<std::string>{"enter:Zone"});
    EXPECT_EQ(feetRec->calls, std::vector<std::string>{"enter:Zone"});
    EXPECT_EQ(zone->gameObject().AddComponent<PhysicsRecorder>()->calls.size(), 0u);
}

TEST_F(TriggerTest, DestroyingAndDeactivatingFromInsideTheCallbacksIsSafe) {
    auto* zone = Make("Zone", {0.0f, 0.0f, 0.0f}, Motion::Static, true);
    zone->size = glm::vec3(4.0f);
    std::vector<CapsuleCollider*> coins;
    std::vector<PhysicsRecorder*> recs;
    for (int i = 0; i < 6; ++i) {
        auto* c = Make<CapsuleCollider>("Coin" + std::to_string(i),
                                        {0.2f * static_cast<float>(i), 0.0f, 0.0f}, Motion::Kinematic);
        // Coins stay inactive until the hooks are set and are then activated together, so that one
        // tick handles all the enters. They stand at x = 0 to 1, within the zone's reach of 2.
        c->gameObject().SetActive(false);
        coins.push_back(c);
        recs.push_back(c->gameObject().AddComponent<PhysicsRecorder>());
    }
    auto* zoneRec = zone->gameObject().AddComponent<PhysicsRecorder>();
    // The zone's first enter destroys or deactivates some coins; a later coin's enter deactivates the
    // zone, and its exit destroys one more coin.
    zoneRec->hook = [&](const std::string& call, Collider& other) {
        // Destroy is deferred, so coins 0 and 1 still get their enter and later an exit. Coins 2
        // and 3 go at once, before their turn, and must not be told of an enter.
        if (call == "enter:Coin0") {
            scene.Destroy(&coins[1]->gameObject());
            coins[2]->gameObject().SetActive(false);
            coins[3]->SetEnabled(false);
            scene.Destroy(&other.gameObject());
        }
    };
    recs[4]->hook = [&](const std::string& call, Collider&) {
        if (call == "enter:Zone") {
            // This runs inside coin 4's own enter: the exits of coins 0, 1 and 4 are delivered
            // while the enters are still being handed out, and coin 5, whose turn has not come,
            // never shows up in the zone's log.
            zone->gameObject().SetActive(false);
        } else if (call == "exit:Zone") {
            scene.Destroy(&coins[5]->gameObject());
        }
    };
    for (auto* c : coins) {
        c->gameObject().SetActive(true);
    }
    scene.Tick(0.02f);
    // Every side told of an enter is told of its end exactly once; the others hear nothing.
    const std::vector<std::string> expected = {"enter:Coin0", "enter:Coin1", "enter:Coin4",
                                               "exit:Coin0",  "exit:Coin1",  "exit:Coin4"};
    EXPECT_EQ(zoneRec->calls, expected);
    // Only recorders 2, 3 and 4 may be read now: coins 0, 1 and 5 were destroyed in the tick, and
    // their recorders with them.
    EXPECT_TRUE(recs[2]->calls.empty());
    EXPECT_TRUE(recs[3]->calls.empty());
    EXPECT_EQ(recs[4]->calls, (std::vector<std::string>{"enter:Zone", "exit:Zone"}));
    EXPECT_EQ(world.triggerPairCount(), 0);
    EXPECT_EQ(scene.Find("Coin5"), nullptr);
    EXPECT_EQ(scene.Find("Coin0"), nullptr);
    scene.Tick(0.02f);
    EXPECT_EQ(world.colliderCount(), 1);  // coin 4; the zone and coin 2 are inactive, coin 3 disabled
}

}  // namespace
