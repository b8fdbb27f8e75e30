// How a dialog's panel is filled, as a player sees it: the largest empty stretch, from top to bottom,
// between the panel plate's edges and what its shown children draw.
#pragma once

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UIWidget.h"

namespace uitest {

// The tallest vertical gap, in UI units, with nothing of the panel's shown content in it: between
// the plate's top edge and the first thing drawn, between two things, or above the plate's bottom edge.
// Empty labels and invisible widgets draw nothing.
inline float LargestEmptyStretch(const engine::GameObject& panel) {
    const auto* plate = panel.GetComponent<engine::UISprite>();
    if (plate == nullptr) {
        return 0.0f;
    }
    const engine::UIRect box = plate->rootRect();
    std::vector<std::pair<float, float>> drawn;  // (bottom, top) of each widget shown on the panel
    std::vector<engine::UIWidget*> widgets;
    panel.GetComponentsInChildren<engine::UIWidget>(widgets, false);
    for (const engine::UIWidget* widget : widgets) {
        const auto* label = dynamic_cast<const engine::UILabel*>(widget);
        if (widget == plate || widget->color.a <= 0.0f || (label != nullptr && label->text.empty())) {
            continue;
        }
        const engine::UIRect r = widget->rootRect();
        drawn.emplace_back(std::max(r.yMin, box.yMin), std::min(r.yMax, box.yMax));
    }
    std::sort(drawn.begin(), drawn.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    float largest = 0.0f;
    float reached = box.yMax;  // everything above this is accounted for
    for (const auto& [bottom, top] : drawn) {
        largest = std::max(largest, reached - top);
        reached = std::min(reached, bottom);
    }
    return std::max(largest, reached - box.yMin);
}

}  // namespace uitest
