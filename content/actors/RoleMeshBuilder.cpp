/*
 * Turns shape descriptions into flat-shaded triangles. The solids (Block, Ball and Limb) work out
 * rings and a section and pass them to Loft, which cuts them into quads and triangles; Disc makes
 * its fan directly. Each face ends in Emit, which applies the current placement, fixes the winding
 * and appends to the current part under the current bone. So bone, part and placement must be set
 * before the shape they are meant for, and stay in force until changed. Build then joins the two
 * parts into one mesh with a matching list of vertex bones.
 */
#include "content/actors/RoleMeshBuilder.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "content/actors/RoleSkeleton.h"
#include "engine/core/Log.h"
#include "engine/render/Mesh.h"

namespace content {
namespace {

glm::vec3 Apply(const glm::mat4& m, const glm::vec3& p) {
    return glm::vec3(m * glm::vec4(p, 1.0f));
}

// Both halves must be zero. A ring with one zero half is still a flat strip, so Loft gives it
// quads; its cap has no area and Emit drops it.
bool IsPoint(const RoleMeshBuilder::Ring& ring) {
    return ring.half.x <= 0.0f && ring.half.y <= 0.0f;
}

}  // namespace

RoleMeshBuilder::Section RoleMeshBuilder::Chamfered(float chamfer) {
    const float c = std::clamp(chamfer, 0.0f, 1.0f);
    if (c <= 0.0f) {
        return {{1, -1}, {1, 1}, {-1, 1}, {-1, -1}};
    }
    // A chamfer of 0.25 gives e = 0.75, so the corner (1, 1) becomes the two points (1, 0.75) and
    // (0.75, 1). At 1, e is 0 and the points coincide in pairs, leaving a diamond whose empty
    // faces Emit drops.
    const float e = 1.0f - c;
    return {{1, -e}, {1, e}, {e, 1}, {-e, 1}, {-1, e}, {-1, -e}, {-e, -1}, {e, -1}};
}

RoleMeshBuilder::Section RoleMeshBuilder::Polygon(int sides) {
    const int n = std::max(sides, 3);
    Section section;
    section.reserve(static_cast<size_t>(n));
    const float step = glm::two_pi<float>() / static_cast<float>(n);
    for (int k = 0; k < n; ++k) {
        // The half step puts the first and last corners evenly on either side of +z, so the edge
        // that closes the outline faces +z. With 4 sides the corners lie at 135, 225, 315 and 45
        // degrees. Corners sit on the unit circle, so flat sides lie nearer the centre, here at
        // about 0.71.
        const float a = glm::half_pi<float>() + 0.5f * step + step * static_cast<float>(k);
        section.emplace_back(std::cos(a), std::sin(a));
    }
    return section;
}

// Stores the position in Bones(), not the name, so the finished vertexBones hold valid indices
// just as long as the order of that list stays the same.
void RoleMeshBuilder::SetBone(std::string_view bone) {
    const auto bones = RoleSkeleton::Bones();
    for (size_t i = 0; i < bones.size(); ++i) {
        if (bone == bones[i].name) {
            m_Bone = static_cast<int>(i);
            return;
        }
    }
    engine::Log::Error("role mesh: no bone '{}'", bone);
}

void RoleMeshBuilder::Emit(std::span<const glm::vec3> corners, const glm::vec4& colour,
                           const glm::vec3& out) {
    glm::vec3 p[4];
    const size_t n = std::min<size_t>(corners.size(), 4);
    for (size_t i = 0; i < n; ++i) {
        p[i] = Apply(m_Placement, corners[i]);
    }
    // Newell's normal copes with a slightly bent quad and with one collapsed corner.
    glm::vec3 normal(0.0f);
    for (size_t i = 0; i < n; ++i) {
        normal += glm::cross(p[i], p[(i + 1) % n]);
    }
    const float length = glm::length(normal);
    // The summed normal is twice the face's area long, so this drops faces without area before the
    // division below. Written as a negated test, it also rejects NaN, which a plain "less than"
    // would let through.
    if (!(length > 1e-9f)) {
        return;
    }
    normal /= length;
    // A direction across a surface needs the inverse transpose: under uneven scaling or mirroring,
    // the plain matrix could tilt it to the wrong side of the placed face.
    const glm::vec3 outward = glm::transpose(glm::inverse(glm::mat3(m_Placement))) * out;
    if (glm::dot(normal, outward) < 0.0f) {
        // Reversing the corners makes the winding counter-clockwise seen from the outward side, so
        // callers may give corners in either order around the face.
        std::reverse(p, p + n);
        normal = -normal;
    }
    Part& part = m_Parts[m_Part];
    // Indices count from the start of this part; Build shifts them. Corners are never shared
    // between faces, as each face needs its own normal, colour and bone.
    const auto base = static_cast<uint32_t>(part.positions.size());
    for (size_t i = 0; i < n; ++i) {
        part.positions.push_back(p[i]);
        part.normals.push_back(normal);
        part.colours.push_back(colour);
        part.bones.push_back(static_cast<uint16_t>(m_Bone));
    }
    part.indices.insert(part.indices.end(), {base, base + 1, base + 2});
    if (n == 4) {
        part.indices.insert(part.indices.end(), {base, base + 2, base + 3});
    }
}

void RoleMeshBuilder::Triangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                               const glm::vec4& colour, const glm::vec3& out) {
    const glm::vec3 corners[] = {a, b, c};
    Emit(corners, colour, out);
}

