// RoleSkeleton: the bone tree every role shares, in its rest pose (standing, arms hanging, facing +z,
// left = -x), and the limb segments the body is built around. The clips animate these bones by name,
// the game finds "Bip001 L Toe0" among them, and the ragdoll hangs its bodies on them.
#pragma once

#include <span>
#include <string_view>

#include <glm/glm.hpp>

namespace engine {
class GameObject;
}

namespace content {

class RoleSkeleton {
public:
    RoleSkeleton() = delete;

    struct Bone {
        const char* name;
        const char* parent;  // null: the skeleton's root, a child of the model object
        glm::vec3 offset;    // rest position in the parent's space
    };
    // A limb part: the stretch from `bone` to its child `tip` (or a ball at the bone when tip is null),
    // `radius` thick at a role's standard build.
    struct Segment {
        const char* bone;
        const char* tip;
        float radius;
    };

    static std::span<const Bone> Bones();
    static std::span<const Segment> Segments();
    static const Bone* Find(std::string_view name);
    // Rest position of a bone in the skeleton root's space.
    static glm::vec3 RestPosition(std::string_view name);

    // Creates the bones under `parent` in table order (a parent before its children, siblings in table
    // order, which fixes the order in which the ragdoll bodies are found). Returns the root bone.
    static engine::GameObject* Build(engine::GameObject& parent);

    static constexpr const char* kRoot = "Bip001";
    static constexpr const char* kLeftToe = "Bip001 L Toe0";
    // Top of the head above the ground in the rest pose.
    static constexpr float kStandingHeight = 1.72f;
};

}  // namespace content
