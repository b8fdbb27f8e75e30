// CharacterJoint on Bullet: chains and ragdolls stay together within their limits, joined bodies pass
// through each other, joints come and go with their bodies, and nested bodies keep their world poses.
#include <gtest/gtest.h>

#include <LinearMath/btAlignedAllocator.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Finite.h"
#include "engine/core/Log.h"
#include "engine/physics/CharacterJoint.h"
#include "tests/engine/physics/PhysicsFixture.h"
#include "tests/support/alloc/AllocationCounter.h"

using namespace engine;
using test::BodyOf;
using test::Motion;

namespace {

// The angle in degrees between two rotations.
float AngleBetween(const glm::quat& a, const glm::quat& b) {
    const glm::quat q = glm::inverse(a) * b;
    return glm::degrees(2.0f * std::acos(std::min(std::abs(q.w), 1.0f)));
}

CharacterJoint* Join(GameObject* object, Rigidbody* to, glm::vec3 anchor = glm::vec3(0.0f)) {
    auto* joint = object->AddComponent<CharacterJoint>();
    joint->connectedBody = to;
    joint->anchor = anchor;
    return joint;
}

class JointTest : public test::PhysicsFixture {
protected:
    // A box link whose origin is its top end, where it hangs.
    GameObject* Link(const std::string& name, glm::vec3 top, float length, Motion motion = Motion::Dynamic) {
        auto* box = Make(name, top, motion);
        box->size = {0.1f, length, 0.1f};
        box->center = {0.0f, -0.5f * length, 0.0f};
        return &box->gameObject();
    }
};

// ---- chains and limits -----------------------------------------------------------------------------

TEST_F(JointTest, HangingChainStaysConnected) {
    constexpr int kLinks = 6;
    constexpr float kLength = 0.5f;
    const glm::vec3 top(0.0f, 5.0f, 0.0f);
    // Laid out straight at 50 degrees from the vertical, so it swings and folds up to its limits.
    const glm::vec3 down = glm::vec3(std::sin(glm::radians(50.0f)), -std::cos(glm::radians(50.0f)), 0.0f);
    const glm::quat tilt = glm::angleAxis(glm::radians(50.0f), glm::vec3(0, 0, 1));
    std::vector<GameObject*> links;
    std::vector<CharacterJoint*> joints;
    for (int i = 0; i < kLinks; ++i) {
        GameObject* link =
            Link("Link" + std::to_string(i), top + down * (kLength * static_cast<float>(i)), kLength);
        link->transform().localRotation = tilt;
        joints.push_back(Join(link, i == 0 ? nullptr : links.back()->GetComponent<Rigidbody>()));
        links.push_back(link);
    }
    float worst = 0.0f;
    float lowest = links.back()->transform().position().y;
    for (int step = 0; step < 250; ++step) {  // five seconds
        Step();
        lowest = std::min(lowest, links.back()->transform().position().y);
        for (int i = 0; i < kLinks; ++i) {
            ASSERT_TRUE(joints[i]->isActive()) << i;
            // Each link's top sits on the bottom of the one above (the first on its place in the world).
            const glm::vec3 mount =
                i == 0 ? top : links[i - 1]->transform().TransformPoint({0.0f, -kLength, 0.0f});
            worst = std::max(worst, glm::length(links[i]->transform().position() - mount));
        }
    }
    EXPECT_LT(worst, 0.02f);
    for (int i = 0; i < kLinks; ++i) {
        EXPECT_LT(glm::length(joints[i]->worldAnchor() - joints[i]->connectedWorldAnchor()), 0.01f) << i;
    }
    // It swung: the bottom went well below where it started.
    EXPECT_LT(lowest, (top + down * (kLength * (kLinks - 1))).y - 0.5f);
}

struct LimitCase {
    const char* name;
    glm::vec3 axis, swingAxis;  // the joint's, in its body's space
    float twist, swing1, swing2;
    int push;        // 0: about the twist axis, 1: about the swing axis, 2: about the second swing axis
    float expected;  // degrees the body turns to
};

TEST_F(JointTest, LinksTurnFreelyUpToTheirLimitsAndNoFurther) {
    const LimitCase cases[] = {
        {"twist stops at twistLimit", {0, 1, 0}, {1, 0, 0}, 25.0f, 60.0f, 60.0f, 0, 25.0f},
        {"swing about swingAxis stops at swing1Limit", {0, 1, 0}, {1, 0, 0}, 10.0f, 30.0f, 70.0f, 1, 30.0f},
        {"swing about the second axis stops at swing2Limit",
         {0, 1, 0},
         {1, 0, 0},
         10.0f,
         70.0f,
         30.0f,
         2,
         30.0f},
        {"limits follow the joint's own axes", {0, 0, 1}, {0, 1, 0}, 15.0f, 50.0f, 20.0f, 1, 50.0f},
        {"oblique axes", {1, 1, 0}, {0, 0, 1}, 35.0f, 20.0f, 45.0f, 0, 35.0f},
        {"no twist locks it", {0, 1, 0}, {1, 0, 0}, 0.0f, 40.0f, 40.0f, 0, 0.0f},
    };
    // Frames are taken in both bodies' spaces: the base stands turned in the world.
    const glm::quat baseRot = glm::angleAxis(glm::radians(35.0f), glm::normalize(glm::vec3(1, 2, 3)));
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto* base = Make(c.name + std::string(" base"), {0.0f, 3.0f, 0.0f}, Motion::Kinematic);
        base->transform().localRotation = baseRot;
        auto* body =
            Make(c.name, {0.0f, 3.0f, 0.0f}, Motion::Dynamic);  // overlapping the base: joined, no contact
        body->size = glm::vec3(0.4f);
        body->transform().localRotation = baseRot;
        Rigidbody* rb = BodyOf(body);
        rb->useGravity = false;
        rb->angularDrag = 2.0f;
        CharacterJoint* joint = Join(&body->gameObject(), BodyOf(base));
        joint->axis = c.axis;
        joint->swingAxis = c.swingAxis;
        joint->twistLimit = c.twist;
        joint->swing1Limit = c.swing1;
        joint->swing2Limit = c.swing2;
        const glm::vec3 twist = glm::normalize(c.axis);
        const glm::vec3 swing = glm::normalize(c.swingAxis - glm::dot(c.swingAxis, twist) * twist);
        const glm::vec3 local[] = {twist, swing, glm::cross(twist, swing)};
        const glm::vec3 pushAxis = baseRot * local[c.push];
        float most = 0.0f;
        for (int i = 0; i < 150; ++i) {
            rb->AddTorque(pushAxis * 0.15f);
            Step();
            most = std::max(most, AngleBetween(baseRot, body->transform().rotation()));
        }
        ASSERT_TRUE(joint->isActive());
        const glm::quat turn = glm::inverse(baseRot) * body->transform().rotation();
        EXPECT_NEAR(AngleBetween(baseRot, body->transform().rotation()), c.expected, 2.5f);
        EXPECT_LT(most, c.expected + 4.0f);
        if (c.expected > 0.0f) {
            // About the pushed axis, not another one.
            const glm::vec3 about =
                glm::normalize(glm::vec3(turn.x, turn.y, turn.z)) * (turn.w < 0 ? -1.0f : 1.0f);
            EXPECT_GT(glm::dot(about, local[c.push]), 0.98f);
        }
        EXPECT_LT(glm::length(joint->worldAnchor() - joint->connectedWorldAnchor()), 0.01f);
        scene.Destroy(&base->gameObject());
        scene.Destroy(&body->gameObject());
        scene.Tick(0.0f);
    }
}

