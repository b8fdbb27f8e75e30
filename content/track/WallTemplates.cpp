/*
 * Assembles the breakable walls and registers a builder for each. The kind's opening size drives
 * both the pieces and the flash bars, while its ratio window goes to the Door component. The Door
 * then receives every loose body with its rest pose and a partner index, so the order in which
 * pieces are added is what ties its lists together.
 */
#include "content/track/WallTemplates.h"

#include <cmath>
#include <iterator>
#include <string>

#include "content/look/TrackLook.h"
#include "content/track/PartBuilder.h"
#include "content/track/WallBuilder.h"
#include "content/track/WallFlash.h"
#include "content/track/WallKind.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/physics/Rigidbody.h"
#include "game/data/HelpUtil.h"
#include "game/obstacles/Door.h"

namespace content {
namespace {

// Coin spots of a wall: before it, in its opening and after it, low enough for every pose to touch.
constexpr glm::vec3 kWallGold[] = {{0.0f, 0.8f, -3.0f}, {0.0f, 0.8f, 0.0f}, {0.0f, 0.8f, 3.0f}};

}  // namespace

void WallTemplates::BuildWall(engine::GameObject& root, int kind) {
    const WallKind& k = WallKind::Get(kind);
    root.SetLayer(HelpUtil::doorLayer);
    WallBuilder::Options options;
    options.W = k.W;
    options.H = k.H;
    options.rigid = true;
    options.pieceLayer = HelpUtil::doorLayer;
    options.dressCount = 3;
    options.dressLayer = HelpUtil::dressLayer;
    const WallBuilder::Result wall = WallBuilder::Build(root, options);
    TrackLook::DressWall(root, kind, true);
    // Takes the same opening size as the pieces, so the bars line up with the outline strips.
    WallFlash::Build(root, k.W, k.H);

    Door* door = root.AddComponent<Door>();
    door->ratioMin = k.ratioMin;
    door->ratioMax = k.ratioMax;
    // Keeps the four lists parallel: one index means the same piece in each. A part of -1 means no
    // partner.
    auto add = [door](engine::GameObject* piece) {
        door->rigidbodys.emplace_back(piece->GetComponent<engine::Rigidbody>());
        door->pos.push_back(piece->transform().localPosition);
        door->rot.push_back(piece->transform().localRotation);
        door->part.push_back(-1);
    };
    // Structural pieces go in first, so an index into wall.pieces is also an index into the Door's
    // lists; the crest blocks follow and keep -1.
    for (engine::GameObject* piece : wall.pieces) {
        add(piece);
    }
    for (engine::GameObject* piece : wall.dress) {
        add(piece);
    }
    // A knocked piece takes the one stacked on it (or under it) along: pairs up each column.
    for (size_t i = 0; i + 1 < wall.pieces.size();) {
        const float x0 = wall.pieces[i]->transform().localPosition.x;
        const float x1 = wall.pieces[i + 1]->transform().localPosition.x;
        // Equal x means the same column. A column of five pairs 0 with 1 and 2 with 3; piece 4
        // meets the next column's x and stays single.
        if (std::abs(x0 - x1) < 1e-4f) {
            door->part[i] = static_cast<int>(i + 1);
            door->part[i + 1] = static_cast<int>(i);
            i += 2;
        } else {
            ++i;
        }
    }
    for (size_t i = 0; i < std::size(kWallGold); ++i) {
        door->goldPoint.emplace_back(
            PartBuilder::Marker(root, "GoldPoint_" + std::to_string(i), kWallGold[i]));
    }
}

void WallTemplates::Register() {
    for (int kind = 0; kind < WallKind::kCount; ++kind) {
        const std::string name = WallKind::Get(kind).DoorName();
        // Captures the kind by value, so each builder keeps its own number after the loop moves
        // on.
        auto build = [kind](engine::GameObject& root) { BuildWall(root, kind); };
        engine::Resources::Register("Part/" + name, build);
        if (kind == 2) {
            // The B variant the build ships with.
            engine::Resources::Register("Part_B/" + name, build);
        }
    }
}

}  // namespace content
