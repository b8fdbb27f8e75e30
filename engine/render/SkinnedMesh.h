// SkinnedMesh: rigid skinning on the CPU. Every vertex of a bind mesh follows one bone object; each
// LateUpdate the mesh is posed into an instance copy that the MeshRenderer on the same object draws,
// so one renderer (one material swap, one or two draw calls) shows a whole jointed character. The bind
// mesh is shared by every instance of a model; the posed copy exists only while the component is
// active and enabled, so hidden instances (a stage of previews) cost their bind data only.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class GameObject;
class Mesh;

class SkinnedMesh final : public Component {
public:
    // bindMesh: vertices in this object's local space with the bones where they are now (the bind
    // pose). vertexBones[i]: the index in `bones` that vertex i follows. The MeshRenderer on this
    // object (added when missing) gets the posed copy, made now or when the component next becomes
    // active and enabled. False, with an error and nothing changed, when the arrays disagree, a bone
    // index is out of range or a bone is null.
    bool Setup(std::shared_ptr<const Mesh> bindMesh, std::vector<uint16_t> vertexBones,
               std::span<GameObject* const> bones);

    // Poses the copy from the bones' current transforms (LateUpdate does this every frame). A bone
    // that has been destroyed leaves its vertices where they were last posed.
    void Skin();
    void LateUpdate() override;
    // The copy is made on enabling (posed from the bones as they are then) and given up on disabling;
    // the renderer draws nothing meanwhile.
    void OnEnable() override;
    void OnDisable() override;

    const std::shared_ptr<const Mesh>& bindMesh() const { return m_BindMesh; }
    // Null before a set-up and while inactive or disabled.
    std::shared_ptr<const Mesh> posedMesh() const { return m_Posed; }
    int boneCount() const { return static_cast<int>(m_Bones.size()); }
    GameObject* bone(int index) const;

private:
    void MakePosed();
    void ReleasePosed();

    std::shared_ptr<const Mesh> m_BindMesh;
    std::shared_ptr<Mesh> m_Posed;
    std::vector<uint16_t> m_VertexBones;
    std::vector<Ref<GameObject>> m_Bones;
    std::vector<glm::mat4> m_BindInverse;  // per bone: this object's space -> the bone's, at bind
    std::vector<glm::mat4> m_Palette;      // per bone: bind space -> this object's space, now
    std::vector<glm::mat3> m_NormalPalette;
};

}  // namespace engine
