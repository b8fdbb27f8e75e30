// CapsuleCollider: a capsule along one local axis; `height` is the total length, caps included. The
// radius scales by the larger of the two other axes of the object's scale.
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;  // 0 = x, 1 = y, 2 = z

    Shape WorldShape(const glm::vec3& lossyScale) const override;
};

}  // namespace engine
