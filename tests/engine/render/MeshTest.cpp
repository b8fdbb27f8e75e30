// Mesh builders (winding, normals, bounds), validation and combining.
#include <gtest/gtest.h>

#include <functional>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Mesh.h"

namespace {

using engine::Mesh;

// Every triangle winds counter-clockwise around its stored normal, and normals point away from the centre
// (the builders make convex shapes around the origin).
void ExpectOutwardWinding(const Mesh& mesh) {
    // Testing i + 2 against the size avoids size() - 2, which would wrap to a huge unsigned value
    // on an empty mesh, and it ignores an incomplete last triple.
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const glm::vec3 a = mesh.positions[mesh.indices[i]];
        const glm::vec3 b = mesh.positions[mesh.indices[i + 1]];
        const glm::vec3 c = mesh.positions[mesh.indices[i + 2]];
        // The cross product of the two edges points towards the side from which a, b, c run
        // counter-clockwise. Both vectors are unit length, so the dot product is a cosine, and
        // 0.99 allows about 8 degrees between face and stored normal. Smooth vertex normals on a
        // coarse sphere would fail this.
        const glm::vec3 face = glm::normalize(glm::cross(b - a, c - a));
        const glm::vec3 n = mesh.normals[mesh.indices[i]];
        ASSERT_GT(glm::dot(face, n), 0.99f) << mesh.name << " triangle " << i / 3;
        // The vector from the bounds centre to the triangle's centroid points outward on a convex
        // shape, so a normal on its side faces out.
        ASSERT_GT(glm::dot(n, (a + b + c) / 3.0f - mesh.bounds().center()), 0.0f)
            << mesh.name << " " << i / 3;
    }
}

