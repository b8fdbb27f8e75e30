// RoleMeshBuilder: collects the flat-shaded faces of one role's body, each face tied to the bone and the
// sub-mesh chosen when it is added (rigid skinning: a vertex follows exactly one bone). Shapes are given
// in model space at the rest pose, through an optional placement matrix.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace engine {
class Mesh;
}

namespace content {

class RoleMeshBuilder {
public:
    // Sub-mesh 0 takes the role's shirt material (white and grey vertex colours tint it); sub-mesh 1
    // the shared white material, in the vertex colours as they are.
    static constexpr int kClothes = 0;
    static constexpr int kDetail = 1;

    // One cross-section of a loft: at height `y` along the loft's axis, the section polygon scaled by
    // `half` (x, z) and moved by `shift` (x, z). `colour` paints the band up to the next ring (and the
    // cap when it is the first or last ring). A ring with a zero `half` is a point: a cone's tip.
    struct Ring {
        float y = 0.0f;
        glm::vec2 half{0.0f};
        glm::vec4 colour{1.0f};
        glm::vec2 shift{0.0f};
    };
    // The outline a loft sweeps: corner points of a convex polygon around the origin in [-1, 1]^2
    // (x, z), counter-clockwise seen from +y.
    using Section = std::vector<glm::vec2>;

    struct Result {
        std::shared_ptr<engine::Mesh> mesh;
        std::vector<uint16_t> vertexBones;  // per vertex: index into RoleSkeleton::Bones()
    };

    // A square with its corners cut by `chamfer` (0 to 1 of the half side): flat faces on all four axes.
    static Section Chamfered(float chamfer);
    // A regular polygon with a flat side facing +z.
    static Section Polygon(int sides);

    // The bone (by name, from RoleSkeleton) the following faces follow. An unknown name keeps the
    // current bone and logs an error.
    void SetBone(std::string_view bone);
    int bone() const { return m_Bone; }
    void SetPart(int subMesh) { m_Part = subMesh == kClothes ? kClothes : kDetail; }
    int part() const { return m_Part; }
    // Placement of the following shapes (model space); identity until set.
    void SetPlacement(const glm::mat4& placement) { m_Placement = placement; }
    const glm::mat4& placement() const { return m_Placement; }

    // A face turned so that it looks along `out` (given in the same space as the corners).
    void Triangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec4& colour,
                  const glm::vec3& out);
    void Quad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
              const glm::vec4& colour, const glm::vec3& out);

    // Sweeps `section` through `rings` (ascending y) in the frame `frame` (local y = the loft's axis),
    // closing both ends. The shape must be convex along each band for the faces to turn out right.
    void Loft(const glm::mat4& frame, const Section& section, std::span<const Ring> rings);
    // A box from its centre and half sizes with every edge cut by `bevel`, in the frame.
    void Block(const glm::mat4& frame, const glm::vec3& half, float bevel, const glm::vec4& colour);
    // A faceted ellipsoid of `radii` at the frame's origin.
    void Ball(const glm::mat4& frame, const glm::vec3& radii, int rings, int segments,
              const glm::vec4& colour);
    // A limb piece from a to b: a `sides`-gon tapering from radius ra to rb.
    void Limb(const glm::vec3& a, const glm::vec3& b, float ra, float rb, int sides, const glm::vec4& colour);
    // A flat polygon facing `normal`, its `up` direction in the plane, radii (across, up).
    void Disc(const glm::vec3& centre, const glm::vec3& normal, const glm::vec3& up, const glm::vec2& radii,
              int sides, const glm::vec4& colour);

    int triangleCount() const;
    // The mesh with sub-mesh 0 first, then sub-mesh 1, and the bone of every vertex.
    Result Build(std::string name) const;

    // Paint shared by the body and its accessories.
    static constexpr glm::vec4 kWhite{0.98f, 0.98f, 0.98f, 1.0f};
    static glm::vec4 Shade(const glm::vec4& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

    // Frames: a translation, and one whose y axis runs from a towards b (x kept as close to model x as
    // the direction allows).
    static glm::mat4 At(const glm::vec3& origin);
    static glm::mat4 Along(const glm::vec3& a, const glm::vec3& b);
    // A frame at `origin` with its y axis along `y` and its z axis as close to `zHint` as y allows.
    static glm::mat4 Oriented(const glm::vec3& origin, const glm::vec3& y, const glm::vec3& zHint);

private:
    struct Part {
        std::vector<glm::vec3> positions;
        std::vector<glm::vec3> normals;
        std::vector<glm::vec4> colours;
        std::vector<uint16_t> bones;
        std::vector<uint32_t> indices;
    };
    void Emit(std::span<const glm::vec3> corners, const glm::vec4& colour, const glm::vec3& out);

    Part m_Parts[2];
    int m_Bone = 0;
    int m_Part = kDetail;
    glm::mat4 m_Placement{1.0f};
};

}  // namespace content
