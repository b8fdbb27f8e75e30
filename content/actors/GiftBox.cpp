// The gift box model, its two clips and its effects, all in vertex colours.
#include "content/actors/GiftBox.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "content/fx/FxMeshes.h"
#include "content/fx/FxParticles.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationGraph.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace content {
namespace {

using engine::Mesh;
using Meshes = std::vector<std::shared_ptr<const Mesh>>;
using Def = FxParticles::Def;
using Motion = FxParticles::Motion;

// The palette is baked into mesh vertices rather than materials, so the box parts can share one
// material and the glow parts another. Changing a value here has no effect on a mesh that has
// already been built, because the mesh functions below keep their result.
constexpr glm::vec4 kWrap{0.9f, 0.16f, 0.34f, 1.0f};
constexpr glm::vec4 kWrapDark{0.72f, 0.1f, 0.27f, 1.0f};
constexpr glm::vec4 kInside{0.35f, 0.05f, 0.14f, 1.0f};
constexpr glm::vec4 kRibbon{1.0f, 0.8f, 0.16f, 1.0f};
constexpr glm::vec4 kRibbonDark{0.93f, 0.62f, 0.08f, 1.0f};
constexpr glm::vec4 kGiftWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kGiftPaleYellow{1.0f, 0.95f, 0.62f, 1.0f};
constexpr glm::vec4 kGiftGold{1.0f, 0.76f, 0.14f, 1.0f};
constexpr glm::vec4 kPink{1.0f, 0.45f, 0.7f, 1.0f};
// BuildBurst makes one flake mesh per entry, so adding a colour here widens the confetti mix
// without raising the piece count, which is set there.
constexpr std::array<glm::vec4, 5> kGiftConfetti = {
    glm::vec4{1.0f, 0.25f, 0.4f, 1.0f}, glm::vec4{1.0f, 0.82f, 0.15f, 1.0f},
    glm::vec4{0.25f, 0.85f, 0.45f, 1.0f}, glm::vec4{0.2f, 0.6f, 1.0f, 1.0f},
    glm::vec4{0.78f, 0.35f, 1.0f, 1.0f}};

constexpr float kBodyWidth = 1.0f;
// The lid is 0.1 wider than the body, which gives an overhang of 0.05 on each side.
constexpr float kLidWidth = 1.1f;
constexpr float kLidHeight = 0.22f;
constexpr float kBand = 0.18f;    // ribbon width
constexpr float kProud = 0.012f;  // how far the ribbon stands off the paper

// Parts are placed by their centre, so a box 0.08 high has to go to y = 0.04 to stand on the
// ground.
glm::mat4 At(const glm::vec3& position) {
    return glm::translate(glm::mat4(1.0f), position);
}

// Takes degrees. glm applies x first, then y, then z, so a key with both y and z turns the part
// about its upright axis before tilting it sideways.
glm::quat Euler(float x, float y, float z) {
    return glm::quat(glm::radians(glm::vec3(x, y, z)));
}

// The body: the wrapped box standing on the ground, a darker foot, and the two crossing bands.
std::shared_ptr<const Mesh> BodyMesh() {
    // Built on the first call and kept until the process ends, so the gift boxes share one mesh.
    // The parts are appended with their transforms baked in, which lets one renderer draw the
    // whole body.
    static const std::shared_ptr<const Mesh> mesh = [] {
        auto m = std::make_shared<Mesh>();
        m->name = "GiftBody";
        // The paper fills the height from 0.08 to h and the foot fills 0 to 0.08, so changing the
        // foot's height means changing 0.08 in both boxes as well as the foot's 0.04 centre.
        const float h = GiftBox::kBodyHeight;
        m->Append(*Mesh::Box({kBodyWidth, h - 0.08f, kBodyWidth}, kWrap),
                  At({0.0f, 0.08f + (h - 0.08f) * 0.5f, 0.0f}));
        m->Append(*Mesh::Box({kBodyWidth - 0.02f, 0.08f, kBodyWidth - 0.02f}, kWrapDark),
                  At({0.0f, 0.04f, 0.0f}));
        // With a 1.0 body and 0.012 of stand-off on both sides, a band is 1.024 long and shows in
        // front of the paper instead of sharing its plane. Its height is 0.004 short, so its ends
        // stop 0.002 inside the top and bottom and do not flicker against those faces.
        const float w = kBodyWidth + 2.0f * kProud;
        m->Append(*Mesh::Box({w, h - 0.004f, kBand}, kRibbon), At({0.0f, h * 0.5f, 0.0f}));
        m->Append(*Mesh::Box({kBand, h - 0.004f, w}, kRibbon), At({0.0f, h * 0.5f, 0.0f}));
        m->RecalculateBounds();
        return m;
    }();
    return mesh;
}

// The lid: a slab a little wider than the body with its own bands, and the bow (two loops, a knot,
// two tails) on top. The pivot is the lid's underside.
std::shared_ptr<const Mesh> LidMesh() {
    static const std::shared_ptr<const Mesh> mesh = [] {
        auto m = std::make_shared<Mesh>();
        m->name = "GiftLid";
        m->Append(*Mesh::Box({kLidWidth, kLidHeight, kLidWidth}, kWrap), At({0.0f, kLidHeight * 0.5f, 0.0f}));
        const float w = kLidWidth + 2.0f * kProud;
        // Unlike the body's bands, these also stand proud above and below: 0.22 + 0.024 gives
        // 0.244, centred at 0.11, so they run from -0.012 to 0.232.
        const float bandHeight = kLidHeight + 2.0f * kProud;
        m->Append(*Mesh::Box({w, bandHeight, kBand}, kRibbon), At({0.0f, kLidHeight * 0.5f, 0.0f}));
        m->Append(*Mesh::Box({kBand, bandHeight, w}, kRibbon), At({0.0f, kLidHeight * 0.5f, 0.0f}));
        // One unit sphere serves both bow loops; the matrix below squashes it into an ellipsoid.
        const auto loop = Mesh::Sphere(1.0f, 4, 8, kRibbon);
        for (float side : {-1.0f, 1.0f}) {
            // Matrices apply in reverse of the order written: the sphere is scaled first, then
            // tilted, then moved. Scaling after the tilt would skew the loop. The sign of side
            // mirrors the pair, and the -28 degrees makes the outer end of each loop droop.
            glm::mat4 place = At({side * 0.19f, kLidHeight + 0.13f, 0.0f});
            place = glm::rotate(place, glm::radians(side * -28.0f), glm::vec3(0.0f, 0.0f, 1.0f));
            place = glm::scale(place, glm::vec3(0.22f, 0.12f, 0.09f));
            m->Append(*loop, place);
            // A tail is 0.03 thick and centred 0.03 above the slab, so its underside is at 0.235,
            // just clear of the band's top at 0.232.
            glm::mat4 tail = At({side * 0.12f, kLidHeight + 0.03f, -0.2f});
            tail = glm::rotate(tail, glm::radians(side * 25.0f), glm::vec3(0.0f, 1.0f, 0.0f));
            m->Append(*Mesh::Box({0.08f, 0.03f, 0.3f}, kRibbonDark), tail);
        }
        m->Append(*Mesh::Sphere(0.09f, 3, 6, kRibbonDark), At({0.0f, kLidHeight + 0.08f, 0.0f}));
        m->RecalculateBounds();
        return m;
    }();
    return mesh;
}

// Body and lid share this one material and get their different colours from the vertices. It is
// handed out as non-const, so a change made through one box shows on the others.
std::shared_ptr<engine::Material> BoxMaterial() {
    static const std::shared_ptr<engine::Material> material = [] {
        auto made = engine::Material::Create("Mobile/Diffuse");
        made->name = "GiftBox";
        return made;
    }();
    return material;
}

// Transparent, so the alpha stored in the halo and ray vertices does the fading, and unlit, so
// scene lighting does not darken the glow.
std::shared_ptr<engine::Material> GlowMaterial() {
    static const std::shared_ptr<engine::Material> material = [] {
        auto made = engine::Material::Create("Unlit/Transparent");
        made->name = "GiftGlow";
        return made;
    }();
    return material;
}

// A flat disc on xy facing -z (the stage cameras look along +z), bright in the middle and fading out.
std::shared_ptr<const Mesh> HaloMesh() {
    static const std::shared_ptr<const Mesh> mesh = [] {
        auto m = std::make_shared<Mesh>();
        m->name = "GiftHalo";
        constexpr int kSides = 24;
        // Radius and alpha are read by the same ring index: 0 is the centre, 1 the middle ring, 2
        // the rim. The rim's alpha of 0 hides the polygon's edge.
        const float radii[] = {0.0f, 0.45f, 1.0f};
        const float alpha[] = {0.9f, 0.5f, 0.0f};
        // Appends position, normal and colour together, so the three arrays stay the same length,
        // and returns the new vertex's index.
        auto vertex = [&](int ring, int i) {
            const float a = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(kSides);
            m->positions.emplace_back(std::cos(a) * radii[ring], std::sin(a) * radii[ring], 0.0f);
            m->normals.emplace_back(0.0f, 0.0f, -1.0f);
            m->colors.emplace_back(kGiftPaleYellow.r, kGiftPaleYellow.g, kGiftPaleYellow.b, alpha[ring]);
            return static_cast<uint32_t>(m->positions.size() - 1);
        };
        const uint32_t centre = vertex(0, 0);
        std::vector<uint32_t> inner, outer;
        for (int i = 0; i < kSides; ++i) {
            inner.push_back(vertex(1, i));
            outer.push_back(vertex(2, i));
        }
        for (int i = 0; i < kSides; ++i) {
            const auto k = static_cast<size_t>(i);
            // The wrap joins side 23 back to side 0 without a duplicate vertex: 1 + 24 + 24 = 49
            // vertices in total.
            const auto j = static_cast<size_t>((i + 1) % kSides);
            // The next corner comes before the current one in each triangle, which makes the
            // winding agree with the -z normals. Swapping them would turn the disc away from the
            // cameras.
            m->indices.insert(m->indices.end(), {centre, inner[j], inner[k]});
            m->indices.insert(m->indices.end(), {inner[k], inner[j], outer[j]});
            m->indices.insert(m->indices.end(), {inner[k], outer[j], outer[k]});
        }
        m->RecalculateBounds();
        return m;
    }();
    return mesh;
}

// Twelve thin rays from the centre, bright at the root and gone at the tip.
std::shared_ptr<const Mesh> RaysMesh() {
    static const std::shared_ptr<const Mesh> mesh = [] {
        auto m = std::make_shared<Mesh>();
        m->name = "GiftRays";
        constexpr int kRays = 12;
        // A ray covers 0.18 radians, about 10 degrees, of the 30 between neighbours, leaving a gap
        // of about 20.
        constexpr float kHalfWidth = 0.09f;  // radians
        auto vertex = [&](float angle, float radius, float alpha) {
            m->positions.emplace_back(std::cos(angle) * radius, std::sin(angle) * radius, 0.0f);
            m->normals.emplace_back(0.0f, 0.0f, -1.0f);
            m->colors.emplace_back(kGiftWhite.r, kGiftWhite.g, kGiftWhite.b, alpha);
            return static_cast<uint32_t>(m->positions.size() - 1);
        };
        for (int i = 0; i < kRays; ++i) {
            const float a = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(kRays);
            // Long and short rays alternate. This closes evenly around the circle only while kRays
            // is even.
            const float length = (i % 2 == 0) ? 1.0f : 0.75f;
            const uint32_t root = vertex(a, 0.05f, 0.75f);
            const uint32_t left = vertex(a - kHalfWidth, length, 0.0f);
            const uint32_t right = vertex(a + kHalfWidth, length, 0.0f);
            // The corner at the larger angle comes first after the root, giving the same -z facing
            // as the halo.
            m->indices.insert(m->indices.end(), {root, right, left});
        }
        m->RecalculateBounds();
        return m;
    }();
    return mesh;
}

// Makes a new clip on each call; Graph calls it once and keeps the result. Tracks are addressed by
// the same bone constants that Build uses as object names, so the two have to stay in step.
std::shared_ptr<const engine::AnimationClip> IdleClip() {
    // Two seconds around: the box rises a little and rocks, and at the top of the second rise the lid
    // bumps as if something inside pushed it.
    auto clip = std::make_shared<engine::AnimationClip>(std::string(GiftBox::kIdle), 2.0f, true);
    const std::string_view body = GiftBox::kBodyBone;
    const std::string_view lid = GiftBox::kLidBone;
    clip->AddPositionKey(body, 0.0f, {0.0f, 0.0f, 0.0f});
    clip->AddPositionKey(body, 0.5f, {0.0f, 0.06f, 0.0f});
    clip->AddPositionKey(body, 1.0f, {0.0f, 0.0f, 0.0f});
    // There is no key at 2.0 s, so the stretch after the last key depends on the looping clip
    // leading back to the first one.
    clip->AddPositionKey(body, 1.5f, {0.0f, 0.045f, 0.0f});
    clip->AddRotationKey(body, 0.0f, Euler(0.0f, 0.0f, 0.0f));
    clip->AddRotationKey(body, 0.5f, Euler(0.0f, 6.0f, 3.0f));
    clip->AddRotationKey(body, 1.0f, Euler(0.0f, 0.0f, 0.0f));
    clip->AddRotationKey(body, 1.5f, Euler(0.0f, -6.0f, -3.0f));
    // The lid is a child of the body, so its keys are in the body's space. It follows the body's
    // rise and rocking by itself, and this track adds just the bump.
    const glm::vec3 rest(0.0f, GiftBox::kBodyHeight, 0.0f);
    clip->AddPositionKey(lid, 0.0f, rest);
    clip->AddPositionKey(lid, 1.35f, rest);
    clip->AddPositionKey(lid, 1.45f, rest + glm::vec3(0.0f, 0.08f, 0.0f));
    clip->AddPositionKey(lid, 1.6f, rest);
    return clip;
}

// Plays once. The body and lid keys meet at kLidOffTime, and they stay in rising order only while
// that time lies between 0.95 and 1.25 and kAnimLength is past 1.7.
std::shared_ptr<const engine::AnimationClip> OpenClip() {
    auto clip =
        std::make_shared<engine::AnimationClip>(std::string(GiftBox::kAnim), GiftBox::kAnimLength, false);
    const std::string_view body = GiftBox::kBodyBone;
    const std::string_view lid = GiftBox::kLidBone;
    // The shake: a rocking that grows each tenth of a second, with a small hop at the end.
    clip->AddRotationKey(body, 0.0f, Euler(0.0f, 0.0f, 0.0f));
    constexpr int kShakes = 9;
    for (int i = 1; i <= kShakes; ++i) {
        const float t = 0.1f * static_cast<float>(i);
        // Odd shakes lean one way and even ones the other, while the amount grows linearly: i = 1
        // gives about +5.1 degrees, i = 2 about -6.2 and i = 9 the full +14. The turn about y is
        // half of that.
        const float sign = (i % 2 == 0) ? -1.0f : 1.0f;
        const float amount = 4.0f + 10.0f * static_cast<float>(i) / static_cast<float>(kShakes);
        clip->AddRotationKey(body, t, Euler(0.0f, sign * amount * 0.5f, sign * amount));
    }
    // The body is upright again at the moment the lid leaves, so the lid's flight starts straight
    // up from the box rather than along a tilted axis.
    clip->AddRotationKey(body, GiftBox::kLidOffTime, Euler(0.0f, 0.0f, 0.0f));
    clip->AddPositionKey(body, 0.0f, {0.0f, 0.0f, 0.0f});
    // A slight crouch before the hop. The hop peaks at kLidOffTime and lands at 1.25 s.
    clip->AddPositionKey(body, 0.9f, {0.0f, -0.03f, 0.0f});
    clip->AddPositionKey(body, GiftBox::kLidOffTime, {0.0f, 0.14f, 0.0f});
    clip->AddPositionKey(body, 1.25f, {0.0f, 0.0f, 0.0f});
    // The lid rides along, then flies up and away to the back right, tumbling.
    const glm::vec3 rest(0.0f, GiftBox::kBodyHeight, 0.0f);
    clip->AddPositionKey(lid, 0.0f, rest);
    clip->AddPositionKey(lid, 0.95f, rest);
    // This adds to the body's own hop: 0.14 from the body and 0.1 here put the lid 0.24 above its
    // resting height.
    clip->AddPositionKey(lid, GiftBox::kLidOffTime, rest + glm::vec3(0.0f, 0.1f, 0.0f));
    clip->AddPositionKey(lid, 1.35f, rest + glm::vec3(0.3f, 1.1f, 0.3f));
    clip->AddPositionKey(lid, 1.7f, rest + glm::vec3(0.65f, 1.9f, 0.7f));
    clip->AddPositionKey(lid, GiftBox::kAnimLength, rest + glm::vec3(1.0f, 2.6f, 1.1f));
    clip->AddRotationKey(lid, 0.0f, Euler(0.0f, 0.0f, 0.0f));
    clip->AddRotationKey(lid, GiftBox::kLidOffTime, Euler(0.0f, 0.0f, 0.0f));
    // Rotations are stored as quaternions, which cannot tell a long turn from a short one, so the
    // tumble is split into steps well below half a turn.
    clip->AddRotationKey(lid, 1.35f, Euler(60.0f, 10.0f, -25.0f));
    clip->AddRotationKey(lid, 1.7f, Euler(130.0f, 20.0f, -45.0f));
    clip->AddRotationKey(lid, GiftBox::kAnimLength, Euler(170.0f, 30.0f, -60.0f));
    return clip;
}

// The animation for the rays object in BuildGlow; the track name has to match the name given to
// that object.
std::shared_ptr<const engine::AnimationGraph> RaysGraph() {
    static const std::shared_ptr<const engine::AnimationGraph> graph = [] {
        // A slow turn: three keys a third of a turn apart, the loop closing the circle.
        constexpr float kTurn = 12.0f;
        auto clip = std::make_shared<engine::AnimationClip>("spin", kTurn, true);
        // Keys fall at 0, 4 and 8 s with 0, 120 and 240 degrees, a steady 30 degrees a second. A
        // single pair at 0 and 360 would be the same orientation twice and would not turn at all.
        for (int i = 0; i < 3; ++i) {
            clip->AddRotationKey("Rays", kTurn * static_cast<float>(i) / 3.0f,
                                 Euler(0.0f, 0.0f, 120.0f * static_cast<float>(i)));
        }
        auto g = std::make_shared<engine::AnimationGraph>();
        const int layer = g->AddLayer("Base Layer");
        g->AddState(layer, "spin", g->AddClip(clip));
        return g;
    }();
    return graph;
}

// One flag sets both casting and receiving: the solid box parts pass true, the glow parts false.
engine::GameObject* AddRenderer(engine::GameObject& parent, std::string name,
                                std::shared_ptr<const Mesh> mesh, std::shared_ptr<engine::Material> material,
                                bool shadows) {
    engine::GameObject* object = parent.CreateChild(std::move(name));
    auto* renderer = object->AddComponent<engine::MeshRenderer>(std::move(mesh), std::move(material));
    renderer->castShadows = shadows;
    renderer->receiveShadows = shadows;
    return object;
}

}  // namespace