TEST(MeshTest, BuildersMakeValidOutwardFacingShapes) {
    struct Case {
        std::shared_ptr<Mesh> mesh;
        int triangles;
        glm::vec3 size;
    };
    // The cylinder has 8 side quads (16 triangles) and two caps of 8, which makes 32. The sphere
    // has 4 rows of 6: the pole rows give 6 triangles each and the two middle rows 12 each, which
    // makes 36.
    const Case cases[] = {
        {Mesh::Box({1, 2, 3}), 12, {1, 2, 3}},     {Mesh::Cylinder(0.5f, 2.0f, 8), 32, {1, 2, 1}},
        {Mesh::Sphere(1.0f, 4, 6), 36, {2, 2, 2}}, {Mesh::Plane({4, 2}), 2, {4, 0, 2}},
        {Mesh::Quad({2, 1}), 2, {2, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mesh->name);
        std::string error;
        EXPECT_TRUE(c.mesh->Validate(&error)) << error;
        EXPECT_EQ(c.mesh->triangleCount(), c.triangles);
        const glm::vec3 size = c.mesh->bounds().size();
        // Round shapes with few segments fall short of their full width on some axis. A hexagonal
        // ring of radius 1 spans 2 one way but only about 1.73 the other, hence the loose 0.3 here
        // and the tight limit on height.
        EXPECT_NEAR(size.x, c.size.x, 0.3f);
        EXPECT_NEAR(size.y, c.size.y, 1e-4f);
        EXPECT_NEAR(size.z, c.size.z, 0.3f);
        // Flat shapes are left out because their centroids lie in the same plane as the bounds
        // centre, so the outward test would give 0 and fail.
        if (c.size.y > 0 && c.size.z > 0 && c.size.x > 0) {
            ExpectOutwardWinding(*c.mesh);
        }
    }
    EXPECT_EQ(Mesh::Plane({1, 1})->normals[0], glm::vec3(0, 1, 0));
    EXPECT_EQ(Mesh::Quad({1, 1})->normals[0], glm::vec3(0, 0, -1));
}

TEST(MeshTest, BadBuilderArgumentsAreClampedNotFatal) {
    EXPECT_TRUE(Mesh::Cylinder(1, 1, 0)->Validate());
    EXPECT_TRUE(Mesh::Sphere(1, -3, 1)->Validate());
    EXPECT_TRUE(Mesh::Box({-1, 1, 1})->Validate());
    // A width of -1 used as it stands would mirror the box and turn its faces inward, which
    // Validate alone need not notice.
    ExpectOutwardWinding(*Mesh::Box({-1, 1, 1}));
}

TEST(MeshTest, ValidateNamesWhatIsWrong) {
    struct Case {
        const char* fragment;
        std::function<void(Mesh&)> breakIt;
    };
    const Case cases[] = {
        {"normals", [](Mesh& m) { m.normals.pop_back(); }},
        {"colours", [](Mesh& m) { m.colors.push_back({}); }},
        {"uvs", [](Mesh& m) { m.uvs.resize(3); }},
        {"whole number", [](Mesh& m) { m.indices.pop_back(); }},
        {"out of range", [](Mesh& m) { m.indices[4] = 1000; }},
        {"sub-mesh",
         [](Mesh& m) {
             // The box has 12 triangles, so 36 indices. A range starting at 30 with 9 indices
             // would end at 39, past the end.
             m.subMeshes = {Mesh::SubMesh{30, 9}};
         }},
    };
    for (const Case& c : cases) {
        // Each case damages its own fresh copy, so one fault can't hide behind another.
        Mesh mesh = *Mesh::Box(glm::vec3(1.0f));
        c.breakIt(mesh);
        std::string error;
        EXPECT_FALSE(mesh.Validate(&error)) << c.fragment;
        EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
    }
}

TEST(MeshTest, CombinePlacesPartsAndKeepsMirroredFacesOutward) {
    std::shared_ptr<const Mesh> box = Mesh::Box(glm::vec3(1.0f), {1, 0, 0, 1});
    const Mesh::Part parts[] = {
        {box, glm::translate(glm::mat4(1.0f), {10, 0, 0})},
        {nullptr, glm::mat4(1.0f)},
        {box, glm::scale(glm::translate(glm::mat4(1.0f), {-10, 0, 0}), {-1, 1, 1})},
    };
    std::shared_ptr<Mesh> combined = Mesh::Combine(parts);
    EXPECT_TRUE(combined->Validate());
    EXPECT_EQ(combined->vertexCount(), 2 * box->vertexCount());
    EXPECT_EQ(combined->triangleCount(), 24);
    EXPECT_EQ(combined->bounds().min, glm::vec3(-10.5f, -0.5f, -0.5f));
    EXPECT_EQ(combined->bounds().max, glm::vec3(10.5f, 0.5f, 0.5f));
    EXPECT_EQ(combined->colors.back(), glm::vec4(1, 0, 0, 1));
    // Each half winds around its own normals (checked per triangle against the part's centre).
    for (size_t i = 0; i + 2 < combined->indices.size(); i += 3) {
        const glm::vec3 a = combined->positions[combined->indices[i]];
        const glm::vec3 b = combined->positions[combined->indices[i + 1]];
        const glm::vec3 c = combined->positions[combined->indices[i + 2]];
        const glm::vec3 n = combined->normals[combined->indices[i]];
        // The boxes stand 20 units apart, so the sign of one corner's x tells which part the
        // triangle came from.
        const glm::vec3 centre(a.x > 0 ? 10.0f : -10.0f, 0, 0);
        ASSERT_GT(glm::dot(glm::normalize(glm::cross(b - a, c - a)), n), 0.99f);
        ASSERT_GT(glm::dot(n, (a + b + c) / 3.0f - centre), 0.0f);
    }
}

TEST(MeshTest, CopiesAreNewMeshesAndEditsBumpTheVersion) {
    std::shared_ptr<Mesh> box = Mesh::Box(glm::vec3(1.0f));
    Mesh copy = *box;
    EXPECT_NE(copy.id(), box->id());
    const uint64_t version = copy.version();
    copy.SetColor({0, 1, 0, 1});
    EXPECT_GT(copy.version(), version);
    EXPECT_EQ(copy.colors.size(), copy.positions.size());
    // The original stays white, which shows that the copy owns its colour array.
    EXPECT_EQ(box->colors[0], glm::vec4(1.0f));
}

}  // namespace
