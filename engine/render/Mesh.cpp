// Mesh data, validation and the low-poly builders.
#include "engine/render/Mesh.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include <fmt/format.h>
#include <glm/gtc/constants.hpp>

namespace engine {

namespace {

// Builds and checks triangle meshes held as parallel vertex arrays plus an index list. The shape
// builders generate corners, pass them to AddTriangle and AddQuad, and finish with
// RecalculateBounds; Combine does the same through Append. Those adding methods touch neither the
// bounds nor the version, so code that calls them directly must finish with RecalculateBounds. Ids
// come from an atomic counter, and m_Version lets ValidCached skip repeated checks.
uint64_t NextMeshId() {
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

Mesh::Mesh() : m_Id(NextMeshId()) {}

// A copy is a separate mesh with a fresh id, so anything cached under the source's id is not
// mistaken for it. The version and the cached validation result are not carried over.
Mesh::Mesh(const Mesh& other)
    : name(other.name),
      positions(other.positions),
      normals(other.normals),
      colors(other.colors),
      uvs(other.uvs),
      indices(other.indices),
      subMeshes(other.subMeshes),
      m_Id(NextMeshId()),
      m_Bounds(other.m_Bounds) {}

Mesh& Mesh::operator=(const Mesh& other) {
    if (this != &other) {
        name = other.name;
        positions = other.positions;
        normals = other.normals;
        colors = other.colors;
        uvs = other.uvs;
        indices = other.indices;
        subMeshes = other.subMeshes;
        m_Bounds = other.m_Bounds;
        // Assignment keeps this mesh's id, so the version has to move for caches to notice the new
        // contents.
        ++m_Version;
    }
    return *this;
}

// Adds three vertices of its own rather than sharing existing ones, which gives flat shading. The
// normal follows the winding: a=(0,0,0), b=(0,0,1), c=(1,0,0) gives +y. A triangle with no area
// gets +y too.
void Mesh::AddTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec4& colour) {
    const glm::vec3 cross = glm::cross(b - a, c - a);
    const float len = glm::length(cross);
    const glm::vec3 n = len > 0.0f ? cross / len : glm::vec3(0, 1, 0);
    const auto base = static_cast<uint32_t>(positions.size());
    // Decided before the vertices are pushed, since an empty mesh may start a uv set. A mesh that
    // has vertices but no uvs stays without them, because Validate accepts only none or one per
    // vertex.
    const bool withUv = !uvs.empty() || positions.empty();
    for (const glm::vec3& p : {a, b, c}) {
        positions.push_back(p);
        normals.push_back(n);
        colors.push_back(colour);
    }
    if (withUv) {
        uvs.insert(uvs.end(), {glm::vec2(0, 0), glm::vec2(0, 1), glm::vec2(1, 0)});
    }
    indices.insert(indices.end(), {base, base + 1, base + 2});
}

void Mesh::AddQuad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
                   const glm::vec4& colour) {
    glm::vec3 cross = glm::cross(b - a, c - a);
    // When a, b and c lie on a line, for example when a equals b, the other half of the quad
    // supplies the normal.
    if (glm::dot(cross, cross) == 0.0f) {
        cross = glm::cross(c - a, d - a);
    }
    const float len = glm::length(cross);
    const glm::vec3 n = len > 0.0f ? cross / len : glm::vec3(0, 1, 0);
    const auto base = static_cast<uint32_t>(positions.size());
    const bool withUv = !uvs.empty() || positions.empty();
    for (const glm::vec3& p : {a, b, c, d}) {
        positions.push_back(p);
        normals.push_back(n);
        colors.push_back(colour);
    }
    if (withUv) {
        uvs.insert(uvs.end(), {glm::vec2(0, 0), glm::vec2(1, 0), glm::vec2(1, 1), glm::vec2(0, 1)});
    }
    // Split along the a-c diagonal: with base 4 the triangles are 4,5,6 and 4,6,7.
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void Mesh::Append(const Mesh& other, const glm::mat4& matrix) {
    const auto base = static_cast<uint32_t>(positions.size());
    // The inverse transpose keeps normals perpendicular under uneven scale: scaling x by 2 turns
    // (1,1,0) into (0.5,1,0) before it is normalised.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(matrix)));
    const bool mirrored = glm::determinant(glm::mat3(matrix)) < 0.0f;
    // Must be worked out before positions grow. An empty target passes the first test (0 equals 0)
    // and so takes over the other mesh's uvs.
    const bool keepUv = uvs.size() == positions.size() && other.uvs.size() == other.positions.size();
    for (size_t i = 0; i < other.positions.size(); ++i) {
        positions.push_back(glm::vec3(matrix * glm::vec4(other.positions[i], 1.0f)));
        const glm::vec3 n = i < other.normals.size() ? normalMatrix * other.normals[i] : glm::vec3(0, 1, 0);
        const float len = glm::length(n);
        normals.push_back(len > 0.0f ? n / len : glm::vec3(0, 1, 0));
        colors.push_back(i < other.colors.size() ? other.colors[i] : glm::vec4(1.0f));
    }
    if (keepUv) {
        uvs.insert(uvs.end(), other.uvs.begin(), other.uvs.end());
    } else {
        // Uvs covering only some vertices would fail Validate, so the earlier vertices lose theirs
        // as well.
        uvs.clear();
    }
    for (size_t i = 0; i + 2 < other.indices.size(); i += 3) {
        const uint32_t a = base + other.indices[i];
        const uint32_t b = base + other.indices[i + 1];
        const uint32_t c = base + other.indices[i + 2];
        // A negative determinant mirrors the shape and reverses its winding; swapping two corners
        // turns the faces outward again.
        if (mirrored) {
            indices.insert(indices.end(), {a, c, b});
        } else {
            indices.insert(indices.end(), {a, b, c});
        }
    }
}

void Mesh::SetColor(const glm::vec4& colour) {
    colors.assign(positions.size(), colour);
    MarkChanged();
}

void Mesh::RecalculateBounds() {
    if (positions.empty()) {
        m_Bounds = Bounds{};
    } else {
        // Growing from the first vertex, not from a default Bounds, keeps the box to what the
        // vertices cover.
        m_Bounds = Bounds{positions.front(), positions.front()};
        for (const glm::vec3& p : positions) {
            m_Bounds.Encapsulate(p);
        }
    }
    MarkChanged();
}

// Stops at the first broken rule. The error text is written only on failure, so a string passed in
// keeps its old content when the mesh is valid.
bool Mesh::Validate(std::string* error) const {
    auto fail = [&](std::string message) {
        if (error != nullptr) {
            *error = fmt::format("mesh '{}': {}", name, message);
        }
        return false;
    };
    const size_t n = positions.size();
    if (normals.size() != n) {
        return fail(fmt::format("{} normals for {} positions", normals.size(), n));
    }
    if (colors.size() != n) {
        return fail(fmt::format("{} colours for {} positions", colors.size(), n));
    }
    if (!uvs.empty() && uvs.size() != n) {
        return fail(fmt::format("{} uvs for {} positions", uvs.size(), n));
    }
    if (indices.size() % 3 != 0) {
        return fail(fmt::format("{} indices is not a whole number of triangles", indices.size()));
    }
    for (uint32_t index : indices) {
        if (index >= n) {
            return fail(fmt::format("index {} out of range (vertices: {})", index, n));
        }
    }
    for (const SubMesh& sub : subMeshes) {
        // The start is widened before adding so that, with a 64-bit size_t, a huge start plus
        // count cannot wrap to a small sum and pass.
        if (sub.indexStart % 3 != 0 || sub.indexCount % 3 != 0 ||
            static_cast<size_t>(sub.indexStart) + sub.indexCount > indices.size()) {
            return fail(fmt::format("sub-mesh {}+{} outside the {} indices", sub.indexStart, sub.indexCount,
                                    indices.size()));
        }
    }
    return true;
}

// Reruns Validate only when the version has moved, so direct edits to the arrays need a
// MarkChanged before this result reflects them.
bool Mesh::ValidCached() const {
    if (m_CheckedVersion != m_Version) {
        m_CheckedVersion = m_Version;
        m_CheckedValid = Validate();
    }
    return m_CheckedValid;
}

Mesh::SubMesh Mesh::GetSubMesh(int index) const {
    if (subMeshes.empty()) {
        return SubMesh{0, static_cast<uint32_t>(indices.size())};
    }
    // Out-of-range indices clamp: with two sub-meshes, -1 gives the first and 5 gives the second.
    return subMeshes[static_cast<size_t>(std::clamp(index, 0, static_cast<int>(subMeshes.size()) - 1))];
}

std::shared_ptr<Mesh> Mesh::Box(const glm::vec3& size, const glm::vec4& colour) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Box";
    const glm::vec3 h = glm::abs(size) * 0.5f;
    // Corners: x by bit 0, y by bit 1, z by bit 2.
    auto p = [&h](int i) {
        // For example p(5) has bits 0 and 2 set, giving (+h.x, -h.y, +h.z). The corner orders
        // below make each face's normal point outward.
        return glm::vec3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
    };
    mesh->AddQuad(p(1), p(3), p(7), p(5), colour);  // +x
    mesh->AddQuad(p(0), p(4), p(6), p(2), colour);  // -x
    mesh->AddQuad(p(2), p(6), p(7), p(3), colour);  // +y
    mesh->AddQuad(p(0), p(1), p(5), p(4), colour);  // -y
    mesh->AddQuad(p(4), p(5), p(7), p(6), colour);  // +z
    mesh->AddQuad(p(0), p(2), p(3), p(1), colour);  // -z
    mesh->RecalculateBounds();
    return mesh;
}

std::shared_ptr<Mesh> Mesh::Cylinder(float radius, float height, int segments, const glm::vec4& colour) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Cylinder";
    segments = std::clamp(segments, 3, 256);
    const float r = std::abs(radius);
    const float hy = std::abs(height) * 0.5f;
    auto rim = [&](int i, float y) {
        // The modulo brings the last slice back to exactly angle 0, so the seam closes without a
        // rounding gap.
        const float a =
            glm::two_pi<float>() * static_cast<float>(i % segments) / static_cast<float>(segments);
        return glm::vec3(std::cos(a) * r, y, std::sin(a) * r);
    };
    const glm::vec3 top(0, hy, 0);
    const glm::vec3 bottom(0, -hy, 0);
    for (int i = 0; i < segments; ++i) {
        mesh->AddQuad(rim(i, -hy), rim(i, hy), rim(i + 1, hy), rim(i + 1, -hy), colour);
        mesh->AddTriangle(top, rim(i + 1, hy), rim(i, hy), colour);
        // The rim order is the reverse of the top cap's, which turns this normal to -y.
        mesh->AddTriangle(bottom, rim(i, -hy), rim(i + 1, -hy), colour);
    }
    mesh->RecalculateBounds();
    return mesh;
}

