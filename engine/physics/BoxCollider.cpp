/*
 * Turns the collider's edge lengths into a scaled box shape.
 */
#include "engine/physics/BoxCollider.h"

#include <glm/glm.hpp>

namespace engine {

Collider::Shape BoxCollider::WorldShape(const glm::vec3& lossyScale) const {
    Shape s;
    s.kind = Shape::Kind::Box;
    // abs keeps mirrored scales positive: size 2 at scale -3 gives 3.
    s.halfExtents = glm::abs(size * lossyScale) * 0.5f;
    return s;
}

}  // namespace engine
