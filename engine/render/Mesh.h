// Mesh: triangle data on the CPU (positions, normals, RGBA vertex colours, optional uv, 32-bit indices)
// and the low-poly builders the procedural content uses. Renderers share meshes as
// std::shared_ptr<const Mesh>; the GL renderer uploads each mesh once and again only when its version
// changes.
//
// Winding: a front face is counter-clockwise around its outward normal, i.e. cross(b - a, c - a)
// points out of the surface (AddTriangle/AddQuad compute flat normals that way).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Bounds.h"

namespace engine {

class Mesh {
public:
    // A range of indices drawn with its own material (a renderer's material i draws sub-mesh i).
    struct SubMesh {
        uint32_t indexStart = 0;
        uint32_t indexCount = 0;
    };
    // One input of Combine: a mesh placed by a matrix.
    struct Part {
        std::shared_ptr<const Mesh> mesh;
        glm::mat4 matrix{1.0f};
    };

    Mesh();
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh& other);
    Mesh(Mesh&&) noexcept = default;
    Mesh& operator=(Mesh&&) noexcept = default;
    ~Mesh() = default;

    std::string name;
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec4> colors;  // linear RGBA
    std::vector<glm::vec2> uvs;     // empty, or one per vertex
    std::vector<uint32_t> indices;
    std::vector<SubMesh> subMeshes;  // empty: the whole index list is one sub-mesh

    // Flat-shaded building blocks: each face gets its own vertices and its face normal.
    void AddTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec4& colour);
    void AddQuad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
                 const glm::vec4& colour);
    // Appends another mesh placed by a matrix (normals by its inverse transpose; a mirroring matrix
    // keeps the faces facing out).
    void Append(const Mesh& other, const glm::mat4& matrix = glm::mat4(1.0f));
    void SetColor(const glm::vec4& colour);  // every vertex

    // Call after editing the arrays: recomputes the bounds and bumps the version so GPU copies refresh.
    void RecalculateBounds();
    void MarkChanged() { ++m_Version; }

    // False (with the reason) when the arrays disagree in length or an index is out of range. The
    // renderers skip invalid meshes (logged once) instead of drawing garbage.
    bool Validate(std::string* error = nullptr) const;

    const Bounds& bounds() const { return m_Bounds; }
    int vertexCount() const { return static_cast<int>(positions.size()); }
    int triangleCount() const { return static_cast<int>(indices.size() / 3); }
    int subMeshCount() const { return subMeshes.empty() ? 1 : static_cast<int>(subMeshes.size()); }
    SubMesh GetSubMesh(int index) const;
    uint64_t id() const { return m_Id; }
    uint64_t version() const { return m_Version; }

    // Builders, centred on the origin. Box: size on each axis. Cylinder: axis +y, flat caps.
    // Sphere: latitude rings x longitude segments, flat faces. Plane: on xz facing +y. Quad: on xy
    // facing -z (towards a camera looking +z), size on x and y.
    static std::shared_ptr<Mesh> Box(const glm::vec3& size, const glm::vec4& colour = glm::vec4(1.0f));
    static std::shared_ptr<Mesh> Cylinder(float radius, float height, int segments,
                                          const glm::vec4& colour = glm::vec4(1.0f));
    static std::shared_ptr<Mesh> Sphere(float radius, int rings, int segments,
                                        const glm::vec4& colour = glm::vec4(1.0f));
    static std::shared_ptr<Mesh> Plane(const glm::vec2& size, const glm::vec4& colour = glm::vec4(1.0f));
    static std::shared_ptr<Mesh> Quad(const glm::vec2& size, const glm::vec4& colour = glm::vec4(1.0f));
    // One mesh of every part (null meshes are skipped), for batching geometry that shares a material.
    static std::shared_ptr<Mesh> Combine(std::span<const Part> parts);

private:
    friend class Renderer;
    // Validate() of the current version, remembered by the renderers.
    bool ValidCached() const;

    uint64_t m_Id;
    uint64_t m_Version = 1;
    Bounds m_Bounds;
    mutable uint64_t m_CheckedVersion = 0;
    mutable bool m_CheckedValid = false;
};

}  // namespace engine
