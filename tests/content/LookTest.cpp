// The track's look: every drawn part of every template has a renderer with a mesh and a material, the
// themed surfaces share the scene's materials (the theme recolours those very objects), walls read
// apart by colour, and dressing adds and removes no collider.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "content/look/LookTextures.h"
#include "content/look/SceneLook.h"
#include "content/look/TrackLook.h"
#include "content/track/BridgeTemplates.h"
#include "content/track/CornerTemplates.h"
#include "content/track/RoadTemplates.h"
#include "content/track/SlopeTemplates.h"
#include "content/track/WallKind.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "game/obstacles/Hole.h"
#include "tests/content/TrackTestFixture.h"

namespace {

using content::SceneLook;
using engine::GameObject;
using engine::MeshRenderer;

class LookTest : public test::TrackTestFixture {
protected:
    // Every template the pools and the builder load, from the element table and the template lists.
    std::set<std::string> AllTemplatePaths() const {
        // The element table and the spec lists may name the same template; a set keeps each path
        // once, so no template is built twice by the loop that reads it.
        std::set<std::string> paths{"Part/Point_Start", "Part/Point_End", "Part/Coin", "Part_B/Door2"};
        for (int id : csv->KeysOfElement()) {
            paths.insert(PartPath(*csv->GetElement(id)));
        }
        for (const auto& s : content::RoadTemplates::Specs()) {
            paths.insert("Part/" + std::string(s.name));
        }
        for (const auto& s : content::BridgeTemplates::Specs()) {
            paths.insert("Part/" + std::string(s.name));
        }
        for (const auto& s : content::CornerTemplates::Specs()) {
            paths.insert("Part/" + std::string(s.name));
        }
        for (const auto& s : content::SlopeTemplates::Specs()) {
            paths.insert("Part/" + std::string(s.name));
        }
        for (int k = 0; k < content::WallKind::kCount; ++k) {
            paths.insert("Part/" + content::WallKind::Get(k).DoorName());
        }
        return paths;
    }
};

// Tests obj itself before its children and goes on below a match, so nested objects of the same
// name are found too. Results are appended to out, which is not cleared first.
void CollectNamed(GameObject& obj, std::string_view name, std::vector<GameObject*>& out) {
    if (obj.name() == name) {
        out.push_back(&obj);
    }
    for (size_t i = 0; i < obj.childCount(); ++i) {
        CollectNamed(*obj.GetChild(i), name, out);
    }
}

std::vector<GameObject*> MeshesUnder(GameObject& root) {
    std::vector<GameObject*> out;
    CollectNamed(root, "Mesh", out);
    return out;
}

std::vector<MeshRenderer*> RenderersUnder(const GameObject& root) {
    std::vector<MeshRenderer*> out;
    root.GetComponentsInChildren(out, true);
    return out;
}

std::vector<engine::Collider*> CollidersUnder(const GameObject& root) {
    std::vector<engine::Collider*> out;
    root.GetComponentsInChildren(out, true);
    return out;
}

// Looks at direct children only and returns the first whose name starts with "TY_", or null when
// there is none.
GameObject* DetailGroup(const GameObject& root) {
    for (size_t i = 0; i < root.childCount(); ++i) {
        if (root.GetChild(i)->name().starts_with("TY_")) {
            return root.GetChild(i);
        }
    }
    return nullptr;
}

// Takes a null owner so that a FindChild result can be passed straight in. A missing object, a
// missing "Mesh" child and a missing renderer then give the same null, which callers can assert on
// instead of crashing.
MeshRenderer* RendererOf(const GameObject* owner) {
    const GameObject* mesh = owner != nullptr ? owner->FindChild("Mesh") : nullptr;
    return mesh != nullptr ? mesh->GetComponent<MeshRenderer>() : nullptr;
}

TEST_F(LookTest, EveryMeshChildOfEveryTemplateIsDrawn) {
    const std::set<std::string> paths = AllTemplatePaths();
    // An empty or badly shortened list would let the loop below pass without testing much, so the
    // size is checked first.
    ASSERT_GT(paths.size(), 30u);
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        GameObject* part = Make(path);
        ASSERT_NE(part, nullptr);
        const std::vector<GameObject*> meshes = MeshesUnder(*part);
        ASSERT_FALSE(meshes.empty());
        for (GameObject* mesh : meshes) {
            const std::string owner = mesh->parent() != nullptr ? mesh->parent()->name() : "?";
            const auto renderers = mesh->GetComponents<MeshRenderer>();
            // Exactly one, because front() is read next and the count at the end of the loop
            // compares renderers with "Mesh" objects one to one.
            ASSERT_EQ(renderers.size(), 1u) << owner << " has one renderer";
            const MeshRenderer& r = *renderers.front();
            ASSERT_NE(r.mesh, nullptr) << owner;
            std::string error;
            EXPECT_TRUE(r.mesh->Validate(&error)) << owner << ": " << error;
            EXPECT_GT(r.mesh->triangleCount(), 0) << owner;
            // The "Mesh" child's scale is the size: the shared mesh fits the unit box.
            const engine::Bounds& b = r.mesh->bounds();
            // The larger of |min| and |max| on each axis gives the corner farthest from the
            // origin. A unit cube centred there reaches 0.5 on each axis, a length of about 0.866,
            // just under the limit. The same cube running from 0 to 1 would give about 1.73 and
            // fail, so the mesh has to be centred as well as small.
            EXPECT_LE(glm::length(glm::max(glm::abs(b.min), glm::abs(b.max))), 0.87f) << owner;
            ASSERT_NE(r.material(), nullptr) << owner;
            EXPECT_NE(r.material()->shader(), nullptr) << owner;
        }
        // Renderers live on "Mesh" children only, nothing else draws unsized; the one exception is a
        // hole wall, drawn whole by its own renderer over its pieces' (disabled) ones.
        size_t sized = 0;
        for (MeshRenderer* r : RenderersUnder(*part)) {
            if (r->gameObject().name() == content::BridgeTemplates::kHoleWallName) {
                EXPECT_TRUE(r->enabled());
                EXPECT_NE(r->gameObject().GetComponent<Hole>()->render.Get(), nullptr);
            } else {
                ++sized;
            }
        }
        // Each "Mesh" object was shown above to have one renderer, so equal counts mean that no
        // other object draws. With 5 meshes, a stray sixth renderer gives 6 against 5.
        EXPECT_EQ(sized, meshes.size());
    }
}

