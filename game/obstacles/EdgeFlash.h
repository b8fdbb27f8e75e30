// EdgeFlash: at a crash, the edge of the wall's opening that was hit lights up for a moment on the
// opening's outline, so the player sees what stopped the runner: a bar along the outline's top edge, or
// bars along both its sides (the edge is the crash's, Player::crashEdge, decided by Door::EdgeHitBy).
// It is the wall's own small effect: the wall template makes the bars, hidden, and hands them here; the
// outline strips themselves are never touched. A flash blinks twice and fades out in kDuration. A wall
// that its pool hands out again starts dark: the pool deactivates a wall between uses, and deactivating
// it ends a flash.
#pragma once

#include <array>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/obstacles/HitEdge.h"

namespace engine {
class Material;
}

class EdgeFlash : public engine::Component {
public:
    // Seconds a flash lasts.
    static constexpr float kDuration = 0.45f;
    // The bars start this much thicker and shrink to their size in kPopTime: the flash lands as a hit.
    static constexpr float kPop = 0.5f;
    static constexpr float kPopTime = 0.12f;

    // Set by the template, inactive: the bar over the outline's top edge and those over its two sides,
    // each drawn by a renderer on it or below it. A bar's thickness is along its local y (the side bars
    // are turned a quarter round their z), which the flash scales.
    engine::Ref<engine::GameObject> top;
    engine::Ref<engine::GameObject> left;
    engine::Ref<engine::GameObject> right;

    // The flash in progress, if any.
    bool isFlashing = false;
    HitEdge edge = HitEdge::Top;
    float elapsed = 0.0f;

    // Gives the bars a material of this wall's own (their alpha is this flash's alone).
    void Awake() override;
    void Update() override;
    // A wall that goes away (hidden, or back into its pool) ends its flash, and comes back dark. The
    // bars go inactive as the wall comes back: switching children off while their parent is switching
    // off would leave their renderers listed.
    void OnDisable() override;
    void OnEnable() override { Hide(); }

    // Starts a flash of the bars along `hit` (again from its start when one is showing).
    void Show(HitEdge hit);
    // Hides every bar at once and ends the flash.
    void Hide();
    // The bars shown now: the top, or the two sides, while a flash lasts.
    bool IsShown(HitEdge which) const;

    // Opacity of the bars `t` seconds into a flash: on at once, a short dip, on again, then a fade to 0
    // at kDuration (and 0 from then on).
    static float Alpha(float t);
    // Thickness scale `t` seconds into a flash: 1 + kPop at once, easing to 1 by kPopTime.
    static float Thickness(float t);

private:
    std::array<engine::GameObject*, 2> Bars(HitEdge which) const;
    void Apply();
    void OwnMaterial();

    std::shared_ptr<engine::Material> m_Material;
    // Each bar's own thickness (its local scale y) as the template made it: top, left, right.
    std::array<float, 3> m_Thickness{0.0f, 0.0f, 0.0f};
    bool m_HasThickness = false;
};
