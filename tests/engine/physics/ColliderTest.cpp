// Collider shapes: sizes in world units from the object's scale, rebuilt when the scale or the fields
// change, and sane for degenerate values.
#include <gtest/gtest.h>

#include <limits>

#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using test::Motion;

namespace {

// Checks collider geometry mostly from the outside: the tests change fields and scales on live
// objects, then cast rays at them. No step runs between a change and the next ray, so the query
// itself has to see the new shape. The table test instead calls WorldShape directly on colliders
// that belong to no object, and the tests with dynamic bodies step the simulation and read the
// height at which a box comes to rest.
class ColliderTest : public test::PhysicsFixture {
protected:
    // Where a ray from far along -x towards +x, at height y, first meets something.
    float HitX(float y = 0.0f, float z = 0.0f) {
        RaycastHit hit;
        if (!world.Raycast({-50.0f, y, z}, {1.0f, 0.0f, 0.0f}, 100.0f, LayerMask::everything, &hit)) {
            // NaN fails every EXPECT_NEAR, so a miss can't pass as a position.
            return std::numeric_limits<float>::quiet_NaN();
        }
        return hit.point.x;
    }
};

TEST_F(ColliderTest, ScaledObjectsBoxGrowsWithItsScale) {
    GameObject* parent = scene.CreateObject("Parent");
    GameObject* go = parent->CreateChild("Box");
    auto* box = go->AddComponent<BoxCollider>();
    EXPECT_NEAR(HitX(), -0.5f, 1e-4f);
    go->transform().localScale = {4.0f, 1.0f, 1.0f};
    EXPECT_NEAR(HitX(), -2.0f, 1e-4f);
    parent->transform().localScale = {2.0f, 1.0f, 1.0f};
    // Scales multiply down the hierarchy: 2 * 4 makes the unit box 8 wide, so its near face is at
    // -4.
    EXPECT_NEAR(HitX(), -4.0f, 1e-4f);
    box->size = {0.5f, 1.0f, 1.0f};
    EXPECT_NEAR(HitX(), -2.0f, 1e-4f);
    box->center = {1.0f, 0.0f, 0.0f};  // in local units, so it scales too
    // The centre moves to 1 * 8 = 8 and the half width is 0.5 * 8 / 2 = 2, which puts the near
    // face at 6.
    EXPECT_NEAR(HitX(), 6.0f, 1e-4f);
}

TEST_F(ColliderTest, ScaledBodyColliderGrowsAndStillCollides) {
    Ground();
    auto* box = Make("Box", {0.0f, 3.0f, 0.0f}, Motion::Dynamic);
    box->transform().localScale = glm::vec3(2.0f);
    Step(150);
    EXPECT_NEAR(box->transform().position().y, 1.0f, 0.02f);
    // Growing in place sinks the resting box: with its centre at 1 and a half height of 2, its
    // bottom is at -1 and contact must lift it to 2.
    box->transform().localScale = glm::vec3(4.0f);
    Step(150);
    EXPECT_NEAR(box->transform().position().y, 2.0f, 0.02f);
}

struct ShapeCase {
    const char* name;
    Collider::Shape got;
    Collider::Shape want;
};

Collider::Shape SphereShape(float r, glm::vec3 scale) {
    SphereCollider c;
    c.radius = r;
    return c.WorldShape(scale);
}
Collider::Shape CapsuleShape(float r, float h, int dir, glm::vec3 scale) {
    CapsuleCollider c;
    c.radius = r;
    c.height = h;
    c.direction = dir;
    return c.WorldShape(scale);
}
Collider::Shape Want(Collider::Shape::Kind kind, float radius, float height, int axis) {
    Collider::Shape s;
    s.kind = kind;
    s.radius = radius;
    s.height = height;
    s.axis = axis;
    return s;
}

TEST(ColliderShapeTest, WorldShapesFollowTheScale) {
    using K = Collider::Shape::Kind;
    // In the third case the radius is 0.5 * 3 = 1.5, so the scaled height of 2 is raised to 3, the
    // two caps alone.
    const ShapeCase cases[] = {
        {"sphere takes the largest axis", SphereShape(0.5f, {1.0f, 3.0f, -2.0f}),
         Want(K::Sphere, 1.5f, 2.0f, 1)},
        {"capsule along x", CapsuleShape(0.5f, 4.0f, 0, {2.0f, 1.0f, 1.0f}), Want(K::Capsule, 0.5f, 8.0f, 0)},
        {"capsule radius from the other axes", CapsuleShape(0.5f, 2.0f, 1, {1.0f, 1.0f, 3.0f}),
         Want(K::Capsule, 1.5f, 3.0f, 1)},
        {"capsule never shorter than its caps", CapsuleShape(1.0f, 0.5f, 2, {1.0f, 1.0f, 1.0f}),
         Want(K::Capsule, 1.0f, 2.0f, 2)},
        {"direction out of range is clamped", CapsuleShape(0.5f, 2.0f, 7, {1.0f, 1.0f, 1.0f}),
         Want(K::Capsule, 0.5f, 2.0f, 2)},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.got.kind, c.want.kind);
        EXPECT_FLOAT_EQ(c.got.radius, c.want.radius);
        // A sphere's height and axis are not compared.
        if (c.want.kind == K::Capsule) {
            EXPECT_FLOAT_EQ(c.got.height, c.want.height);
            EXPECT_EQ(c.got.axis, c.want.axis);
        }
    }
}

TEST_F(ColliderTest, CapsuleHeightIncludesItsCaps) {
    auto* capsule = Make<CapsuleCollider>("Capsule", {0.0f, 0.0f, 0.0f});
    capsule->radius = 0.5f;
    capsule->height = 4.0f;
    RaycastHit hit;
    ASSERT_TRUE(world.Raycast({0.0f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 20.0f, LayerMask::everything, &hit));
    // Half of 4; were the caps added on top of the height, the hit would be at 2.5.
    EXPECT_NEAR(hit.point.y, 2.0f, 1e-3f);
    EXPECT_NEAR(HitX(), -0.5f, 1e-3f);
    capsule->direction = 0;
    EXPECT_NEAR(HitX(), -2.0f, 1e-3f);
}

TEST_F(ColliderTest, DegenerateSizesStayUsable) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto* flat = Make("Flat", {0.0f, 0.0f, 0.0f});
    flat->size = {-2.0f, 0.0f, 1.0f};  // negative reads as its size; zero as a sliver
    // The ray runs exactly in the plane of the flattened box, so it hits only if some thickness is
    // kept.
    EXPECT_NEAR(HitX(0.0f), -1.0f, 1e-3f);
    auto* broken = Make<SphereCollider>("Broken", {0.0f, 0.0f, 10.0f});
    broken->radius = nan;
    broken->center = {nan, 0.0f, 0.0f};
    broken->transform().localScale = {0.0f, 0.0f, 0.0f};
    Ground();
    // Dropped right over the broken sphere: it must land on the ground at its half height, neither
    // held up nor given a NaN pose.
    auto* box = Make("Box", {0.0f, 2.0f, 10.0f}, Motion::Dynamic);
    Step(100);
    EXPECT_TRUE(std::isfinite(box->transform().position().y));
    EXPECT_NEAR(box->transform().position().y, 0.5f, 0.05f);
}

}  // namespace