TEST_F(LookTest, ThemedSurfacesShareTheSceneMaterials) {
    const SceneLook& look = SceneLook::Get();
    // Bridges are not in this list; the wall test below checks the materials of their walkway,
    // deck and hole wall.
    std::vector<std::string> paths;
    for (const auto& s : content::RoadTemplates::Specs()) {
        paths.push_back("Part/" + std::string(s.name));
    }
    for (const auto& s : content::CornerTemplates::Specs()) {
        paths.push_back("Part/" + std::string(s.name));
    }
    for (const auto& s : content::SlopeTemplates::Specs()) {
        paths.push_back("Part/" + std::string(s.name));
    }
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        GameObject* part = Make(path);
        int slabs = 0;
        for (size_t i = 0; i < part->childCount(); ++i) {
            const GameObject* child = part->GetChild(i);
            // A prefix match, since a part may have several ground slabs under different names.
            // The slab count then keeps a part with no match from passing unnoticed.
            if (child->name().starts_with("Ground")) {
                const MeshRenderer* r = RendererOf(child);
                ASSERT_NE(r, nullptr);
                EXPECT_EQ(r->material(), look.roadMat) << "the same object, not a copy";
                EXPECT_TRUE(r->isStatic);
                ++slabs;
            }
        }
        EXPECT_GT(slabs, 0);
        GameObject* detail = DetailGroup(*part);
        ASSERT_NE(detail, nullptr);
        const auto decoration = RenderersUnder(*detail);
        ASSERT_FALSE(decoration.empty());
        int buildings = 0;
        for (const MeshRenderer* r : decoration) {
            EXPECT_EQ(r->material(), look.buildMat) << r->gameObject().parent()->name();
            EXPECT_TRUE(r->isStatic);
            // The renderer sits on a "Mesh" child, so the name that tells what it draws is its
            // parent's. Decoration under other names must use buildMat too but does not count as a
            // building.
            buildings += r->gameObject().parent()->name() == "Body" ? 1 : 0;
        }
        EXPECT_GT(buildings, 0) << "scenery stands along the road";
        EXPECT_TRUE(CollidersUnder(*detail).empty()) << "scenery is visual only";
    }
    // The start and finish squares are the second road material; the theme flips it as well.
    for (const char* path : {"Part/Point_Start", "Part/Point_End"}) {
        const MeshRenderer* r = RendererOf(Make(path)->FindChild("Ground"));
        ASSERT_NE(r, nullptr) << path;
        EXPECT_EQ(r->material(), look.roadMatNew) << path;
    }
    const MeshRenderer* ground = RendererOf(Make("Part/Point_Start")->FindChild("Void"));
    ASSERT_NE(ground, nullptr) << "the void under the track";
    EXPECT_EQ(ground->material(), look.voidMat);
    // Compares addresses after the templates above were built, so a Get that made a new set along
    // the way would fail here.
    EXPECT_EQ(&SceneLook::Get(), &look) << "one set per process";
}

