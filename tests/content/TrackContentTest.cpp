// The track templates: every path the pools and the builder load is registered and builds the
// components and children the game looks for, parts end where their element says, and paragraph
// layouts parse or are refused with a message naming the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include <fmt/format.h>

#include "content/track/BridgeTemplates.h"
#include "content/track/CornerTemplates.h"
#include "content/track/ParagraphLayout.h"
#include "content/track/PartBuilder.h"
#include "content/track/RoadTemplates.h"
#include "content/track/SilhouetteBox.h"
#include "content/track/SlopeTemplates.h"
#include "content/track/WallBuilder.h"
#include "content/track/WallKind.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/data/HelpUtil.h"
#include "game/obstacles/Door.h"
#include "game/obstacles/EdgeFlash.h"
#include "game/obstacles/Hole.h"
#include "game/runner/Corner.h"
#include "game/track/ParagraphData.h"
#include "game/track/RandomPart.h"
#include "tests/content/TrackTestFixture.h"

namespace {

using content::SilhouetteBox;

// Builds track templates by resource path and checks the objects that come out against the
// element, box and paragraph tables, so tables and template code cannot drift apart unnoticed. The
// fixture supplies the tables, the Make call that builds a template, and the log. Walls and track
// parts are taken from the id lists in CsvUtils, so a new list entry is tested without touching
// the loops. Layout tests parse the text directly and also build the section, then compare the
// two. Some failures show up only as log messages, which is why several tests end by searching the
// log.
class TrackContentTest : public test::TrackTestFixture {};

// Checks that a reference held by a component is set and points below the template's own root,
// since a reference to anything outside would not belong to the built copy. A failed ASSERT leaves
// only this helper, and the calling test carries on with its next line.
void ExpectInside(const engine::GameObject& root, const engine::Ref<engine::GameObject>& ref,
                  const char* what) {
    // This has to be the ASSERT form, because the next line dereferences the reference.
    ASSERT_TRUE(ref) << root.name() << " " << what << " is not set";
    EXPECT_TRUE(ref->IsChildOf(root)) << root.name() << " " << what << " is not part of the template";
}

// The pose box is held twice, as constants in SilhouetteBox and as rows in the box table. This
// test ties the two together, then checks the interpolation between rows and its two inverse
// functions.
TEST_F(TrackContentTest, PoseBoxFollowsTheBoxTable) {
    ASSERT_EQ(csv->KeysOfBox().size(), SilhouetteBox::kRows.size());
    for (size_t i = 0; i < SilhouetteBox::kRows.size(); ++i) {
        // Table ids start at 1 while kRows starts at 0, so kRows[0] is compared with row 1.
        const Box* row = csv->GetBox(static_cast<int>(i) + 1);
        ASSERT_NE(row, nullptr);
        EXPECT_FLOAT_EQ(SilhouetteBox::kRows[i].height, row->height) << "row " << i + 1;
        EXPECT_FLOAT_EQ(SilhouetteBox::kRows[i].width, row->width) << "row " << i + 1;
    }
    struct Case {
        float r, width, height;
    };
    // Between ratios 0 and 1 the width is 0.6 + r and the height 2 - r, so 0.37 gives 0.97 by
    // 1.63. The last two cases lie outside that range and must be clamped: -0.5 gives the box of
    // ratio 0, and 1.5 that of ratio 1.
    for (const Case& c : {Case{0.0f, 0.6f, 2.0f}, Case{0.05f, 0.65f, 1.95f}, Case{0.37f, 0.97f, 1.63f},
                          Case{1.0f, 1.6f, 1.0f}, Case{-0.5f, 0.6f, 2.0f}, Case{1.5f, 1.6f, 1.0f}}) {
        EXPECT_NEAR(SilhouetteBox::Width(c.r), c.width, 1e-5f) << c.r;
        EXPECT_NEAR(SilhouetteBox::Height(c.r), c.height, 1e-5f) << c.r;
    }
    // Going from ratio to size and back must return the same ratio. The step 0.0625 is 1/16, which
    // a float holds exactly, so the loop really reaches 1.0 and covers both ends of the range in
    // 17 samples.
    for (float r = 0.0f; r <= 1.0f; r += 0.0625f) {
        EXPECT_NEAR(SilhouetteBox::MaxRatioForWidth(SilhouetteBox::Width(r)), r, 1e-5f);
        EXPECT_NEAR(SilhouetteBox::MinRatioForHeight(SilhouetteBox::Height(r)), r, 1e-5f);
    }
    // A size that no pose fits gives a value outside 0 to 1, so callers can tell it from a real
    // ratio. The narrowest pose is 0.6 wide, so 0.5 gives -1, and the lowest is 1.0 high, so 0.9
    // gives 2. A size larger than every pose gives the end of the range instead: 1 for width, 0
    // for height.
    EXPECT_EQ(SilhouetteBox::MaxRatioForWidth(0.5f), -1.0f) << "narrower than every pose";
    EXPECT_EQ(SilhouetteBox::MaxRatioForWidth(9.0f), 1.0f);
    EXPECT_EQ(SilhouetteBox::MinRatioForHeight(0.9f), 2.0f) << "lower than every pose";
    EXPECT_EQ(SilhouetteBox::MinRatioForHeight(9.0f), 0.0f);
}

// Walls and their pass effects, as the wall pools load them.
TEST_F(TrackContentTest, WallTemplatesCarryDoorWithHeldPiecesAndCoinSpots) {
    for (int id : CsvUtils::GetDoorList()) {
        const Element& e = *csv->GetElement(id);
        // The same wall is requested under the path from PartPath and under the plain "Part/"
        // path, and both must build a full wall with the same clone name.
        for (const std::string& path : {PartPath(e), "Part/" + e.resourceName}) {
            SCOPED_TRACE(path);
            engine::GameObject* wall = Make(path);
            ASSERT_NE(wall, nullptr);
            EXPECT_EQ(wall->name(), e.resourceName + "(Clone)");
            const Door* door = wall->GetComponent<Door>();
            ASSERT_NE(door, nullptr);
            // Door numbers count from 0 while element ids count from 1, so element 1 carries
            // doorNum 0. The same shifted number selects its WallKind below.
            EXPECT_EQ(door->doorNum, id - 1);
            EXPECT_FLOAT_EQ(door->expH, e.explosionPoint);
            const content::WallKind& kind = content::WallKind::Get(id - 1);
            EXPECT_EQ(door->ratioMin, kind.ratioMin);
            EXPECT_EQ(door->ratioMax, kind.ratioMax);
            ASSERT_FALSE(door->rigidbodys.empty());
            // The lists pos, rot and part run parallel to rigidbodys, with one entry per piece
            // under the same index. The sizes are asserted because the loop below indexes all four
            // with one counter.
            ASSERT_EQ(door->pos.size(), door->rigidbodys.size());
            ASSERT_EQ(door->rot.size(), door->rigidbodys.size());
            ASSERT_EQ(door->part.size(), door->rigidbodys.size());
            int dress = 0;
            for (size_t i = 0; i < door->rigidbodys.size(); ++i) {
                const engine::Rigidbody* body = door->rigidbodys[i].Get();
                ASSERT_NE(body, nullptr) << i;
                EXPECT_TRUE(body->isKinematic) << i;
                EXPECT_NE(body->GetComponent<engine::BoxCollider>(), nullptr) << i;
                const int layer = body->gameObject().layer();
                EXPECT_TRUE(layer == HelpUtil::doorLayer || layer == HelpUtil::dressLayer) << i;
                dress += layer == HelpUtil::dressLayer ? 1 : 0;
                // The stored pose must equal the piece's local pose exactly, without tolerance, so
                // putting a piece back from these lists leaves no drift.
                EXPECT_EQ(door->pos[i], body->transform().localPosition) << i;
                EXPECT_EQ(door->rot[i], body->transform().localRotation) << i;
                // A piece without a partner holds -1. Otherwise the link must be in range, must
                // not point at the piece itself and must run both ways: if part[3] is 5, part[5]
                // has to be 3. The range is asserted first because the partner is then used as an
                // index.
                const int partner = door->part[i];
                if (partner != -1) {
                    ASSERT_GE(partner, 0);
                    ASSERT_LT(partner, static_cast<int>(door->part.size()));
                    EXPECT_NE(partner, static_cast<int>(i));
                    EXPECT_EQ(door->part[static_cast<size_t>(partner)], static_cast<int>(i))
                        << "partners pair up";
                }
            }
            EXPECT_GT(dress, 0) << "a few decoration pieces";
            // The count has to stay below the total, so at least one piece is on the door layer
            // rather than the decoration layer.
            EXPECT_LT(dress, static_cast<int>(door->rigidbodys.size()));
            ASSERT_FALSE(door->goldPoint.empty());
            for (const auto& spot : door->goldPoint) {
                ExpectInside(*wall, spot, "goldPoint");
            }
            // Every collider of the wall belongs to one of its pieces; the outline reads but never touches.
            EXPECT_EQ(test::BoxCollidersUnder(*wall).size(), door->rigidbodys.size());
            const engine::GameObject* outline = wall->FindChild("Outline");
            ASSERT_NE(outline, nullptr);
            EXPECT_EQ(outline->childCount(), 3u);
            EXPECT_TRUE(test::BoxCollidersUnder(*outline).empty());
            EXPECT_NE(outline->FindDeep("Mesh"), nullptr);
        }
        // Only Door2 has its effect under "Fx_B/" as well. For the other walls both entries come
        // out as the same "Fx/" path. The brackets round the choice are needed, since + binds
        // tighter than the conditional operator.
        for (const std::string& path : {(e.resourceName == "Door2" ? "Fx_B/FX_" : "Fx/FX_") + e.resourceName,
                                        "Fx/FX_" + e.resourceName}) {
            engine::GameObject* fx = Make(path);
            ASSERT_NE(fx, nullptr) << path;
            EXPECT_EQ(fx->name(), "FX_" + e.resourceName + "(Clone)");
            EXPECT_NE(fx->FindChild("Particles"), nullptr) << path;
        }
    }
}

// The crash flash of each wall: hidden bars over the outline round its opening (the top edge, each side)
// that cover the white strips they flash and a little either side, stand in front of them, and never
// touch the runner.
TEST_F(TrackContentTest, WallTemplatesCarryAHiddenFlashOverTheirOpeningsOutline) {
    const float w = content::WallBuilder::kOutlineWidth;
    for (int id : CsvUtils::GetDoorList()) {
        const Element& e = *csv->GetElement(id);
        SCOPED_TRACE(e.resourceName);
        engine::GameObject* wall = Make(PartPath(e));
        ASSERT_NE(wall, nullptr);
        const content::WallKind& kind = content::WallKind::Get(id - 1);
        const EdgeFlash* flash = wall->GetComponent<EdgeFlash>();
        ASSERT_NE(flash, nullptr);
        EXPECT_FALSE(flash->isFlashing);
        // Runs the checks shared by all bars and returns the bar's world bounds for the position
        // checks below. It uses EXPECT throughout because the ASSERT macros need a function that
        // returns void.
        auto bounds = [&](const engine::Ref<engine::GameObject>& bar) {
            EXPECT_TRUE(bar) << "a bar is missing";
            EXPECT_FALSE(bar->activeSelf()) << bar->name() << " starts hidden";
            EXPECT_TRUE(test::BoxCollidersUnder(*bar).empty()) << bar->name();
            const auto* renderer = bar->GetComponentInChildren<engine::MeshRenderer>(true);
            EXPECT_NE(renderer, nullptr) << bar->name();
            EXPECT_TRUE(renderer->material()->transparent());
            EXPECT_FALSE(renderer->castShadows);
            return renderer->worldBounds();
        };
        // The wall stands at the origin facing +z: the runner comes from -z, the face is at -thickness/2.
        const float face = -0.5f * content::WallKind::kThickness - 0.02f;
        // The runner comes from -z, so smaller z is nearer to the runner. Requiring the bar's
        // largest z to be below face puts the whole bar in front of the strips, where they cannot
        // hide it.
        const engine::Bounds top = bounds(flash->top);
        EXPECT_LT(top.max.z, face) << "in front of the outline strips";
        // The top strip is centred half an outline width above the opening, and the bar must reach
        // a full width either side of that centre. With H = 2 and w = 0.1 the centre is 2.05, so
        // the bar must cover at least 1.95 to 2.15.
        EXPECT_LE(top.min.y, kind.H + 0.5f * w - w);
        EXPECT_GE(top.max.y, kind.H + 0.5f * w + w);
        EXPECT_LE(top.min.x, -0.5f * kind.W - w);
        EXPECT_GE(top.max.x, 0.5f * kind.W + w);
        const engine::Bounds left = bounds(flash->left);
        const engine::Bounds right = bounds(flash->right);
        // One set of checks serves both sides, with sign mirroring the strip's centre. With W = 1
        // and w = 0.1 the centres are at -0.55 and 0.55, so the right bar must cover at least 0.45
        // to 0.65.
        for (const auto& [side, sign] : {std::pair{left, -1.0f}, std::pair{right, 1.0f}}) {
            const float strip = sign * (0.5f * kind.W + 0.5f * w);
            EXPECT_LE(side.min.x, strip - w);
            EXPECT_GE(side.max.x, strip + w);
            EXPECT_LE(side.min.y, 1e-4f) << "from the road";
            EXPECT_GE(side.max.y, kind.H + w) << "up to the corner";
            EXPECT_LT(side.max.z, face);
        }
    }
}

// Every road-list and slope-list element, by its element type.
TEST_F(TrackContentTest, TrackPartsCarryRoadAndTheirKindsComponents) {
    std::vector<int> ids = CsvUtils::GetRoadList();
    ids.insert(ids.end(), CsvUtils::GetSlopeList().begin(), CsvUtils::GetSlopeList().end());
    // Collects the element types met in the loop. The comparison after the loop fails if a type
    // has vanished from the tables, which would otherwise leave its branch silently untested.
    std::set<int> types;
    for (int id : ids) {
        const Element& e = *csv->GetElement(id);
        SCOPED_TRACE(e.resourceName);
        types.insert(e.type);
        engine::GameObject* part = Make("Part/" + e.resourceName);
        ASSERT_NE(part, nullptr);
        // Coins have no Road, so they are checked here and skip the rest of the loop, which
        // requires one.
        if (e.type == 100) {
            EXPECT_EQ(part->layer(), HelpUtil::coinLayer);
            const auto* volume = part->GetComponent<engine::SphereCollider>();
            ASSERT_NE(volume, nullptr);
            EXPECT_TRUE(volume->isTrigger);
            EXPECT_EQ(part->GetComponent<Road>(), nullptr) << "a coin does not move the cursor";
            continue;
        }
        const Road* road = part->GetComponent<Road>();
        ASSERT_NE(road, nullptr);
        ExpectInside(*part, road->end, "end");
        EXPECT_FALSE(road->point.empty());
        for (const auto& p : road->point) {
            ExpectInside(*part, p, "point");
        }
        for (const auto& g : road->goldPoint) {
            ExpectInside(*part, g, "goldPoint");
        }
        const engine::GameObject* detail = part->FindChild("TY_" + e.resourceName);
        ASSERT_NE(detail, nullptr);
        ASSERT_NE(detail->FindChild("L"), nullptr);
        ASSERT_NE(detail->FindChild("H"), nullptr);
        EXPECT_GT(detail->FindChild("L")->childCount(), 0u);
        EXPECT_GT(detail->FindChild("H")->childCount(), 0u);

        std::vector<Hole*> holes;
        part->GetComponentsInChildren(holes, true);
        std::vector<Corner*> corners;
        part->GetComponentsInChildren(corners, true);
        // Types 2 to 4 are the bridges and type 5 the corners. Exactly one Hole or Corner is
        // required on its own kind and none on the others, and the asserts on these counts also
        // guard the holes[0] and corners[0] accesses below.
        const bool bridge = e.type >= 2 && e.type <= 4;
        ASSERT_EQ(holes.size(), bridge ? 1u : 0u);
        ASSERT_EQ(corners.size(), e.type == 5 ? 1u : 0u);
        if (bridge) {
            const Hole& hole = *holes[0];
            EXPECT_EQ(hole.gameObject().parent(), part) << "the Hole sits on a direct child";
            EXPECT_EQ(hole.holeNum, id);
            EXPECT_EQ(hole.isUp, e.type == 3);
            ExpectInside(*part, hole.start, "Hole.start");
            ExpectInside(*part, hole.end, "Hole.end");
            // The hole runs forward along the part, so its start must have the smaller local z.
            EXPECT_LT(hole.start->transform().localPosition.z, hole.end->transform().localPosition.z);
            EXPECT_LT(hole.ratioMin, hole.ratioMax);
            const engine::GameObject* walkway = part->FindChild("Walkway");
            ASSERT_NE(walkway, nullptr);
            EXPECT_EQ(walkway->layer(), HelpUtil::bridgeLayer);
            EXPECT_EQ(walkway->GetComponent<engine::Rigidbody>(), nullptr) << "static";
            const auto* box = walkway->GetComponent<engine::BoxCollider>();
            ASSERT_NE(box, nullptr);
            EXPECT_FALSE(box->isTrigger);
            // The width in Hole and the width of the walkway's collider are separate values and
            // must be changed together, or the game would reckon with a walkway that differs from
            // the solid one.
            EXPECT_FLOAT_EQ(box->size.x, hole.walkwayWidth);
            EXPECT_LT(hole.walkwayWidth, 0.5f * content::PartBuilder::kRoadWidth);
            // Only the walkway and the decks answer the fall test's rays.
            for (const engine::BoxCollider* c : test::BoxCollidersUnder(hole.gameObject())) {
                EXPECT_NE(c->gameObject().layer(), HelpUtil::bridgeLayer) << c->gameObject().name();
            }
        }
        if (e.type == 5) {
            ExpectInside(*part, corners[0]->start, "Corner.start");
            ExpectInside(*part, corners[0]->end, "Corner.end");
            EXPECT_FALSE(corners[0]->isStart);
        }
        // A slope carries exactly one trigger box, and its layer tells the direction: upLayer for
        // type 6, downLayer for type 7. Solid boxes are not counted.
        if (e.type == 6 || e.type == 7) {
            const int layer = e.type == 6 ? HelpUtil::upLayer : HelpUtil::downLayer;
            int triggers = 0;
            for (const engine::BoxCollider* c : test::BoxCollidersUnder(*part)) {
                if (c->isTrigger) {
                    ++triggers;
                    EXPECT_EQ(c->gameObject().layer(), layer);
                }
            }
            EXPECT_EQ(triggers, 1);
        }
    }
    EXPECT_EQ(types, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 100})) << "every kind of part was seen";

    // The start and finish pieces are requested by fixed names rather than through the element
    // lists, so they get their own checks.
    engine::GameObject* start = Make("Part/Point_Start");
    engine::GameObject* finish = Make("Part/Point_End");
    ASSERT_NE(start, nullptr);
    ASSERT_NE(finish, nullptr);
    ASSERT_NE(start->GetComponent<Road>(), nullptr);
    ExpectInside(*start, start->GetComponent<Road>()->end, "end");
    const Road* road = finish->GetComponent<Road>();
    ASSERT_NE(road, nullptr);
    ExpectInside(*finish, road->end, "end");
    ASSERT_FALSE(road->point.empty());
    EXPECT_EQ(road->point[0]->name(), content::RoadTemplates::kCardName) << "entry 0 is the card marker";
    EXPECT_GT(road->end->transform().localPosition.z, road->point[0]->transform().localPosition.z);
    EXPECT_FALSE(log.Contains("Can't")) << "no template asked for something missing";
}

