// The scene's palette: light stone and warm wood under a blue-to-peach sky, one saturated colour per
// wall kind with white outlines, and bright role colours that stand out against all of them.
#include "content/look/SceneLook.h"

#include <algorithm>
#include <string>

#include "content/look/LookTextures.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Texture.h"
#include "game/flow/GameManager.h"

namespace content {
namespace {

constexpr glm::vec4 kDoorColors[SceneLook::kWallKinds] = {
    {0.93f, 0.2f, 0.3f, 1.0f},    // coral red
    {1.0f, 0.5f, 0.08f, 1.0f},    // orange
    {1.0f, 0.86f, 0.22f, 1.0f},   // sun yellow
    {0.08f, 0.7f, 0.66f, 1.0f},   // teal
    {0.55f, 0.35f, 0.86f, 1.0f},  // violet
};

constexpr glm::vec4 kRoleColors[SceneLook::kRoleCount] = {
    {0.16f, 0.5f, 0.98f, 1.0f}, {1.0f, 0.3f, 0.62f, 1.0f},  {0.52f, 0.9f, 0.2f, 1.0f},
    {1.0f, 0.5f, 0.1f, 1.0f},   {0.62f, 0.3f, 0.95f, 1.0f}, {0.1f, 0.85f, 0.95f, 1.0f},
    {0.9f, 0.16f, 0.2f, 1.0f},  {1.0f, 0.78f, 0.1f, 1.0f},  {0.1f, 0.75f, 0.42f, 1.0f},
    {0.86f, 0.2f, 0.9f, 1.0f},  {0.24f, 0.3f, 0.86f, 1.0f}, {0.93f, 0.94f, 0.97f, 1.0f},
};

std::shared_ptr<engine::Material> Named(const char* shader, std::string name) {
    auto material = engine::Material::Create(shader);
    material->name = std::move(name);
    return material;
}

std::shared_ptr<engine::Material> Coloured(const char* shader, std::string name, const glm::vec4& colour) {
    auto material = Named(shader, std::move(name));
    material->SetColor(colour);
    return material;
}

}  // namespace

glm::vec4 SceneLook::DoorColor(int kind) {
    return kDoorColors[std::clamp(kind, 0, kWallKinds - 1)];
}

glm::vec4 SceneLook::RoleColor(int index) {
    return kRoleColors[std::clamp(index, 0, kRoleCount - 1)];
}

SceneLook SceneLook::Make() {
    SceneLook look;
    look.textureSunny = LookTextures::Sunny();
    look.textureSnow = LookTextures::Snow();
    look.textureWood = LookTextures::Wood();
    look.textureChecker = LookTextures::Checker();

    // The theme owns "_Color" on buildMat (a dark lift) and the shaders of all three; these are the
    // sunny values it starts from.
    look.buildMat = Named("Mobile/CustomDiffuse", "buildMat");
    look.buildMat->SetColor(glm::vec4(24.0f / 255.0f, 24.0f / 255.0f, 24.0f / 255.0f, 1.0f));
    look.roadMat = Named("Mobile/CustomDiffuse", "roadMat");
    look.roadMat->SetMainTexture(look.textureSunny);
    look.roadMatNew = Named("Mobile/Diffuse", "roadMatNew");
    look.roadMatNew->SetMainTexture(look.textureSunny);

    look.skyMat = Named("Custom/Sky", "skyMat");
    look.skyMat->SetColor("_TopColor", {0.45f, 0.7f, 0.95f, 1.0f});
    look.skyMat->SetColor("_BottomColor", {0.99f, 0.86f, 0.74f, 1.0f});

    for (int i = 0; i < kRoleCount; ++i) {
        const glm::vec4 colour = RoleColor(i);
        look.actorMat0.push_back(Coloured("Mobile/Diffuse", "actorMat0_" + std::to_string(i + 1), colour));
        // The sprint body: the same colour with a warm glow added on top of the light.
        auto sprint = Named("Mobile/CustomDiffuse", "actorMat1_" + std::to_string(i + 1));
        sprint->SetMainTexture(engine::Texture::Solid(glm::min(colour * 1.1f, glm::vec4(1.0f))));
        sprint->SetColor({0.24f, 0.17f, 0.06f, 1.0f});
        look.actorMat1.push_back(std::move(sprint));
    }
    look.actorDetailMat = Named("Mobile/Diffuse", "actorDetailMat");
    look.actorShadowMat = Coloured("Unlit/Transparent", "actorShadowMat", {0.05f, 0.06f, 0.14f, 1.0f});
    look.actorLineMat = Coloured("Unlit/Transparent", "actorLineMat", glm::vec4(1.0f));

    for (int k = 0; k < kWallKinds; ++k) {
        look.doorMat[static_cast<size_t>(k)] =
            Coloured("Custom/DoorWall", "doorMat_" + std::to_string(k), DoorColor(k));
        auto holeWall = Coloured("Custom/HoleWall", "holeWallMat_" + std::to_string(k), DoorColor(k));
        // Gone within 2 of the runner and whole again from 4.5: the running camera, 4.4 behind and
        // above, looks at the runner through the wall it has just passed.
        holeWall->SetFloat("_FadeNear", 2.0f);
        holeWall->SetFloat("_FadeFar", 4.5f);
        look.holeWallMat[static_cast<size_t>(k)] = std::move(holeWall);
    }
    look.outlineMat = Coloured("Custom/WallOutline", "outlineMat", glm::vec4(1.0f));
    look.flashMat = Coloured("Unlit/Transparent", "flashMat", glm::vec4(1.0f));
    look.flashMat->SetRenderQueue(engine::RenderQueue::Transparent + 10);
    look.woodMat = Named("Mobile/Diffuse", "woodMat");
    look.woodMat->SetMainTexture(look.textureWood);
    // Paler than the decks so the narrow line the feet must keep reads at a glance.
    look.walkwayMat = Named("Mobile/CustomDiffuse", "walkwayMat");
    look.walkwayMat->SetMainTexture(look.textureWood);
    look.walkwayMat->SetColor({0.2f, 0.16f, 0.1f, 1.0f});
    look.coinMat = Coloured("Mobile/Diffuse", "coinMat", {1.0f, 0.8f, 0.16f, 1.0f});
    look.cardMat = Named("Mobile/Diffuse", "cardMat");
    look.gateMat = Named("Mobile/Diffuse", "gateMat");
    look.checkerMat = Named("Mobile/Diffuse", "checkerMat");
    look.checkerMat->SetMainTexture(look.textureChecker);
    look.voidMat = Coloured("Unlit/Color", "voidMat", {0.09f, 0.15f, 0.4f, 1.0f});
    return look;
}

const SceneLook& SceneLook::Get() {
    static const SceneLook look = Make();
    return look;
}

std::vector<std::shared_ptr<engine::Material>> SceneLook::SightFadeMaterials() const {
    std::vector<std::shared_ptr<engine::Material>> materials(doorMat.begin(), doorMat.end());
    materials.push_back(outlineMat);
    return materials;
}

void SceneLook::ApplyTo(GameManager& manager) const {
    manager.buildMat = buildMat;
    manager.roadMat = roadMat;
    manager.roadMatNew = roadMatNew;
    manager.textureSunny = textureSunny;
    manager.textureSnow = textureSnow;
    manager.skyMat = skyMat;
    manager.actorMat0 = actorMat0;
    manager.actorMat1 = actorMat1;
    engine::RenderSettings::skybox = skyMat;
}

}  // namespace content