TEST_F(LookTest, RoadTexturesKeepTheirScaleOnEveryLength) {
    // One road image per 4 units of length: a piece of 32 repeats it 8 times, one of 4 once.
    for (const auto& [path, repeats] : {std::pair{"Part/Road32_A", 8.0f}, std::pair{"Part/Road04", 1.0f}}) {
        const MeshRenderer* r = RendererOf(Make(path)->FindChild("Ground"));
        ASSERT_NE(r, nullptr);
        float maxU = 0.0f;
        float maxV = 0.0f;
        // The loop below uses one index for positions and texture coordinates, so the two arrays
        // must be equally long.
        ASSERT_EQ(r->mesh->uvs.size(), r->mesh->positions.size());
        for (size_t i = 0; i < r->mesh->positions.size(); ++i) {
            // Keeps only vertices whose normal points mostly up, which is the surface that is
            // driven on; the coordinates on the slab's sides and underside do not count.
            if (r->mesh->normals[i].y > 0.5f) {
                // With coordinates that start at 0, the largest one is the number of repeats: 32
                // units at one image per 4 reach 8 along V, while U stays at 1 across the width.
                maxU = std::max(maxU, r->mesh->uvs[i].x);
                maxV = std::max(maxV, r->mesh->uvs[i].y);
            }
        }
        EXPECT_NEAR(maxU, 1.0f, 1e-4f) << path << ": one image spans the road's width";
        EXPECT_NEAR(maxV, repeats, 1e-4f) << path;
    }
}

