// LookTextures: the procedural images of the scene, drawn pixel by pixel at start-up. Each tiles
// (WrapMode::Repeat) over meshes whose uvs are laid in world units (see LookMeshes::TiledBox).
#pragma once

#include <memory>

namespace engine {
class Texture;
}

namespace content {

class LookTextures {
public:
    LookTextures() = delete;

    // The road is 4 units wide; one image spans its width (u) and 4 units of its length (v).
    static constexpr float kRoadTileLength = 4.0f;
    static constexpr int kRoadSize = 128;

    // Light stone road: a grid of slightly varied flags with soft joints and a lighter centre line.
    static std::shared_ptr<engine::Texture> Sunny();
    // Packed snow: white with blue-grey drifts, two faint tyre tracks and fine grain.
    static std::shared_ptr<engine::Texture> Snow();
    // Warm planks running across v, one image every 2 units of length.
    static std::shared_ptr<engine::Texture> Wood();
    // Two by two black and white squares for the start line and the finish banner. Filtered like the
    // other images, so the scene samples all its textures one way; 32 texels a square keep the edges sharp.
    static std::shared_ptr<engine::Texture> Checker();
};

}  // namespace content