TEST_F(TrackContentTest, PartsEndWhereTheirElementSays) {
    // Returns the position and rotation of the part's end marker as copies, both relative to the
    // marker's parent.
    auto exitOf = [this](const std::string& name) {
        engine::GameObject* part = Make("Part/" + name);
        const engine::Transform& end = part->GetComponent<Road>()->end->transform();
        return std::pair{end.localPosition, end.localRotation};
    };
    // Roads: flat, straight, as long as their length group.
    for (const auto& spec : content::RoadTemplates::Specs()) {
        const Element* e = CsvUtils::GetElementByName(spec.name);
        ASSERT_NE(e, nullptr) << spec.name;
        EXPECT_EQ(e->type, 1);
        const auto [pos, rot] = exitOf(std::string(spec.name));
        // For a road element the random field holds its length, so a value of 8 means the end
        // marker must sit at (0, 0, 8).
        EXPECT_NEAR(glm::distance(pos, glm::vec3(0.0f, 0.0f, static_cast<float>(e->random))), 0.0f, 1e-5f)
            << spec.name;
        // A quaternion and its negative describe the same rotation, so the absolute dot product
        // with identity is compared with 1. The slopes below use the same test, which means they
        // climb or fall but end level.
        EXPECT_NEAR(std::abs(glm::dot(rot, glm::quat(1, 0, 0, 0))), 1.0f, 1e-6f) << spec.name;
    }
    // Slopes: the lengths and height changes of the slope pieces.
    const std::map<std::string, glm::vec3> slopes = {{"Slope_Up12", {0, 2.116f, 12}},
                                                     {"Slope_Up16", {0, 2.82f, 16}},
                                                     {"Slope_Down16", {0, -1.39f, 16}},
                                                     {"Slope_Down24", {0, -2.1f, 24}},
                                                     {"Slope_Down40", {0, -3.5f, 40}}};
    for (int id : CsvUtils::GetSlopeList()) {
        const std::string& name = csv->GetElement(id)->resourceName;
        // A slope added to the table needs an entry in the map above. The assert reports its name
        // before at() would throw.
        ASSERT_TRUE(slopes.contains(name)) << name;
        const auto [pos, rot] = exitOf(name);
        EXPECT_NEAR(glm::distance(pos, slopes.at(name)), 0.0f, 1e-5f) << name;
        EXPECT_NEAR(std::abs(glm::dot(rot, glm::quat(1, 0, 0, 0))), 1.0f, 1e-6f) << name;
    }
    // Corners: element 9 ends heading +x, element 10 heading -x, both on the arc's radius.
    for (const auto& [id, side] : {std::pair{9, 1.0f}, std::pair{10, -1.0f}}) {
        const std::string& name = csv->GetElement(id)->resourceName;
        engine::GameObject* part = Make("Part/" + name);
        const Road& road = *part->GetComponent<Road>();
        const glm::vec3 heading = road.end->transform().localRotation * glm::vec3(0, 0, 1);
        EXPECT_NEAR(glm::distance(heading, glm::vec3(side, 0, 0)), 0.0f, 1e-5f) << name;
        // A part begins at its origin heading +z, so an arc that bends sideways has its centre on
        // the x axis, one radius to the right or left. Every curve point and the end must be that
        // radius away from it.
        const glm::vec3 centre{side * content::CornerTemplates::kRadius, 0.0f, 0.0f};
        for (const auto& p : road.point) {
            EXPECT_NEAR(glm::distance(p->transform().localPosition, centre),
                        content::CornerTemplates::kRadius, 1e-4f);
        }
        EXPECT_NEAR(glm::distance(road.end->transform().localPosition, centre),
                    content::CornerTemplates::kRadius, 1e-4f);
    }
    // Bridges: level ones stay level, up ones rise, down ones fall.
    for (int id : CsvUtils::GetRoadList()) {
        const Element& e = *csv->GetElement(id);
        if (e.type < 2 || e.type > 4) {
            continue;
        }
        const auto [pos, rot] = exitOf(e.resourceName);
        EXPECT_GT(pos.z, 8.0f) << e.resourceName;
        EXPECT_EQ(pos.x, 0.0f);
        if (e.type == 2) {
            EXPECT_EQ(pos.y, 0.0f) << e.resourceName;
        } else {
            // The sign is flipped for falling bridges so that one limit serves both kinds: an end
            // at y = -1.2 on a type 4 bridge counts as 1.2 and passes.
            EXPECT_GT(e.type == 3 ? pos.y : -pos.y, 0.5f) << e.resourceName;
        }
    }
}

