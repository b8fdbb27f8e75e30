// SphereCollider: a sphere of `radius`, scaled by the largest axis of the object's scale.
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
public:
    float radius = 0.5f;

    Shape WorldShape(const glm::vec3& lossyScale) const override;
};

}  // namespace engine
