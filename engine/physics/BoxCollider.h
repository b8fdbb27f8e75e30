// BoxCollider: an oriented box of `size` (full edge lengths, before the object's scale).
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    glm::vec3 size{1.0f};

    Shape WorldShape(const glm::vec3& lossyScale) const override;
};

}  // namespace engine
