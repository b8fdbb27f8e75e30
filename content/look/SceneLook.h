// SceneLook: the shared materials and textures of the scene, made once per process. Every track
// renderer uses these very objects (never copies): the theme recolours buildMat, roadMat and roadMatNew
// and swaps their shaders at run time, and the change must reach every road and building at once.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "content/track/WallKind.h"

namespace engine {
class Material;
class Texture;
}  // namespace engine
class GameManager;

namespace content {

struct SceneLook {
    static constexpr int kRoleCount = 12;
    static constexpr int kWallKinds = WallKind::kCount;
    // The ground far below the track, in the track's coordinates.
    static constexpr float kVoidDepth = 30.0f;
    // The guide line's outline at the wall: a deep ink that stands apart from the pale road of both
    // looks, the white frames of the openings and every wall colour; and the blue sheen of its sides.
    static constexpr glm::vec3 kGuideInk{0.07f, 0.05f, 0.24f};
    static constexpr glm::vec3 kGuideSheen{0.3f, 0.45f, 1.0f};
    // The flash on the edge of an opening that a crash hit: a hot red core between ink rims, so it
    // reads on the white frame and on every wall colour alike.
    static constexpr glm::vec3 kFlashCore{1.0f, 0.16f, 0.2f};

    // Handed to the game manager (the theme switches them between the sunny and the snow look).
    std::shared_ptr<engine::Material> buildMat;    // buildings and roadside details: vertex colours
    std::shared_ptr<engine::Material> roadMat;     // road slabs: textureSunny / textureSnow
    std::shared_ptr<engine::Material> roadMatNew;  // the start and finish squares
    std::shared_ptr<engine::Texture> textureSunny;
    std::shared_ptr<engine::Texture> textureSnow;
    std::shared_ptr<engine::Material> skyMat;
    std::vector<std::shared_ptr<engine::Material>> actorMat0;  // per role (id - 1): normal
    std::vector<std::shared_ptr<engine::Material>> actorMat1;  // per role: sprint, warmer and glowing
    // Shared by every role: the second sub-mesh (skin, hair, face, shoes, hats) in its vertex colours,
    // the soft blob shadow (by vertex alpha) and the guide line with its outline (by vertex colour and
    // alpha).
    std::shared_ptr<engine::Material> actorDetailMat;
    std::shared_ptr<engine::Material> actorShadowMat;
    std::shared_ptr<engine::Material> actorLineMat;

    // Track materials that keep their look in both themes.
    // Every wall fades what lies between the camera and the runner: the breakable walls and the
    // outlines share these materials, which the scene's WallSight feeds; a hole wall's Hole feeds its
    // own instance of holeWallMat, which also fades round the runner.
    std::array<std::shared_ptr<engine::Material>, kWallKinds> doorMat;      // breakable walls per kind
    std::array<std::shared_ptr<engine::Material>, kWallKinds> holeWallMat;  // bridge hole walls per kind
    std::shared_ptr<engine::Material> outlineMat;                           // white, unlit
    std::shared_ptr<engine::Material> woodMat;                              // bridge decks, rails, posts
    std::shared_ptr<engine::Material> walkwayMat;                           // the narrow plank over the gap
    std::shared_ptr<engine::Material> coinMat;
    std::shared_ptr<engine::Material> cardMat;     // vertex colours
    std::shared_ptr<engine::Material> gateMat;     // start and finish gates: vertex colours
    std::shared_ptr<engine::Material> checkerMat;  // start line and finish banner
    std::shared_ptr<engine::Material> voidMat;     // deep blue, unlit
    std::shared_ptr<engine::Texture> textureWood;
    std::shared_ptr<engine::Texture> textureChecker;
    // The crash flash on an opening's edge (vertex colours; each wall fades its own copy), drawn after
    // the other transparent things so that the guide's outline never covers it.
    std::shared_ptr<engine::Material> flashMat;

    // The one set of the process, made on first use.
    static const SceneLook& Get();
    // A fresh, unshared set (what Get() holds one of).
    static SceneLook Make();

    // The wall colour of a kind (clamped to 0..4) and the body colour of a role index (role id - 1).
    static glm::vec4 DoorColor(int kind);
    static glm::vec4 RoleColor(int index);
    // The shared materials the runner's sight fade needs fed: doorMat of every kind and outlineMat.
    std::vector<std::shared_ptr<engine::Material>> SightFadeMaterials() const;

    // Gives the theme materials, textures and role materials to the manager and makes skyMat the
    // scene's sky.
    void ApplyTo(GameManager& manager) const;
};

}  // namespace content