// ---- the ragdoll -----------------------------------------------------------------------------------

struct BoneDef {
    const char* name;
    const char* parent;  // null: the root
    glm::vec3 local;
    enum class Shape { None, Box, Sphere, Capsule } shape;
    glm::vec3 size;  // box size; x: radius and y: height of a capsule or sphere
    glm::vec3 center;
    float mass;
};

using S = BoneDef::Shape;
// Pelvis -> Spine (no body) -> Spine1 -> Neck (no body) -> Head, legs under the pelvis, arms under Spine1.
const BoneDef kBones[] = {
    {"Pelvis", nullptr, {0.0f, 0.95f, 0.0f}, S::Box, {0.36f, 0.2f, 0.22f}, {0, 0, 0}, 3.0f},
    {"Spine", "Pelvis", {0.0f, 0.1f, 0.0f}, S::None, {}, {}, 0.0f},
    {"Spine1", "Spine", {0.0f, 0.15f, 0.0f}, S::Box, {0.34f, 0.3f, 0.2f}, {0, 0.15f, 0}, 3.0f},
    {"Neck", "Spine1", {0.0f, 0.32f, 0.0f}, S::None, {}, {}, 0.0f},
    {"Head", "Neck", {0.0f, 0.03f, 0.0f}, S::Sphere, {0.12f, 0, 0}, {0, 0.13f, 0}, 1.0f},
    {"L Thigh", "Pelvis", {-0.1f, -0.05f, 0.0f}, S::Capsule, {0.07f, 0.42f, 0}, {0, -0.21f, 0}, 1.5f},
    {"L Calf", "L Thigh", {0.0f, -0.44f, 0.0f}, S::Capsule, {0.06f, 0.42f, 0}, {0, -0.21f, 0}, 1.0f},
    {"R Thigh", "Pelvis", {0.1f, -0.05f, 0.0f}, S::Capsule, {0.07f, 0.42f, 0}, {0, -0.21f, 0}, 1.5f},
    {"R Calf", "R Thigh", {0.0f, -0.44f, 0.0f}, S::Capsule, {0.06f, 0.42f, 0}, {0, -0.21f, 0}, 1.0f},
    {"L UpperArm", "Spine1", {-0.26f, 0.26f, 0.0f}, S::Capsule, {0.05f, 0.3f, 0}, {0, -0.15f, 0}, 0.8f},
    {"L Forearm", "L UpperArm", {0.0f, -0.32f, 0.0f}, S::Capsule, {0.045f, 0.3f, 0}, {0, -0.15f, 0}, 0.6f},
    {"R UpperArm", "Spine1", {0.26f, 0.26f, 0.0f}, S::Capsule, {0.05f, 0.3f, 0}, {0, -0.15f, 0}, 0.8f},
    {"R Forearm", "R UpperArm", {0.0f, -0.32f, 0.0f}, S::Capsule, {0.045f, 0.3f, 0}, {0, -0.15f, 0}, 0.6f},
};

