// RoleBodyMesh: the whole skinned character of one role in one mesh: body parts built around their
// bones (balls at the shoulders, elbows, hips and knees so bends close up), the face, then the hair,
// headwear and back piece of RoleAccessories. Meshes are built once per role and shared.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

namespace engine {
class Mesh;
}

namespace content {

struct RoleLook;

class RoleBodyMesh {
public:
    RoleBodyMesh() = delete;

    // The measures of a built body that the accessories fit themselves to (model space, rest pose).
    struct Frame {
        glm::vec3 headCentre{0.0f};
        glm::vec3 headHalf{0.0f};
        float headBevel = 0.0f;
        float headTop = 0.0f;
        float faceZ = 0.0f;         // the flat front of the face
        glm::vec2 chestHalf{0.0f};  // x, z at the widest
        float chestBack = 0.0f;     // z of the flat back, where prints and packs sit
        float hipHalf = 0.0f;       // x
    };

    struct Skin {
        std::shared_ptr<const engine::Mesh> mesh;  // sub-mesh 0 clothes, 1 detail
        std::vector<uint16_t> vertexBones;         // index into RoleSkeleton::Bones()
    };

    // The mesh of role `id` (the RoleLook of that id): built on first use and shared while a model
    // holds it; once none does it is freed, and built again (under a millisecond) when next asked for.
    static Skin Get(int id);
    // A fresh build of a look.
    static Skin Build(const RoleLook& look);
    // The frame a look's body is built with.
    static Frame Measure(const RoleLook& look);

    static constexpr int kTriangleBudget = 3000;
};

}  // namespace content
