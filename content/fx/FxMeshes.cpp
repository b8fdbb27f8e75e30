/*
 * Builds the small single-colour meshes from which the effects are assembled. Star and Twinkle lay
 * out a ring of points and let a shared fan helper fill it, the solid shapes list their own
 * triangles, and the rest start from an engine primitive. Winding decides which way a face looks,
 * so the vertex order matters throughout. Each shape passes through one finishing step before it
 * is returned, and nothing is cached, so a caller that wants to share a mesh must keep the
 * pointer.
 */
#include "content/fx/FxMeshes.h"

#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/render/Mesh.h"

namespace content {
namespace {

// Must come last, because the bounds are computed from the vertices present at this moment. The
// mesh leaves as a pointer to const, so callers can share it but not edit it.
std::shared_ptr<const engine::Mesh> Done(std::shared_ptr<engine::Mesh> mesh, const char* name) {
    mesh->name = name;
    mesh->RecalculateBounds();
    return mesh;
}

// Triangles of a flat polygon fan around the origin, facing -z.
void Fan(engine::Mesh& mesh, const glm::vec3* ring, int n, const glm::vec4& colour) {
    const glm::vec3 centre(0.0f);
    for (int i = 0; i < n; ++i) {
        const glm::vec3& a = ring[i];
        // The modulo joins the last ring point back to the first and closes the outline.
        const glm::vec3& b = ring[(i + 1) % n];
        mesh.AddTriangle(centre, b, a, colour);  // clockwise seen from +z: the front faces -z
    }
}

}  // namespace

std::shared_ptr<const engine::Mesh> FxMeshes::Shard(const glm::vec4& colour, float irregularity) {
    auto mesh = std::make_shared<engine::Mesh>();
    // At 0 the points are four alternate corners of a unit cube, a regular tetrahedron. Larger
    // values pull single coordinates inwards: at 0.35 the first corner's y drops from 0.5 to 0.36.
    const float k = irregularity;
    const glm::vec3 p[4] = {{0.5f, 0.5f - k * 0.4f, 0.5f},
                            {-0.5f + k * 0.3f, -0.5f, 0.5f},
                            {-0.5f, 0.5f, -0.5f + k * 0.5f},
                            {0.5f - k * 0.2f, -0.5f + k * 0.3f, -0.5f}};
    // Each face wound so its normal points away from the opposite vertex.
    const int faces[4][3] = {{0, 1, 2}, {0, 3, 1}, {0, 2, 3}, {1, 3, 2}};
    const glm::vec3 centre = (p[0] + p[1] + p[2] + p[3]) * 0.25f;
    for (const auto& f : faces) {
        glm::vec3 a = p[f[0]], b = p[f[1]], c = p[f[2]];
        // Compares the face normal with the direction from the solid's centre to the face. A
        // negative product means the normal points inwards, and swapping two vertices turns it
        // round, whatever the pulled corners did to the shape.
        if (glm::dot(glm::cross(b - a, c - a), (a + b + c) / 3.0f - centre) < 0.0f) {
            std::swap(b, c);
        }
        mesh->AddTriangle(a, b, c, colour);
    }
    return Done(mesh, "FxShard");
}

std::shared_ptr<const engine::Mesh> FxMeshes::Star(const glm::vec4& colour, int points, float innerRatio) {
    auto mesh = std::make_shared<engine::Mesh>();
    // The upper limit protects the fixed array below: 12 points need 24 ring entries, a tip and a
    // notch for each.
    points = points < 3 ? 3 : (points > 12 ? 12 : points);
    glm::vec3 ring[24];
    const int n = points * 2;
    for (int i = 0; i < n; ++i) {
        // Starts at a quarter turn so the first tip points up, then moves half a point spacing per
        // step: with five points, 90, 126, 162 degrees and so on.
        const float a =
            glm::half_pi<float>() + glm::pi<float>() * static_cast<float>(i) / static_cast<float>(points);
        // Even entries are tips, odd ones notches; the default ratio of 0.45 puts the notches at
        // 0.225.
        const float r = (i % 2 == 0) ? 0.5f : 0.5f * innerRatio;
        ring[i] = {r * std::cos(a), r * std::sin(a), 0.0f};
    }
    Fan(*mesh, ring, n, colour);
    return Done(mesh, "FxStar");
}

std::shared_ptr<const engine::Mesh> FxMeshes::Twinkle(const glm::vec4& colour) {
    auto mesh = std::make_shared<engine::Mesh>();
    glm::vec3 ring[8];
    for (int i = 0; i < 8; ++i) {
        const float a = glm::quarter_pi<float>() * static_cast<float>(i);
        // Steps of 45 degrees put the tips on the x and y axes and the notches on the diagonals,
        // close to the centre, which makes the arms thin.
        const float r = (i % 2 == 0) ? 0.5f : 0.09f;
        ring[i] = {r * std::cos(a), r * std::sin(a), 0.0f};
    }
    Fan(*mesh, ring, 8, colour);
    return Done(mesh, "FxTwinkle");
}

std::shared_ptr<const engine::Mesh> FxMeshes::Diamond(const glm::vec4& colour) {
    auto mesh = std::make_shared<engine::Mesh>();
    const glm::vec3 top(0, 0.5f, 0), bottom(0, -0.5f, 0);
    const glm::vec3 ring[4] = {{0.35f, 0, 0}, {0, 0, 0.35f}, {-0.35f, 0, 0}, {0, 0, -0.35f}};
    for (int i = 0; i < 4; ++i) {
        const glm::vec3& a = ring[i];
        const glm::vec3& b = ring[(i + 1) % 4];
        // The upper and lower faces run round the ring in opposite directions so that both look
        // outwards.
        mesh->AddTriangle(top, b, a, colour);
        mesh->AddTriangle(bottom, a, b, colour);
    }
    return Done(mesh, "FxDiamond");
}

std::shared_ptr<const engine::Mesh> FxMeshes::Streak(const glm::vec4& colour, float thickness) {
    auto mesh = std::make_shared<engine::Mesh>();
    // A long pyramid: a square head at +z tapering to a point at the tail.
    const float h = thickness * 0.5f;
    const glm::vec3 tail(0, 0, -0.5f);
    const glm::vec3 head[4] = {{-h, -h, 0.5f}, {h, -h, 0.5f}, {h, h, 0.5f}, {-h, h, 0.5f}};
    for (int i = 0; i < 4; ++i) {
        mesh->AddTriangle(tail, head[(i + 1) % 4], head[i], colour);
    }
    // Closes the open square end at +z; its order is counter-clockwise seen from +z, so it faces
    // away from the tail.
    mesh->AddQuad(head[0], head[1], head[2], head[3], colour);
    return Done(mesh, "FxStreak");
}

std::shared_ptr<const engine::Mesh> FxMeshes::Flake(const glm::vec4& colour, float aspect) {
    // The width stays 0.6 and only the height follows the aspect: 1.6 gives 0.96, 4 gives 2.4.
    auto mesh = engine::Mesh::Quad(glm::vec2(0.6f, 0.6f * aspect), colour);
    return Done(mesh, "FxFlake");
}

std::shared_ptr<const engine::Mesh> FxMeshes::Puff(const glm::vec4& colour) {
    return Done(engine::Mesh::Sphere(0.5f, 3, 6, colour), "FxPuff");
}

}  // namespace content