class RagdollTest : public test::PhysicsFixture {
protected:
    struct Part {
        GameObject* object;
        Rigidbody* body;
        Collider* collider;
        CharacterJoint* joint;  // null on the pelvis
        GameObject* above;      // the object of the connected body
        glm::vec3 mount;        // this bone's origin in the connected body's space
    };

    // As the role models build it: kinematic bodies with their colliders off, or already falling.
    void Build(glm::vec3 at, bool ragdoll) {
        root = scene.CreateObject("Role");
        root->transform().localPosition = at;
        for (const BoneDef& def : kBones) {
            GameObject* parent = def.parent ? root->FindDeep(def.parent) : root;
            GameObject* bone = parent->CreateChild(def.name);
            bone->transform().localPosition = def.local;
            bones.push_back(bone);
            rest.push_back(def.local);
            if (def.shape == S::None) {
                continue;
            }
            Part part{bone, bone->AddComponent<Rigidbody>(), nullptr, nullptr, nullptr, {}};
            part.body->mass = def.mass;
            part.body->isKinematic = !ragdoll;
            switch (def.shape) {
                case S::Box: {
                    auto* box = bone->AddComponent<BoxCollider>();
                    box->size = def.size;
                    part.collider = box;
                    break;
                }
                case S::Sphere: {
                    auto* sphere = bone->AddComponent<SphereCollider>();
                    sphere->radius = def.size.x;
                    part.collider = sphere;
                    break;
                }
                default: {
                    auto* capsule = bone->AddComponent<CapsuleCollider>();
                    capsule->radius = def.size.x;
                    capsule->height = def.size.y;
                    part.collider = capsule;
                    break;
                }
            }
            part.collider->center = def.center;
            part.collider->SetEnabled(ragdoll);
            if (!parts.empty()) {
                GameObject* above = bone->parent();
                while (above->GetComponent<Rigidbody>() == nullptr) {
                    above = above->parent();
                }
                part.joint = Join(bone, above->GetComponent<Rigidbody>());
                part.joint->swing1Limit =
                    std::string(def.name).find("Calf") != std::string::npos ? 80.0f : 40.0f;
                part.above = above;
                part.mount = above->transform().InverseTransformPoint(bone->transform().position());
            }
            parts.push_back(part);
        }
    }

