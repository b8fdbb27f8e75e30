// UIBatcher: turns the widgets under a UIRoot into draw batches. Widgets are sorted by panel depth,
// then panel (tree order), then widget depth, then tree order; consecutive widgets that share a
// texture, a material and a panel go into one batch (a widget with an onRender callback is a batch of
// its own). Geometry is transformed into root space, faded by the panel alphas and cut to the panels'
// clip rectangles on the CPU, so a batch needs no GPU state of its own.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/UIGeometry.h"

namespace engine {

class Material;
class Texture;
class UIPanel;
class UIRoot;
class UIWidget;

struct UIDrawBatch {
    std::shared_ptr<Texture> texture;    // never null (white when a widget has none)
    std::shared_ptr<Material> material;  // the widgets' own material; null: the root's "Unlit/UI"
    UIWidget* rendered = nullptr;        // the one widget of the batch whose onRender is to be called
    const UIPanel* panel = nullptr;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    int widgetCount = 0;
};

class UIBatcher {
public:
    // Rebuilds everything from the root's live widgets.
    void Build(const UIRoot& root);

    const std::vector<UIDrawBatch>& batches() const { return m_Batches; }
    // The drawn widgets in draw order (widgets with nothing to draw are left out).
    const std::vector<UIWidget*>& drawOrder() const { return m_Order; }
    // Root-space vertices of every batch; indices are relative to the batch's firstVertex.
    const std::vector<UIVertex>& vertices() const { return m_Vertices; }
    const std::vector<uint32_t>& indices() const { return m_Indices; }

    // The shared white texture of widgets that sample nothing.
    static const std::shared_ptr<Texture>& WhiteTexture();

private:
    struct Entry {
        UIWidget* widget = nullptr;
        const UIPanel* panel = nullptr;
        int panelDepth = 0;
        int panelOrder = -1;
        int depth = 0;
        int treeIndex = 0;
    };

    std::vector<UIWidget*> m_Found;
    std::vector<UIPanel*> m_Panels;
    std::vector<Entry> m_Entries;
    std::vector<UIWidget*> m_Order;
    std::vector<UIDrawBatch> m_Batches;
    std::vector<UIVertex> m_Vertices;
    std::vector<uint32_t> m_Indices;
    UIGeometry m_Geometry;
    std::vector<UIVertex> m_Polygon;
    std::vector<UIVertex> m_Clipped;
    std::vector<UIVertex> m_Scratch;
};

}  // namespace engine
