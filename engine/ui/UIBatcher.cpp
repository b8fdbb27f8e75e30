/*
 * Rebuilds the vertex, index and batch lists from scratch on each Build. Enabled widgets are
 * gathered into entries and sorted; each is then filled into shared scratch geometry, whose
 * polygons are transformed, faded, clipped and appended as triangles. A widget either extends the
 * last batch or opens a new one, so the ranges of a batch stay contiguous. The working vectors are
 * members, cleared rather than recreated, so their capacity serves later builds. Results hold raw
 * widget and panel pointers, good only while those objects live.
 */
#include "engine/ui/UIBatcher.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UIWidget.h"

namespace engine {

const std::shared_ptr<Texture>& UIBatcher::WhiteTexture() {
    // Created on the first call and shared from then on, so untextured widgets compare equal by
    // texture and can join one batch.
    static const std::shared_ptr<Texture> white = Texture::Solid(glm::vec4(1.0f));
    return white;
}

void UIBatcher::Build(const UIRoot& root) {
    m_Batches.clear();
    m_Order.clear();
    m_Vertices.clear();
    m_Indices.clear();
    m_Entries.clear();
    m_Panels.clear();
    m_Found.clear();

    root.gameObject().GetComponentsInChildren<UIPanel>(m_Panels);
    root.gameObject().GetComponentsInChildren<UIWidget>(m_Found);
    for (size_t i = 0; i < m_Found.size(); ++i) {
        UIWidget* widget = m_Found[i];
        // A widget for which Find gives another root is left to that root's own build.
        if (!widget->enabled() || UIRoot::Find(widget->gameObject()) != &root) {
            continue;
        }
        Entry e;
        e.widget = widget;
        e.panel = widget->panel();
        if (e.panel != nullptr) {
            if (!e.panel->enabled()) {
                continue;
            }
            e.panelDepth = e.panel->depth;
            // Position in the tree separates panels of equal depth, so their widgets do not
            // interleave. Widgets without a panel keep depth 0 and order -1, which puts them ahead
            // of panels at depth 0 but behind those with a negative depth.
            e.panelOrder =
                static_cast<int>(std::find(m_Panels.begin(), m_Panels.end(), e.panel) - m_Panels.begin());
        }
        e.depth = widget->depth;
        e.treeIndex = static_cast<int>(i);
        m_Entries.push_back(e);
    }
    // A total order (tree index last), so std::sort is deterministic and allocates nothing.
    std::sort(m_Entries.begin(), m_Entries.end(), [](const Entry& a, const Entry& b) {
        if (a.panelDepth != b.panelDepth) {
            return a.panelDepth < b.panelDepth;
        }
        if (a.panelOrder != b.panelOrder) {
            return a.panelOrder < b.panelOrder;
        }
        if (a.depth != b.depth) {
            return a.depth < b.depth;
        }
        return a.treeIndex < b.treeIndex;
    });

    const glm::mat4 toRoot = glm::inverse(root.transform().WorldMatrix());
    // Entries come grouped by panel: its alpha and clip rectangle are worked out once per group.
    const UIPanel* groupPanel = nullptr;
    bool groupStarted = false;
    float panelAlpha = 1.0f;
    UIRect clip;
    bool clipped = false;
    for (const Entry& e : m_Entries) {
        if (!groupStarted || e.panel != groupPanel) {
            groupStarted = true;
            groupPanel = e.panel;
            panelAlpha = e.panel != nullptr ? e.panel->finalAlpha() : 1.0f;
            clipped = e.panel != nullptr && e.panel->RootClipRect(clip);
        }
        // Checked before Fill, so invisible widgets cost no geometry.
        if (e.widget->color.a * panelAlpha <= 0.0f || (clipped && clip.empty())) {
            continue;
        }
        m_Geometry.Clear();
        e.widget->Fill(m_Geometry);
        if (m_Geometry.empty()) {
            continue;
        }
        std::shared_ptr<Texture> texture = e.widget->mainTexture();
        if (!texture) {
            texture = WhiteTexture();
        }
        const bool callback = static_cast<bool>(e.widget->onRender);
        if (callback && !e.widget->material) {
            // Stored on the widget, so later builds find it instead of creating another.
            e.widget->material = Material::Create("Unlit/UI");  // the callback animates its own
        }
        const glm::mat4 m = toRoot * e.widget->transform().WorldMatrix();

        const uint32_t vertexStart = static_cast<uint32_t>(m_Vertices.size());
        const uint32_t indexStart = static_cast<uint32_t>(m_Indices.size());
        // Only the last batch is a candidate, which preserves draw order: textures A, B, A give
        // three batches, not two.
        const bool joins = !m_Batches.empty() && !callback && m_Batches.back().rendered == nullptr &&
                           m_Batches.back().texture == texture && m_Batches.back().panel == e.panel &&
                           m_Batches.back().material == e.widget->material;
        // Indices count from the batch's first vertex. If a joined batch starts at vertex 100 and
        // the array holds 108, the next polygon's first index is 8; in a new batch it is 0.
        const uint32_t base = joins ? m_Batches.back().firstVertex : vertexStart;

        size_t offset = 0;
        for (uint32_t count : m_Geometry.polygonSizes) {
            m_Polygon.clear();
            // Starts inside out, so the first vertex sets all four edges.
            UIRect bounds{1e30f, 1e30f, -1e30f, -1e30f};
            for (uint32_t k = 0; k < count; ++k) {
                UIVertex v = m_Geometry.vertices[offset + k];
                v.position = glm::vec2(m * glm::vec4(v.position, 0.0f, 1.0f));
                v.color.a *= panelAlpha;
                bounds = UIRect{std::min(bounds.xMin, v.position.x), std::min(bounds.yMin, v.position.y),
                                std::max(bounds.xMax, v.position.x), std::max(bounds.yMax, v.position.y)};
                m_Polygon.push_back(v);
            }
            offset += count;
            const std::vector<UIVertex>* poly = &m_Polygon;
            // Only polygons crossing the clip edge are cut; most lie wholly inside.
            if (clipped && bounds.Intersect(clip) != bounds) {
                UIGeometry::ClipPolygon(m_Polygon, clip, m_Clipped, m_Scratch);
                poly = &m_Clipped;
            }
            // Clipping may leave too little for a triangle; offset has already moved on, so the
            // next polygon still reads its own vertices.
            if (poly->size() < 3) {
                continue;
            }
            const uint32_t first = static_cast<uint32_t>(m_Vertices.size()) - base;
            m_Vertices.insert(m_Vertices.end(), poly->begin(), poly->end());
            // Fans out from the first vertex, which suits convex polygons: four vertices give 0 1
            // 2 and 0 2 3.
            for (uint32_t k = 1; k + 1 < poly->size(); ++k) {
                m_Indices.push_back(first);
                m_Indices.push_back(first + k);
                m_Indices.push_back(first + k + 1);
            }
        }
        // No indices means no vertices were appended either, so nothing has to be rolled back.
        if (m_Indices.size() == indexStart) {
            continue;  // clipped away entirely
        }
        m_Order.push_back(e.widget);
        if (joins) {
            UIDrawBatch& b = m_Batches.back();
            b.vertexCount += static_cast<uint32_t>(m_Vertices.size()) - vertexStart;
            b.indexCount += static_cast<uint32_t>(m_Indices.size()) - indexStart;
            ++b.widgetCount;
        } else {
            m_Batches.push_back(
                UIDrawBatch{std::move(texture), e.widget->material, callback ? e.widget : nullptr, e.panel,
                            vertexStart, static_cast<uint32_t>(m_Vertices.size()) - vertexStart, indexStart,
                            static_cast<uint32_t>(m_Indices.size()) - indexStart, 1});
        }
    }
}

}  // namespace engine