void RoleMeshBuilder::Quad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
                           const glm::vec4& colour, const glm::vec3& out) {
    const glm::vec3 corners[] = {a, b, c, d};
    Emit(corners, colour, out);
}

void RoleMeshBuilder::Loft(const glm::mat4& frame, const Section& section, std::span<const Ring> rings) {
    if (rings.size() < 2 || section.size() < 3) {
        return;
    }
    const size_t n = section.size();
    const glm::vec3 axis = glm::normalize(glm::vec3(frame[1]));
    auto corner = [&](const Ring& r, size_t k) {
        const glm::vec2 s = section[k % n];
        return Apply(frame, {s.x * r.half.x + r.shift.x, r.y, s.y * r.half.y + r.shift.y});
    };

    // The sections run from +x towards +z, so a band's corners a, b, c, d wind inwards; with a mirroring
    // frame the other way. That holds for any profile (rims that fold inwards included).
    const float hand = glm::determinant(glm::mat3(frame)) < 0.0f ? -1.0f : 1.0f;
    for (size_t i = 0; i + 1 < rings.size(); ++i) {
        const Ring& lo = rings[i];
        const Ring& hi = rings[i + 1];
        const bool loPoint = IsPoint(lo);
        const bool hiPoint = IsPoint(hi);
        if (loPoint && hiPoint) {
            continue;
        }
        for (size_t k = 0; k < n; ++k) {
            const glm::vec3 a = corner(lo, k);
            const glm::vec3 b = corner(lo, k + 1);
            const glm::vec3 c = corner(hi, k + 1);
            const glm::vec3 d = corner(hi, k);
            // On the +x side, a to b runs along +z and b to c along +y, whose cross product points
            // to -x, hence the minus sign. The sum also works when a and b, or c and d, meet in a
            // point. It is in the space before placement, as Emit expects.
            const glm::vec3 out =
                -hand * (glm::cross(a, b) + glm::cross(b, c) + glm::cross(c, d) + glm::cross(d, a));
            if (loPoint) {
                Triangle(a, c, d, lo.colour, out);
            } else if (hiPoint) {
                Triangle(a, b, c, lo.colour, out);
            } else {
                Quad(a, b, c, d, lo.colour, out);
            }
        }
    }
    // Flat caps on open ends, as fans over the convex outline.
    auto cap = [&](const Ring& r, const glm::vec3& out) {
        if (IsPoint(r)) {
            return;
        }
        // A fan from corner 0 gives n - 2 triangles, 6 for an eight-cornered section. It covers
        // the cap properly only if the outline is convex.
        const glm::vec3 first = corner(r, 0);
        for (size_t k = 1; k + 1 < n; ++k) {
            Triangle(first, corner(r, k), corner(r, k + 1), r.colour, out);
        }
    };
    cap(rings.front(), -axis);
    cap(rings.back(), axis);
}

