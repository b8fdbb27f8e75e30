// UIProximityScale: scales an element by its distance to a reference along one axis, so the items of a
// list grow as they approach its centre.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class UIProximityScale : public engine::Component {
public:
    enum class ProximityAxis : int { X = 0, Y = 1 };

    glm::vec3 maxScale{1.0f};       // at distance 0
    glm::vec3 minScale{1.0f};       // at and beyond minScaleDistance
    float minScaleDistance = 1.0f;  // world units; must be positive
    ProximityAxis proximityAxis = ProximityAxis::Y;
    engine::Ref<engine::GameObject> proximityObject;
    engine::Ref<engine::GameObject> targetObject;

    void Start() override;
    void Update() override;

    // The scale at distance d from the reference.
    glm::vec3 ScaleAt(float d) const;
};
