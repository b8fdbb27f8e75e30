/*
 * Sizes a sphere by its largest absolute axis scale, keeping it round: radius 0.5 at (1, -3, 2)
 * gives 1.5.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

namespace engine {

Collider::Shape SphereCollider::WorldShape(const glm::vec3& lossyScale) const {
    Shape s;
    s.kind = Shape::Kind::Sphere;
    const glm::vec3 a = glm::abs(lossyScale);
    s.radius = std::abs(radius) * std::max({a.x, a.y, a.z});
    return s;
}

}  // namespace engine