TEST_F(LookTest, WallsReadApartByKindWithAWhiteOutline) {
    const SceneLook& look = SceneLook::Get();
    for (int a = 0; a < SceneLook::kWallKinds; ++a) {
        const glm::vec3 ca = look.doorMat[static_cast<size_t>(a)]->color();
        // The gap between the strongest and weakest channel. A grey of 0.5, 0.5, 0.5 gives 0 and
        // fails; 0.9, 0.3, 0.2 gives 0.7 and passes.
        const float spread = std::max({ca.r, ca.g, ca.b}) - std::min({ca.r, ca.g, ca.b});
        EXPECT_GT(spread, 0.5f) << "kind " << a << " is saturated";
        EXPECT_EQ(look.holeWallMat[static_cast<size_t>(a)]->color(), glm::vec4(ca, 1.0f))
            << "a hole wall wears its kind's colour too";
        // Starts at a + 1 so that each pair is compared once and no kind is compared with itself.
        for (int b = a + 1; b < SceneLook::kWallKinds; ++b) {
            // Straight distance in RGB. Two colours that differ only by 0.2 in green are 0.2 apart
            // and would fail, even if both are saturated.
            EXPECT_GT(glm::distance(ca, glm::vec3(look.doorMat[static_cast<size_t>(b)]->color())), 0.3f)
                << "kinds " << a << " and " << b;
        }
    }
    // Every wall and outline fades between the camera and the runner (the hole walls round the runner
    // too); the scene feeds the shared materials.
    EXPECT_EQ(look.outlineMat->color(), glm::vec4(1.0f));
    EXPECT_EQ(look.outlineMat->shader()->name(), "Custom/WallOutline");
    const auto fed = look.SightFadeMaterials();
    for (int k = 0; k < SceneLook::kWallKinds; ++k) {
        EXPECT_EQ(look.doorMat[static_cast<size_t>(k)]->shader()->name(), "Custom/DoorWall");
        EXPECT_EQ(look.holeWallMat[static_cast<size_t>(k)]->shader()->name(), "Custom/HoleWall");
        // Looks for the shared material object itself in the list, because a copy with the same
        // colour would not be the one the walls draw with.
        EXPECT_NE(std::find(fed.begin(), fed.end(), look.doorMat[static_cast<size_t>(k)]), fed.end());
    }
    EXPECT_NE(std::find(fed.begin(), fed.end(), look.outlineMat), fed.end());

    // k picks both the wall template and its entry in doorMat, so the two must list the kinds in
    // the same order, and doorMat must hold at least WallKind::kCount entries.
    for (int k = 0; k < content::WallKind::kCount; ++k) {
        SCOPED_TRACE(k);
        GameObject* wall = Make("Part/" + content::WallKind::Get(k).DoorName());
        int pieces = 0;
        int strips = 0;
        for (size_t i = 0; i < wall->childCount(); ++i) {
            const GameObject* child = wall->GetChild(i);
            // Both prefixes count as pieces and must meet the same rules: the kind's own material,
            // and not static.
            if (child->name().starts_with("Piece_") || child->name().starts_with("Dress_")) {
                const MeshRenderer* r = RendererOf(child);
                ASSERT_NE(r, nullptr) << child->name();
                EXPECT_EQ(r->material(), look.doorMat[static_cast<size_t>(k)]);
                EXPECT_FALSE(r->isStatic) << "pieces fly when the wall bursts";
                ++pieces;
                // The outline's strips ride on the pieces that border the opening.
                for (size_t s = 0; s < child->childCount(); ++s) {
                    const GameObject* strip = child->GetChild(s);
                    // A piece has other children too, such as the "Mesh" that carries its own
                    // renderer, so anything but an outline strip is passed over.
                    if (!strip->name().starts_with("Outline_")) {
                        continue;
                    }
                    const MeshRenderer* o = RendererOf(strip);
                    ASSERT_NE(o, nullptr) << child->name();
                    EXPECT_EQ(o->material(), look.outlineMat);
                    EXPECT_FALSE(o->castShadows);
                    EXPECT_FALSE(o->isStatic) << "a strip goes with its piece";
                    ++strips;
                }
            }
        }
        EXPECT_GT(pieces, 0);
        // Counted over the whole wall, not for each piece, since pieces away from the opening may
        // carry no strip.
        EXPECT_GE(strips, 5) << "two sides and the top, in parts";
    }
    for (const auto& spec : content::BridgeTemplates::Specs()) {
        SCOPED_TRACE(spec.name);
        GameObject* bridge = Make("Part/" + std::string(spec.name));
        const GameObject* holeWall = bridge->FindChild(content::BridgeTemplates::kHoleWallName);
        ASSERT_NE(holeWall, nullptr);
        const MeshRenderer* piece = RendererOf(holeWall->FindChild("Piece_00"));
        ASSERT_NE(piece, nullptr);
        EXPECT_EQ(piece->material(), look.holeWallMat[static_cast<size_t>(spec.wallKind)]);
        // The opposite of the door walls above, whose pieces must not be static because they fly
        // apart.
        EXPECT_TRUE(piece->isStatic);
        // The hole wall's pieces draw merged; the white outline on them keeps renderers of its own.
        std::vector<MeshRenderer*> renderers;
        holeWall->GetComponentsInChildren<MeshRenderer>(renderers, true);
        // Strips are recognised by the parent's name, as the renderer is on the "Mesh" child.
        // Requiring enabled() matters here: the pieces' own renderers are switched off in favour
        // of the merged one, and the strips must not be switched off with them.
        const auto strips = std::ranges::count_if(renderers, [&](const MeshRenderer* r) {
            const GameObject* owner = r->gameObject().parent();
            return owner != nullptr && owner->name().starts_with("Outline_") && r->enabled() &&
                   r->material() == look.outlineMat;
        });
        EXPECT_GE(strips, 5);
        EXPECT_EQ(RendererOf(bridge->FindChild("Walkway"))->material(), look.walkwayMat);
        EXPECT_EQ(RendererOf(bridge->FindChild("DeckIn"))->material(), look.woodMat);
    }
}

