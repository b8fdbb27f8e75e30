// LookMeshes: the shared low-poly meshes of the track. Each fits the unit box centred on the origin, so
// the "Mesh" child that draws it gives its size by its local scale; every mesh is made once and shared.
#pragma once

#include <memory>

#include <glm/glm.hpp>

namespace engine {
class Mesh;
}

namespace content {

class LookMeshes {
public:
    LookMeshes() = delete;

    // A plain box in one vertex colour (white takes the material's colour as it is).
    static std::shared_ptr<const engine::Mesh> Box(const glm::vec4& colour = glm::vec4(1.0f));
    // A unit box whose uvs are in world units of the box drawn at `size`: one image covers `tile`
    // units (x across, y along z on the top face), so textures keep their scale on any length.
    static std::shared_ptr<const engine::Mesh> TiledBox(const glm::vec3& size, const glm::vec2& tile);
    // A disc facing -z/+z with a raised face and a darker rim.
    static std::shared_ptr<const engine::Mesh> Coin();
    // A reward card: a pale body with a coloured face and a gold star on both sides.
    static std::shared_ptr<const engine::Mesh> Card();
    // A dark post with a warm lamp at its top.
    static std::shared_ptr<const engine::Mesh> Lamp();
    // A six-sided stone narrowing to its top.
    static std::shared_ptr<const engine::Mesh> Rock(const glm::vec4& colour);
    // A column of `bands` horizontal stripes alternating two colours.
    static std::shared_ptr<const engine::Mesh> Striped(const glm::vec4& a, const glm::vec4& b, int bands);
    // A gable roof: a prism whose ridge runs along z.
    static std::shared_ptr<const engine::Mesh> Roof(const glm::vec4& colour);
    // A square facing +y, for the ground far below.
    static std::shared_ptr<const engine::Mesh> Ground();
};

}  // namespace content
