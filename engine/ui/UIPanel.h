// UIPanel: a group of widgets — every widget below it (up to the next panel) draws in the panel's depth
// slot, fades with its alpha and, when clipping is on, is cut to the clip rectangle. Panels nest: alphas
// multiply and clip rectangles intersect.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/ui/UIRect.h"

namespace engine {

class UIPanel : public Component {
public:
    float alpha = 1.0f;
    // Panels draw in order of depth (lower first); widget depths order the widgets inside a panel.
    int depth = 0;
    // Clip rectangle in the panel's own space: centre (x, y) and size (z, w), moved by clipOffset.
    // A scroll view moves the panel's transform one way and clipOffset the other, so the clip stays
    // put on the screen while the content slides.
    bool clipping = false;
    glm::vec4 clipRegion{0.0f, 0.0f, 720.0f, 1280.0f};
    glm::vec2 clipOffset{0.0f};

    void SetRect(float x, float y, float w, float h) { clipRegion = glm::vec4(x, y, w, h); }
    // The panel above this one, or null.
    UIPanel* parentPanel() const;
    // Own alpha x every parent panel's alpha.
    float finalAlpha() const;
    // The clip rectangle in the space of the UIRoot above (UI units), intersected with every clipping
    // parent's; false when neither this panel nor a parent clips.
    bool RootClipRect(UIRect& out) const;

    // Panels are read afresh every frame; this exists for code that wants to say a panel changed.
    void MarkAsChanged() {}
};

}  // namespace engine
