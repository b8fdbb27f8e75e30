// Draw-call bookkeeping without GL: culling, layers, activation, sorting into batches, cameras, shadows.
#include <gtest/gtest.h>

#include <ostream>

#include "engine/core/Log.h"
#include "engine/render/Light.h"
#include "engine/render/NullRenderer.h"
#include "tests/engine/render/RenderFixture.h"

namespace {

using rendertest::AddBox;
using rendertest::Unlit;

// Builds small scenes, renders them with a renderer that needs no GL context, and checks the
// statistics of the frame. A test fills the fixture's scene, calls Render, then reads LastStats,
// which describes the latest Render only, so a test that changes something renders again before it
// checks. Draw counts depend on batching: with it on they measure merging, with it off they equal
// the number of renderers drawn. The fixture supplies one camera, so tests that need more add
// their own.
class NullRendererTest : public ::testing::Test {
protected:
    // Member order matters: settings is built first and destroyed last, and the scene exists
    // before the renderer and the camera that are made from it.
    rendertest::SettingsGuard settings;
    engine::Scene scene;
    engine::NullRenderer renderer{scene};
    engine::Camera* camera = rendertest::AddCamera(scene);
};

struct CountCase {
    const char* name;
    int boxes;
    // Must be at least 1 when there are boxes, because the box index is taken modulo this number.
    int materials;  // boxes take materials round robin
    bool isStatic;
    bool batching;
    int behindCamera;  // of the boxes, how many are placed behind the camera
    int expectedDraws;
};
// Printed as its name: CTest's test names carry the printed parameter, and bytes would change between builds.
void PrintTo(const CountCase& c, std::ostream* os) {
    *os << c.name;
}

class DrawCountTest : public NullRendererTest, public ::testing::WithParamInterface<CountCase> {};

// The first behindCamera boxes go to z -10 and the rest to z 10, so the expected culled and
// visible counts follow directly from the case.
TEST_P(DrawCountTest, CountsDrawsAfterCullingAndBatching) {
    const CountCase& c = GetParam();
    std::vector<std::shared_ptr<engine::Material>> materials;
    for (int m = 0; m < c.materials; ++m) {
        // The materials all have the same colour, yet the ThreeMaterials case expects 3 draws:
        // batches are split by material object, not by how it looks.
        materials.push_back(Unlit({1, 0, 0, 1}));
    }
    renderer.batching = c.batching;
    for (int i = 0; i < c.boxes; ++i) {
        const float z = i < c.behindCamera ? -10.0f : 10.0f;
        // A grid seven wide, using integer division for the row: box 29 is column 1, row 4, which
        // gives x -2 and y 0.
        AddBox(scene, {(i % 7) - 3.0f, (i / 7) * 0.5f - 2.0f, z},
               materials[static_cast<size_t>(i % c.materials)], 0.3f, c.isStatic);
    }
    renderer.Render();
    const engine::RenderStats& stats = renderer.LastStats();
    EXPECT_EQ(stats.drawCalls, c.expectedDraws);
    EXPECT_EQ(stats.culledRenderers, c.behindCamera);
    EXPECT_EQ(stats.visibleRenderers, c.boxes - c.behindCamera);
    // A box has six faces of two triangles. Merging lowers the draw calls but must not change the
    // triangles submitted.
    EXPECT_EQ(stats.triangles, 12 * (c.boxes - c.behindCamera));
    EXPECT_EQ(stats.cameras, 1);
}

// With batching on, the expected draws equal the materials in view. With it off they equal the
// visible boxes: 30 less 12 behind the camera leaves 18.
INSTANTIATE_TEST_SUITE_P(Cases, DrawCountTest,
                         ::testing::Values(CountCase{"OneMaterialBatches", 30, 1, true, true, 0, 1},
                                           CountCase{"ThreeMaterials", 30, 3, true, true, 0, 3},
                                           CountCase{"SmallDynamicMeshesBatchToo", 30, 2, false, true, 0, 2},
                                           CountCase{"BatchingOff", 30, 1, true, false, 0, 30},
                                           CountCase{"CulledBehindTheCamera", 30, 1, false, false, 12, 18},
                                           CountCase{"AllCulled", 10, 2, true, true, 10, 0},
                                           CountCase{"Nothing", 0, 1, true, true, 0, 0}),
                         [](const ::testing::TestParamInfo<CountCase>& p) {
                             // googletest appends this to the test's name, so case names must be
                             // unique and free of spaces and punctuation.
                             return std::string(p.param.name);
                         });

TEST_F(NullRendererTest, LargeMovingMeshesDrawAloneButStaticOnesMerge) {
    auto material = Unlit({1, 1, 1, 1});
    std::shared_ptr<const engine::Mesh> sphere = engine::Mesh::Sphere(0.5f, 12, 16);
    // The test rests on this: a sphere within the dynamic limit could merge while moving, and the
    // four separate draws below would not hold.
    ASSERT_GT(sphere->vertexCount(), engine::Renderer::kDynamicBatchVertices);
    std::vector<engine::MeshRenderer*> renderers;
    for (int i = 0; i < 4; ++i) {
        engine::GameObject* o = scene.CreateObject("Ball");
        o->transform().localPosition = {i - 1.5f, 0, 8};
        renderers.push_back(o->AddComponent<engine::MeshRenderer>(sphere, material));
    }
    renderer.Render();
    EXPECT_EQ(renderer.LastStats().drawCalls, 4);
    EXPECT_EQ(renderer.LastStats().batchedDraws, 0);
    for (auto* r : renderers) {
        // The flag is changed on renderers that have already been drawn, and the next Render must
        // pick it up.
        r->isStatic = true;
    }
    renderer.Render();
    EXPECT_EQ(renderer.LastStats().drawCalls, 1);
    // Counts merged draws, not the renderers that went into them: four spheres in one batch give
    // 1.
    EXPECT_EQ(renderer.LastStats().batchedDraws, 1);
}

TEST_F(NullRendererTest, OnlyActiveEnabledRenderersOnCameraLayersDraw) {
    auto material = Unlit({1, 1, 1, 1});
    engine::GameObject* group = scene.CreateObject("Group");
    // The three boxes share a material and could merge into one draw, which would hide how many
    // were really drawn.
    renderer.batching = false;
    engine::MeshRenderer* a = AddBox(scene, {0, 0, 5}, material, 1.0f, false, group);
    engine::MeshRenderer* b = AddBox(scene, {1, 0, 5}, material);
    engine::MeshRenderer* c = AddBox(scene, {-1, 0, 5}, material);
    c->gameObject().SetLayer(3);
    renderer.Render();
    EXPECT_EQ(renderer.LastStats().drawCalls, 3);

    // Two ways to switch off: box a goes through its inactive parent, box b through its own
    // component. Only c is left.
    group->SetActive(false);
    b->SetEnabled(false);
    renderer.Render();
    EXPECT_EQ(renderer.LastStats().drawCalls, 1);

    // Clears bit 3 alone, which removes c, the last box still drawing.
    camera->cullingMask = ~(1u << 3);
    renderer.Render();
    EXPECT_EQ(renderer.LastStats().drawCalls, 0);

    // Both are switched back on so that the zero below comes from the missing material and mesh,
    // not from activation. Box c stays masked out.
    group->SetActive(true);
    b->SetEnabled(true);
    a->materials.clear();  // nothing to draw with
    b->mesh.reset();
    renderer.Render();
    EXPECT_EQ(renderer.LastStats().drawCalls, 0);
}

TEST_F(NullRendererTest, CamerasOfOtherScenesAndDisabledCamerasDrawNothingHere) {
    AddBox(scene, {0, 0, 5}, Unlit({1, 1, 1, 1}));
    engine::Scene other;
    rendertest::AddCamera(other);
    renderer.Render();
    EXPECT_EQ(renderer.LastStats().cameras, 1);
    camera->SetEnabled(false);
    renderer.Render();
    EXPECT_EQ(renderer.LastStats().cameras, 0);
    // The counts start afresh even in a frame without a camera; the draw from the frame before
    // must not linger.
    EXPECT_EQ(renderer.LastStats().drawCalls, 0);
}

TEST_F(NullRendererTest, EveryCameraDrawsTheSceneAndTheSkyCountsOnce) {
    AddBox(scene, {0, 0, 5}, Unlit({1, 1, 1, 1}));
    engine::Camera* second = rendertest::AddCamera(scene);
    second->depth = 1;
    engine::RenderSettings::skybox = engine::Material::Create("Custom/Sky");
    camera->clearFlags = engine::CameraClearFlags::Skybox;
    renderer.Render();
    EXPECT_EQ(renderer.LastStats().cameras, 2);
    // One box for each of two cameras, plus one sky for the only camera set to clear with it.
    EXPECT_EQ(renderer.LastStats().drawCalls, 3);
}

TEST_F(NullRendererTest, TransparentMaterialsDrawAfterOpaqueAndStillMerge) {
    auto glass = engine::Material::Create("Unlit/Transparent");
    EXPECT_TRUE(glass->transparent());
    auto solid = Unlit({1, 1, 1, 1});
    for (int i = 0; i < 5; ++i) {
        // Glass and solid boxes are added alternately at the same depths, so drawing in creation
        // order would take ten draws instead of two.
        AddBox(scene, {0, 0, 5.0f + i}, glass, 0.5f, true);
        AddBox(scene, {1, 0, 5.0f + i}, solid, 0.5f, true);
    }
    renderer.Render();
    EXPECT_EQ(renderer.LastStats().drawCalls, 2);
    EXPECT_EQ(renderer.LastStats().shaderChanges, 2);
}

// Two transparent effects whose pieces lie between each other's: sorted piece by piece they alternate
// and every piece is a draw; sorted by their systems they are two.
TEST_F(NullRendererTest, PiecesSortedByTheirParentDrawAsOneBatchPerSystem) {
    for (const bool byParent : {false, true}) {
        // A fresh scene and renderer for each pass, so pieces from the first sorting mode cannot
        // add to the second count.
        engine::Scene effects;
        engine::NullRenderer draw{effects};
        rendertest::AddCamera(effects);
        auto sparks = engine::Material::Create("Unlit/Transparent");
        auto rings = engine::Material::Create("Unlit/Transparent");
        engine::GameObject* sparkSystem = effects.CreateObject("Sparks");
        engine::GameObject* ringSystem = effects.CreateObject("Rings");
        sparkSystem->transform().localPosition = {0, 0, 8};
        // Both systems sit at the same depth, so sorting by parent ends in a tie, and the tie must
        // still keep each system's pieces together.
        ringSystem->transform().localPosition = {0, 0, 8};
        for (int i = 0; i < 6; ++i) {
            const float z = -3.0f + static_cast<float>(i);
            AddBox(effects, {0, 0, z}, sparks, 0.2f, false, sparkSystem)->sortByParent = byParent;
            // In world space the sparks lie at z 5, 6 up to 10 and the rings at 5.5, 6.5 up to
            // 10.5. Sorted by piece the materials alternate, giving 12 draws.
            AddBox(effects, {0, 0, z + 0.5f}, rings, 0.2f, false, ringSystem)->sortByParent = byParent;
        }
        draw.Render();
        EXPECT_EQ(draw.LastStats().drawCalls, byParent ? 2 : 12) << (byParent ? "by parent" : "by piece");
    }
}

TEST_F(NullRendererTest, InvalidMeshIsSkippedAndReportedOnce) {
    engine::LogCapture log;
    auto broken = std::make_shared<engine::Mesh>(*engine::Mesh::Box(glm::vec3(1.0f)));
    broken->name = "broken";
    // Three indices are added, so the list still makes whole triangles and the fault is the index
    // 999, beyond the box's vertices.
    broken->indices.push_back(999);
    broken->indices.push_back(0);
    broken->indices.push_back(1);
    broken->RecalculateBounds();
    engine::GameObject* o = scene.CreateObject("Bad");
    o->transform().localPosition = {0, 0, 5};
    o->AddComponent<engine::MeshRenderer>(broken, Unlit({1, 1, 1, 1}));
    AddBox(scene, {1, 0, 5}, Unlit({1, 1, 1, 1}));
    renderer.Render();
    // The second frame shows that the report is not repeated, while the good box beside the broken
    // one still draws.
    renderer.Render();
    EXPECT_EQ(renderer.LastStats().drawCalls, 1);
    EXPECT_EQ(log.Count("broken"), 1);
}

TEST_F(NullRendererTest, DrawMeshLastsOneFrame) {
    std::shared_ptr<const engine::Mesh> quad = engine::Mesh::Quad({1, 1});
    renderer.DrawMesh(quad, glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, 3)), Unlit({1, 1, 1, 1}));
    // The same quad on layer 4. The mask below keeps only layer 0, so this one is left out and the
    // first, on the default layer, is drawn.
    renderer.DrawMesh(quad, glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, 3)), Unlit({1, 1, 1, 1}), 4);
    camera->cullingMask = 1u;
    renderer.Render();
    EXPECT_EQ(renderer.LastStats().drawCalls, 1);
    renderer.Render();
    EXPECT_EQ(renderer.LastStats().drawCalls, 0);
}

