// Bodies under gravity, forces and kinematic motion, and their hand-over between Bullet and transforms.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using test::BodyOf;
using test::Motion;

namespace {

class RigidbodyTest : public test::PhysicsFixture {};

TEST_F(RigidbodyTest, FallsUnderGravityAndRestsOnAStaticBox) {
    Ground();
    auto* box = Make("Box", {0.0f, 5.0f, 0.0f}, Motion::Dynamic);
    auto* rec = box->gameObject().AddComponent<test::PhysicsRecorder>();
    auto* groundRec = scene.Find("Ground")->AddComponent<test::PhysicsRecorder>();

    Step(25);  // 0.5 s of free fall: y = 5 - g t^2 / 2
    // Velocity is updated before position, so 25 steps of 0.02 s drop the box by 1.275 where the
    // formula gives 1.226. The tolerance of 0.05 only just covers that gap, which grows with the
    // step length and the time fallen.
    EXPECT_NEAR(box->transform().position().y, 5.0f - 0.5f * 9.81f * 0.25f, 0.05f);
    EXPECT_NEAR(BodyOf(box)->velocity().y, -9.81f * 0.5f, 0.05f);

    Step(200);
    EXPECT_NEAR(box->transform().position().y, 0.5f, 0.02f);
    EXPECT_NEAR(glm::length(BodyOf(box)->velocity()), 0.0f, 0.01f);
    // One landing, however long it rests.
    EXPECT_EQ(rec->calls, std::vector<std::string>{"hit:Ground"});
    EXPECT_EQ(groundRec->calls, std::vector<std::string>{"hit:Box"});
}

TEST_F(RigidbodyTest, KinematicBodyFollowsItsTransformAndPushesDynamicOnes) {
    Ground();
    auto* pusher = Make("Pusher", {-3.0f, 0.5f, 0.0f}, Motion::Kinematic);
    auto* crate = Make("Crate", {0.0f, 0.5f, 0.0f}, Motion::Dynamic);
    Step(10);
    EXPECT_NEAR(crate->transform().position().x, 0.0f, 1e-3f);

    // Sixty moves of 0.05 bring the pusher from x = -3 to 0 and its front face to 0.5. The crate's
    // centre then has to be near 1.0; the bound of 0.9 allows for a little overlap.
    for (int i = 0; i < 60; ++i) {
        pusher->transform().localPosition.x += 0.05f;  // 2.5 m/s
        Step();
    }
    EXPECT_NEAR(pusher->transform().position().x, 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(pusher->transform().position().y, 0.5f);  // gravity leaves it alone
    // The crate was shoved ahead of the pusher's front face.
    EXPECT_GT(crate->transform().position().x, pusher->transform().position().x + 0.9f);
    EXPECT_GT(crate->transform().position().x, 0.5f);
}

struct ForceCase {
    const char* name;
    ForceMode mode;
    float velocityBeforeStep;  // along x, for a push of 10 on a body of mass 2
    float velocityAfterSteps;
};

TEST_F(RigidbodyTest, ForceModesChangeVelocityAsDocumented) {
    const float dt = Time::fixedDeltaTime;
    // Mass 2 divides the push for Force and Impulse: 10 / 2 * 0.02 = 0.1 and 10 / 2 = 5. The other
    // two modes ignore mass and give 10 * 0.02 = 0.2 and 10.
    const ForceCase cases[] = {
        {"Force acts for one step", ForceMode::Force, 0.0f, 10.0f / 2.0f * dt},
        {"Acceleration acts for one step", ForceMode::Acceleration, 0.0f, 10.0f * dt},
        {"Impulse is immediate", ForceMode::Impulse, 5.0f, 5.0f},
        {"VelocityChange is immediate", ForceMode::VelocityChange, 10.0f, 10.0f},
    };
    for (const ForceCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto* box = Make(c.name, {0.0f, 10.0f, 0.0f}, Motion::Dynamic);
        Rigidbody* rb = BodyOf(box);
        rb->useGravity = false;
        rb->mass = 2.0f;
        Step();
        rb->AddForce({10.0f, 0.0f, 0.0f}, c.mode);
        EXPECT_NEAR(rb->velocity().x, c.velocityBeforeStep, 1e-4f);
        // Five steps instead of one show that the push is not repeated: a lasting Force would
        // reach 0.5, not 0.1.
        Step(5);
        EXPECT_NEAR(rb->velocity().x, c.velocityAfterSteps, 1e-4f);
        // Destroy is deferred, so the tick is needed to remove the box before the next case puts
        // its own at the same place.
        scene.Destroy(&box->gameObject());
        scene.Tick(0.0f);
    }
}

struct ExplosionCase {
    const char* name;
    glm::vec3 bodyAt;
    float radius;
    float upwards;
    glm::vec3 expected;  // velocity after an impulse of strength 4 on mass 1
};

TEST_F(RigidbodyTest, ExplosionPushesAwayWithLinearFalloff) {
    // Each component of a unit vector along a diagonal, about 0.707, so the diagonal cases expect
    // 4 * 0.707 = 2.83 per axis.
    const float r = std::sqrt(0.5f);
    // Within a radius the strength falls linearly to zero at its edge: 4 * (1 - 5 / 10) = 2.
    // Radius 0 switches the falloff off. The upwards modifier of 3 acts as if the blast were 3
    // lower, so a body at x = 3 is pushed at 45 degrees.
    const ExplosionCase cases[] = {
        {"radius 0: full strength far away", {100.0f, 0.0f, 0.0f}, 0.0f, 0.0f, {4.0f, 0.0f, 0.0f}},
        {"radius 0: along point to centre", {-30.0f, 0.0f, 30.0f}, 0.0f, 0.0f, {-4.0f * r, 0.0f, 4.0f * r}},
        {"half way out: half strength", {0.0f, 0.0f, 5.0f}, 10.0f, 0.0f, {0.0f, 0.0f, 2.0f}},
        {"beyond the radius: nothing", {0.0f, 0.0f, 12.0f}, 10.0f, 0.0f, {0.0f, 0.0f, 0.0f}},
        {"upwards modifier lifts", {3.0f, 0.0f, 0.0f}, 0.0f, 3.0f, {4.0f * r, 4.0f * r, 0.0f}},
        {"at the point: straight up", {0.0f, 0.0f, 0.0f}, 0.0f, 0.0f, {0.0f, 4.0f, 0.0f}},
    };
    for (const ExplosionCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto* s = Make<SphereCollider>(c.name, c.bodyAt, Motion::Dynamic);
        Rigidbody* rb = BodyOf(s);
        rb->useGravity = false;
        rb->AddExplosionForce(4.0f, {0.0f, 0.0f, 0.0f}, c.radius, c.upwards, ForceMode::Impulse);
        EXPECT_NEAR(rb->velocity().x, c.expected.x, 1e-4f);
        EXPECT_NEAR(rb->velocity().y, c.expected.y, 1e-4f);
        EXPECT_NEAR(rb->velocity().z, c.expected.z, 1e-4f);
        scene.Destroy(&s->gameObject());
        scene.Tick(0.0f);
    }
}

TEST_F(RigidbodyTest, ExplosionInDefaultModeActsForOneStep) {
    auto* s = Make<SphereCollider>("S", {0.0f, 0.0f, 50.0f}, Motion::Dynamic);
    BodyOf(s)->useGravity = false;
    // With radius 0 the distance of 50 costs no strength. The default mode acts as a force over
    // one step: 100 * 0.02 = 2 on mass 1, unchanged by the two further steps.
    BodyOf(s)->AddExplosionForce(100.0f, {0.0f, 0.0f, 0.0f}, 0.0f);
    Step(3);
    EXPECT_NEAR(BodyOf(s)->velocity().z, 100.0f * Time::fixedDeltaTime, 1e-4f);
}

// The wall's burst: pieces switch from kinematic to dynamic and are pushed in the same call, then are
// put back by their transforms and frozen again.
TEST_F(RigidbodyTest, SwitchingKinematicTakesEffectAtOnceAndFollowsTheTransform) {
    auto* piece = Make("Piece", {0.0f, 2.0f, 0.0f}, Motion::Kinematic);
    Rigidbody* rb = BodyOf(piece);
    Step(20);
    EXPECT_FLOAT_EQ(piece->transform().position().y, 2.0f);

    rb->isKinematic = false;  // a plain field write is honoured by the next call
    // The push must find the body already dynamic, so the changed field has to be taken over
    // within this call, not at the next step.
    rb->AddForce({0.0f, 0.0f, 3.0f}, ForceMode::VelocityChange);
    EXPECT_FLOAT_EQ(rb->velocity().z, 3.0f);
    // 0.2 s of motion: gravity takes the piece down by about 0.22 to 1.78, and 3 m/s carries it
    // 0.6 along z.
    Step(10);
    EXPECT_LT(piece->transform().position().y, 1.9f);
    EXPECT_GT(piece->transform().position().z, 0.5f);

    // The transform is written before the freeze, so the body must stop at this pose and not where
    // the simulation had carried it. The position is compared exactly because nothing may move it
    // afterwards.
    piece->transform().localPosition = {0.0f, 2.0f, 0.0f};
    piece->transform().localRotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    rb->SetKinematic(true);
    Step(20);
    EXPECT_EQ(piece->transform().position(), glm::vec3(0.0f, 2.0f, 0.0f));
    EXPECT_EQ(rb->velocity(), glm::vec3(0.0f));
    RaycastHit hit;
    ASSERT_TRUE(world.Raycast({0.0f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 20.0f, LayerMask::everything, &hit));
    EXPECT_NEAR(hit.point.y, 2.5f, 1e-4f);
}

TEST_F(RigidbodyTest, DynamicBodyMovedByItsTransformIsTeleported) {
    Ground();
    auto* box = Make("Box", {0.0f, 0.5f, 0.0f}, Motion::Dynamic);
    Step(50);
    // Writing the transform of a dynamic body overrides its simulated position. The step that
    // follows already applies gravity, so y ends a little below 3.
    box->transform().localPosition = {5.0f, 3.0f, 0.0f};
    Step();
    EXPECT_NEAR(box->transform().position().x, 5.0f, 1e-4f);
    EXPECT_LT(box->transform().position().y, 3.0f);
    EXPECT_GT(box->transform().position().y, 2.9f);

    BodyOf(box)->MovePosition({-5.0f, 0.5f, 0.0f});
    Step(20);
    EXPECT_NEAR(box->transform().position().x, -5.0f, 0.01f);
    EXPECT_NEAR(box->transform().position().y, 0.5f, 0.02f);
}

TEST_F(RigidbodyTest, InactiveBodyLeavesTheSimulationAndReturnsAtItsTransform) {
    auto* box = Make("Box", {0.0f, 10.0f, 0.0f}, Motion::Dynamic);
    Step(10);
    const float vy = BodyOf(box)->velocity().y;
    // Deactivation removes the body at once, without a step, and the ten steps spent away add no
    // gravity to its velocity.
    box->gameObject().SetActive(false);
    EXPECT_FALSE(BodyOf(box)->isSimulated());
    EXPECT_FALSE(box->isSimulated());
    EXPECT_EQ(world.bodyCount(), 0);
    Step(10);
    box->transform().localPosition = {3.0f, 20.0f, 0.0f};
    box->gameObject().SetActive(true);
    EXPECT_FLOAT_EQ(BodyOf(box)->velocity().y, vy);  // it keeps its motion while away
    Step();
    EXPECT_NEAR(box->transform().position().x, 3.0f, 1e-4f);
    // One step of the integrator, velocity first: vy is about -1.96 after ten steps, becomes
    // -2.16, and moves the box by -0.043 to 19.957.
    EXPECT_NEAR(box->transform().position().y, 20.0f + (vy - 9.81f * 0.02f) * 0.02f, 1e-3f);

    BodyOf(box)->SetEnabled(false);  // the collider stays, as a static one
    EXPECT_EQ(world.bodyCount(), 0);
    EXPECT_EQ(box->attachedRigidbody(), BodyOf(box));  // not simulated: the nearest component
    const float y = box->transform().position().y;
    Step(10);
    EXPECT_FLOAT_EQ(box->transform().position().y, y);
    EXPECT_TRUE(world.Raycast({3.0f, 30.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 50.0f));
}

TEST_F(RigidbodyTest, SleepAndWake) {
    auto* box = Make("Box", {0.0f, 10.0f, 0.0f}, Motion::Dynamic);
    Step();
    BodyOf(box)->Sleep();
    EXPECT_TRUE(BodyOf(box)->IsSleeping());
    const float y = box->transform().position().y;
    // A sleeping body is held in mid-air; it falls again after WakeUp.
    Step(10);
    EXPECT_FLOAT_EQ(box->transform().position().y, y);
    BodyOf(box)->WakeUp();
    Step(10);
    EXPECT_FALSE(BodyOf(box)->IsSleeping());
    EXPECT_LT(box->transform().position().y, y);
}

TEST_F(RigidbodyTest, DragSlowsByTheHouseModel) {
    auto* box = Make("Box", {0.0f, 10.0f, 0.0f}, Motion::Dynamic);
    Rigidbody* rb = BodyOf(box);
    rb->useGravity = false;
    rb->drag = 2.0f;
    rb->SetVelocity({10.0f, 0.0f, 0.0f});
    Step(10);
    // Each step divides the velocity by 1 + drag * dt = 1.04, so ten steps leave 10 / 1.48 = 6.76.
    EXPECT_NEAR(rb->velocity().x, 10.0f * std::pow(1.0f / (1.0f + 2.0f * 0.02f), 10.0f), 1e-3f);
}

TEST_F(RigidbodyTest, BadValuesAreRefusedOrClampedWithAWarning) {
    LogCapture log;
    auto* box = Make("Box", {0.0f, 10.0f, 0.0f}, Motion::Dynamic);
    Rigidbody* rb = BodyOf(box);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    rb->AddForce({nan, 0.0f, 0.0f}, ForceMode::Impulse);
    rb->SetVelocity({0.0f, std::numeric_limits<float>::infinity(), 0.0f});
    rb->MovePosition({nan, nan, nan});
    EXPECT_EQ(rb->velocity(), glm::vec3(0.0f));
    EXPECT_TRUE(log.Contains("force must be finite"));
    // Bullet treats mass 0 as a static body, so the value must not reach it as it is: the box has
    // to keep falling, to about 8.72 after 25 steps.
    rb->mass = 0.0f;
    Step(25);
    EXPECT_TRUE(log.Contains("mass 0 is not a positive number"));
    EXPECT_LT(box->transform().position().y, 9.0f);  // still falls
    EXPECT_TRUE(std::isfinite(box->transform().position().y));
}

TEST_F(RigidbodyTest, WorldDestroyedFirstLeavesComponentsDetached) {
    auto scene2 = std::make_unique<Scene>();
    auto world2 = std::make_unique<PhysicsWorld>(*scene2);
    GameObject* go = scene2->CreateObject("Box");
    auto* rb = go->AddComponent<Rigidbody>();
    auto* box = go->AddComponent<BoxCollider>();
    world2->FixedStep(0.02f);
    // The world goes while the scene lives on, so the components must be detached from it here.
    // They keep their last velocity, and the toggling below has to work with no world to leave or
    // join.
    world2.reset();
    EXPECT_FALSE(rb->isSimulated());
    EXPECT_FALSE(box->isSimulated());
    EXPECT_LT(rb->velocity().y, 0.0f);
    go->SetActive(false);
    go->SetActive(true);
    scene2.reset();
}

TEST_F(RigidbodyTest, WorldTakesInWhatIsLiveWhenMade) {
    Scene other;
    GameObject* go = other.CreateObject("Box");
    go->AddComponent<Rigidbody>();
    go->AddComponent<BoxCollider>();
    GameObject* off = other.CreateObject("Off");
    off->AddComponent<BoxCollider>();
    off->SetActive(false);
    // The world is made last, so it has to collect what the scene already holds. The inactive Off
    // is left out, which is why one collider is counted and not two.
    PhysicsWorld late(other);
    EXPECT_EQ(late.bodyCount(), 1);
    EXPECT_EQ(late.colliderCount(), 1);
    EXPECT_EQ(PhysicsWorld::Of(other), &late);
    EXPECT_EQ(PhysicsWorld::Current(), &late);  // the newest scene is the active one
}

}  // namespace
