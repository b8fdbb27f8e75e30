/*
 * Renders one picture per role and swaps it into the shell's tables in place of a placeholder.
 * Place puts the component on a stage object, and Start fills the tables, then either destroys the
 * stage or builds it and starts RenderRoutine. BuildStage adds a target and a camera for each role
 * in id order, so role id ends up at table index id - 1. RenderRoutine switches the cameras on for
 * one frame, calls ReadBack to copy the targets out, and destroys the stage whether or not that
 * worked.
 */
#include "content/ui/RolePictures.h"

#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "content/actors/RoleModels.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "game/ui/shell/ShellManager.h"

namespace content::ui {
namespace {

constexpr int kRoles = RoleModels::kRoleCount;

// Only the drawn parts join the stage's layer: the ragdoll's bodies keep their physics layers.
void DrawOnStage(engine::GameObject& obj) {
    if (obj.GetComponent<engine::MeshRenderer>() != nullptr) {
        obj.SetLayer(RolePictures::kLayer);
    }
    // The walk also goes below objects that draw nothing, since a mesh may hang under an empty
    // node.
    for (size_t i = 0; i < obj.childCount(); ++i) {
        DrawOnStage(*obj.GetChild(i));
    }
}

}  // namespace

RolePictures* RolePictures::Place(engine::Scene& scene) {
    engine::GameObject* stage = scene.CreateObject("RolePictures");
    stage->transform().localPosition = kPosition;
    return stage->AddComponent<RolePictures>();
}

void RolePictures::FillPlaceholders(ShellManager& shell, int count) {
    // Clearing first lets the fill be repeated without growing a table; a count of zero or less
    // leaves it empty.
    const auto fill = [count](std::vector<std::shared_ptr<engine::Texture>>& table, glm::vec4 colour) {
        table.clear();
        for (int i = 0; i < count; ++i) {
            table.push_back(std::make_shared<engine::Texture>(4, 4, colour));
        }
    };
    fill(shell.shopRoleArry, glm::vec4(0.55f, 0.75f, 0.95f, 1.0f));
    fill(shell.grayRoleArry, glm::vec4(0.25f, 0.26f, 0.30f, 1.0f));
    fill(shell.cardRoleArry, glm::vec4(0.55f, 0.75f, 0.95f, 1.0f));
}

std::shared_ptr<engine::Texture> RolePictures::Silhouette(const engine::Texture& picture) {
    std::vector<uint8_t> rgba = picture.pixels();
    // Alpha is never written, which is what keeps the role's outline. The i + 3 bound stops before
    // an incomplete last pixel and makes an empty buffer a no-op.
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        const float lum = (0.299f * rgba[i] + 0.587f * rgba[i + 1] + 0.114f * rgba[i + 2]) / 255.0f;
        // Brightness moves the grey only within about 52 to 88, with blue 8 higher. A pixel of
        // 200, 100, 50 has lum 0.487, so it becomes 69, 69, 77.
        const auto grey = static_cast<uint8_t>(52.0f + 36.0f * lum);
        rgba[i] = grey;
        rgba[i + 1] = grey;
        rgba[i + 2] = static_cast<uint8_t>(std::min(255, grey + 8));
    }
    return engine::Texture::FromPixels(picture.width(), picture.height(), std::move(rgba));
}

void RolePictures::Start() {
    if (ShellManager* shell = ShellManager::Instance) {
        // The shop table's size decides for all three: when it is short, every table is refilled.
        if (shell->shopRoleArry.size() < static_cast<size_t>(kRoles)) {
            FillPlaceholders(*shell, kRoles);
        }
    }
    // This exit must come after the fill above, or the screens would be left with no pictures to
    // index.
    const engine::Renderer* renderer = engine::Renderer::Of(gameObject().scene());
    if (renderer == nullptr || !renderer->drawsPixels()) {
        engine::Destroy(&gameObject());  // no GL: the placeholders stay
        return;
    }
    BuildStage();
    StartRoutine(RenderRoutine());
}

