// PartBuilder: the small vocabulary every track template is made of — markers, solid slabs, visual-only
// details and the "TY_" detail group. Anything a renderer will draw later carries a child named "Mesh"
// scaled to the visual size, so colliders never inherit a visual scale.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace engine {
class GameObject;
}
class Road;

namespace content {

class PartBuilder {
public:
    PartBuilder() = delete;

    // Layer of plain road surfaces and of hole-wall pieces (the runner's wall checks ignore it).
    static constexpr int kGroundLayer = 0;
    static constexpr float kRoadWidth = 4.0f;
    static constexpr float kSlabThickness = 0.5f;
    // Coins float this high over the road.
    static constexpr float kCoinHeight = 1.0f;

    // The template's own name: the root's name without "(Clone)".
    static std::string BaseName(const engine::GameObject& root);
    // An empty object at a local position (and rotation, degrees).
    static engine::GameObject* Marker(engine::GameObject& parent, std::string name, const glm::vec3& pos,
                                      const glm::vec3& eulerDegrees = glm::vec3(0.0f));
    // A visual-only box: an object at `center` with a "Mesh" child of `size`.
    static engine::GameObject* Visual(engine::GameObject& parent, std::string name, const glm::vec3& center,
                                      const glm::vec3& size, const glm::vec3& eulerDegrees = glm::vec3(0.0f));
    // A static solid box with a collider of `size` on `layer`, plus its "Mesh".
    static engine::GameObject* Solid(engine::GameObject& parent, std::string name, const glm::vec3& center,
                                     const glm::vec3& size, int layer,
                                     const glm::vec3& eulerDegrees = glm::vec3(0.0f));
    // A flat road slab from z0 to z1 at height y (its top), 4 units wide.
    static engine::GameObject* Slab(engine::GameObject& parent, std::string name, float z0, float z1, float y,
                                    int layer = kGroundLayer);
    // "TY_<name>" with its "L" (small details, hidden on low-end devices) and "H" (large ones).
    static engine::GameObject* DetailGroup(engine::GameObject& root);
    // The Road component: points (local), exit pose, coin spots.
    static Road* AddRoad(engine::GameObject& root, const std::vector<glm::vec3>& points,
                         const glm::vec3& endPos, float endYawDegrees,
                         const std::vector<glm::vec3>& goldSpots);
    // Curve points strictly inside a straight run from z0 to z1, at most `spacing` apart.
    static std::vector<glm::vec3> PointsAlong(float z0, float z1, float y0, float y1, float spacing = 8.0f);
};

}  // namespace content
