// LightShaft: the soft beam of sunlight that falls on the start line. The object carries a renderer with
// a "Custom/VolumeShadow" material of its own and the GodRayVolumeHelper that feeds it the light
// marker's position every frame; the shader aims the beam from that marker down to the object's origin,
// so the beam swings with the light.
#pragma once

#include <memory>

#include <glm/glm.hpp>

namespace engine {
class GameObject;
class Material;
class Mesh;
}  // namespace engine

namespace content {

class LightShaft {
public:
    LightShaft() = delete;

    // Where the beam lands, in the track's coordinates: on the road just before the start gate, in
    // the middle of the ready view (the start menu) and the first second of a run.
    static constexpr glm::vec3 kLanding{-2.0f, 0.0f, 13.0f};
    // How far up the light the scene's light marker (the manager's "LightDir") sits: far enough that
    // the beam from it runs within a few degrees of the sunlight itself.
    static constexpr float kLightDistance = 100.0f;

    // Builds the beam object under `parent`, landing at `landing` in the parent's space.
    static engine::GameObject* Place(engine::GameObject& parent, const glm::vec3& landing = kLanding);

    // The beam's ribbons in beam space (see "Custom/VolumeShadow"), with bounds wide enough for any aim
    // of the light within kLightDistance.
    static std::shared_ptr<const engine::Mesh> Mesh();
    static std::shared_ptr<engine::Material> MakeMaterial();
};

}  // namespace content