void RoleMeshBuilder::Block(const glm::mat4& frame, const glm::vec3& half, float bevel,
                            const glm::vec4& colour) {
    // Stopping at 0.9 of the smallest half keeps the end rings from shrinking to points, so both
    // end faces survive. A plain box takes 12 triangles and a bevelled one 60, which counts
    // towards the triangle budget.
    const float b = std::clamp(bevel, 0.0f, 0.9f * std::min({half.x, half.y, half.z}));
    if (b <= 0.0f) {
        const Ring rings[] = {{-half.y, {half.x, half.z}, colour}, {half.y, {half.x, half.z}, colour}};
        Loft(frame, Chamfered(0.0f), rings);
        return;
    }
    // The outline's corners cut by the same length on both sides.
    const float ex = 1.0f - b / half.x;
    const float ez = 1.0f - b / half.z;
    // Chamfered() cuts a fraction of each half, which would be uneven on an oblong box. With
    // halves 0.2 and 0.1 and b = 0.05, ex is 0.75 and ez is 0.5, so both sides lose exactly 0.05.
    const Section section = {{1, -ez}, {1, ez}, {ex, 1}, {-ex, 1}, {-1, ez}, {-1, -ez}, {-ex, -1}, {ex, -1}};
    // The end faces are the outline moved in by b on every straight edge.
    const glm::vec2 inner(half.x - b, half.z - b);
    const glm::vec2 outer(half.x, half.z);
    const Ring rings[] = {
        {-half.y, inner, colour},
        {-half.y + b, outer, colour},
        {half.y - b, outer, colour},
        {half.y, inner, colour},
    };
    Loft(frame, section, rings);
}

void RoleMeshBuilder::Ball(const glm::mat4& frame, const glm::vec3& radii, int rings, int segments,
                           const glm::vec4& colour) {
    const int r = std::max(rings, 1);
    std::vector<Ring> lofted;
    lofted.reserve(static_cast<size_t>(r + 2));
    for (int j = 0; j <= r + 1; ++j) {
        const float a =
            glm::pi<float>() * static_cast<float>(j) / static_cast<float>(r + 1) - glm::half_pi<float>();
        // The cosine of a rounded quarter turn is not exactly zero, and IsPoint would then miss
        // the pole and Loft would add slivers and a tiny cap. With rings = 3 the angles are -90,
        // -45, 0, 45 and 90 degrees: the poles come on top of the requested rings.
        const float c = (j == 0 || j == r + 1) ? 0.0f : std::cos(a);
        lofted.push_back({radii.y * std::sin(a), {radii.x * c, radii.z * c}, colour});
    }
    Loft(frame, Polygon(segments), lofted);
}

void RoleMeshBuilder::Limb(const glm::vec3& a, const glm::vec3& b, float ra, float rb, int sides,
                           const glm::vec4& colour) {
    const float length = glm::length(b - a);
    if (!(length > 1e-6f)) {
        return;
    }
    // Along() does not scale, so the ring heights are real lengths and the second ring lands on b.
    // The radii reach the corners of the polygon, not its flat sides.
    const Ring rings[] = {{0.0f, {ra, ra}, colour}, {length, {rb, rb}, colour}};
    Loft(Along(a, b), Polygon(sides), rings);
}

void RoleMeshBuilder::Disc(const glm::vec3& centre, const glm::vec3& normal, const glm::vec3& up,
                           const glm::vec2& radii, int sides, const glm::vec4& colour) {
    const glm::vec3 n = glm::normalize(normal);
    // Takes out the part of up that leans along the normal. The two must not be parallel, or
    // nothing is left to normalize. The disc has one face, towards n, and no back.
    const glm::vec3 v = glm::normalize(up - n * glm::dot(up, n));
    const glm::vec3 u = glm::cross(v, n);
    const Section outline = Polygon(sides);
    std::vector<glm::vec3> points;
    points.reserve(outline.size());
    for (const glm::vec2& s : outline) {
        // Polygon() puts a flat side at +y of the section: the top of the disc.
        points.push_back(centre + u * (s.x * radii.x) + v * (s.y * radii.y));
    }
    for (size_t k = 1; k + 1 < points.size(); ++k) {
        Triangle(points[0], points[k], points[k + 1], colour, n);
    }
}

