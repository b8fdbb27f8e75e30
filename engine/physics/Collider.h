// Collider: the shape of an object for contacts, triggers and ray casts. It moves with the nearest
// Rigidbody on its object or a parent, or stands static when there is none. Shapes follow the object's
// world scale: rescaling the object resizes the shape at the next step. A trigger is a volume of its
// own placed from its transform before each step, so on a dynamic body it trails the body by a step.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;
struct ColliderProxy;

class Collider : public Component {
public:
    // The primitive a collider asks the simulation for, already scaled into world units.
    struct Shape {
        enum class Kind { Box, Sphere, Capsule };
        Kind kind = Kind::Box;
        glm::vec3 halfExtents{0.5f};  // Box
        float radius = 0.5f;          // Sphere, Capsule
        float height = 2.0f;          // Capsule: total height, caps included
        int axis = 1;                 // Capsule: 0 = x, 1 = y, 2 = z
        bool operator==(const Shape&) const = default;
    };

    // A trigger reports enter/exit instead of colliding, and ray casts pass through it.
    bool isTrigger = false;
    // Offset of the shape from the object's origin, in the object's local (unscaled) units.
    glm::vec3 center{0.0f};

    Collider() = default;
    ~Collider() override;

    // The simulated Rigidbody this collider moves with: on its object or the nearest parent. Null for
    // a static collider.
    Rigidbody* attachedRigidbody() const;
    // True while the collider takes part in a physics world.
    bool isSimulated() const { return m_Simulated; }
    // The shape in world units for a given world scale of the object.
    virtual Shape WorldShape(const glm::vec3& lossyScale) const = 0;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    // The world keeps the proxy from the first activation to the component's end, also while inactive.
    PhysicsWorld* m_World = nullptr;
    ColliderProxy* m_Proxy = nullptr;
    bool m_Simulated = false;
};

}  // namespace engine