// Each paragraph's layout file is checked in two steps: its names must resolve in the tables, and
// the section built from it must hold the same markers in the same order.
TEST_F(TrackContentTest, ShippedLayoutsParseAndNameKnownElements) {
    for (int id : csv->KeysOfParagraph()) {
        const std::string& name = csv->GetParagraph(id)->resourceName;
        SCOPED_TRACE(name);
        const auto text = engine::Resources::LoadText("layouts/" + name);
        ASSERT_TRUE(text.has_value());
        std::string error;
        const auto layout = content::ParagraphLayout::Parse(*text, error);
        ASSERT_TRUE(layout.has_value()) << error;
        for (const auto& m : layout->road) {
            // RandomGroup gives a negative number for an ordinary element name. A random marker is
            // valid if its group has parts to draw from, any other marker if an element of that
            // name exists.
            const int group = content::ParagraphLayout::RandomGroup(m.name);
            EXPECT_TRUE(group >= 0 ? !CsvUtils::GetRandomPart(group).empty()
                                   : CsvUtils::GetElementByName(m.name) != nullptr)
                << m.name;
        }
        for (const auto& m : layout->door) {
            const int group = content::ParagraphLayout::RandomGroup(m.name);
            const Element* e = group >= 0 ? nullptr : CsvUtils::GetElementByName(m.name);
            // Wall markers are held to a stricter rule than road markers: a named element must
            // also be of type 0. The null check comes first so that an unknown name fails the test
            // instead of crashing it.
            EXPECT_TRUE(group >= 0 ? !CsvUtils::GetRandomPart(group).empty() : e != nullptr && e->type == 0)
                << m.name;
        }
        engine::GameObject* para = Make("NewPara/" + name);
        ASSERT_NE(para, nullptr);
        const ParagraphData* data = para->GetComponent<ParagraphData>();
        ASSERT_NE(data, nullptr);
        ASSERT_EQ(data->road.size(), layout->road.size());
        ASSERT_EQ(data->door.size(), layout->door.size());
        for (size_t i = 0; i < data->road.size(); ++i) {
            EXPECT_EQ(data->road[i]->name(), layout->road[i].name);
            EXPECT_EQ(data->road[i]->transform().localPosition, layout->road[i].pos);
        }
    }
    EXPECT_FALSE(log.Contains("Paragraph layout")) << "no layout was refused";
}