    void SetRagdoll(bool on) {
        for (Part& p : parts) {
            p.collider->SetEnabled(on);
            p.body->SetKinematic(!on);
        }
    }

    // Back to the rest pose at a new place, through the pools' deactivate and reactivate.
    void Respawn(glm::vec3 at) {
        root->SetActive(false);
        Step();
        for (size_t i = 0; i < bones.size(); ++i) {
            bones[i]->transform().localPosition = rest[i];
            bones[i]->transform().localRotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
        }
        root->transform().localPosition = at;
        root->SetActive(true);
    }

    // How far the worst joint has come apart, from the transforms alone.
    float WorstSeparation() const {
        float worst = 0.0f;
        for (const Part& p : parts) {
            if (p.joint != nullptr) {
                worst = std::max(worst, glm::length(p.object->transform().position() -
                                                    p.above->transform().TransformPoint(p.mount)));
            }
        }
        return worst;
    }

    bool AllFinite() const {
        for (const Part& p : parts) {
            if (!engine::IsFinite(p.object->transform().position()) ||
                !engine::IsFinite(p.body->velocity())) {
                return false;
            }
        }
        return true;
    }

    GameObject* root = nullptr;
    std::vector<GameObject*> bones;
    std::vector<glm::vec3> rest;
    std::vector<Part> parts;
};

TEST_F(RagdollTest, AnimatedRunnerFallsAsARagdollAndRestsOnTheGround) {
    Ground();
    Build({0.0f, 0.0f, 0.0f}, false);
    ASSERT_EQ(parts.size(), 11u);
    // Running: the root carries the kinematic bodies, which ignore their joints.
    for (int i = 0; i < 25; ++i) {
        root->transform().localPosition.z += 0.1f;
        Step();
    }
    for (const Part& p : parts) {
        EXPECT_TRUE(p.joint == nullptr || p.joint->isActive()) << p.object->name();
        EXPECT_TRUE(BodyOf(p.collider)->isKinematic);
    }
    RaycastHit hit;
    ASSERT_TRUE(world.Raycast({-0.26f, 3.0f, 2.5f}, {0, -1, 0}, 5.0f, LayerMask::everything, &hit));
    EXPECT_EQ(hit.collider->name(), "Ground");  // the ragdoll's colliders are off while it runs
    SetRagdoll(true);
    ASSERT_TRUE(world.Raycast({-0.26f, 3.0f, 2.5f}, {0, -1, 0}, 5.0f, LayerMask::everything, &hit));
    EXPECT_EQ(hit.collider->name(), "L UpperArm");
    EXPECT_NEAR(hit.point.y, 1.46f, 0.01f);  // the capsule's top, where the root put it

    // A shove, then the fall: it crumples onto the ground box. Where the limbs land, and how long one
    // rocks before it rests, follow the solver's rounding, which differs between Bullet's SSE (x86-64)
    // and NEON (arm64) builds: on arm64 a forearm still swings at 0.15 m/s after 400 steps and rests
    // by 700. So the fall gets 400 steps, and then up to 400 more until every body is at rest.
    parts[0].body->AddForce({0.0f, 0.0f, 2.0f}, ForceMode::VelocityChange);
    const auto resting = [this] {
        return std::all_of(parts.begin(), parts.end(),
                           [](const Part& p) { return glm::length(p.body->velocity()) < 0.1f; });
    };
    float worst = 0.0f;
    for (int i = 0; i < 800 && (i < 400 || !resting()); ++i) {
        Step();
        ASSERT_TRUE(AllFinite()) << "step " << i;
        worst = std::max(worst, WorstSeparation());
    }
    EXPECT_LT(worst, 0.06f);  // the landing's impacts stretch the joints for a moment
    EXPECT_LT(WorstSeparation(), 0.02f);
    for (const Part& p : parts) {
        SCOPED_TRACE(p.object->name());
        const glm::vec3 pos = p.object->transform().position();
        EXPECT_GT(pos.y, 0.0f);  // on the box, not through it
        EXPECT_LT(pos.y, 0.9f);  // lying down
        EXPECT_LT(glm::length(p.body->velocity()), 0.1f);
        if (p.joint != nullptr) {
            EXPECT_LT(glm::length(p.joint->worldAnchor() - p.joint->connectedWorldAnchor()), 0.02f);
        }
    }
    // Each body's transform is where Bullet has it: a ray straight down onto the head finds the head.
    const glm::vec3 head = root->FindDeep("Head")->transform().TransformPoint({0.0f, 0.13f, 0.0f});
    ASSERT_TRUE(world.Raycast(head + glm::vec3(0, 2, 0), {0, -1, 0}, 2.0f, LayerMask::everything, &hit));
    EXPECT_EQ(hit.collider->name(), "Head");
    EXPECT_NEAR(hit.point.y, head.y + 0.12f, 0.01f);

    // A retry: kinematic again with the colliders off, animated back to the rest pose and running on.
    SetRagdoll(false);
    for (size_t i = 0; i < bones.size(); ++i) {
        bones[i]->transform().localPosition = rest[i];
        bones[i]->transform().localRotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    }
    for (int i = 0; i < 10; ++i) {
        root->transform().localPosition.z += 0.1f;
        Step();
    }
    EXPECT_LT(WorstSeparation(), 1e-4f);
    EXPECT_NEAR(parts[0].object->transform().position().y, 0.95f, 1e-4f);
    SetRagdoll(true);
    for (int i = 0; i < 100; ++i) {
        Step();
    }
    EXPECT_TRUE(AllFinite());
    EXPECT_LT(WorstSeparation(), 0.05f);
}

