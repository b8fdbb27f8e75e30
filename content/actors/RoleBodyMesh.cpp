// The body of a role: trunk, limbs, head and face around the shared skeleton at its rest pose. The shirt
// parts go in sub-mesh 0 in white (the role colour) with grey trims (a darker shade of it); everything
// else goes in sub-mesh 1 in its own colours.
#include "content/actors/RoleBodyMesh.h"

#include <array>
#include <cmath>
#include <string>

#include <glm/gtc/constants.hpp>

#include "content/actors/RoleAccessories.h"
#include "content/actors/RoleLook.h"
#include "content/actors/RoleMeshBuilder.h"
#include "content/actors/RoleSkeleton.h"
#include "engine/render/Mesh.h"

namespace content {
namespace {

using Builder = RoleMeshBuilder;
using Ring = RoleMeshBuilder::Ring;
using Legs = RoleLook::E_Legs;

// Builds a role's skinned mesh from its RoleLook and shares it for as long as somebody holds it.
// Get tries a cache first; on a miss Build measures the frame, then passes one builder through
// trunk, arms, legs, head and accessories. The builder carries state: SetBone and SetPart apply to
// the shapes added after them, so a section has to set both before its geometry. Joints come from
// the skeleton's rest pose, so the look changes thicknesses, while limb lengths stay with the
// bones.
constexpr glm::vec4 kShirt{1.0f};
constexpr glm::vec4 kTrim{0.72f, 0.72f, 0.72f, 1.0f};
constexpr glm::vec4 kMouth{0.55f, 0.14f, 0.2f, 1.0f};
constexpr glm::vec4 kBlush{1.0f, 0.55f, 0.6f, 1.0f};

// The name must be one the skeleton knows; limb lengths and joint positions below derive from
// these points.
glm::vec3 Rest(const char* bone) {
    return RoleSkeleton::RestPosition(bone);
}

// A plain box between two corners, the stripe's x measured from the leg's axis.
void SpanAt(Builder& b, float axisX, const glm::vec3& lo, const glm::vec3& hi, const glm::vec4& colour) {
    // Turns the corners into a centre and half extents: x from 0.063 to 0.077 gives a centre 0.07
    // off the axis and a half width of 0.007. Each lo component must not exceed its hi, or the
    // half extent turns negative.
    b.Block(Builder::At({axisX + 0.5f * (lo.x + hi.x), 0.5f * (lo.y + hi.y), 0.5f * (lo.z + hi.z)}),
            0.5f * (hi - lo), 0.0f, colour);
}

// Side is -1 for left and 1 for right; the same number, as a float, mirrors x offsets in the
// callers.
const char* SideBone(int side, const char* left, const char* right) {
    return side < 0 ? left : right;
}

// The lofts here use an identity matrix, so ring positions are heights above the ground, unlike
// the limbs, whose rings count from a joint. Neighbouring pieces overlap in height because they
// follow different bones and would otherwise open a gap when these bend.
void Trunk(Builder& b, const RoleLook& look, const RoleBodyMesh::Frame& f) {
    const float cx = f.chestHalf.x;
    const float cz = f.chestHalf.y;
    const auto octagon = Builder::Chamfered(0.45f);
    const glm::mat4 origin(1.0f);

    b.SetBone("Bip001 Pelvis");
    b.SetPart(Builder::kDetail);
    if (look.legwear == Legs::Skirt) {
        const glm::vec4 hem = Builder::Shade(look.legColour, 0.82f);
        const Ring skirt[] = {
            {0.66f, {f.hipHalf + 0.075f, 0.1f * look.girth + 0.065f}, hem},
            {0.695f, {f.hipHalf + 0.07f, 0.1f * look.girth + 0.06f}, look.legColour},
            {0.965f, {f.hipHalf, 0.1f * look.girth}, look.legColour},
        };
        b.Loft(origin, octagon, skirt);
    } else {
        // Spans heights 0.785 to 0.955, so its top lies within the shirt's range, which starts at
        // 0.9.
        b.Block(Builder::At({0.0f, 0.87f, 0.0f}), {f.hipHalf, 0.085f, 0.1f * look.girth}, 0.035f,
                look.legColour);
    }

    // The belly and the chest bend apart at the spine; the chest's back is flat for prints and packs.
    b.SetPart(Builder::kClothes);
    b.SetBone("Bip001 Spine");
    // The belly's depth grows faster than the chest's: at girth 1.5, cz is 0.168 and the belly
    // 0.168 * 1.2 = 0.2016. Below girth 1 it is the shallower of the two.
    const float belly = cz * (1.0f + 0.4f * (look.girth - 1.0f));
    const Ring waist[] = {
        {0.9f, {cx * 0.96f, belly}, kTrim},
        {0.94f, {cx * 0.96f, belly}, kShirt},
        {1.12f, {cx * 0.95f, cz}, kShirt},
    };
    b.Loft(origin, octagon, waist);

    b.SetBone("Bip001 Spine1");
    // Starts at 1.1, 0.02 below the top of the waist and with the same cross-section, so the seam
    // is flush at rest and stays covered when the spine bends a little.
    const Ring chest[] = {
        {1.1f, {cx * 0.95f, cz}, kShirt},
        {1.3f, {cx, cz}, kShirt},
        {1.37f, {cx * 0.88f, cz * 0.9f}, kShirt},
        {1.405f, {cx * 0.55f, cz * 0.6f}, kTrim},
    };
    b.Loft(origin, octagon, chest);

    b.SetPart(Builder::kDetail);
    b.SetBone("Bip001 Neck");
    b.Limb({0.0f, 1.33f, -0.005f}, {0.0f, 1.47f, -0.005f}, 0.054f, 0.05f, 7, look.skin);
}

// Each joint ball belongs to the lower bone and fills the corner that opens between two limb
// pieces when the joint bends. Thickness scales with look.arms; length does not.
void Arm(Builder& b, const RoleLook& look, int side) {
    const float s = static_cast<float>(side);
    const float a = look.arms;
    const glm::vec3 shoulder = Rest(SideBone(side, "Bip001 L UpperArm", "Bip001 R UpperArm"));
    const glm::vec3 elbow = Rest(SideBone(side, "Bip001 L Forearm", "Bip001 R Forearm"));
    const glm::vec3 wrist = Rest(SideBone(side, "Bip001 L Hand", "Bip001 R Hand"));
    const auto round = Builder::Polygon(8);

    b.SetBone(SideBone(side, "Bip001 L UpperArm", "Bip001 R UpperArm"));
    b.SetPart(Builder::kClothes);
    b.Ball(Builder::At(shoulder + glm::vec3(0.0f, -0.01f, 0.0f)), glm::vec3(0.072f * a), 3, 8, kShirt);
    // The height difference serves as the length along the bone, which holds only while the rest
    // pose hangs the arm straight down. The same goes for the forearm and the leg.
    const float upper = shoulder.y - elbow.y;
    if (look.longSleeves) {
        const Ring sleeve[] = {{0.0f, {0.064f * a, 0.064f * a}, kShirt},
                               {upper, {0.054f * a, 0.054f * a}, kShirt}};
        b.Loft(Builder::Along(shoulder, elbow), round, sleeve);
    } else {
        const Ring sleeve[] = {
            {0.0f, {0.065f * a, 0.065f * a}, kShirt},
            {0.15f, {0.062f * a, 0.062f * a}, kTrim},
            {0.185f, {0.063f * a, 0.063f * a}, kTrim},
        };
        b.Loft(Builder::Along(shoulder, elbow), round, sleeve);
        // Leaving the shirt part here keeps the skin from taking the role colour. The bare arm
        // starts 0.16 below the shoulder, inside the sleeve that ends at 0.185, so no gap shows at
        // the opening.
        b.SetPart(Builder::kDetail);
        b.Limb(shoulder + glm::vec3(0.0f, -0.16f, 0.0f), elbow, 0.049f * a, 0.046f * a, 7, look.skin);
    }

    b.SetBone(SideBone(side, "Bip001 L Forearm", "Bip001 R Forearm"));
    const glm::vec4 elbowColour = look.longSleeves ? kShirt : look.skin;
    b.SetPart(look.longSleeves ? Builder::kClothes : Builder::kDetail);
    b.Ball(Builder::At(elbow), glm::vec3(0.051f * a), 3, 8, elbowColour);
    const float lower = elbow.y - wrist.y;
    if (look.longSleeves) {
        // The cuff is placed back from the wrist: with a forearm of 0.25 the trim runs from 0.2 to
        // 0.23, and the skin below starts at 0.22, hidden inside it. The forearm must be longer
        // than 0.05 to keep the rings in order.
        const Ring sleeve[] = {
            {0.0f, {0.05f * a, 0.05f * a}, kShirt},
            {lower - 0.05f, {0.046f * a, 0.046f * a}, kTrim},
            {lower - 0.02f, {0.05f * a, 0.05f * a}, kTrim},
        };
        b.Loft(Builder::Along(elbow, wrist), round, sleeve);
        b.SetPart(Builder::kDetail);
        b.Limb(elbow + glm::vec3(0.0f, -(lower - 0.03f), 0.0f), wrist, 0.04f * a, 0.038f * a, 7, look.skin);
    } else {
        // Stops 0.01 short of the wrist; the hand's ball reaches 0.023 above the wrist and covers
        // the end.
        b.Limb(elbow, wrist + glm::vec3(0.0f, 0.01f, 0.0f), 0.047f * a, 0.04f * a, 7, look.skin);
    }

    b.SetBone(SideBone(side, "Bip001 L Hand", "Bip001 R Hand"));
    b.SetPart(Builder::kDetail);
    b.Ball(Builder::At(wrist + glm::vec3(0.0f, -0.035f, 0.006f)), {0.046f * a, 0.058f, 0.052f * a}, 3, 7,
           look.skin);
    // The thumb, forwards and inwards, so the hands read at a glance.
    b.Ball(Builder::At(wrist + glm::vec3(-s * 0.028f * a, -0.03f, 0.04f)), glm::vec3(0.021f * a), 2, 6,
           look.skin);
}

// Legwear decides which surfaces are cloth and which are skin; anything but trousers or shorts
// gets bare thighs, since a skirt is built in Trunk on the pelvis bone.
void Leg(Builder& b, const RoleLook& look, int side) {
    const float l = look.legs * 1.07f;
    const glm::vec3 hip = Rest(SideBone(side, "Bip001 L Thigh", "Bip001 R Thigh"));
    const glm::vec3 knee = Rest(SideBone(side, "Bip001 L Calf", "Bip001 R Calf"));
    const glm::vec3 ankle = Rest(SideBone(side, "Bip001 L Foot", "Bip001 R Foot"));
    const auto round = Builder::Polygon(8);
    const bool trousers = look.legwear == Legs::Trousers;
    const bool shorts = look.legwear == Legs::Shorts;
    const float thigh = hip.y - knee.y;
    const float calf = knee.y - ankle.y;

    b.SetPart(Builder::kDetail);
    b.SetBone(SideBone(side, "Bip001 L Thigh", "Bip001 R Thigh"));
    b.Ball(Builder::At(hip + glm::vec3(0.0f, -0.01f, 0.0f)), glm::vec3(0.078f * l), 3, 8,
           trousers || shorts ? look.legColour : look.skin);
    if (trousers) {
        const Ring rings[] = {{0.0f, {0.078f * l, 0.078f * l}, look.legColour},
                              {thigh, {0.064f * l, 0.064f * l}, look.legColour}};
        b.Loft(Builder::Along(hip, knee), round, rings);
    } else if (shorts) {
        // Two rings at 0.2 make a flat ledge from radius 0.086 in to 0.066: the open end of the
        // shorts, with a sharp colour change instead of a slope.
        const Ring rings[] = {
            {0.0f, {0.082f * l, 0.082f * l}, look.legColour},
            {0.2f, {0.086f * l, 0.086f * l}, look.legColour},
            {0.2f, {0.066f * l, 0.066f * l}, look.skin},
            {thigh, {0.06f * l, 0.06f * l}, look.skin},
        };
        b.Loft(Builder::Along(hip, knee), round, rings);
    } else {
        const Ring rings[] = {{0.0f, {0.072f * l, 0.072f * l}, look.skin},
                              {thigh, {0.06f * l, 0.06f * l}, look.skin}};
        b.Loft(Builder::Along(hip, knee), round, rings);
    }

    // A stripe down the outside of each trouser leg, on the thigh and on the calf.
    const float s = static_cast<float>(side);
    const bool stripes = trousers && look.sideStripes;
    if (stripes) {
        // Only the centre is mirrored by s, not the 0.007 half width, so lo stays below hi on both
        // sides: with l = 1 the left stripe spans -0.077 to -0.063.
        SpanAt(b, hip.x, {s * 0.07f * l - 0.007f, knee.y + 0.02f, -0.012f},
               {s * 0.07f * l + 0.007f, hip.y - 0.03f, 0.012f}, Builder::kWhite);
    }

    b.SetBone(SideBone(side, "Bip001 L Calf", "Bip001 R Calf"));
    // Added as a separate box after the switch to the calf bone, so the stripe can bend at the
    // knee.
    if (stripes) {
        SpanAt(b, hip.x, {s * 0.059f * l - 0.007f, ankle.y + 0.06f, -0.011f},
               {s * 0.059f * l + 0.007f, knee.y - 0.02f, 0.011f}, Builder::kWhite);
    }
    b.Ball(Builder::At(knee), glm::vec3(0.064f * l), 3, 8, trousers ? look.legColour : look.skin);
    const float top = calf - 0.02f;  // into the shoe
    if (trousers) {
        const Ring rings[] = {
            {0.0f, {0.063f * l, 0.063f * l}, look.legColour},
            {top - 0.05f, {0.056f * l, 0.056f * l}, look.legColour},
            {top, {0.062f * l, 0.062f * l}, look.legColour},
        };
        b.Loft(Builder::Along(knee, ankle), round, rings);
    } else {
        // The doubled ring at 0.15 is the sock's upper edge, standing 0.004 * l proud of the skin.
        // The calf must be longer than 0.17 so that the last ring still comes after it.
        const Ring rings[] = {
            {0.0f, {0.061f * l, 0.061f * l}, look.skin},
            {0.15f, {0.055f * l, 0.055f * l}, look.skin},
            {0.15f, {0.059f * l, 0.059f * l}, look.sockColour},
            {top, {0.056f * l, 0.056f * l}, look.sockColour},
        };
        b.Loft(Builder::Along(knee, ankle), round, rings);
    }

    // The shoe sits on the ground (y = 0) with the toe forwards; a strip over the laces in the sole's
    // colour gives it a front.
    b.SetBone(SideBone(side, "Bip001 L Foot", "Bip001 R Foot"));
    // Shoes follow leg thickness only weakly: l = 1.284 gives w = 1.0284, and just the width uses
    // it.
    const float w = 0.9f + 0.1f * l;
    const float x = ankle.x;
    // The upper spans heights 0.018 to 0.114 and sinks into the sole, which spans 0 to 0.034; the
    // lace strip rises to 0.119, just clear of the upper.
    b.Block(Builder::At({x, 0.066f, 0.04f}), {0.07f * w, 0.048f, 0.112f}, 0.032f, look.shoeColour);
    b.Block(Builder::At({x, 0.017f, 0.044f}), {0.074f * w, 0.017f, 0.12f}, 0.008f, look.soleColour);
    b.Block(Builder::At({x, 0.107f, 0.078f}), {0.034f * w, 0.012f, 0.042f}, 0.006f, look.soleColour);
}

// Face details are flat shapes stacked at small steps in front of faceZ. Keep the steps distinct,
// or overlapping shapes will flicker against each other.
void HeadAndFace(Builder& b, const RoleLook& look, const RoleBodyMesh::Frame& f) {
    b.SetBone("Bip001 Head");
    b.SetPart(Builder::kDetail);
    const glm::vec3 c = f.headCentre;
    const glm::vec3 h = f.headHalf;
    const float k = look.head;
    b.Block(Builder::At(c), h, f.headBevel, look.skin);
    for (int side : {-1, 1}) {
        const float s = static_cast<float>(side);
        // Centred just inside the side of the head, so roughly half of each ear sticks out.
        b.Ball(Builder::At({s * (h.x - 0.002f), c.y - 0.015f, c.z - 0.01f}), {0.019f, 0.03f, 0.024f}, 2, 6,
               Builder::Shade(look.skin, 0.95f));
    }

    // Big dark eyes with a glint, blushed cheeks, a small nose and an open smile: readable on a phone.
    const glm::vec3 front(0.0f, 0.0f, 1.0f);
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    const float z = f.faceZ;
    for (int side : {-1, 1}) {
        const float s = static_cast<float>(side);
        const glm::vec3 eye(s * 0.062f * k, c.y + 0.01f, z + 0.002f);
        b.Disc(eye, front, up, {0.025f * k, 0.036f * k}, 8, look.eyeColour);
        // The x offset is not mirrored by s, so both glints sit on the same side of their eyes, as
        // if lit by one light.
        b.Disc(eye + glm::vec3(0.009f * k, 0.014f * k, 0.002f), front, up, glm::vec2(0.009f * k), 5,
               Builder::kWhite);
        // The mix also blends alpha, so it is set back to 1 when the disc is added.
        const glm::vec4 blush = 0.6f * look.skin + 0.4f * kBlush;
        b.Disc({s * 0.088f * k, c.y - 0.04f, z + 0.0015f}, front, up, {0.018f * k, 0.012f * k}, 6,
               glm::vec4(glm::vec3(blush), 1.0f));
    }
    b.Block(Builder::At({0.0f, c.y - 0.016f, z + 0.007f}), {0.017f * k, 0.019f * k, 0.009f}, 0.006f,
            Builder::Shade(look.skin, 0.9f));

    // A beard moves the mouth 0.04 further forward so that it is not buried.
    const float mouthZ = z + (look.beard ? 0.042f : 0.002f);
    const float top = c.y - 0.047f;
    const float rx = 0.036f * k;
    const float ry = 0.03f * k;
    // Seven points at 30 degree steps along the lower half of an ellipse: index 0 is the corner at
    // +rx, 3 the lowest point, 6 the corner at -rx. A fan of five triangles from index 0 fills it,
    // leaving a straight upper edge.
    std::array<glm::vec3, 7> smile;
    for (size_t i = 0; i < smile.size(); ++i) {
        const float t = glm::pi<float>() * static_cast<float>(i) / static_cast<float>(smile.size() - 1);
        smile[i] = {rx * std::cos(t), top - ry * std::sin(t), mouthZ};
    }
    for (size_t i = 1; i + 1 < smile.size(); ++i) {
        b.Triangle(smile[0], smile[i], smile[i + 1], kMouth, front);
    }
    // Puts the teeth 0.001 in front of the mouth. Their lower corners, at 0.72 * rx, stay inside
    // the curve, which is still about 0.9 * rx wide at that height.
    const glm::vec3 lift(0.0f, 0.0f, 0.001f);
    b.Quad(glm::vec3(-rx * 0.8f, top - 0.001f, mouthZ) + lift,
           glm::vec3(rx * 0.8f, top - 0.001f, mouthZ) + lift,
           glm::vec3(rx * 0.72f, top - 0.011f * k, mouthZ) + lift,
           glm::vec3(-rx * 0.72f, top - 0.011f * k, mouthZ) + lift, Builder::kWhite, front);
}

}  // namespace

// The top of the head is fixed at the standing height, so a larger head grows downwards and the
// role stays as tall. Accessories receive this same frame, so a change here moves them along with
// the body.
RoleBodyMesh::Frame RoleBodyMesh::Measure(const RoleLook& look) {
    Frame f;
    const float k = look.head;
    f.headTop = RoleSkeleton::kStandingHeight;
    f.headHalf = {0.165f * k, 0.165f * k, 0.15f * k};
    f.headBevel = 0.06f * k;
    f.headCentre = {0.0f, f.headTop - f.headHalf.y, 0.012f};
    f.faceZ = f.headCentre.z + f.headHalf.z;
    // The shoulders are fixed by the skeleton, so a broad build grows more in depth than in width.
    f.chestHalf = {0.155f * (1.0f + 0.5f * (look.girth - 1.0f)), 0.112f * look.girth};
    f.chestBack = -f.chestHalf.y;
    // At girth 1.5 the hips widen by 30 percent, against 25 for the chest's width and 50 for its
    // depth.
    f.hipHalf = 0.145f * (1.0f + 0.6f * (look.girth - 1.0f));
    return f;
}

// The bone list is in the builder's vertex order, so it must stay paired with the mesh from the
// same build.
RoleBodyMesh::Skin RoleBodyMesh::Build(const RoleLook& look) {
    const Frame frame = Measure(look);
    RoleMeshBuilder builder;
    Trunk(builder, look, frame);
    for (int side : {-1, 1}) {
        Arm(builder, look, side);
        Leg(builder, look, side);
    }
    HeadAndFace(builder, look, frame);
    RoleAccessories::Add(builder, look, frame);
    RoleMeshBuilder::Result built = builder.Build("RoleBody" + std::to_string(look.id));
    return Skin{std::move(built.mesh), std::move(built.vertexBones)};
}

// Ids run from 1 to kCount; any other id gets role 1. The cache has no lock, so calls must not
// overlap across threads.
RoleBodyMesh::Skin RoleBodyMesh::Get(int id) {
    // The weak pointer lets a mesh go once its last user drops it. The bone list stays behind, but
    // is read only while the mesh is alive.
    struct Cached {
        std::weak_ptr<const engine::Mesh> mesh;
        std::vector<uint16_t> vertexBones;
    };
    static std::array<Cached, RoleLook::kCount> cache;
    const int index = id >= 1 && id <= RoleLook::kCount ? id - 1 : 0;
    Cached& cached = cache[static_cast<size_t>(index)];
    // Locking yields an owning pointer, so the mesh cannot expire between this test and the
    // return.
    if (std::shared_ptr<const engine::Mesh> mesh = cached.mesh.lock()) {
        return Skin{std::move(mesh), cached.vertexBones};
    }
    Skin skin = Build(RoleLook::Of(index + 1));
    // The cache takes no ownership: if the caller lets the returned skin go, the next request
    // builds it again.
    cached.mesh = skin.mesh;
    cached.vertexBones = skin.vertexBones;
    return skin;
}

}  // namespace content
