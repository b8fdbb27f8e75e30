// The contrast a player sees between a label and the first opaque sprite it sits on (its own object's
// or an ancestor's), by the relative-luminance ratio of the screen colours: 1 (none) to 21.
#pragma once

#include <algorithm>
#include <cmath>

#include <glm/vec4.hpp>

#include "engine/core/GameObject.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"

namespace uitest {

// Bold text of 40 units and more counts as large: it reads from this ratio up.
constexpr float kLargeTextContrast = 3.0f;

inline float Luminance(glm::vec4 c) {
    auto channel = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * channel(c.r) + 0.7152f * channel(c.g) + 0.0722f * channel(c.b);
}

inline const engine::UISprite* SpriteUnder(const engine::UILabel& label) {
    for (const engine::GameObject* obj = &label.gameObject(); obj != nullptr; obj = obj->parent()) {
        const auto* sprite = obj->GetComponent<engine::UISprite>();
        if (sprite != nullptr && sprite->color.a >= 0.99f) {
            return sprite;
        }
    }
    return nullptr;
}

// 0 when the label sits on no opaque sprite.
inline float ContrastOnBackground(const engine::UILabel& label) {
    const engine::UISprite* under = SpriteUnder(label);
    if (under == nullptr) {
        return 0.0f;
    }
    const float a = Luminance(label.color) + 0.05f;
    const float b = Luminance(under->color) + 0.05f;
    return std::max(a, b) / std::min(a, b);
}

}  // namespace uitest
