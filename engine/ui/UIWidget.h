// UIWidget: the base of everything drawn by the UI — a rectangle of width x height UI units placed by
// its object's transform around a pivot, with a colour, an alpha and a depth. The UIRoot above it
// collects, sorts and batches widgets; subclasses say what geometry and texture they draw.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/ui/UIRect.h"

namespace engine {

class Material;
class Texture;
class UIGeometry;
class UIPanel;
class UIRoot;

// Where the transform's origin sits on the widget's rectangle.
enum class UIPivot { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

class UIWidget : public Component {
public:
    int width = 100;
    int height = 100;
    // Draw order inside the widget's panel: higher draws later (on top).
    int depth = 0;
    UIPivot pivot = UIPivot::Center;
    // Linear RGBA; color.a is the widget's own alpha.
    glm::vec4 color{1.0f};
    // The material the widget is drawn with; null: the root's own "Unlit/UI". Widgets with a material
    // of their own batch only with widgets of the same material, texture and panel, and its shader gets
    // "_MainTex" (the widget's texture) and "_UIRect" (the batch's rectangle in root units: x min,
    // y min, x max, y max, so a shader can tell where on the image a pixel lies whatever the atlas).
    std::shared_ptr<Material> material;
    // Called each time the widget is drawn (every rendered frame it is visible in, before the draw),
    // with the material it is drawn with, to animate shader properties per render. A widget with a
    // callback is a batch of its own; one without a material gets its own "Unlit/UI" at its first draw.
    std::function<void(Material&)> onRender;

    float alpha() const { return color.a; }
    void SetAlpha(float value) { color.a = value; }
    // Own alpha x the alpha of every panel above it: what the pixels get.
    float finalAlpha() const;

    glm::vec2 size() const { return glm::vec2(static_cast<float>(width), static_cast<float>(height)); }
    void SetSize(int w, int h) {
        width = w;
        height = h;
    }
    // The pivot as fractions of the rectangle: (0, 0) bottom left, (1, 1) top right.
    static glm::vec2 PivotOffset(UIPivot pivot);
    glm::vec2 pivotOffset() const { return PivotOffset(pivot); }
    // The rectangle in the object's own space (before its transform).
    UIRect localRect() const;
    // Corners in world space: bottom left, top left, top right, bottom right.
    std::array<glm::vec3, 4> worldCorners() const;
    // The bounding rectangle of the corners in the space of the UIRoot above (UI units); the world
    // rectangle when there is no root.
    UIRect rootRect() const;

    // The nearest panel on this object or above it, and the UIRoot above it (null when none).
    UIPanel* panel() const;
    UIRoot* root() const;

    // Geometry changes are picked up every frame; this exists for code that wants to say so.
    void MarkAsChanged() { ++m_ChangeCount; }
    uint64_t changeCount() const { return m_ChangeCount; }

    // What the widget draws: polygons in its own space, and the texture they sample (null: white).
    virtual void Fill(UIGeometry& out) const;
    virtual std::shared_ptr<Texture> mainTexture() const;

private:
    uint64_t m_ChangeCount = 0;
};

}  // namespace engine
