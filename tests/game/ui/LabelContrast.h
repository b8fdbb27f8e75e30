// The contrast a player sees between a label and the opaque sprite it sits on (the first one, its own
// object's or an ancestor's, whose rectangle holds the label's centre), by the relative-luminance ratio
// of the screen colours: 1 (none) to 21. A label's own alpha blends it into what lies under it. And the
// captions of every button of a screen, shown or not, so that each look a button can take is checked.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/ui/UIBoxCollider.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "tests/support/Contrast.h"

namespace uitest {

// Bold text of 40 units and more counts as large: it reads from this ratio up.
constexpr float kLargeTextContrast = test::kReadableContrast;
// Smaller text, or regular text, needs this much.
constexpr float kTextContrast = 4.5f;

inline const engine::UISprite* SpriteUnder(const engine::UILabel& label) {
    const glm::vec2 centre = label.rootRect().center();
    for (const engine::GameObject* obj = &label.gameObject(); obj != nullptr; obj = obj->parent()) {
        const auto* sprite = obj->GetComponent<engine::UISprite>();
        if (sprite != nullptr && sprite->color.a >= 0.99f && sprite->rootRect().Contains(centre)) {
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
    const glm::vec3 seen = glm::mix(glm::vec3(under->color), glm::vec3(label.color), label.color.a);
    return test::Contrast(seen, glm::vec3(under->color));
}

// The ratio the label has to reach: less for large text.
inline float NeededContrast(const engine::UILabel& label) {
    return label.bold && label.fontSize >= 40 ? kLargeTextContrast : kTextContrast;
}

// The labels on the buttons (objects with a focusable collider) under `root`, inactive ones included.
inline std::vector<const engine::UILabel*> ButtonCaptions(const engine::GameObject& root) {
    std::vector<engine::UILabel*> labels;
    root.GetComponentsInChildren<engine::UILabel>(labels, true);
    std::vector<const engine::UILabel*> out;
    for (const engine::UILabel* label : labels) {
        for (const engine::GameObject* obj = &label->gameObject(); obj != nullptr; obj = obj->parent()) {
            const auto* button = obj->GetComponent<engine::UIBoxCollider>();
            if (button != nullptr && button->focusable) {
                out.push_back(label);
                break;
            }
        }
    }
    return out;
}

}  // namespace uitest
