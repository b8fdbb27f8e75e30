// TrackLook: dresses the track templates. Every object built with a "Mesh" child (PartBuilder::Visual,
// Solid, Slab) gets its MeshRenderer here, with a shared mesh and a SceneLook material; the roadside
// "TY_" groups also get visual-only scenery (buildings, supports). Nothing here adds a collider or
// touches a layer, name or component the game reads.
#pragma once

#include <memory>

namespace engine {
class GameObject;
class Material;
class Mesh;
class MeshRenderer;
}  // namespace engine

namespace content {

class TrackLook {
public:
    TrackLook() = delete;

    // Straight road pieces: the slab, curbs, lamps, stones and side walls, and buildings either side.
    static void DressRoad(engine::GameObject& root, float length);
    // The start piece: its square, the start line under an arch, and the ground far below the track.
    static void DressStart(engine::GameObject& root);
    // The finish piece: its square, the striped gate with its checkered banner, and the reward card.
    static void DressEnd(engine::GameObject& root);
    static void DressCoin(engine::GameObject& root);
    // side: +1 turns right, -1 left (scenery stays on the outside of the turn).
    static void DressCorner(engine::GameObject& root, float side);
    static void DressSlope(engine::GameObject& root, float length, float rise);
    // Decks and walkway in wood, the hole wall in its kind's colour, supports under the decks.
    static void DressBridge(engine::GameObject& root, int wallKind, float length, float rise);
    // The pieces (with their "Outline_" strips) and crest blocks built by WallBuilder under `parent`.
    // Breakable walls move when they burst, so only hole walls are marked static.
    static void DressWall(engine::GameObject& parent, int kind, bool breakable);

    // Adds the renderer to `owner`'s "Mesh" child (or to `owner` itself when it is the "Mesh"); null
    // when there is none.
    static engine::MeshRenderer* Attach(engine::GameObject& owner, std::shared_ptr<const engine::Mesh> mesh,
                                        std::shared_ptr<engine::Material> material, bool isStatic);
};

}  // namespace content