TEST_F(TrackContentTest, RandomPartMarkersCarryTheirGroup) {
    engine::GameObject* para = Make("NewPara/Para05");
    const ParagraphData& data = *para->GetComponent<ParagraphData>();
    int tagged = 0;
    for (const auto* list : {&data.road, &data.door}) {
        for (const auto& marker : *list) {
            const RandomPart* random = marker->GetComponent<RandomPart>();
            const int group = content::ParagraphLayout::RandomGroup(marker->name());
            // The component must be present exactly when the name stands for a random group, so a
            // missing tag and a stray one both fail.
            ASSERT_EQ(random != nullptr, group >= 0) << marker->name();
            if (random != nullptr) {
                EXPECT_EQ(random->id, group);
                ++tagged;
            }
        }
    }
    EXPECT_EQ(tagged, 2) << "Para05 draws one road piece and one wall";
    // Rotations are read in degrees.
    const engine::GameObject* turned = data.road[3].Get();
    EXPECT_NEAR(test::YawDegrees(turned->transform().localRotation), -90.0f, 1e-3f);
}

TEST_F(TrackContentTest, DamagedLayoutsAreRefusedWithWhatIsWrong) {
    // Pairs a layout text with a fragment its error message must contain. Only a fragment is
    // matched, so messages may be reworded as long as they still name the field or the fault.
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"", "not valid JSON"},
        {"{\"road\": [", "not valid JSON"},
        {"[1, 2]", "must be a JSON object"},
        {"{\"door\": []}", "\"road\" must be an array"},
        {"{\"road\": [], \"door\": []}", "holds no marker"},
        {"{\"road\": {}, \"door\": []}", "\"road\" must be an array"},
        {"{\"road\": [{\"name\": \"Road04\", \"pos\": [0, 0, 0]}]}", "\"door\" must be an array"},
        {"{\"road\": [{\"name\": \"Road04\", \"pos\": [0, 0, 0]}], \"door\": [], \"extra\": 1}",
         "unknown field"},
        {"{\"road\": [7], \"door\": []}", "road[0] must be an object"},
        {"{\"road\": [{\"pos\": [0, 0, 0]}], \"door\": []}", "road[0].name"},
        {"{\"road\": [{\"name\": \"Road 04\", \"pos\": [0, 0, 0]}], \"door\": []}", "names no track element"},
        {"{\"road\": [{\"name\": \"Road04\", \"pos\": [0, 0]}], \"door\": []}", "road[0].pos"},
        {"{\"road\": [{\"name\": \"Road04\", \"pos\": [0, \"a\", 0]}], \"door\": []}", "road[0].pos"},
        {"{\"road\": [{\"name\": \"Road04\", \"pos\": [0, 0, 1e300]}], \"door\": []}", "road[0].pos"},
        {"{\"road\": [{\"name\": \"Road04\", \"pos\": [0, 0, 0], \"rot\": 90}], \"door\": []}",
         "road[0].rot"},
        {"{\"road\": [{\"name\": \"Road04\", \"pos\": [0, 0, 0], \"size\": 1}], \"door\": []}",
         "unknown field"},
        {"{\"road\": [{\"name\": \"Road04\", \"pos\": [0, 0, 0]}], \"door\": [{\"name\": \"Road04\", "
         "\"pos\": [0, "
         "0, 1]}]}",
         "door[0].name \"Road04\" names no wall"},
        {"{\"road\": [{\"name\": \"Road04\", \"pos\": [0, 0, 0]}], \"door\": [{\"name\": \"DoorX\", \"pos\": "
         "[0, "
         "0, 1]}]}",
         "names no wall"},
    };
    // A refused layout must return no value and also explain itself. The error string is new for
    // each case, so a message left over from the previous one cannot satisfy the check.
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(content::ParagraphLayout::Parse(c.text, error).has_value()) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " gave: " << error;
    }
    std::string error;
    // The counterpart to the damaged cases: random markers are accepted in both lists, and a
    // marker without rot gets zero angles.
    const auto ok = content::ParagraphLayout::Parse(
        "{\"road\": [{\"name\": \"RandomPart8\", \"pos\": [1, 2, 3]}], \"door\": [{\"name\": "
        "\"RandomPart1\", "
        "\"pos\": [0, 0, 4], \"rot\": [0, 90, 0]}]}",
        error);
    ASSERT_TRUE(ok.has_value()) << error;
    EXPECT_EQ(ok->road[0].rot, glm::vec3(0.0f)) << "rot may be left out";
    EXPECT_EQ(ok->door[0].rot, glm::vec3(0, 90, 0));
}

