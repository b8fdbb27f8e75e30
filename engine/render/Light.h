// Light: a directional light shining along its transform's +z. The main light lights every lit shader
// and casts the shadow map when RenderSettings::shadows is on.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

class Light final : public Component {
public:
    glm::vec4 color{1.0f, 0.96f, 0.9f, 1.0f};
    float intensity = 1.0f;
    float shadowStrength = 1.0f;  // 0: no darkening, 1: full shadow
    bool shadows = true;

    // The first live light, or null (shaders then see only the ambient light).
    static Light* main();
    static const std::vector<Light*>& allLights();

    // World direction the light travels (towards the lit surfaces).
    glm::vec3 direction() const;

    void OnEnable() override;
    void OnDisable() override;
    ~Light() override;

private:
    bool m_Listed = false;
};

}  // namespace engine