TEST_F(LookTest, DressingAddsAndRemovesNoCollider) {
    // Dress an instance once more: whatever the look adds must leave the colliders as they were.
    struct Case {
        const char* path;
        // A plain function pointer is enough, since the lambdas in the table capture nothing; each
        // row can then fix its own arguments for a dressing function with a different signature.
        void (*dress)(GameObject&);
    };
    const Case cases[] = {
        {"Part/Road16_B", [](GameObject& r) { content::TrackLook::DressRoad(r, 16.0f); }},
        {"Part/Point_Start", [](GameObject& r) { content::TrackLook::DressStart(r); }},
        {"Part/Point_End", [](GameObject& r) { content::TrackLook::DressEnd(r); }},
        {"Part/Coin", [](GameObject& r) { content::TrackLook::DressCoin(r); }},
        {"Part/Corner01", [](GameObject& r) { content::TrackLook::DressCorner(r, 1.0f); }},
        {"Part/Slope_Down40", [](GameObject& r) { content::TrackLook::DressSlope(r, 40.0f, -3.5f); }},
        {"Part/Bridge_Up02", [](GameObject& r) { content::TrackLook::DressBridge(r, 2, 24.0f, 2.0f); }},
        {"Part/Door3", [](GameObject& r) { content::TrackLook::DressWall(r, 3, true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        GameObject* part = Make(c.path);
        ASSERT_NE(part, nullptr);
        const auto before = CollidersUnder(*part);
        // Layers are copied as numbers before the dressing. Reading them later through the
        // collider pointers would only show the new values, and a changed layer would go unseen.
        std::vector<int> layers;
        for (const engine::Collider* collider : before) {
            layers.push_back(collider->gameObject().layer());
        }
        const size_t renderers = RenderersUnder(*part).size();
        c.dress(*part);
        // Without this, a dressing that did nothing would pass the collider checks below.
        EXPECT_GT(RenderersUnder(*part).size(), renderers) << "the second dressing did draw";
        const auto after = CollidersUnder(*part);
        // Compares pointers in order, so replacing one collider with an equal one fails even
        // though the count is unchanged. It must stop the test on failure, because layers is
        // indexed by the new list's positions next.
        ASSERT_EQ(after, before);
        for (size_t i = 0; i < after.size(); ++i) {
            EXPECT_EQ(after[i]->gameObject().layer(), layers[i]);
        }
        // No drawn mesh carries a collider: colliders never inherit a visual scale.
        for (GameObject* mesh : MeshesUnder(*part)) {
            EXPECT_EQ(mesh->GetComponent<engine::Collider>(), nullptr) << mesh->parent()->name();
        }
    }
}

TEST_F(LookTest, PaletteAndTexturesHaveTheirCharacter) {
    // Makes a fresh set instead of using the shared one, which an earlier test in the process may
    // already have built. Messages about unknown shaders can then reach this test's log before it
    // is searched.
    const SceneLook look = SceneLook::Make();
    EXPECT_FALSE(log.Contains("unknown shader")) << "every material names a known shader";
    ASSERT_EQ(look.actorMat0.size(), static_cast<size_t>(SceneLook::kRoleCount));
    ASSERT_EQ(look.actorMat1.size(), static_cast<size_t>(SceneLook::kRoleCount));
    for (int a = 0; a < SceneLook::kRoleCount; ++a) {
        // A role's two materials must be separate objects, so that changing one leaves the other
        // alone.
        EXPECT_NE(look.actorMat0[static_cast<size_t>(a)], look.actorMat1[static_cast<size_t>(a)]);
        EXPECT_NE(look.actorMat1[static_cast<size_t>(a)]->mainTexture(), nullptr);
        for (int b = a + 1; b < SceneLook::kRoleCount; ++b) {
            EXPECT_GT(glm::distance(SceneLook::RoleColor(a), SceneLook::RoleColor(b)), 0.2f) << a << " " << b;
        }
    }
    EXPECT_EQ(look.roadMat->mainTexture(), look.textureSunny);
    EXPECT_EQ(look.skyMat->shader()->name(), "Custom/Sky");
    const glm::vec4 top = look.skyMat->GetColor("_TopColor");
    const glm::vec4 bottom = look.skyMat->GetColor("_BottomColor");
    EXPECT_GT(top.b, top.r) << "blue above";
    EXPECT_GT(bottom.r, bottom.b) << "peach at the horizon";

    // Averages the columns from x0 up to but not including x1 over the full height. x1 must be
    // greater than x0, or the division is by zero.
    auto meanOf = [](const engine::Texture& t, int x0, int x1) {
        glm::vec4 sum(0.0f);
        for (int y = 0; y < t.height(); ++y) {
            for (int x = x0; x < x1; ++x) {
                sum += t.GetPixel(x, y);
            }
        }
        return sum / static_cast<float>((x1 - x0) * t.height());
    };
    const engine::Texture& sunny = *look.textureSunny;
    const engine::Texture& snow = *look.textureSnow;
    ASSERT_EQ(sunny.width(), content::LookTextures::kRoadSize);
    EXPECT_EQ(sunny.wrapMode, engine::WrapMode::Repeat);
    const int mid = sunny.width() / 2;
    const glm::vec4 road = meanOf(sunny, 0, sunny.width());
    // Four columns around the middle, mid - 2 to mid + 1. The road's mean includes them as well,
    // so the line has to stand out against an average it has already raised a little.
    const glm::vec4 line = meanOf(sunny, mid - 2, mid + 2);
    EXPECT_GT(road.r, 0.6f) << "light stone";
    EXPECT_GT(line.r, road.r + 0.05f) << "a lighter centre line";
    // Tiles: the texture varies, but subtly.
    float lo = 1.0f;
    float hi = 0.0f;
    // Samples 16 neighbouring pixels of a single row. A flat colour gives hi equal to lo and
    // fails, while a range from 0.70 to 0.73 is already enough.
    for (int x = 8; x < 24; ++x) {
        const float v = sunny.GetPixel(x, 40).r;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_GT(hi - lo, 0.02f);
    const glm::vec4 packed = meanOf(snow, 0, snow.width());
    EXPECT_GT(packed.b, 0.85f) << "white snow";
    // Equality passes, so a neutral white is accepted; only a warm tint, with red above blue,
    // fails.
    EXPECT_GE(packed.b, packed.r) << "with a blue-grey cast";
}

}  // namespace