TEST_F(NullRendererTest, ShadowPassRunsOnlyWhenEnabledWithACastingLight) {
    auto material = engine::Material::Create("Mobile/Diffuse");
    engine::MeshRenderer* box = AddBox(scene, {0, 0, 5}, material);
    engine::MeshRenderer* ghost = AddBox(scene, {1, 0, 5}, engine::Material::Create("Unlit/Transparent"));
    engine::RenderSettings::shadows = true;
    renderer.Render();
    EXPECT_EQ(renderer.LastStats().shadowDrawCalls, 0);  // no light

    engine::GameObject* sun = scene.CreateObject("Sun");
    sun->transform().SetLocalEulerAngles({50, 0, 0});
    auto* light = sun->AddComponent<engine::Light>();
    renderer.Render();
    EXPECT_EQ(renderer.LastStats().shadowDrawCalls, 1);  // transparent ones cast none
    // The total includes the shadow pass: two boxes seen by the camera plus one shadow draw.
    EXPECT_EQ(renderer.LastStats().drawCalls, 3);

    // From here one switch at a time is off, on the renderer, the light or the settings, with the
    // other two on, so each zero has a single cause.
    box->castShadows = false;
    renderer.Render();
    EXPECT_EQ(renderer.LastStats().shadowDrawCalls, 0);
    box->castShadows = true;
    light->shadows = false;
    renderer.Render();
    EXPECT_EQ(renderer.LastStats().shadowDrawCalls, 0);
    light->shadows = true;
    engine::RenderSettings::shadows = false;
    renderer.Render();
    EXPECT_EQ(renderer.LastStats().shadowDrawCalls, 0);
    (void)ghost;
}

