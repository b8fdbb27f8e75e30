// FitScaleBg: stretches a background designed for 9:16 so that it covers screens of any other shape.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"

class FitScaleBg : public engine::Component {
public:
    void Awake() override;

    // The scale for a screen of width x height pixels, from the designed scale (x, y).
    static glm::vec3 FitScale(glm::vec2 scale, int width, int height);
};
