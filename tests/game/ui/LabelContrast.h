// The contrast a player sees between a label and the first opaque sprite it sits on (its own object's
// or an ancestor's), by the relative-luminance ratio of the screen colours: 1 (none) to 21.
#pragma once

#include <glm/vec4.hpp>

#include "engine/core/GameObject.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "tests/support/Contrast.h"

namespace uitest {

// Bold text of 40 units and more counts as large: it reads from this ratio up.
constexpr float kLargeTextContrast = test::kReadableContrast;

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
    return test::Contrast(glm::vec3(label.color), glm::vec3(under->color));
}

}  // namespace uitest