TEST_F(RagdollTest, NestedBodiesTakeTheirPosesAgainstTheirParentsNewOnes) {
    // The child's body is made first, so the world meets it before its parent.
    GameObject* parent = scene.CreateObject("Parent");
    GameObject* child = parent->CreateChild("Child");
    child->transform().localPosition = {0.0f, 1.0f, 0.0f};
    auto* childBody = child->AddComponent<Rigidbody>();
    child->AddComponent<SphereCollider>()->radius = 0.2f;
    auto* parentBody = parent->AddComponent<Rigidbody>();
    parent->AddComponent<SphereCollider>()->radius = 0.2f;
    for (Rigidbody* rb : {childBody, parentBody}) {
        rb->useGravity = false;
    }
    parentBody->SetVelocity({2.0f, 0.0f, 0.0f});
    childBody->SetVelocity({0.0f, 0.0f, 1.0f});
    Step(25);
    EXPECT_NEAR(parent->transform().position().x, 1.0f, 1e-4f);
    // The child moves on its own: its parent's motion neither drags it nor lags it.
    const glm::vec3 c = child->transform().position();
    EXPECT_NEAR(c.x, 0.0f, 1e-4f);
    EXPECT_NEAR(c.y, 1.0f, 1e-4f);
    EXPECT_NEAR(c.z, 0.5f, 1e-4f);
}

struct MoveCase {
    const char* name;
    bool animate;  // true: write a bone's local pose as an animator does; false: MovePosition on the pelvis
};

TEST_F(RagdollTest, MovingABodyCarriesTheBodiesBelowIt) {
    const MoveCase cases[] = {{"MovePosition on the pelvis", false}, {"an animator bends the spine", true}};
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        Build({0.0f, 2.0f, 0.0f}, true);
        for (Part& p : parts) {
            p.body->useGravity = false;
        }
        Step(5);
        const glm::vec3 headBefore = root->FindDeep("Head")->transform().position();
        GameObject* spine1 = root->FindDeep("Spine1");
        const glm::quat bend = glm::angleAxis(glm::radians(30.0f), glm::vec3(1, 0, 0));
        if (c.animate) {
            spine1->transform().localRotation = bend;
        } else {
            parts[0].body->MovePosition(parts[0].object->transform().position() +
                                        glm::vec3(3.0f, 0.0f, 0.0f));
        }
        Step(10);
        const glm::vec3 head = root->FindDeep("Head")->transform().position();
        if (c.animate) {
            EXPECT_LT(AngleBetween(spine1->transform().rotation(), bend), 2.0f);
            EXPECT_NEAR(head.z, headBefore.z + 0.35f * std::sin(glm::radians(30.0f)),
                        0.02f);  // leant forward
        } else {
            EXPECT_NEAR(head.x, headBefore.x + 3.0f, 0.01f);
            EXPECT_NEAR(head.y, headBefore.y, 0.01f);
        }
        EXPECT_LT(WorstSeparation(), 0.01f);
        for (const Part& p : parts) {
            EXPECT_LT(glm::length(p.body->velocity()), 0.2f) << p.object->name();  // nothing flung
        }
        scene.Destroy(root);
        scene.Tick(0.0f);
        parts.clear();
        bones.clear();
        rest.clear();
    }
}

