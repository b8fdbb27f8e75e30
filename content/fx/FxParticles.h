// FxParticles: a small particle emitter made of a fixed set of child pieces, each a mesh renderer,
// animated in Update from per-piece values drawn from a seed (velocity, gravity, drag, spin, size,
// fade). The pieces exist from the template's build on; a replay only rewrites their poses, so it
// allocates nothing and, for the same seed and frame times, repeats itself exactly. It restarts each
// time its object becomes active.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class Material;
class Mesh;
class MeshRenderer;
}  // namespace engine

namespace content {

class FxParticles final : public engine::Component {
public:
    enum class Motion {
        Burst,   // thrown from the spawn volume, falling under gravity; plays once (or loops)
        Stream,  // each piece flies on its velocity for one life, then respawns: continuous streaks
        Orbit,   // pieces circle the axis at the ring radius, bobbing: always on
    };

    // Everything that shapes one emitter. Ranges draw uniformly per piece (and per life for Stream).
    struct Def {
        Motion motion = Motion::Burst;
        int count = 8;
        float duration = 1.0f;  // Burst: one play; Stream: one life; Orbit: the bob period
        bool loop = false;      // Burst: start again at the end (Stream and Orbit always run)
        uint32_t seed = 1;
        glm::vec3 centre{0.0f};
        glm::vec3 extent{0.0f};  // half-size of the spawn box around the centre
        float ringMin = 0.0f;    // spawn annulus around `axis` through the centre (0, 0: none)
        float ringMax = 0.0f;
        int axis = 1;           // 0 x, 1 y, 2 z
        float arcMin = 0.0f;    // the part of the ring used, in degrees (0 along the first axis across,
        float arcMax = 360.0f;  // x for a z ring, z for a y ring; 90 is y for a z ring)
        glm::vec3 velocityMin{0.0f};
        glm::vec3 velocityMax{0.0f};
        float radialMin = 0.0f;  // extra speed outwards from the axis
        float radialMax = 0.0f;
        float gravity = 0.0f;  // units/s^2 down (-y)
        float drag = 0.0f;     // 1/s
        float flutter = 0.0f;  // sideways sway (confetti)
        float spinMin = 0.0f;  // degrees per second
        float spinMax = 0.0f;
        glm::vec3 spinAxis{0.0f};  // zero: a random axis per piece
        float sizeMin = 0.1f;
        float sizeMax = 0.1f;
        float growIn = 0.0f;      // part of a life spent growing from nothing
        float endScale = 1.0f;    // size factor at the end of a life
        float lifeMin = 1.0f;     // shortest life, as a part of the duration (Burst)
        float fadeFrom = 1.0f;    // part of the play after which the whole emitter fades out (Burst)
        float orbitSpeed = 0.0f;  // degrees per second (Orbit)
        float bob = 0.0f;         // up and down (Orbit)
        glm::vec4 tint{1.0f};     // the material colour; vertex colours carry the pieces' own
    };

    // Limits that keep a bad definition harmless.
    static constexpr int kMaxCount = 256;
    static constexpr float kMinDuration = 0.01f;

    // Makes child `name` of `parent` with `count` pieces cycling through `meshes`, and the emitter on
    // it. A definition out of range is clamped and logged; no meshes makes an emitter with no pieces.
    static FxParticles* Build(engine::GameObject& parent, std::string name, const Def& def,
                              const std::vector<std::shared_ptr<const engine::Mesh>>& meshes);

    // Back to the first moment of a play.
    void Restart();
    // Advances the play by `dt` seconds and poses the pieces (Update does this with the frame time).
    void Simulate(float dt);

    const Def& def() const { return m_Def; }
    float time() const { return m_Time; }
    // False once a one-shot burst has finished (its pieces are hidden).
    bool playing() const { return m_Playing; }
    int pieceCount() const { return static_cast<int>(m_Pieces.size()); }
    engine::GameObject* Piece(int index) const;
    // The emitter's current opacity (the material alpha).
    float alpha() const { return m_Alpha; }
    const std::shared_ptr<engine::Material>& material() const { return m_Material; }

    void OnEnable() override;
    void Update() override;

private:
    struct Particle {
        engine::Ref<engine::GameObject> object;
        engine::Ref<engine::MeshRenderer> renderer;
        int cycle = -1;  // the life the values below belong to
        float phase = 0.0f;
        float life = 1.0f;
        float size = 1.0f;
        float spin = 0.0f;
        float angle = 0.0f;  // Orbit: where on the ring it starts
        float radius = 0.0f;
        float sway = 0.0f;
        glm::vec3 start{0.0f};
        glm::vec3 velocity{0.0f};
        glm::vec3 axis{0.0f, 1.0f, 0.0f};
        glm::quat base{1.0f, 0.0f, 0.0f, 0.0f};
        bool shown = true;
    };

    static Def Sanitised(const Def& def);
    void Spawn(Particle& piece, uint32_t index, int cycle);
    void Pose();
    void Show(Particle& piece, bool shown);

    Def m_Def;
    std::vector<Particle> m_Pieces;
    std::shared_ptr<engine::Material> m_Material;
    float m_Time = 0.0f;
    float m_Alpha = 1.0f;
    bool m_Playing = true;
};

}  // namespace content
