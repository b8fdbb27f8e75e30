// Ray casts: the nearest solid collider on the mask, through triggers, against the current transforms.
#include <gtest/gtest.h>

#include <limits>

#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using test::Motion;

namespace {

// Unit boxes reach 0.5 from their centres, so a ray from the origin meets them at 4.5, 9.5 and
// 14.5. The veil's face at 1.5 comes first and would win if triggers counted.
class RaycastTest : public test::PhysicsFixture {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        // Three unit boxes ahead along +z on layers 1, 2 and 3, and a trigger in front of them.
        for (int i = 1; i <= 3; ++i) {
            Make("Box" + std::to_string(i), {0.0f, 0.0f, 5.0f * static_cast<float>(i)}, Motion::Static, false,
                 i);
        }
        Make("Veil", {0.0f, 0.0f, 2.0f}, Motion::Static, true, 1);
    }
    const glm::vec3 forward{0.0f, 0.0f, 1.0f};
};

struct RayCase {
    const char* name;
    uint32_t mask;
    float maxDistance;
    const char* expected;  // null: no hit
    float distance;
};

TEST_F(RaycastTest, HitsTheNearestColliderOnTheMask) {
    const RayCase cases[] = {
        {"everything", LayerMask::everything, 100.0f, "Box1", 4.5f},
        {"first layer masked out", LayerMask::Of({2, 3}), 100.0f, "Box2", 9.5f},
        {"only the last", LayerMask::Of(3), 100.0f, "Box3", 14.5f},
        {"a layer with nothing", LayerMask::Of(4), 100.0f, nullptr, 0.0f},
        {"too short", LayerMask::everything, 4.4f, nullptr, 0.0f},
        {"infinite length", LayerMask::everything, std::numeric_limits<float>::infinity(), "Box1", 4.5f},
        {"empty mask", LayerMask::nothing, 100.0f, nullptr, 0.0f},
    };
    for (const RayCase& c : cases) {
        SCOPED_TRACE(c.name);
        RaycastHit hit;
        // The direction has length 3, yet distances are expected in world units: 4.5 to Box1, not
        // 1.5.
        const bool got = Physics::Raycast({0.0f, 0.0f, 0.0f}, forward * 3.0f, c.maxDistance, c.mask, &hit);
        ASSERT_EQ(got, c.expected != nullptr);
        if (got) {
            EXPECT_EQ(hit.collider->name(), c.expected);
            EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
            EXPECT_NEAR(hit.point.z, c.distance, 1e-4f);
            EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);
        }
    }
}

TEST_F(RaycastTest, SeesTransformsMovedSinceTheLastStep) {
    Step();
    // No step follows the move, so the cast itself has to pick up the new transform. Box2 goes
    // from z = 10 to 3, and its face at 2.5 now lies before Box1's at 4.5.
    scene.Find("Box2")->transform().localPosition = {0.0f, 0.0f, 3.0f};
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0.0f, 0.0f, 0.0f}, forward, 100.0f, LayerMask::everything, &hit));
    EXPECT_EQ(hit.collider->name(), "Box2");
    EXPECT_NEAR(hit.distance, 2.5f, 1e-4f);

    // The same for a collider with a kinematic body: stepped at z = 50, then moved to 1, it must
    // be hit at 0.5 with no step between.
    auto* door = Make("Door", {0.0f, 0.0f, 50.0f}, Motion::Kinematic, false, 5);
    Step();
    door->transform().localPosition.z = 1.0f;
    ASSERT_TRUE(Physics::Raycast({0.0f, 0.0f, 0.0f}, forward, 100.0f, LayerMask::everything, &hit));
    EXPECT_EQ(hit.collider, door);
    EXPECT_NEAR(hit.distance, 0.5f, 1e-4f);
}

// Two child colliders share the body of their parent, and each keeps its own name and layer. From
// y = 10 downwards the ray meets the sphere's top at 3 + 0.5 = 3.5 and the box's at 0.5.
TEST_F(RaycastTest, PicksTheChildColliderOfACompoundBody) {
    GameObject* body = scene.CreateObject("Body");
    body->transform().localPosition = {10.0f, 0.0f, 0.0f};
    body->AddComponent<Rigidbody>()->isKinematic = true;
    GameObject* low = body->CreateChild("Low");
    low->SetLayer(6);
    low->AddComponent<BoxCollider>();
    GameObject* high = body->CreateChild("High");
    high->SetLayer(7);
    high->transform().localPosition = {0.0f, 3.0f, 0.0f};
    high->AddComponent<SphereCollider>();
    RaycastHit hit;
    ASSERT_TRUE(
        Physics::Raycast({10.0f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 20.0f, LayerMask::everything, &hit));
    EXPECT_EQ(hit.collider->name(), "High");
    EXPECT_NEAR(hit.point.y, 3.5f, 1e-3f);
    // Only Low is on layer 6, so the ray passes High: the mask applies to the collider, not to the
    // body as a whole.
    ASSERT_TRUE(Physics::Raycast({10.0f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 20.0f, LayerMask::Of(6), &hit));
    EXPECT_EQ(hit.collider->name(), "Low");
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);
    EXPECT_EQ(hit.collider->attachedRigidbody(), body->GetComponent<Rigidbody>());
}

TEST_F(RaycastTest, BadRaysHitNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(Physics::Raycast({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 100.0f));
    EXPECT_FALSE(Physics::Raycast({0.0f, 0.0f, 0.0f}, forward, -1.0f));
    EXPECT_FALSE(Physics::Raycast({0.0f, 0.0f, 0.0f}, forward, nan));
    EXPECT_FALSE(Physics::Raycast({nan, 0.0f, 0.0f}, forward, 100.0f));
    EXPECT_FALSE(Physics::Raycast({0.0f, 0.0f, 0.0f}, {0.0f, nan, 1.0f}, 100.0f));
    // The same ray with sound values hits, so the misses above come from the bad arguments and not
    // from an empty scene.
    EXPECT_TRUE(Physics::Raycast({0.0f, 0.0f, 0.0f}, forward, 100.0f));
    Scene bare;  // the active scene now, and it has no world
    // The fixture's boxes still stand in the ray's path, but it is the active scene's world that
    // is asked.
    EXPECT_FALSE(Physics::Raycast({0.0f, 0.0f, 0.0f}, forward, 100.0f));
}

}  // namespace
