/*
 * Poses a mesh on the CPU by moving each vertex with the one bone it is bound to. Setup checks the
 * input and records each bone's inverse at bind time; MakePosed copies the bind mesh and hands the
 * copy to the MeshRenderer. Skin then rewrites the copy's positions and normals from the unchanged
 * bind mesh, so rounding errors do not build up from frame to frame. The copy lives from MakePosed
 * to ReleasePosed, and Skin does nothing without it.
 */
#include "engine/render/SkinnedMesh.h"

#include <glm/gtc/matrix_inverse.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

bool SkinnedMesh::Setup(std::shared_ptr<const Mesh> bindMesh, std::vector<uint16_t> vertexBones,
                        std::span<GameObject* const> bones) {
    const std::string name = gameObject().name();
    if (!bindMesh) {
        Log::Error("skinned mesh on '{}': no bind mesh", name);
        return false;
    }
    if (vertexBones.size() != bindMesh->positions.size()) {
        Log::Error("skinned mesh on '{}': {} bone indices for {} vertices", name, vertexBones.size(),
                   bindMesh->positions.size());
        return false;
    }
    for (GameObject* bone : bones) {
        if (bone == nullptr) {
            Log::Error("skinned mesh on '{}': a bone is missing", name);
            return false;
        }
    }
    // Skin indexes the palette with these values unchecked, so a bad one has to be refused here.
    // With 3 bones, index 3 fails.
    for (uint16_t index : vertexBones) {
        if (index >= bones.size()) {
            Log::Error("skinned mesh on '{}': bone index {} with {} bones", name, index, bones.size());
            return false;
        }
    }

    m_BindMesh = std::move(bindMesh);
    m_VertexBones = std::move(vertexBones);
    m_Bones.assign(bones.begin(), bones.end());
    const glm::mat4 worldToLocal = glm::inverse(transform().WorldMatrix());
    m_BindInverse.resize(bones.size());
    for (size_t i = 0; i < bones.size(); ++i) {
        // Takes this object's space to the bone's at bind, so the product in Skin starts as the
        // identity. With no rotation or scale, a bone bound at x = 2 and now at x = 3 gives a
        // shift of 1: a vertex at 2.5 goes to 3.5.
        m_BindInverse[i] = glm::inverse(worldToLocal * bones[i]->transform().WorldMatrix());
    }
    m_Palette.assign(bones.size(), glm::mat4(1.0f));
    m_NormalPalette.assign(bones.size(), glm::mat3(1.0f));

    if (gameObject().GetComponent<MeshRenderer>() == nullptr) {
        gameObject().AddComponent<MeshRenderer>();
    }
    // An earlier copy belongs to the old bind mesh. Dropping it also lets OnEnable make a new one
    // if the component is inactive now.
    ReleasePosed();
    if (isActiveAndEnabled()) {
        MakePosed();
    }
    return true;
}

void SkinnedMesh::MakePosed() {
    m_Posed = std::make_shared<Mesh>(*m_BindMesh);
    m_Posed->name = m_BindMesh->name + " (posed)";
    if (MeshRenderer* renderer = gameObject().GetComponent<MeshRenderer>()) {
        renderer->mesh = m_Posed;
    }
    Skin();
}

void SkinnedMesh::ReleasePosed() {
    if (!m_Posed) {
        return;
    }
    MeshRenderer* renderer = gameObject().GetComponent<MeshRenderer>();
    // A different mesh put on the renderer in the meantime is left in place.
    if (renderer != nullptr && renderer->mesh == m_Posed) {
        renderer->mesh = nullptr;
    }
    m_Posed.reset();
}

void SkinnedMesh::OnEnable() {
    if (m_BindMesh && !m_Posed) {
        MakePosed();
    }
}

void SkinnedMesh::OnDisable() {
    ReleasePosed();
}

GameObject* SkinnedMesh::bone(int index) const {
    return index >= 0 && index < boneCount() ? m_Bones[static_cast<size_t>(index)].Get() : nullptr;
}

void SkinnedMesh::Skin() {
    if (!m_Posed) {
        return;
    }
    const glm::mat4 worldToLocal = glm::inverse(transform().WorldMatrix());
    for (size_t i = 0; i < m_Bones.size(); ++i) {
        if (GameObject* b = m_Bones[i].Get()) {
            m_Palette[i] = worldToLocal * b->transform().WorldMatrix() * m_BindInverse[i];
            // The inverse transpose keeps normals perpendicular to the surface under uneven scale.
            // It changes their length (a uniform scale of 2 gives 0.5), hence the normalize below.
            m_NormalPalette[i] = glm::inverseTranspose(glm::mat3(m_Palette[i]));
        }
    }
    const std::vector<glm::vec3>& positions = m_BindMesh->positions;
    const std::vector<glm::vec3>& normals = m_BindMesh->normals;
    const bool withNormals =
        normals.size() == positions.size() && m_Posed->normals.size() == positions.size();
    for (size_t v = 0; v < positions.size(); ++v) {
        const uint16_t b = m_VertexBones[v];
        m_Posed->positions[v] = glm::vec3(m_Palette[b] * glm::vec4(positions[v], 1.0f));
        if (withNormals) {
            m_Posed->normals[v] = glm::normalize(m_NormalPalette[b] * normals[v]);
        }
    }
    m_Posed->RecalculateBounds();
}

void SkinnedMesh::LateUpdate() {
    Skin();
}

}  // namespace engine