TEST_F(RagdollTest, DynamicLimbsHangOnAMovingKinematicBody) {
    Build({0.0f, 0.0f, 0.0f}, true);
    for (Part& p : parts) {
        const bool leg = p.object->name() == "L Thigh" || p.object->name() == "L Calf";
        p.body->SetKinematic(!leg);
        // Nothing else near the leg: a moving kinematic body would wake it through their contact pair.
        p.collider->SetEnabled(leg || p.object->name() == "Pelvis");
    }
    Step(200);  // the leg settles and falls asleep
    Rigidbody* calf = root->FindDeep("L Calf")->GetComponent<Rigidbody>();
    ASSERT_TRUE(calf->IsSleeping());
    for (int i = 0; i < 50; ++i) {
        root->transform().localPosition.x += 0.04f;  // 2 m/s sideways
        Step();
    }
    EXPECT_FALSE(calf->IsSleeping());
    EXPECT_NEAR(parts[0].object->transform().position().x, 2.0f, 1e-4f);  // kinematic: exactly where put
    // Bullet places a kinematic body at its new pose before solving, so what hangs on it is one step of
    // its motion (0.04) off; no more.
    EXPECT_LT(WorstSeparation(), 0.045f);
    EXPECT_GT(calf->transform().position().x, 1.5f);
}

// ---- contacts --------------------------------------------------------------------------------------

TEST_F(JointTest, JoinedBodiesPassThroughEachOtherUntilTheJointLetsGo) {
    auto* a = Make("A", {0.0f, 2.0f, 0.0f}, Motion::Dynamic);
    auto* b = Make("B", {0.6f, 2.0f, 0.0f}, Motion::Dynamic);  // 0.4 deep into A
    for (auto* box : {a, b}) {
        BodyOf(box)->useGravity = false;
    }
    auto* rec = a->gameObject().AddComponent<test::PhysicsRecorder>();
    CharacterJoint* joint = Join(&b->gameObject(), BodyOf(a), {-0.3f, 0.0f, 0.0f});
    Step(50);
    EXPECT_TRUE(rec->calls.empty());
    EXPECT_EQ(world.contactPairCount(), 0);
    EXPECT_NEAR(b->transform().position().x - a->transform().position().x, 0.6f, 1e-3f);

    joint->SetEnabled(false);
    EXPECT_FALSE(joint->isActive());
    Step(50);
    EXPECT_EQ(rec->Count("hit:B"), 1);
    EXPECT_GT(b->transform().position().x - a->transform().position().x, 0.9f);  // pushed apart

    // Held again where they are now, while touching: the contact they had ends.
    for (auto* box : {a, b}) {
        BodyOf(box)->MoveRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        BodyOf(box)->SetVelocity(glm::vec3(0.0f));
        BodyOf(box)->SetAngularVelocity(glm::vec3(0.0f));
    }
    BodyOf(b)->MovePosition(a->transform().position() + glm::vec3(0.99f, 0.0f, 0.0f));
    Step();
    ASSERT_EQ(world.contactPairCount(), 1);
    const float held = b->transform().position().x - a->transform().position().x;
    joint->SetEnabled(true);
    Step(20);
    EXPECT_TRUE(joint->isActive());
    EXPECT_EQ(world.contactPairCount(), 0);
    EXPECT_NEAR(b->transform().position().x - a->transform().position().x, held, 0.005f);
}

// ---- coming and going ------------------------------------------------------------------------------

struct AwayCase {
    const char* name;
    int what;  // which thing goes away, see Toggle
};