int RoleMeshBuilder::triangleCount() const {
    return static_cast<int>((m_Parts[0].indices.size() + m_Parts[1].indices.size()) / 3);
}

RoleMeshBuilder::Result RoleMeshBuilder::Build(std::string name) const {
    Result result;
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->name = std::move(name);
    for (const Part& part : m_Parts) {
        const auto base = static_cast<uint32_t>(mesh->positions.size());
        const auto start = static_cast<uint32_t>(mesh->indices.size());
        mesh->positions.insert(mesh->positions.end(), part.positions.begin(), part.positions.end());
        mesh->normals.insert(mesh->normals.end(), part.normals.begin(), part.normals.end());
        mesh->colors.insert(mesh->colors.end(), part.colours.begin(), part.colours.end());
        for (uint32_t index : part.indices) {
            // If part 0 has 12 vertices, index 0 of part 1 becomes 12 here.
            mesh->indices.push_back(base + index);
        }
        // Pushed even for an empty part, so that sub-mesh 1 is the detail part whatever was added.
        // The bones below are appended in the same part order as the positions, which keeps one
        // entry per vertex.
        mesh->subMeshes.push_back({start, static_cast<uint32_t>(part.indices.size())});
        result.vertexBones.insert(result.vertexBones.end(), part.bones.begin(), part.bones.end());
    }
    mesh->RecalculateBounds();
    result.mesh = std::move(mesh);
    return result;
}

glm::mat4 RoleMeshBuilder::At(const glm::vec3& origin) {
    return glm::translate(glm::mat4(1.0f), origin);
}

glm::mat4 RoleMeshBuilder::Along(const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 d = b - a;
    const float length = glm::length(d);
    const glm::vec3 y = length > 1e-6f ? d / length : glm::vec3(0, 1, 0);
    glm::vec3 x(1.0f, 0.0f, 0.0f);
    // Within about 18 degrees of the x axis, too little of x would remain after the projection
    // below, so z takes its place. The cross product then keeps the frame right-handed, which Loft
    // reads as not mirrored.
    if (std::abs(glm::dot(x, y)) > 0.95f) {
        x = glm::vec3(0.0f, 0.0f, 1.0f);
    }
    x = glm::normalize(x - y * glm::dot(x, y));
    const glm::vec3 z = glm::cross(x, y);
    glm::mat4 m(1.0f);
    m[0] = glm::vec4(x, 0.0f);
    m[1] = glm::vec4(y, 0.0f);
    m[2] = glm::vec4(z, 0.0f);
    m[3] = glm::vec4(a, 1.0f);
    return m;
}

glm::mat4 RoleMeshBuilder::Oriented(const glm::vec3& origin, const glm::vec3& y, const glm::vec3& zHint) {
    const glm::vec3 yn = glm::normalize(y);
    glm::vec3 z = zHint - yn * glm::dot(zHint, yn);
    // The hint runs along y and gives no direction, so another axis stands in: z, or x when y
    // itself is close to z. With y and hint both (0, 1, 0), z becomes (0, 0, 1) and x (1, 0, 0).
    // The y passed in must not be zero.
    if (glm::length(z) < 1e-4f) {
        z = std::abs(yn.z) < 0.9f ? glm::vec3(0, 0, 1) : glm::vec3(1, 0, 0);
        z -= yn * glm::dot(z, yn);
    }
    z = glm::normalize(z);
    const glm::vec3 x = glm::cross(yn, z);
    glm::mat4 m(1.0f);
    m[0] = glm::vec4(x, 0.0f);
    m[1] = glm::vec4(yn, 0.0f);
    m[2] = glm::vec4(z, 0.0f);
    m[3] = glm::vec4(origin, 1.0f);
    return m;
}

}  // namespace content
