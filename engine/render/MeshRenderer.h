// MeshRenderer: draws a shared mesh with one or more shared materials at its object's transform.
// Material i draws sub-mesh i; with more materials than sub-meshes the extra ones draw the last sub-mesh
// again (an outline pass). It draws only while its object is active in the hierarchy and it is enabled.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Bounds.h"

namespace engine {

class Mesh;
class Material;

class MeshRenderer final : public Component {
public:
    MeshRenderer() = default;
    MeshRenderer(std::shared_ptr<const Mesh> mesh, std::shared_ptr<Material> material);

    std::shared_ptr<const Mesh> mesh;
    std::vector<std::shared_ptr<Material>> materials;
    bool castShadows = true;
    bool receiveShadows = true;
    // Geometry that does not move on its own: the renderer batches static renderers that share a
    // material into one draw (see Renderer), and StaticBatcher may merge them.
    bool isStatic = false;
    // Transparent pieces of one effect: sorted by their parent's position instead of their own, so a
    // system's pieces stay together in the back-to-front order and draw as one batch instead of
    // interleaving with another system's (a draw each).
    bool sortByParent = false;

    std::shared_ptr<Material> material() const { return materials.empty() ? nullptr : materials.front(); }
    void SetMaterial(std::shared_ptr<Material> value);

    // The mesh bounds placed by the object's world matrix; empty bounds at the object without a mesh.
    Bounds worldBounds() const;

    // Every live renderer of every scene (the renderers filter by scene).
    static const std::vector<MeshRenderer*>& allRenderers();

    void OnEnable() override;
    void OnDisable() override;
    ~MeshRenderer() override;

private:
    friend class StaticBatcher;
    friend class Renderer;
    size_t m_ListIndex = 0;
    bool m_Listed = false;
    bool m_Batched = false;  // merged into a StaticBatcher mesh: skipped by the renderers
};

}  // namespace engine