void RolePictures::BuildStage() {
    for (int id = 1; id <= kRoles; ++id) {
        const engine::Prefab* prefab = engine::Resources::Load(fmt::format("Actor/Role{:02}", id));
        auto target = engine::RenderTexture::Create(kSize, kSize);
        // The target is stored before the model is checked, so a missing model yields a blank
        // picture instead of shifting the later roles down one index.
        m_Targets.push_back(target);
        engine::GameObject* spot = gameObject().CreateChild(fmt::format("Spot{}", id));
        // Ids start at 1, so role 1 stands at x 0, role 2 at 12 and role 3 at 24.
        spot->transform().localPosition = glm::vec3(static_cast<float>(id - 1) * kSpacing, 0.0f, 0.0f);
        if (prefab != nullptr) {
            engine::GameObject* role = engine::Instantiate(prefab, spot);
            DrawOnStage(*role);
            if (auto* animator = role->GetComponentInChildren<engine::Animator>()) {
                animator->Play("UIidle01");
            }
        } else {
            engine::Log::Warning("role pictures: no model for role {}", id);
        }
        engine::GameObject* eye = spot->CreateChild("Camera");
        eye->transform().localPosition = kEye;
        // kTarget is relative to the role, so the spot's position is added to reach it on the
        // far-off stage.
        eye->transform().LookAt(spot->transform().position() + kTarget);
        auto* camera = eye->AddComponent<engine::Camera>();
        camera->fieldOfView = kFieldOfView;
        camera->nearClipPlane = 0.5f;
        camera->farClipPlane = 10.0f;
        camera->clearFlags = engine::CameraClearFlags::SolidColor;
        // Zero alpha keeps everything around the role transparent, and Silhouette relies on that
        // for its shape.
        camera->backgroundColor = glm::vec4(0.0f);
        camera->cullingMask = engine::LayerMask::Of(kLayer);
        camera->depth = -30.0f;
        camera->targetTexture = target;
        camera->SetEnabled(false);  // on for the one frame that draws the pictures
        m_Cameras.emplace_back(camera);
    }
}

engine::Routine RolePictures::RenderRoutine() {
    // One frame for the models to take their pose, then one drawn frame.
    co_await engine::NextFrame{};
    for (const engine::Ref<engine::Camera>& camera : m_Cameras) {
        if (engine::Camera* c = camera.Get()) {
            c->SetEnabled(true);
        }
    }
    // The targets hold nothing useful until the enabled cameras have drawn, so the read waits for
    // the end of this frame.
    co_await engine::EndOfFrame{};
    // A headless frame that wrote no screenshot was not drawn: draw it now for the pictures' sake.
    if (!engine::Screen::drawing()) {
        if (engine::Renderer* renderer = engine::Renderer::Of(gameObject().scene())) {
            renderer->Render();
        }
    }
    rendered = ReadBack();
    if (!rendered) {
        engine::Log::Warning("role pictures: the pictures could not be read back; placeholders stay");
    }
    m_Cameras.clear();
    m_Targets.clear();
    engine::Destroy(&gameObject());
}

bool RolePictures::ReadBack() {
    engine::Renderer* renderer = engine::Renderer::Of(gameObject().scene());
    ShellManager* shell = ShellManager::Instance;
    if (renderer == nullptr || shell == nullptr) {
        return false;
    }
    // Results gather in local lists and reach the shell only after the last role succeeds, so a
    // failure midway cannot leave a mix of pictures and placeholders.
    std::vector<std::shared_ptr<engine::Texture>> shop;
    std::vector<std::shared_ptr<engine::Texture>> gray;
    std::vector<uint8_t> rgba;
    for (const std::shared_ptr<engine::RenderTexture>& target : m_Targets) {
        if (!renderer->ReadPixels(*target, rgba)) {
            return false;
        }
        std::shared_ptr<engine::Texture> picture = engine::Texture::FromPixels(kSize, kSize, rgba);
        if (picture == nullptr) {
            return false;
        }
        // Silhouette reads the picture's CPU pixels, so it has to run before keepPixels is turned
        // off.
        std::shared_ptr<engine::Texture> grey = Silhouette(*picture);
        if (grey == nullptr) {
            return false;
        }
        // Nothing reads the pictures back once they are drawn: the GPU copies are enough.
        picture->keepPixels = false;
        grey->keepPixels = false;
        gray.push_back(std::move(grey));
        shop.push_back(std::move(picture));
    }
    // Both tables share the same texture objects; changing a texture through one shows in the
    // other.
    shell->shopRoleArry = shop;
    shell->cardRoleArry = shop;
    shell->grayRoleArry = std::move(gray);
    return true;
}

}  // namespace content::ui
