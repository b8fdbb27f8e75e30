// Physics: the static face of the simulation — the layer collision matrix shared by every world, and
// ray casts into the world of the active scene.
#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "engine/physics/LayerMask.h"

namespace engine {

class Collider;

struct RaycastHit {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
    Collider* collider = nullptr;  // valid for the current call only
};

class Physics {
public:
    // Pairs of layers that never touch: no contacts, no trigger calls. Symmetric; all pairs collide at
    // start. Layers outside 0-31 are ignored (with a warning).
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);
    // The layers that `layer` collides with.
    static uint32_t CollisionMask(int layer);
    // Every pair collides again (tests, a new game).
    static void ResetCollisionMatrix();
    // Grows at every change of the matrix; worlds compare it to refilter their pairs.
    static uint32_t matrixVersion();

    // The nearest solid collider on a layer in `layerMask` along the ray, within maxDistance, in the
    // world of the active scene. Triggers are not hit: they are volumes for enter/exit only. A zero
    // direction, a non-positive distance or no world is no hit.
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                        uint32_t layerMask = LayerMask::everything, RaycastHit* hit = nullptr);
};

}  // namespace engine