class JointLifeTest : public JointTest {
protected:
    void SetUp() override {
        JointTest::SetUp();
        base = Link("Base", {0.0f, 5.0f, 0.0f}, 0.5f, Motion::Kinematic);
        link = Link("Link", {0.0f, 4.5f, 0.0f}, 0.5f);
        joint = Join(link, base->GetComponent<Rigidbody>());
        Step();
    }
    void Toggle(int what, bool on) {
        switch (what) {
            case 0:
                joint->SetEnabled(on);
                break;
            case 1:
                link->GetComponent<Rigidbody>()->SetEnabled(on);
                break;
            case 2:
                base->GetComponent<Rigidbody>()->SetEnabled(on);
                break;
            case 3:
                link->SetActive(on);
                break;
            default:
                base->SetActive(on);
                break;
        }
    }
    float Separation() const { return glm::length(joint->worldAnchor() - joint->connectedWorldAnchor()); }

    GameObject* base = nullptr;
    GameObject* link = nullptr;
    CharacterJoint* joint = nullptr;
};

TEST_F(JointLifeTest, JointComesAndGoesWithItsBodies) {
    const AwayCase cases[] = {{"joint disabled", 0},
                              {"own body disabled", 1},
                              {"connected body disabled", 2},
                              {"own object inactive", 3},
                              {"connected object inactive", 4}};
    for (const AwayCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(joint->isActive());
        const float yBefore = link->transform().position().y;
        Toggle(c.what, false);
        EXPECT_FALSE(joint->isActive());
        Step(10);
        EXPECT_FALSE(joint->isActive());
        if (c.what == 0 || c.what == 2 || c.what == 4) {
            // Nothing holds it: it falls away from the base.
            EXPECT_LT(link->transform().position().y, yBefore - 0.1f);
        }
        Toggle(c.what, true);
        Step();
        EXPECT_TRUE(joint->isActive());
        // Held where it came back: the joint takes its frames from the poses of now.
        const glm::vec3 gap = link->transform().position() - base->transform().position();
        EXPECT_LT(Separation(), 1e-3f);
        Step(50);
        EXPECT_LT(Separation(), 0.01f);
        EXPECT_NEAR(glm::length(link->transform().position() - base->transform().position()),
                    glm::length(gap), 0.01f);
        // Back under the base for the next case.
        link->transform().localPosition = {0.0f, 4.5f, 0.0f};
        link->transform().localRotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
        BodyOf(link->GetComponent<BoxCollider>())->SetVelocity(glm::vec3(0.0f));
        joint->SetEnabled(false);
        joint->SetEnabled(true);
        Step();
    }
}

struct DestroyCase {
    const char* name;
    int what;  // 0: connected object, 1: connected Rigidbody, 2: own Rigidbody, 3: the joint, 4: own object
};