// The shape of the game's run: pooled track parts and walls of pieces, a few shared materials.
TEST_F(NullRendererTest, ARunSceneDrawsInTensOfCalls) {
    camera->transform().localPosition = {0, 4, -6};
    camera->transform().SetLocalEulerAngles({15, 0, 0});
    camera->farClipPlane = 400;
    std::vector<std::shared_ptr<engine::Material>> track = {Unlit({1, 1, 1, 1}), Unlit({0.8f, 0.8f, 0.8f, 1}),
                                                            Unlit({0.5f, 0.3f, 0.2f, 1})};
    std::vector<std::shared_ptr<engine::Material>> walls;
    for (int k = 0; k < 4; ++k) {
        walls.push_back(engine::Material::Create("Custom/HoleWall"));
    }
    engine::GameObject* root = scene.CreateObject("Track");
    for (int i = 0; i < 120; ++i) {
        // The track runs from z 0 to 357, inside the far plane of 400, and its three materials
        // repeat along it.
        AddBox(scene, {0, -0.5f, i * 3.0f}, track[static_cast<size_t>(i % 3)], 2.5f, true, root);
    }
    for (int w = 0; w < 12; ++w) {
        engine::GameObject* wall = scene.CreateObject("Wall", root);
        wall->transform().localPosition = {0, 0, 20.0f + w * 25.0f};
        for (int p = 0; p < 30; ++p) {
            // A wall is six pieces wide and five high in a single material. Walls 0, 4 and 8 share
            // one, so merging has to reach across parents.
            AddBox(scene, {(p % 6) - 2.5f, (p / 6) * 1.0f, 0}, walls[static_cast<size_t>(w % 4)], 0.9f, false,
                   wall);
        }
    }
    renderer.Render();
    const engine::RenderStats& stats = renderer.LastStats();
    // Guards the limit below: a frame that culled nearly everything would also need few draws.
    EXPECT_GT(stats.visibleRenderers, 200);
    // 480 boxes use seven materials, so 20 leaves room for some splitting but fails if walls or
    // track parts draw piece by piece.
    EXPECT_LE(stats.drawCalls, 20);
}

}  // namespace