std::shared_ptr<Mesh> Mesh::Sphere(float radius, int rings, int segments, const glm::vec4& colour) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Sphere";
    rings = std::clamp(rings, 2, 128);
    segments = std::clamp(segments, 3, 256);
    const float r = std::abs(radius);
    auto at = [&](int ring, int seg) {
        // Ring 0 is the +y pole and the last ring the -y pole.
        const float theta = glm::pi<float>() * static_cast<float>(ring) / static_cast<float>(rings);
        const float phi =
            glm::two_pi<float>() * static_cast<float>(seg % segments) / static_cast<float>(segments);
        return glm::vec3(std::sin(theta) * std::cos(phi) * r, std::cos(theta) * r,
                         std::sin(theta) * std::sin(phi) * r);
    };
    for (int ring = 0; ring < rings; ++ring) {
        for (int seg = 0; seg < segments; ++seg) {
            const glm::vec3 a = at(ring, seg);
            const glm::vec3 b = at(ring, seg + 1);
            const glm::vec3 c = at(ring + 1, seg + 1);
            const glm::vec3 d = at(ring + 1, seg);
            // At the poles two corners of the cell meet, so one triangle replaces the quad. With 4
            // rings and 8 segments that makes 8 + 32 + 8 = 48 triangles.
            if (ring == 0) {
                mesh->AddTriangle(a, c, d, colour);
            } else if (ring == rings - 1) {
                mesh->AddTriangle(a, b, d, colour);
            } else {
                mesh->AddQuad(a, b, c, d, colour);
            }
        }
    }
    mesh->RecalculateBounds();
    return mesh;
}

