// RoleModels: the runner models, one template per role at "Actor/RoleNN". Each model is
//   RoleNN / Model (Animator; Body = the skinned character, then the bones with the ragdoll)
//          / RoleShadow (blob shadow) / Box (pose box and crash volume) / Line (guide line, inactive).
#pragma once

#include <glm/glm.hpp>

namespace engine {
class GameObject;
}

namespace content {

class RoleModels {
public:
    RoleModels() = delete;

    static constexpr int kRoleCount = 12;
    // The pose box's scale at the middle pose (ratio 0.5): width, height, depth.
    static constexpr glm::vec3 kBoxScale{1.1f, 1.5f, 0.5f};
    // Height of the blob shadow above the ground.
    static constexpr float kShadowHeight = 0.01f;

    // Registers "Actor/Role01" to "Actor/Role12".
    static void Register();
    // Builds role `id`'s model under `root` (ids outside 1..12 build role 1, with an error).
    static void Build(engine::GameObject& root, int id);
    // The collision matrix for the ragdoll: its layer touches neither the runner's own volumes, the coins
    // nor the slope volumes. Call at boot (the matrix is shared by every world).
    static void SetupLayers();
};

}  // namespace content