// One graph is built on first use and shared by the boxes. The state names are the same constants
// as the clip names.
std::shared_ptr<const engine::AnimationGraph> GiftBox::Graph() {
    static const std::shared_ptr<const engine::AnimationGraph> graph = [] {
        auto g = std::make_shared<engine::AnimationGraph>();
        const int layer = g->AddLayer("Base Layer");
        g->AddState(layer, std::string(kIdle), g->AddClip(IdleClip()));
        g->AddState(layer, std::string(kAnim), g->AddClip(OpenClip()));
        return g;
    }();
    return graph;
}

// Expects root's origin at ground level. Body and lid are made before the Animator that moves them
// is added to root.
void GiftBox::Build(engine::GameObject& root) {
    engine::GameObject* body = AddRenderer(root, std::string(kBodyBone), BodyMesh(), BoxMaterial(), true);
    engine::GameObject* lid = AddRenderer(*body, std::string(kLidBone), LidMesh(), BoxMaterial(), true);
    // The lid's pivot is its underside, so this height rests it on the body. It equals the rest
    // position in both clips; if they differed, the lid would jump when a clip took over.
    lid->transform().localPosition = {0.0f, kBodyHeight, 0.0f};
    root.AddComponent<engine::Animator>(Graph());
}

// Builds three particle groups under one object and returns it inactive, so the caller has to
// activate it to show the burst. Heights are measured from the parent's origin, which should
// therefore be the box's ground point.
engine::GameObject* GiftBox::BuildBurst(engine::GameObject& parent, std::string_view name) {
    engine::GameObject* fx = parent.CreateChild(std::string(name));
    Meshes sparkle = {FxMeshes::Star(kGiftGold), FxMeshes::Twinkle(kGiftWhite), FxMeshes::Diamond(kPink),
                      FxMeshes::Star(kGiftPaleYellow, 4)};
    // Each group starts from a fresh Def, so a field not set keeps its default instead of taking
    // the value of the group before. The seeds differ as well, so the groups do not share one.
    Def s;
    s.motion = Motion::Burst;
    s.count = 22;
    s.duration = 1.2f;
    s.seed = 5101;
    s.centre = {0.0f, 0.6f, 0.0f};
    s.extent = {0.35f, 0.3f, 0.2f};
    s.axis = 2;  // thrown outwards across the camera's view
    s.radialMin = 1.6f;
    s.radialMax = 3.4f;
    s.velocityMin = {-0.5f, 0.8f, -0.6f};
    s.velocityMax = {0.5f, 2.2f, 0.2f};
    s.gravity = 3.0f;
    s.drag = 1.6f;
    s.spinMin = 90.0f;
    s.spinMax = 360.0f;
    s.spinAxis = {0.0f, 0.0f, 1.0f};
    s.sizeMin = 0.14f;
    s.sizeMax = 0.3f;
    s.growIn = 0.08f;
    s.endScale = 0.1f;
    s.lifeMin = 0.6f;
    s.fadeFrom = 0.65f;
    FxParticles::Build(*fx, "Sparkles", s, sparkle);

    Meshes confetti;
    for (const glm::vec4& colour : kGiftConfetti) {
        confetti.push_back(FxMeshes::Flake(colour));
    }
    Def c;
    c.motion = Motion::Burst;
    c.count = 26;
    c.duration = 1.2f;
    c.seed = 5202;
    c.centre = {0.0f, 0.7f, 0.0f};
    c.extent = {0.4f, 0.2f, 0.3f};
    c.velocityMin = {-2.2f, 2.5f, -1.0f};
    c.velocityMax = {2.2f, 4.5f, 0.5f};
    c.gravity = 5.0f;
    c.drag = 1.2f;
    c.flutter = 0.6f;
    c.spinMin = 180.0f;
    c.spinMax = 540.0f;
    c.sizeMin = 0.07f;
    c.sizeMax = 0.12f;
    c.lifeMin = 0.8f;
    c.fadeFrom = 0.75f;
    FxParticles::Build(*fx, "Confetti", c, confetti);

    // A few large shapes for a much shorter time than the sparkles, 0.4 against 1.2, centred
    // nearer the cameras. The z extent of 0 gives them no spread in depth.
    Def f;
    f.motion = Motion::Burst;
    f.count = 3;
    f.duration = 0.4f;
    f.seed = 5303;
    f.centre = {0.0f, 0.6f, -0.3f};
    f.extent = {0.1f, 0.1f, 0.0f};
    f.spinMin = 60.0f;
    f.spinMax = 160.0f;
    f.spinAxis = {0.0f, 0.0f, 1.0f};
    f.sizeMin = 0.55f;
    f.sizeMax = 0.8f;
    f.growIn = 0.3f;
    f.endScale = 0.2f;
    f.lifeMin = 0.8f;
    FxParticles::Build(*fx, "Flash", f, {FxMeshes::Twinkle(kGiftWhite), FxMeshes::Twinkle(kGiftPaleYellow)});
    fx->SetActive(false);
    return fx;
}

