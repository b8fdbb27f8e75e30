// RenderSettings: scene-wide rendering values the game changes at run time (fog, sky, shadows).
#pragma once

#include <memory>

#include <glm/glm.hpp>

namespace engine {

class Material;

struct RenderSettings {
    static inline bool fog = true;
    static inline glm::vec4 fogColor{0.98f, 0.86f, 0.76f, 1.0f};
    static inline float fogStartDistance = 30.0f;
    static inline float fogEndDistance = 120.0f;
    static inline glm::vec4 ambientLight{0.55f, 0.55f, 0.6f, 1.0f};
    // Distance from the camera up to which real-time shadows are drawn.
    static inline float shadowDistance = 50.0f;
    // Real-time shadows from the main light (the high quality tier turns them on).
    static inline bool shadows = false;
    // Drawn by cameras that clear to the sky; usually a "Custom/Sky" material. Null: the fog colour.
    static inline std::shared_ptr<Material> skybox;
};

}  // namespace engine
