// FakeStage: the off-screen stage of the role previews, registered as "Scene/FakeManager". Far below
// the track and on a layer of its own: the stage camera frames a standing role from the front, the box
// camera frames the gift box set aside on the same stage, both into the manager's image; neither sees
// the track and the game's camera should leave the layer out.
#pragma once

#include <glm/glm.hpp>

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace content {

class FakeStage {
public:
    FakeStage() = delete;

    static constexpr const char* kPath = "Scene/FakeManager";
    // The layer every stage object draws on; the stage cameras draw only this one.
    static constexpr int kLayer = 20;
    // Where the stage stands in the world: far below the track, out of every other camera's reach.
    static constexpr glm::vec3 kPosition{0.0f, -1000.0f, 0.0f};
    // The gift box, relative to the stage: far enough aside that the role camera never sees it.
    static constexpr glm::vec3 kBoxOffset{12.0f, 0.0f, 0.0f};
    // The role camera: in front of a role that stands at the stage origin facing -z, looking at its
    // middle with a field narrow enough to keep the figure flat-looking.
    static constexpr glm::vec3 kRoleEye{0.0f, 1.25f, -4.6f};
    static constexpr glm::vec3 kRoleTarget{0.0f, 0.9f, 0.0f};
    static constexpr glm::vec3 kBoxEye{0.0f, 2.0f, -5.6f};
    static constexpr glm::vec3 kBoxTarget{0.0f, 0.8f, 0.0f};
    static constexpr float kFieldOfView = 30.0f;

    static void Register();
    // Places the stage in the scene, named "FakeManager", at kPosition.
    static engine::GameObject* Place(engine::Scene& scene);
    // Builds the stage's objects under `root` (the template's body).
    static void Build(engine::GameObject& root);
};

}  // namespace content
