// RagdollRig: the eleven rigid bodies a runner falls with, hung on its bones. As built every body is
// kinematic (it follows the animation) and every collider disabled; the runner's animation control
// switches them on when the runner falls and back when it retries.
#pragma once

#include <span>

#include <glm/glm.hpp>

namespace engine {
class GameObject;
}

namespace content {

class RagdollRig {
public:
    RagdollRig() = delete;

    enum class E_Shape { Box, Capsule, Sphere };

    // One body: its bone, the bone of the body it hangs from (null for the pelvis), its mass, its collider
    // in the bone's space (box: full size; capsule: radius in size.x, total height in size.y, along y;
    // sphere: radius in size.x), and its joint: the pivot in the bone's space, the twist axis, the first
    // swing axis and the limits in degrees either way.
    struct Part {
        const char* bone;
        const char* parent;
        float mass;
        E_Shape shape;
        glm::vec3 center;
        glm::vec3 size;
        glm::vec3 anchor;
        glm::vec3 axis;
        glm::vec3 swingAxis;
        float twistLimit;
        float swing1Limit;
        float swing2Limit;
    };

    // In depth-first order of the skeleton, which is the order the game finds the bodies in: index 8 is
    // the left forearm, the body the game pushes forwards after a fall.
    static std::span<const Part> Parts();
    static constexpr int kBodyCount = 11;
    static constexpr int kPushedBody = 8;

    // Adds a Rigidbody, a collider and (but for the pelvis) a CharacterJoint to each part's bone under
    // `model`, and puts those bones on the ragdoll layer. Returns the number of bodies made (a missing
    // bone is logged and skipped along with the parts below it).
    static int Build(engine::GameObject& model);
};

}  // namespace content