// Like the burst, this is returned inactive and is placed from the box's ground point. It combines
// a still halo, slowly turning rays and a stream of twinkles.
engine::GameObject* GiftBox::BuildGlow(engine::GameObject& parent, std::string_view name) {
    engine::GameObject* fx = parent.CreateChild(std::string(name));
    // Behind the box's top, so the body hides the lower half and the light seems to pour out of it.
    engine::GameObject* halo = AddRenderer(*fx, "Halo", HaloMesh(), GlowMaterial(), false);
    halo->transform().localPosition = {0.0f, kBodyHeight + 0.05f, 0.35f};
    halo->transform().localScale = glm::vec3(1.1f);
    engine::GameObject* rays = AddRenderer(*fx, "Rays", RaysMesh(), GlowMaterial(), false);
    // The rays sit 0.05 behind the halo, so the two transparent surfaces never share a plane.
    // Scaled by 1.35, the long rays reach past the halo's 1.1 rim, while the short ones end inside
    // it at about 1.01.
    rays->transform().localPosition = {0.0f, kBodyHeight + 0.05f, 0.4f};
    rays->transform().localScale = glm::vec3(1.35f);
    rays->AddComponent<engine::Animator>(RaysGraph());

    Def t;
    t.motion = Motion::Stream;
    t.count = 14;
    t.duration = 0.9f;
    t.seed = 5404;
    // Starts level with the halo but nearer the cameras, so the twinkles rise in front of the
    // light.
    t.centre = {0.0f, kBodyHeight + 0.05f, -0.1f};
    t.extent = {0.4f, 0.05f, 0.3f};
    t.velocityMin = {-0.4f, 1.2f, -0.2f};
    t.velocityMax = {0.4f, 2.2f, 0.1f};
    t.spinMin = 90.0f;
    t.spinMax = 240.0f;
    t.spinAxis = {0.0f, 0.0f, 1.0f};
    t.sizeMin = 0.08f;
    t.sizeMax = 0.16f;
    t.growIn = 0.2f;
    t.endScale = 0.0f;
    FxParticles::Build(*fx, "Twinkles", t,
                       {FxMeshes::Twinkle(kGiftWhite), FxMeshes::Diamond(kGiftPaleYellow)});
    // Switched off last, once the children are in place, so nothing shows until the caller
    // activates it.
    fx->SetActive(false);
    return fx;
}

}  // namespace content
