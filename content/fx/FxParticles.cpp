/*
 * Plays a set of small mesh pieces as a burst, an endless stream or an orbit, placing them from
 * the elapsed time instead of stepping them frame by frame. Build corrects the definition, makes
 * one child object per piece and calls Restart, which sets the clock to zero and draws each
 * piece's life. After that Update hands the frame time to Simulate, which advances the clock, ends
 * or repeats a burst and calls Pose to move, scale and fade the pieces. Random values are hashed
 * from seed, piece and cycle, so a restart replays the same motion.
 */
#include "content/fx/FxParticles.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include <glm/gtc/constants.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace content {
namespace {

// Stateless draws: a value depends only on (seed, piece, life, channel), so a replay needs no generator
// state and repeats exactly.
uint32_t Mix(uint32_t x) {
    // Shift-xor and multiplication by an odd number can both be undone, so different inputs give
    // different outputs. Zero maps to zero.
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

class Draw {
public:
    // Adding 1 to the cycle turns the -1 used by Restart into 0 and Spawn's first cycle into 1, so
    // the two draw from separate streams.
    Draw(uint32_t seed, uint32_t piece, int cycle)
        : m_Key(Mix(Mix(Mix(seed + 0x9e3779b9u) ^ piece) ^ static_cast<uint32_t>(cycle + 1))) {}
    // Uniform in [0, 1).
    float Unit() {
        // Each call uses up one channel, so a draw added in the middle of Spawn changes the ones
        // after it. The top 24 bits fit a float exactly; the largest result is 16777215 /
        // 16777216, so 1 is never returned.
        return static_cast<float>(Mix(m_Key ^ (m_Channel++ * 0x85ebca6bu)) >> 8) * (1.0f / 16777216.0f);
    }
    float Range(float lo, float hi) { return lo + (hi - lo) * Unit(); }
    glm::vec3 Range(const glm::vec3& lo, const glm::vec3& hi) {
        const float x = Range(lo.x, hi.x);
        const float y = Range(lo.y, hi.y);
        return {x, y, Range(lo.z, hi.z)};
    }
    // A uniform z with a uniform angle covers the sphere evenly; two uniform angles would crowd
    // the poles.
    glm::vec3 Direction() {
        const float z = Range(-1.0f, 1.0f);
        const float a = Range(0.0f, glm::two_pi<float>());
        const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
        return {r * std::cos(a), r * std::sin(a), z};
    }

private:
    uint32_t m_Key;
    uint32_t m_Channel = 1;
};

// Unit vectors spanning the plane across `axis`, and the axis itself.
struct FxFrame {
    // Ring angles run from u towards v: for axis 1, 0 degrees is +z and 90 is +x; for axis 2 they
    // are +x and +y.
    glm::vec3 u, v, n;
};
FxFrame AxisFrame(int axis) {
    switch (axis) {
        case 0:
            return {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}};
        case 2:
            return {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        default:
            return {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}};
    }
}

// Position after `t` seconds from velocity v0 under gravity and linear drag (closed form, so the path
// does not depend on the frame times).
glm::vec3 Ballistic(const glm::vec3& v0, float gravity, float drag, float t) {
    const glm::vec3 g(0.0f, -gravity, 0.0f);
    if (drag > 1e-4f) {
        // Example: an upward speed of 3.5 with gravity 4 and drag 1.5 has a terminal speed of
        // -2.67. After 0.5 s the height is -1.33 + 6.17 * 0.352 = 0.84, against 1.25 without drag.
        // The branch keeps a drag near zero out of the divisions.
        const glm::vec3 terminal = g / drag;
        return terminal * t + (v0 - terminal) * ((1.0f - std::exp(-drag * t)) / drag);
    }
    return v0 * t + 0.5f * g * t * t;
}

// Scale at the fraction u of a life: linear from 0 to 1 during growIn, then linear to endScale.
// With growIn 0.1 and endScale 1.8, u = 0.55 is halfway through the second part and gives 1.4.
float FxEnvelope(const FxParticles::Def& d, float u) {
    if (d.growIn > 0.0f && u < d.growIn) {
        return u / d.growIn;
    }
    const float rest = d.growIn < 1.0f ? (u - d.growIn) / (1.0f - d.growIn) : 1.0f;
    return 1.0f + (d.endScale - 1.0f) * std::clamp(rest, 0.0f, 1.0f);
}

float Smooth(float e0, float e1, float x) {
    // Equal edges occur when fadeFrom is 1; the hard step then avoids a division by zero.
    if (e1 <= e0) {
        return x < e0 ? 0.0f : 1.0f;
    }
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

template <class T>
bool Clamp(T& value, T lo, T hi) {
    const T clamped = std::clamp(value, lo, hi);
    const bool changed = clamped != value;
    value = clamped;
    return changed;
}

}  // namespace

FxParticles::Def FxParticles::Sanitised(const Def& def) {
    Def d = def;
    bool changed = false;
    // The |= operator does not short-circuit, so every clamp runs even after an earlier one has
    // set the flag.
    changed |= Clamp(d.count, 0, kMaxCount);
    if (!(d.duration >= kMinDuration)) {  // also catches NaN
        d.duration = kMinDuration;
        changed = true;
    }
    changed |= Clamp(d.axis, 0, 2);
    // Together with the minimum duration this keeps a life above zero, which Pose divides by.
    changed |= Clamp(d.lifeMin, 0.05f, 1.0f);
    changed |= Clamp(d.fadeFrom, 0.0f, 1.0f);
    changed |= Clamp(d.growIn, 0.0f, 0.95f);
    changed |= Clamp(d.drag, 0.0f, 100.0f);
    if (d.sizeMin < 0.0f || d.sizeMax < d.sizeMin) {
        // Reads def, not d, because d.sizeMin is overwritten before sizeMax is worked out. A
        // reversed pair such as 0.5 and 0.2 becomes 0.2 and 0.5; negative values become 0.
        d.sizeMin = std::max(0.0f, std::min(def.sizeMin, def.sizeMax));
        d.sizeMax = std::max(0.0f, std::max(def.sizeMin, def.sizeMax));
        changed = true;
    }
    if (d.ringMin < 0.0f || d.ringMax < d.ringMin) {
        d.ringMin = std::max(0.0f, std::min(def.ringMin, def.ringMax));
        d.ringMax = std::max(0.0f, std::max(def.ringMin, def.ringMax));
        changed = true;
    }
    if (changed) {
        engine::Log::Warning("FxParticles: definition out of range, clamped (count {}, duration {})", d.count,
                             d.duration);
    }
    return d;
}

FxParticles* FxParticles::Build(engine::GameObject& parent, std::string name, const Def& def,
                                const std::vector<std::shared_ptr<const engine::Mesh>>& meshes) {
    engine::GameObject* node = parent.CreateChild(name);
    Def d = Sanitised(def);
    std::vector<std::shared_ptr<const engine::Mesh>> usable;
    for (const auto& mesh : meshes) {
        if (mesh) {
            usable.push_back(mesh);
        }
    }
    // Without a mesh the count has to drop to 0, or the modulo below would divide by zero.
    if (usable.empty() && d.count > 0) {
        engine::Log::Error("FxParticles '{}': no mesh to draw its {} pieces with", name, d.count);
        d.count = 0;
    }
    // One material for all pieces of this node, so a single colour change in Pose fades them
    // together.
    auto material = engine::Material::Create("Unlit/Transparent");
    material->name = "Fx " + name;
    material->SetColor("_Color", d.tint);

    std::vector<Particle> pieces(static_cast<size_t>(d.count));
    for (int i = 0; i < d.count; ++i) {
        engine::GameObject* obj = node->CreateChild("P" + std::to_string(i));
        auto* renderer =
            obj->AddComponent<engine::MeshRenderer>(usable[static_cast<size_t>(i) % usable.size()], material);
        renderer->castShadows = false;
        renderer->receiveShadows = false;
        renderer->sortByParent = true;
        pieces[static_cast<size_t>(i)].object = obj;
        pieces[static_cast<size_t>(i)].renderer = renderer;
    }
    auto* fx = node->AddComponent<FxParticles>();
    fx->m_Def = d;
    fx->m_Pieces = std::move(pieces);
    fx->m_Material = std::move(material);
    // Needed even if adding the component has already run OnEnable, because at that point the
    // pieces and definition were not yet set.
    fx->Restart();
    return fx;
}

engine::GameObject* FxParticles::Piece(int index) const {
    if (index < 0 || index >= pieceCount()) {
        return nullptr;
    }
    return m_Pieces[static_cast<size_t>(index)].object.Get();
}

// Switching the effect off and on replays it from the start with the same draws.
void FxParticles::OnEnable() {
    Restart();
}

void FxParticles::Update() {
    Simulate(engine::Time::deltaTime());
}

void FxParticles::Restart() {
    m_Time = 0.0f;
    m_Playing = true;
    for (size_t i = 0; i < m_Pieces.size(); ++i) {
        Particle& p = m_Pieces[i];
        // A piece's life and its place in the stream stay the same across its respawns.
        Draw draw(m_Def.seed, static_cast<uint32_t>(i), -1);
        p.life = m_Def.duration * draw.Range(m_Def.lifeMin, 1.0f);
        p.phase = draw.Unit();
        // No real cycle is -1, so the first Pose sees a change and spawns each stream piece; the
        // other motions spawn right here.
        p.cycle = -1;
        if (m_Def.motion != Motion::Stream) {
            Spawn(p, static_cast<uint32_t>(i), 0);
        }
        Show(p, true);
    }
    Pose();
}

void FxParticles::Spawn(Particle& p, uint32_t index, int cycle) {
    const Def& d = m_Def;
    Draw draw(d.seed, index, cycle);
    const FxFrame frame = AxisFrame(d.axis);
    p.cycle = cycle;
    p.start = d.centre + (draw.Range(glm::vec3(-1.0f), glm::vec3(1.0f)) * d.extent);
    // Drawn for an orbit too, where the even spacing replaces it. With five stars, star 1 then
    // lands between 72 and 82.8 degrees.
    float ringAngle = glm::radians(draw.Range(d.arcMin, d.arcMax));
    if (d.motion == Motion::Orbit && !m_Pieces.empty()) {
        // Evenly round the ring, with a little jitter so it does not look mechanical.
        ringAngle = glm::two_pi<float>() * (static_cast<float>(index) + 0.15f * draw.Unit()) /
                    static_cast<float>(m_Pieces.size());
    }
    const glm::vec3 out = frame.u * std::cos(ringAngle) + frame.v * std::sin(ringAngle);
    p.angle = ringAngle;
    p.radius = draw.Range(d.ringMin, d.ringMax);
    if (d.ringMax > 0.0f && d.motion != Motion::Orbit) {
        p.start += out * p.radius;
    }
    // The radial part uses the ring angle even if the ring has no radius, so it still fans the
    // pieces out from the centre.
    p.velocity = draw.Range(d.velocityMin, d.velocityMax) + out * draw.Range(d.radialMin, d.radialMax);
    p.size = draw.Range(d.sizeMin, d.sizeMax);
    p.spin = glm::radians(draw.Range(d.spinMin, d.spinMax));
    const bool fixedAxis = glm::dot(d.spinAxis, d.spinAxis) > 1e-8f;
    // A zero spinAxis means that each piece tumbles about a random axis of its own.
    p.axis = fixedAxis ? glm::normalize(d.spinAxis) : draw.Direction();
    p.base = d.motion == Motion::Burst
                 ? glm::angleAxis(draw.Range(0.0f, glm::two_pi<float>()), draw.Direction())
                 : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    p.sway = draw.Range(0.0f, glm::two_pi<float>());
}

void FxParticles::Show(Particle& p, bool shown) {
    if (p.shown == shown) {
        return;
    }
    p.shown = shown;
    if (engine::MeshRenderer* r = p.renderer.Get()) {
        r->SetEnabled(shown);
    }
}

void FxParticles::Simulate(float dt) {
    // Written so that a NaN step is ignored along with zero and negative ones.
    if (!m_Playing || !(dt > 0.0f)) {
        return;
    }
    m_Time += dt;
    if (m_Def.motion == Motion::Burst && m_Time >= m_Def.duration) {
        if (!m_Def.loop) {
            m_Playing = false;
            for (Particle& p : m_Pieces) {
                Show(p, false);
            }
            return;
        }
        // A looping burst throws a fresh set each round.
        const int rounds = static_cast<int>(m_Time / m_Def.duration);
        // Keeps the remainder so that a long frame loses no time: with a duration of 0.5 s, a
        // clock at 1.2 s gives 2 rounds and goes on at 0.2 s. The pieces of a burst share one
        // cycle, so the first one's speaks for all.
        m_Time -= static_cast<float>(rounds) * m_Def.duration;
        const int cycle = m_Pieces.empty() ? 0 : m_Pieces.front().cycle + rounds;
        for (size_t i = 0; i < m_Pieces.size(); ++i) {
            Spawn(m_Pieces[i], static_cast<uint32_t>(i), cycle);
            Show(m_Pieces[i], true);
        }
    }
    Pose();
}

void FxParticles::Pose() {
    const Def& d = m_Def;
    const FxFrame frame = AxisFrame(d.axis);
    const float t = m_Time;
    for (size_t i = 0; i < m_Pieces.size(); ++i) {
        Particle& p = m_Pieces[i];
        engine::GameObject* obj = p.object.Get();
        if (obj == nullptr) {
            continue;
        }
        engine::Transform& tr = obj->transform();
        float age = t;
        float scale = 1.0f;
        switch (d.motion) {
            case Motion::Burst: {
                if (age >= p.life) {
                    Show(p, false);
                    continue;
                }
                Show(p, true);
                glm::vec3 pos = p.start + Ballistic(p.velocity, d.gravity, d.drag, age);
                if (d.flutter > 0.0f) {
                    pos += frame.u * (d.flutter * std::sin(age * 5.0f + p.sway)) +
                           frame.v * (0.5f * d.flutter * std::cos(age * 4.0f + p.sway));
                }
                tr.localPosition = pos;
                scale = FxEnvelope(d, age / p.life);
                break;
            }
            case Motion::Stream: {
                // The phase staggers the pieces within their lives. With life 0.25, phase 0.4 and
                // t = 0.2, along is 0.3, so the piece is in cycle 1 at age 0.05. A long frame may
                // skip cycles and still land correctly.
                const float along = t + p.phase * p.life;
                const int cycle = static_cast<int>(std::floor(along / p.life));
                if (cycle != p.cycle) {
                    Spawn(p, static_cast<uint32_t>(i), cycle);
                }
                age = along - static_cast<float>(cycle) * p.life;
                tr.localPosition = p.start + Ballistic(p.velocity, d.gravity, d.drag, age);
                scale = FxEnvelope(d, age / p.life);
                break;
            }
            case Motion::Orbit: {
                // An orbit ignores start and velocity: its place follows from the angle, the
                // radius and the clock alone.
                const float a = p.angle + glm::radians(d.orbitSpeed) * t;
                const float bob = d.bob * std::sin(glm::two_pi<float>() * t / d.duration + p.sway);
                tr.localPosition =
                    d.centre + (frame.u * std::cos(a) + frame.v * std::sin(a)) * p.radius + frame.n * bob;
                const float grow = d.growIn * d.duration;
                scale = grow > 0.0f ? std::min(1.0f, t / grow) : 1.0f;
                break;
            }
        }
        // The base rotation applies first and the spin turns the result about an axis fixed in the
        // node's space.
        tr.localRotation = glm::angleAxis(p.spin * age, p.axis) * p.base;
        tr.localScale = glm::vec3(p.size * std::max(scale, 0.0f));
    }
    float alpha = 1.0f;
    // The fade follows the clock of the whole effect, not the age of a piece. Streams, orbits and
    // looping bursts keep the alpha of their tint.
    if (d.motion == Motion::Burst && !d.loop) {
        alpha = 1.0f - Smooth(d.fadeFrom * d.duration, d.duration, t);
    }
    m_Alpha = alpha;
    // There is no material until Build sets it, and OnEnable can lead here before that.
    if (m_Material) {
        m_Material->SetColor("_Color", glm::vec4(glm::vec3(d.tint), d.tint.a * alpha));
    }
}

}  // namespace content