TEST_F(TrackContentTest, ADamagedOrMissingLayoutBuildsAnEmptySectionAndSaysWhichFile) {
    test::TempDir dir;
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before the template loads it. Its pos has two numbers instead of three.
    std::ofstream(dir.path() / "Para01.json")
        << "{\"road\": [{\"name\": \"Road04\", \"pos\": [0, 0]}], \"door\": []}";
    // The shipped layouts are unmounted first, leaving only the temporary folder. Para01 is then
    // found but damaged, and Para02 is missing altogether.
    engine::Resources::UnmountAll();
    engine::Resources::MountText("layouts/", dir.path(), ".json");
    for (const char* name : {"Para01", "Para02"}) {
        // Clearing the log for each name makes the count below refer to this layout alone, so
        // exactly one message per failed section is required.
        log.Clear();
        engine::GameObject* para = Make(fmt::format("NewPara/{}", name));
        ASSERT_NE(para, nullptr);
        const ParagraphData* data = para->GetComponent<ParagraphData>();
        ASSERT_NE(data, nullptr);
        EXPECT_TRUE(data->road.empty());
        EXPECT_TRUE(data->door.empty());
        EXPECT_EQ(para->childCount(), 0u);
        const std::string file = (dir.path() / (std::string(name) + ".json")).string();
        EXPECT_TRUE(log.Contains(file)) << name << ": the message names " << file;
        EXPECT_EQ(log.Count("Paragraph layout"), 1) << name;
        // Both sides are booleans: the damaged field must be named for Para01 and must not be
        // mentioned for Para02, which has no content to complain about.
        EXPECT_EQ(log.Contains("road[0].pos"), std::string(name) == "Para01") << "the damage is named";
    }
}

}  // namespace
