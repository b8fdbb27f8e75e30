#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

namespace engine {

Collider::Shape CapsuleCollider::WorldShape(const glm::vec3& lossyScale) const {
    Shape s;
    s.kind = Shape::Kind::Capsule;
    s.axis = std::clamp(direction, 0, 2);
    const glm::vec3 a = glm::abs(lossyScale);
    const int u = (s.axis + 1) % 3;
    const int v = (s.axis + 2) % 3;
    s.radius = std::abs(radius) * std::max(a[u], a[v]);
    // A capsule is never shorter than its two caps.
    s.height = std::max(std::abs(height) * a[s.axis], 2.0f * s.radius);
    return s;
}

}  // namespace engine