TEST_F(JointLifeTest, DestroyingAJoinedBodyMidSimulationIsSafe) {
    const DestroyCase cases[] = {{"connected object", 0},
                                 {"connected Rigidbody", 1},
                                 {"own Rigidbody", 2},
                                 {"the joint", 3},
                                 {"own object", 4}};
    for (const DestroyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Base hangs on the world and Tail below Link: Link is a joint's body and another's connected one.
        Join(base, nullptr);
        base->GetComponent<Rigidbody>()->SetKinematic(false);
        GameObject* tail = Link("Tail", {0.0f, 4.0f, 0.0f}, 0.5f);
        CharacterJoint* tailJoint = Join(tail, link->GetComponent<Rigidbody>());
        Step(20);
        ASSERT_TRUE(joint->isActive());
        ASSERT_TRUE(tailJoint->isActive());
        const Ref<GameObject> refs[] = {base, link, tail};
        LogCapture log;
        switch (c.what) {
            case 0:
                scene.Destroy(base);
                break;
            case 1:
                scene.Destroy(base->GetComponent<Rigidbody>());
                break;
            case 2:
                scene.Destroy(link->GetComponent<Rigidbody>());
                break;
            case 3:
                scene.Destroy(joint);
                break;
            default:
                scene.Destroy(link);
                break;
        }
        scene.Tick(0.0f);
        Step(50);
        EXPECT_TRUE(engine::IsFinite(tail->transform().position()));
        if (c.what <= 1) {
            // Its connected body is gone: it lets go rather than pinning Link to the world.
            EXPECT_FALSE(joint->isActive());
            EXPECT_LT(link->GetComponent<Rigidbody>()->velocity().y, -3.0f);
            EXPECT_TRUE(tailJoint->isActive());
        }
        if (c.what == 2) {
            EXPECT_FALSE(joint->isActive());
            EXPECT_FALSE(tailJoint->isActive());
            EXPECT_EQ(log.Count("CharacterJoint on Link: its object has no Rigidbody"), 1);
        }
        if (c.what == 3) {
            EXPECT_TRUE(tailJoint->isActive());
            EXPECT_LT(link->GetComponent<Rigidbody>()->velocity().y, -3.0f);
        }
        if (c.what >= 2) {
            EXPECT_LT(tail->GetComponent<Rigidbody>()->velocity().y, -3.0f);
        }
        if (c.what == 1) {
            EXPECT_EQ(log.Count("CharacterJoint on Base: its object has no Rigidbody"),
                      1);  // its own world joint
        }
        if (c.what == 0 || c.what >= 3) {
            EXPECT_EQ(log.Count("no Rigidbody"), 0);
        }
        // Fresh links for the next case.
        for (const Ref<GameObject>& r : refs) {
            if (r) {
                scene.Destroy(r.Get());
            }
        }
        scene.Tick(0.0f);
        base = Link("Base", {0.0f, 5.0f, 0.0f}, 0.5f, Motion::Kinematic);
        link = Link("Link", {0.0f, 4.5f, 0.0f}, 0.5f);
        joint = Join(link, base->GetComponent<Rigidbody>());
        Step();
    }
}

TEST_F(JointTest, JointWithoutABodyLogsOnceAndDoesNothing) {
    LogCapture log;
    GameObject* bare = scene.CreateObject("Bare");
    auto* joint = bare->AddComponent<CharacterJoint>();
    auto* self = Make("Self", {0.0f, 3.0f, 0.0f}, Motion::Dynamic);
    auto* selfJoint = Join(&self->gameObject(), BodyOf(self));
    Step(20);
    EXPECT_FALSE(joint->isActive());
    EXPECT_FALSE(selfJoint->isActive());
    EXPECT_EQ(log.Count("CharacterJoint on Bare: its object has no Rigidbody"), 1);
    EXPECT_EQ(log.Count("CharacterJoint on Self: connectedBody must be another Rigidbody"), 1);
    EXPECT_LT(self->transform().position().y, 2.5f);  // falls as if it had no joint
    // A body added later brings the joint to life, tied to the world where it stands.
    bare->transform().localPosition = {5.0f, 3.0f, 0.0f};
    bare->AddComponent<Rigidbody>();
    bare->AddComponent<SphereCollider>()->center = {0.0f, -1.0f, 0.0f};
    Step(50);
    EXPECT_TRUE(joint->isActive());
    EXPECT_LT(glm::length(bare->transform().position() - glm::vec3(5.0f, 3.0f, 0.0f)), 0.01f);
}

// ---- allocations -----------------------------------------------------------------------------------

TEST_F(RagdollTest, FallingAndPoolCyclesAllocateNothingOnceWarm) {
    btAlignedAllocSetCustom(test::AllocationCounter::CountedMalloc, test::AllocationCounter::CountedFree);
    Ground();
    Build({0.0f, 0.5f, 0.0f}, true);
    auto drop = [&](float z) {
        Respawn({0.0f, 0.5f, z});
        parts[0].body->AddForce({0.5f, 0.0f, 1.0f}, ForceMode::VelocityChange);
        Step(150);
    };
    for (int i = 0; i < 3; ++i) {
        drop(static_cast<float>(i % 2));  // Bullet's pair, island and solver arrays reach their size
    }
    uint64_t made = 0;
    {
        const test::AllocationScope scope;
        drop(0.0f);
        drop(1.0f);
        made = scope.Made();
    }
    btAlignedAllocSetCustom(nullptr, nullptr);
    EXPECT_EQ(made, 0u);
    EXPECT_TRUE(AllFinite());
    EXPECT_LT(WorstSeparation(), 0.03f);
    for (const Part& p : parts) {
        EXPECT_TRUE(p.joint == nullptr || p.joint->isActive());
    }
}

}  // namespace
