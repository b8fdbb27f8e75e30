// Mesh renderers and the list of live ones (swap-remove: enabling and disabling pooled parts is O(1)).
#include "engine/render/MeshRenderer.h"

#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"

namespace engine {

namespace {

// Built on first use, so the list exists before the first renderer adds itself, whatever order
// statics are initialised in.
std::vector<MeshRenderer*>& LiveRenderers() {
    static std::vector<MeshRenderer*> renderers;
    return renderers;
}

}  // namespace

MeshRenderer::MeshRenderer(std::shared_ptr<const Mesh> meshValue, std::shared_ptr<Material> materialValue)
    : mesh(std::move(meshValue)) {
    // A null material is not stored, so the list stays empty and material() returns null.
    if (materialValue) {
        materials.push_back(std::move(materialValue));
    }
}

void MeshRenderer::SetMaterial(std::shared_ptr<Material> value) {
    if (materials.empty()) {
        materials.push_back(std::move(value));
    } else {
        materials.front() = std::move(value);
    }
}

Bounds MeshRenderer::worldBounds() const {
    if (!mesh) {
        const glm::vec3 p = transform().position();
        return Bounds{p, p};
    }
    return mesh->bounds().Transformed(transform().WorldMatrix());
}

const std::vector<MeshRenderer*>& MeshRenderer::allRenderers() {
    return LiveRenderers();
}

void MeshRenderer::OnEnable() {
    if (!m_Listed) {
        auto& list = LiveRenderers();
        m_ListIndex = list.size();
        list.push_back(this);
        m_Listed = true;
    }
}

void MeshRenderer::OnDisable() {
    if (m_Listed) {
        auto& list = LiveRenderers();
        MeshRenderer* last = list.back();
        // The last entry moves into the freed slot and learns its new index: removing A from [A,
        // B, C] leaves [C, B] with C at 0. If this is the last entry, it overwrites itself before
        // the pop.
        list[m_ListIndex] = last;
        last->m_ListIndex = m_ListIndex;
        list.pop_back();
        m_Listed = false;
    }
}

MeshRenderer::~MeshRenderer() {
    // Destroying a listed renderer must not leave its pointer behind; m_Listed makes this a no-op
    // after an earlier disable.
    OnDisable();
}

}  // namespace engine
