// FxMeshes: the low-poly pieces the effects are made of, each a unit-sized shape centred on the origin
// in one vertex colour. The effect templates build each once and share it between their copies.
#pragma once

#include <memory>

#include <glm/glm.hpp>

namespace engine {
class Mesh;
}

namespace content {

class FxMeshes {
public:
    FxMeshes() = delete;
    // An irregular tetrahedron: wall debris.
    static std::shared_ptr<const engine::Mesh> Shard(const glm::vec4& colour, float irregularity = 0.35f);
    // A flat star of `points` points on the xy plane, facing -z (towards a camera behind the runner).
    static std::shared_ptr<const engine::Mesh> Star(const glm::vec4& colour, int points = 5,
                                                    float innerRatio = 0.45f);
    // A twinkle: a thin four-point star.
    static std::shared_ptr<const engine::Mesh> Twinkle(const glm::vec4& colour);
    // An octahedron: sparkles and sparks.
    static std::shared_ptr<const engine::Mesh> Diamond(const glm::vec4& colour);
    // A thin streak one unit long along z, tapering to its tail (-z).
    static std::shared_ptr<const engine::Mesh> Streak(const glm::vec4& colour, float thickness = 0.035f);
    // A flat rectangle on xy, `aspect` times taller than wide: confetti and streamers.
    static std::shared_ptr<const engine::Mesh> Flake(const glm::vec4& colour, float aspect = 1.6f);
    // A faceted ball: dust puffs.
    static std::shared_ptr<const engine::Mesh> Puff(const glm::vec4& colour);
};

}  // namespace content
