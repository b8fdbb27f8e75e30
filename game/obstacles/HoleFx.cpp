/*
 * Plays one pop at a time on a hidden object. Init must run before Show, because it stores the
 * renderer and the starting alpha that Show writes back; Pop then scales the object and hides it,
 * which allows the next Show.
 */
#include "game/obstacles/HoleFx.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/obstacles/Hole.h"

void HoleFx::Init(Hole* hol) {
    hole = hol;
    engine::MeshRenderer* renderer = GetComponent<engine::MeshRenderer>();
    m_renderer = renderer;
    if (renderer != nullptr && renderer->material() != nullptr) {
        renderer->SetMaterial(renderer->material()->Clone());
    }
    if (const engine::Material* mat = Mat()) {
        alphaNum = mat->GetFloat("_Alpha");
    }
}

engine::Material* HoleFx::Mat() const {
    const engine::MeshRenderer* renderer = m_renderer.Get();
    return renderer != nullptr ? renderer->material().get() : nullptr;
}

void HoleFx::Show() {
    // Restarting here would leave two Pop routines writing the same scale.
    if (gameObject().activeSelf()) {
        return;
    }
    gameObject().SetActive(true);
    if (engine::Material* mat = Mat()) {
        mat->SetFloat("_Alpha", alphaNum);
    }
    StartRoutine(Pop());
}

engine::Routine HoleFx::Pop() {
    // The floor keeps the division below valid when animLen is 0.
    const float length = std::max(animLen, 1e-4f);
    for (float elapsed = 0.0f; elapsed < length; elapsed += engine::Time::deltaTime()) {
        transform().localScale = glm::vec3(1.0f) + glm::vec3(kGrowth) * (elapsed / length);
        co_await engine::NextFrame{};
    }
    // The loop ends before the ratio reaches 1, so the full size is set here.
    transform().localScale = glm::vec3(1.0f + kGrowth);
    co_await engine::Seconds{kLinger};
    gameObject().SetActive(false);
}