std::shared_ptr<Mesh> Mesh::Plane(const glm::vec2& size, const glm::vec4& colour) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Plane";
    const glm::vec2 h = glm::abs(size) * 0.5f;
    mesh->AddQuad({-h.x, 0, -h.y}, {-h.x, 0, h.y}, {h.x, 0, h.y}, {h.x, 0, -h.y}, colour);
    // The second corner here lies along +z, so AddQuad's own uvs would swap the axes; these make u
    // follow x and v follow z.
    mesh->uvs = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    mesh->RecalculateBounds();
    return mesh;
}

std::shared_ptr<Mesh> Mesh::Quad(const glm::vec2& size, const glm::vec4& colour) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Quad";
    const glm::vec2 h = glm::abs(size) * 0.5f;
    // This corner order makes the quad face -z.
    mesh->AddQuad({-h.x, -h.y, 0}, {-h.x, h.y, 0}, {h.x, h.y, 0}, {h.x, -h.y, 0}, colour);
    mesh->uvs = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    mesh->RecalculateBounds();
    return mesh;
}

std::shared_ptr<Mesh> Mesh::Combine(std::span<const Part> parts) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Combined";
    size_t vertices = 0;
    size_t indices = 0;
    // This pass only sizes the reservations; it skips null meshes just as the second pass does.
    for (const Part& part : parts) {
        if (part.mesh) {
            vertices += part.mesh->positions.size();
            indices += part.mesh->indices.size();
        }
    }
    mesh->positions.reserve(vertices);
    mesh->normals.reserve(vertices);
    mesh->colors.reserve(vertices);
    mesh->indices.reserve(indices);
    for (const Part& part : parts) {
        if (part.mesh) {
            // One part that has vertices but no uvs strips them from the whole result. Sub-meshes
            // of the parts are not carried over, so GetSubMesh on the result covers all the
            // indices.
            mesh->Append(*part.mesh, part.matrix);
        }
    }
    mesh->RecalculateBounds();
    return mesh;
}

}  // namespace engine
