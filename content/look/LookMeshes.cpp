// The shared track meshes, built on first use and cached by their parameters.
#include "content/look/LookMeshes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <tuple>
#include <utility>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Mesh.h"

namespace content {
namespace {

using MeshPtr = std::shared_ptr<const engine::Mesh>;

// Faces are given in any order of corners and turned so they face `out`.
void Tri(engine::Mesh& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, const glm::vec4& colour,
         const glm::vec3& out) {
    // Only the sign of this dot product counts, so `out` may have any length and need only lean to
    // the face's outer side. Swapping two corners reverses the winding and so the normal given by
    // the cross product.
    if (glm::dot(glm::cross(b - a, c - a), out) < 0.0f) {
        std::swap(b, c);
    }
    m.AddTriangle(a, b, c, colour);
}

// The corners must run round the perimeter, from either end, because the winding is judged from a,
// b and c alone.
void Quad(engine::Mesh& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, const glm::vec4& colour,
          const glm::vec3& out) {
    if (glm::dot(glm::cross(b - a, c - a), out) < 0.0f) {
        // Swapping b and d walks the same outline the other way from a; swapping b and c, as for a
        // triangle, would make the outline cross itself.
        std::swap(b, d);
    }
    m.AddQuad(a, b, c, d, colour);
}

// A box from lo to hi with its six faces in one colour.
void AddBlock(engine::Mesh& m, const glm::vec3& lo, const glm::vec3& hi, const glm::vec4& colour) {
    // The box is built around the origin, then moved to the midpoint of lo and hi. The lamp's
    // post, from y -0.5 to 0.3, becomes a box 0.8 high shifted by -0.1.
    const engine::Mesh block = *engine::Mesh::Box(hi - lo, colour);
    m.Append(block, glm::translate(glm::mat4(1.0f), 0.5f * (lo + hi)));
}

// Call this last, once all the geometry is in: the bounds are taken from the positions present
// now, and callers then share the mesh as const.
std::shared_ptr<engine::Mesh> Finish(std::shared_ptr<engine::Mesh> mesh, const char* name) {
    mesh->name = name;
    // The builders leave uvs only where every face got them; keep the arrays in step.
    if (mesh->uvs.size() != mesh->positions.size()) {
        mesh->uvs.clear();
    }
    mesh->RecalculateBounds();
    return mesh;
}

using ColourKey = std::array<int, 4>;
// Rounds each channel to thousandths, so the caches compare whole numbers: 0.82 becomes 820.
// Colours that round alike share one mesh, which keeps the exact colour of the first request.
ColourKey ColourKeyOf(const glm::vec4& c) {
    return {static_cast<int>(std::lround(c.r * 1000.0f)), static_cast<int>(std::lround(c.g * 1000.0f)),
            static_cast<int>(std::lround(c.b * 1000.0f)), static_cast<int>(std::lround(c.a * 1000.0f))};
}

// Scales brightness only; alpha passes through unchanged.
glm::vec4 Shade(const glm::vec4& c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

// Corner i of a regular n-gon: around the z axis at z = height, or around the y axis at y = height.
glm::vec3 PolyCorner(int i, int n, float radius, float height, bool aroundZ) {
    // The modulo makes corner n the very same point as corner 0, so callers can pass i + 1 on the
    // last side and the ring closes without a rounding gap.
    const float a = glm::two_pi<float>() * static_cast<float>(i % n) / static_cast<float>(n);
    return aroundZ ? glm::vec3(std::cos(a) * radius, std::sin(a) * radius, height)
                   : glm::vec3(std::cos(a) * radius, height, std::sin(a) * radius);
}

}  // namespace

MeshPtr LookMeshes::Box(const glm::vec4& colour) {
    static std::map<ColourKey, MeshPtr> cache;
    // A new key inserts a null pointer, and the reference lets the assignment below fill that map
    // entry in place. The other keyed builders do the same.
    MeshPtr& mesh = cache[ColourKeyOf(colour)];
    if (!mesh) {
        mesh = Finish(engine::Mesh::Box(glm::vec3(1.0f), colour), "LookBox");
    }
    return mesh;
}

MeshPtr LookMeshes::TiledBox(const glm::vec3& size, const glm::vec2& tile) {
    static std::map<std::tuple<ColourKey, int, int>, MeshPtr> cache;
    const glm::vec3 s = glm::abs(size);
    // The size is packed as a colour with zero alpha to reuse the same rounding. It is the
    // absolute size, so a mirrored box shares the entry of its positive twin.
    const auto key =
        std::make_tuple(ColourKeyOf(glm::vec4(s, 0.0f)), static_cast<int>(std::lround(tile.x * 1000.0f)),
                        static_cast<int>(std::lround(tile.y * 1000.0f)));
    MeshPtr& cached = cache[key];
    if (cached) {
        return cached;
    }
    auto mesh = engine::Mesh::Box(glm::vec3(1.0f));
    // Keeps the divisions below finite when a tile size is zero or negative.
    const glm::vec2 t = glm::max(tile, glm::vec2(1e-3f));
    mesh->uvs.resize(mesh->positions.size());
    for (size_t i = 0; i < mesh->positions.size(); ++i) {
        const glm::vec3 p = mesh->positions[i] + 0.5f;  // 0..1 across the box
        const glm::vec3 n = glm::abs(mesh->normals[i]);
        if (n.y > 0.5f) {  // top and bottom: across and along the road
            // With a size of 4 across and 20 along and a tile of 4 by 4, u runs from 0 to 1 and v
            // from 0 to 5, so the image repeats five times along the length.
            mesh->uvs[i] = {p.x * s.x / t.x, p.z * s.z / t.y};
        } else if (n.x > 0.5f) {  // the long sides
            // v follows z exactly as on the top face, so the pattern lines up over the long edges;
            // u climbs with the height.
            mesh->uvs[i] = {p.y * s.y / t.x, p.z * s.z / t.y};
        } else {  // the ends
            mesh->uvs[i] = {p.x * s.x / t.x, p.y * s.y / t.y};
        }
    }
    cached = Finish(std::move(mesh), "LookTiledBox");
    return cached;
}

MeshPtr LookMeshes::Coin() {
    static const MeshPtr mesh = [] {
        auto m = std::make_shared<engine::Mesh>();
        constexpr int n = 14;
        constexpr float outer = 0.5f;
        constexpr float inner = 0.36f;
        const glm::vec4 rim(0.82f, 0.82f, 0.82f, 1.0f);
        const glm::vec4 side(0.68f, 0.68f, 0.68f, 1.0f);
        const glm::vec4 face(1.0f);
        for (int i = 0; i < n; ++i) {
            // The sum of two neighbouring corner directions points out through the middle of this
            // side. It is not unit length, which the facing test allows.
            const glm::vec3 mid = PolyCorner(i, n, 1.0f, 0.0f, true) + PolyCorner(i + 1, n, 1.0f, 0.0f, true);
            Quad(*m, PolyCorner(i, n, outer, -0.5f, true), PolyCorner(i + 1, n, outer, -0.5f, true),
                 PolyCorner(i + 1, n, outer, 0.5f, true), PolyCorner(i, n, outer, 0.5f, true), side, mid);
            for (float z : {-0.5f, 0.5f}) {
                const glm::vec3 out(0.0f, 0.0f, z);
                // The inner face lies at 0.3 from the middle while the rim is at 0.5, so it is
                // sunk by 0.2 on both sides.
                const float recess = z * 0.6f;
                Quad(*m, PolyCorner(i, n, outer, z, true), PolyCorner(i + 1, n, outer, z, true),
                     PolyCorner(i + 1, n, inner, z, true), PolyCorner(i, n, inner, z, true), rim, out);
                // The wall between rim and sunken face looks towards the coin's axis, hence the
                // negated direction.
                Quad(*m, PolyCorner(i, n, inner, z, true), PolyCorner(i + 1, n, inner, z, true),
                     PolyCorner(i + 1, n, inner, recess, true), PolyCorner(i, n, inner, recess, true), side,
                     -mid);
                Tri(*m, glm::vec3(0.0f, 0.0f, recess), PolyCorner(i, n, inner, recess, true),
                    PolyCorner(i + 1, n, inner, recess, true), face, out);
            }
        }
        return Finish(std::move(m), "LookCoin");
    }();
    return mesh;
}

MeshPtr LookMeshes::Card() {
    static const MeshPtr mesh = [] {
        auto m = std::make_shared<engine::Mesh>();
        AddBlock(*m, {-0.5f, -0.5f, -0.3f}, {0.5f, 0.5f, 0.3f}, {0.98f, 0.96f, 0.9f, 1.0f});
        const glm::vec4 coral(0.95f, 0.38f, 0.34f, 1.0f);
        const glm::vec4 gold(1.0f, 0.8f, 0.2f, 1.0f);
        for (float z : {-1.0f, 1.0f}) {
            const glm::vec3 out(0.0f, 0.0f, z);
            // Body, panel and star lie at depths 0.3, 0.4 and 0.5, so no two layers share a plane
            // and flicker against each other.
            const float zf = 0.4f * z;
            Quad(*m, {-0.4f, -0.42f, zf}, {0.4f, -0.42f, zf}, {0.4f, 0.42f, zf}, {-0.4f, 0.42f, zf}, coral,
                 out);
            // A five-pointed star, a touch in front of the face.
            const float zs = 0.5f * z;
            constexpr int points = 5;
            for (int i = 0; i < 2 * points; ++i) {
                auto corner = [&](int k) {
                    // Steps of 36 degrees from straight up, even k on the outer radius and odd k
                    // on the inner. k = 0 gives the top point at y = 0.352, and k = 10 returns to
                    // it to close the star.
                    const float a = glm::half_pi<float>() + glm::pi<float>() * static_cast<float>(k) / points;
                    const float r = k % 2 == 0 ? 0.32f : 0.13f;
                    return glm::vec3(std::cos(a) * r, std::sin(a) * r * 1.1f, zs);
                };
                Tri(*m, glm::vec3(0.0f, 0.0f, zs), corner(i), corner(i + 1), gold, out);
            }
        }
        return Finish(std::move(m), "LookCard");
    }();
    return mesh;
}

MeshPtr LookMeshes::Lamp() {
    static const MeshPtr mesh = [] {
        auto m = std::make_shared<engine::Mesh>();
        AddBlock(*m, {-0.3f, -0.5f, -0.3f}, {0.3f, 0.3f, 0.3f}, {0.28f, 0.3f, 0.36f, 1.0f});
        AddBlock(*m, {-0.5f, 0.3f, -0.5f}, {0.5f, 0.5f, 0.5f}, {1.0f, 0.86f, 0.5f, 1.0f});
        return Finish(std::move(m), "LookLamp");
    }();
    return mesh;
}

MeshPtr LookMeshes::Rock(const glm::vec4& colour) {
    static std::map<ColourKey, MeshPtr> cache;
    MeshPtr& cached = cache[ColourKeyOf(colour)];
    if (cached) {
        return cached;
    }
    auto m = std::make_shared<engine::Mesh>();
    constexpr int n = 6;
    constexpr float jitter[n] = {1.0f, 0.86f, 0.95f, 0.8f, 0.97f, 0.88f};
    // Both rings wrap the jitter index, so the last side meets the first. The top reads it two
    // places on, giving it another outline than the bottom: corner 0 has radius 0.5 below and
    // 0.304 above.
    auto bottom = [&](int i) { return PolyCorner(i, n, 0.5f * jitter[i % n], -0.5f, false); };
    auto top = [&](int i) { return PolyCorner(i, n, 0.32f * jitter[(i + 2) % n], 0.5f, false); };
    for (int i = 0; i < n; ++i) {
        const glm::vec3 out = PolyCorner(i, n, 1.0f, 0.0f, false) + PolyCorner(i + 1, n, 1.0f, 0.0f, false);
        Quad(*m, bottom(i), bottom(i + 1), top(i + 1), top(i), Shade(colour, i % 2 == 0 ? 1.0f : 0.92f), out);
        Tri(*m, glm::vec3(0.0f, 0.5f, 0.0f), top(i), top(i + 1), colour, {0.0f, 1.0f, 0.0f});
    }
    cached = Finish(std::move(m), "LookRock");
    return cached;
}

MeshPtr LookMeshes::Striped(const glm::vec4& a, const glm::vec4& b, int bands) {
    static std::map<std::tuple<ColourKey, ColourKey, int>, MeshPtr> cache;
    // Clamped before the key is made, so zero and negative counts share the one-band mesh instead
    // of caching an empty one.
    bands = std::max(bands, 1);
    MeshPtr& cached = cache[std::make_tuple(ColourKeyOf(a), ColourKeyOf(b), bands)];
    if (cached) {
        return cached;
    }
    auto m = std::make_shared<engine::Mesh>();
    for (int i = 0; i < bands; ++i) {
        // With four bands, band 1 spans -0.25 to 0. Each upper edge uses the formula of the next
        // lower edge, so neighbours meet exactly.
        const float y0 = -0.5f + static_cast<float>(i) / static_cast<float>(bands);
        const float y1 = -0.5f + static_cast<float>(i + 1) / static_cast<float>(bands);
        AddBlock(*m, {-0.5f, y0, -0.5f}, {0.5f, y1, 0.5f}, i % 2 == 0 ? a : b);
    }
    cached = Finish(std::move(m), "LookStriped");
    return cached;
}

MeshPtr LookMeshes::Roof(const glm::vec4& colour) {
    static std::map<ColourKey, MeshPtr> cache;
    MeshPtr& cached = cache[ColourKeyOf(colour)];
    if (cached) {
        return cached;
    }
    auto m = std::make_shared<engine::Mesh>();
    const glm::vec3 ridge0(0.0f, 0.5f, -0.5f);
    const glm::vec3 ridge1(0.0f, 0.5f, 0.5f);
    // `side` serves twice: as the x sign of a slope and as the z sign of a gable end. No face
    // closes the underside.
    for (float side : {-1.0f, 1.0f}) {
        Quad(*m, {side * 0.5f, -0.5f, -0.5f}, {side * 0.5f, -0.5f, 0.5f}, ridge1, ridge0, colour,
             {side, 1.0f, 0.0f});
        Tri(*m, {-0.5f, -0.5f, side * 0.5f}, {0.5f, -0.5f, side * 0.5f}, {0.0f, 0.5f, side * 0.5f},
            Shade(colour, 0.9f), {0.0f, 0.0f, side});
    }
    cached = Finish(std::move(m), "LookRoof");
    return cached;
}

MeshPtr LookMeshes::Ground() {
    static const MeshPtr mesh = Finish(engine::Mesh::Plane(glm::vec2(1.0f)), "LookGround");
    return mesh;
}

}  // namespace content
