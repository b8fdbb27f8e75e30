// RolePictures: the role pictures the shop and the reward screens show, rendered once at start-up from
// the role models in their menu idle pose by off-screen cameras, read back and kept as textures in the
// shell's picture tables (coloured, and a dark grey silhouette for locked roles). Without GL the tables
// hold plain placeholders of the same count, so every index the screens use exists. The pictures give
// up their CPU copies once uploaded; the off-screen targets go with the stage.
#pragma once

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class Camera;
class RenderTexture;
class Scene;
class Texture;
}  // namespace engine

class ShellManager;

namespace content::ui {

class RolePictures : public engine::Component {
public:
    // Side of a picture in pixels.
    static constexpr int kSize = 256;
    // The stage's own layer and place: far below the track and the preview stage, seen by no other camera.
    static constexpr int kLayer = 21;
    static constexpr glm::vec3 kPosition{0.0f, -2000.0f, 0.0f};
    // Roles stand this far apart along x, so each camera sees only its own.
    static constexpr float kSpacing = 12.0f;
    // The camera, relative to a role standing at its origin facing -z.
    static constexpr glm::vec3 kEye{0.0f, 1.05f, -4.4f};
    static constexpr glm::vec3 kTarget{0.0f, 0.95f, 0.0f};
    static constexpr float kFieldOfView = 28.0f;

    // Places the stage in the scene (a root object "RolePictures"). On its first frame it fills the
    // shell's tables with placeholders; once a frame has been drawn it puts the rendered pictures in
    // their place and removes itself.
    static RolePictures* Place(engine::Scene& scene);

    // `count` placeholders in each of the shell's three role tables.
    static void FillPlaceholders(ShellManager& shell, int count);
    // The locked look of a picture: its shape in dark grey, shaded faintly by the picture's brightness.
    // Made from the picture's CPU copy: null once that has been given up.
    static std::shared_ptr<engine::Texture> Silhouette(const engine::Texture& picture);

    // True once the tables hold rendered pictures.
    bool rendered = false;

    void Start() override;

private:
    engine::Routine RenderRoutine();
    void BuildStage();
    // Reads every camera's image back; false (tables untouched) when any cannot be read.
    bool ReadBack();

    std::vector<engine::Ref<engine::Camera>> m_Cameras;
    std::vector<std::shared_ptr<engine::RenderTexture>> m_Targets;
};

}  // namespace content::ui
