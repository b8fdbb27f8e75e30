/*
 * Drives a short flash from one clock, elapsed. Show picks the edge, restarts the clock and
 * switches that edge's bars on; Update advances it, and Apply turns it into an alpha on the one
 * material the bars share and a local y scale on each bar. Hide is the common way out: it puts the
 * sizes back and switches the bars off.
 */
#include "game/obstacles/EdgeFlash.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace {

engine::MeshRenderer* RendererOf(engine::GameObject* bar) {
    return bar != nullptr ? bar->GetComponentInChildren<engine::MeshRenderer>(true) : nullptr;
}

}  // namespace

void EdgeFlash::Awake() {
    OwnMaterial();
}

void EdgeFlash::OnDisable() {
    isFlashing = false;
    elapsed = 0.0f;
}

void EdgeFlash::OwnMaterial() {
    // Awake and Show both come here, so bars that had no material at Awake get another try at a
    // flash; once the copy exists it is kept.
    if (m_Material != nullptr) {
        return;
    }
    engine::MeshRenderer* first = RendererOf(top.Get());
    if (first == nullptr || first->material() == nullptr) {
        return;
    }
    m_Material = first->material()->Clone();
    for (engine::GameObject* bar : {top.Get(), left.Get(), right.Get()}) {
        if (engine::MeshRenderer* renderer = RendererOf(bar)) {
            renderer->SetMaterial(m_Material);
        }
    }
}

std::array<engine::GameObject*, 2> EdgeFlash::Bars(HitEdge which) const {
    if (which == HitEdge::Top) {
        return {top.Get(), nullptr};
    }
    return {left.Get(), right.Get()};
}

void EdgeFlash::Show(HitEdge hit) {
    OwnMaterial();
    // Read once, before Apply has scaled anything: taken in the middle of a flash, a bar of 0.1
    // could be stored as 0.15 and grow with each hit.
    if (!m_HasThickness) {
        engine::GameObject* bars[] = {top.Get(), left.Get(), right.Get()};
        for (size_t i = 0; i < 3; ++i) {
            m_Thickness[i] = bars[i] != nullptr ? bars[i]->transform().localScale.y : 0.0f;
        }
        m_HasThickness = true;
    }
    // Switches off the other edge's bars when a new hit replaces a flash. It clears isFlashing and
    // elapsed too, so the new state has to be set after it.
    Hide();
    isFlashing = true;
    edge = hit;
    elapsed = 0.0f;
    for (engine::GameObject* bar : Bars(hit)) {
        if (bar != nullptr) {
            bar->SetActive(true);
        }
    }
    Apply();
}

void EdgeFlash::Hide() {
    isFlashing = false;
    elapsed = 0.0f;
    engine::GameObject* bars[] = {top.Get(), left.Get(), right.Get()};
    for (size_t i = 0; i < 3; ++i) {
        if (bars[i] == nullptr) {
            continue;
        }
        // Hide can run on enable before any Show, when m_Thickness is still all zeros and would
        // flatten the bars.
        if (m_HasThickness) {
            bars[i]->transform().localScale.y = m_Thickness[i];
        }
        if (bars[i]->activeSelf()) {
            bars[i]->SetActive(false);
        }
    }
}

bool EdgeFlash::IsShown(HitEdge which) const {
    if (!isFlashing || which != edge) {
        return false;
    }
    for (const engine::GameObject* bar : Bars(which)) {
        if (bar != nullptr && bar->activeInHierarchy()) {
            return true;
        }
    }
    return false;
}

void EdgeFlash::Update() {
    if (!isFlashing) {
        return;
    }
    elapsed += engine::Time::deltaTime();
    if (elapsed >= kDuration) {
        Hide();
        return;
    }
    Apply();
}

void EdgeFlash::Apply() {
    if (m_Material != nullptr) {
        glm::vec4 colour = m_Material->color();
        colour.a = Alpha(elapsed);
        m_Material->SetColor(colour);
    }
    const float thickness = Thickness(elapsed);
    engine::GameObject* bars[] = {top.Get(), left.Get(), right.Get()};
    for (size_t i = 0; i < 3; ++i) {
        if (bars[i] != nullptr && m_HasThickness) {
            bars[i]->transform().localScale.y = m_Thickness[i] * thickness;
        }
    }
}

float EdgeFlash::Alpha(float t) {
    // On 0 .. 0.16, a dip to 0.35 about 0.2, on again 0.24 .. 0.3, then fading out by kDuration.
    constexpr float kOn = 0.16f;
    constexpr float kDipLow = 0.2f;
    constexpr float kBack = 0.24f;
    constexpr float kFade = 0.3f;
    constexpr float kDip = 0.35f;
    if (t < 0.0f || t >= kDuration) {
        return 0.0f;
    }
    if (t < kOn) {
        return 1.0f;
    }
    if (t < kDipLow) {
        // Halfway down the dip, at t = 0.18: 1 - 0.65 * 0.02 / 0.04 = 0.675.
        return 1.0f + (kDip - 1.0f) * (t - kOn) / (kDipLow - kOn);
    }
    if (t < kBack) {
        return kDip + (1.0f - kDip) * (t - kDipLow) / (kBack - kDipLow);
    }
    if (t < kFade) {
        return 1.0f;
    }
    return std::clamp(1.0f - (t - kFade) / (kDuration - kFade), 0.0f, 1.0f);
}

float EdgeFlash::Thickness(float t) {
    // At t = 0.06, k is 0.5 and the scale is 1 + 0.5 * 0.25 = 1.125.
    const float k = std::clamp(t / kPopTime, 0.0f, 1.0f);
    // Ease out: fast at first, settling on the bar's own size.
    return 1.0f + kPop * (1.0f - k) * (1.0f - k);
}
