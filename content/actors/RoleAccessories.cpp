// Hair, headwear and back pieces, sized from the body's frame so they sit on any build. Everything here
// is chunky on purpose: a part thinner than a couple of centimetres vanishes on a phone.
#include "content/actors/RoleAccessories.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "content/actors/RoleLook.h"
#include "content/actors/RoleMeshBuilder.h"

namespace content {
namespace {

using Builder = RoleMeshBuilder;
using Ring = RoleMeshBuilder::Ring;
using Frame = RoleBodyMesh::Frame;
using Hair = RoleLook::E_Hair;
using Hat = RoleLook::E_Hat;
using Back = RoleLook::E_Back;

// Each use comes after SetPart(kClothes): the helmet's stripe, the noses of the jetpack and the
// bands of the shield. A piece drawn with this colour has to switch the part first, and to switch
// back if kDetail geometry follows it.
constexpr glm::vec4 kRoleColour{1.0f};  // in the clothes sub-mesh: the role's own colour
constexpr glm::vec4 kMetal{0.55f, 0.57f, 0.62f, 1.0f};
constexpr glm::vec4 kFlame{1.0f, 0.88f, 0.25f, 1.0f};

// A bevelled box between two corners.
void Span(Builder& b, const glm::vec3& lo, const glm::vec3& hi, float bevel, const glm::vec4& colour) {
    // Block wants a middle and half sizes, so the corners are converted here: edges at y 1.0 and
    // 1.2 become a middle of 1.1 and a half height of 0.1.
    b.Block(Builder::At(0.5f * (lo + hi)), 0.5f * (hi - lo), bevel, colour);
}

// The rotation is multiplied on the right, so it turns about the frame's own origin and axes. The
// piece stays where the frame put it and only its orientation changes.
glm::mat4 Turn(const glm::mat4& frame, float degrees, const glm::vec3& axis) {
    return glm::rotate(frame, glm::radians(degrees), axis);
}

// A pyramid ear on the head, its front face lined with `inner`; `tip` colours the top third.
void Ear(Builder& b, const glm::vec3& base, const glm::vec2& half, float height, float lean,
         const glm::vec4& colour, const glm::vec4& tip, const glm::vec4& inner) {
    // The middle ring is there only to change the colour. It lies at 0.62 of the height with 0.38
    // of the width and 0.62 of the lean, so the sides stay straight: an ear 0.1 high with a half
    // width of 0.06 has it at 0.062, about 0.023 wide to each side. Changing one of the three
    // factors alone would put a kink in the ear.
    const Ring rings[] = {
        {0.0f, half, colour},
        {height * 0.62f, half * 0.38f, tip, {lean * 0.62f, 0.0f}},
        {height, glm::vec2(0.0f), tip, {lean, 0.0f}},
    };
    b.Loft(Builder::At(base), Builder::Chamfered(0.0f), rings);
    // The inner lining on the front face, pulled towards its middle and lifted off the face.
    const glm::vec3 l = base + glm::vec3(-half.x, 0.0f, half.y);
    // The left and right points are the front corners of the lowest ring and the third is its
    // apex, lean included, so the lining follows the loft's front face. It has to change along
    // with the rings above.
    const glm::vec3 r = base + glm::vec3(half.x, 0.0f, half.y);
    const glm::vec3 t = base + glm::vec3(lean, height, 0.0f);
    // Taken in this order the cross product has a positive z and, because the face slopes back, a
    // positive y, so it points out of the ear. Swapping the two edges would turn it into the head
    // and the lift below would bury the lining.
    const glm::vec3 n = glm::normalize(glm::cross(r - l, t - l));
    const glm::vec3 m = (l + r + t) / 3.0f;
    // Each corner keeps 0.55 of its distance from the middle of the face, then moves 0.003 out
    // along the normal. With no lift the lining would lie in the same plane as the face and
    // flicker against it.
    auto in = [&](const glm::vec3& p) { return m + (p - m) * 0.55f + n * 0.003f; };
    b.Triangle(in(l), in(r), in(t), inner, n);
}

// ---- hair -------------------------------------------------------------------------------------------

void HairShell(Builder& b, const Frame& f, const glm::vec4& colour, float below, float wide) {
    // The lower edge lies `below` under the middle of the head, so a negative value ends the shell
    // above the middle. The front stops 0.035 short of the face to leave it open, while the sides,
    // back and top reach past the head so that the hair encloses it.
    const glm::vec3 c = f.headCentre;
    const glm::vec3 h = f.headHalf;
    Span(b, {-(h.x + wide), c.y - below, c.z - h.z - wide - 0.004f},
         {h.x + wide, f.headTop + 0.022f, f.faceZ - 0.035f}, f.headBevel + 0.012f, colour);
}

// A bar across the brow, 0.084 high, that stands 0.016 in front of the face. It closes the front
// edge which the shell leaves 0.035 behind the face. The tilt is in degrees about z through the
// bar's own middle, so a tilted fringe stays centred on the head.
void Fringe(Builder& b, const Frame& f, const glm::vec4& colour, float tilt) {
    const glm::vec3 h = f.headHalf;
    const glm::vec3 lo(-(h.x + 0.01f), f.headTop - 0.068f, f.faceZ - 0.06f);
    const glm::vec3 hi(h.x + 0.01f, f.headTop + 0.016f, f.faceZ + 0.016f);
    b.Block(Turn(Builder::At(0.5f * (lo + hi)), tilt, {0, 0, 1}), 0.5f * (hi - lo), 0.025f, colour);
}

// Nine five-sided cones on top of the shell. Their offsets are fixed numbers from the top of the
// head and do not grow with it, except for the depth of the rear three.
void Spikes(Builder& b, const Frame& f, const glm::vec4& colour) {
    struct Spike {
        glm::vec3 at;  // from the middle of the head's top
        glm::vec3 dir;
        float length;
    };
    // The three rear spikes are placed from the half depth of the head, so they stay at its back
    // surface when the head gets deeper.
    const float hz = f.headHalf.z;
    const Spike spikes[] = {
        {{0.0f, 0.0f, 0.07f}, {0.0f, 0.75f, 0.66f}, 0.085f},
        {{-0.075f, -0.005f, 0.035f}, {-0.55f, 0.75f, 0.35f}, 0.075f},
        {{0.075f, -0.005f, 0.035f}, {0.55f, 0.75f, 0.35f}, 0.075f},
        {{0.0f, 0.0f, -0.03f}, {0.0f, 0.7f, -0.7f}, 0.095f},
        {{-0.08f, -0.02f, -0.075f}, {-0.6f, 0.45f, -0.66f}, 0.085f},
        {{0.08f, -0.02f, -0.075f}, {0.6f, 0.45f, -0.66f}, 0.085f},
        {{0.0f, -0.075f, -hz - 0.01f}, {0.0f, 0.15f, -1.0f}, 0.08f},
        {{-0.085f, -0.1f, -hz + 0.02f}, {-0.65f, 0.05f, -0.75f}, 0.07f},
        {{0.085f, -0.1f, -hz + 0.02f}, {0.65f, 0.05f, -0.75f}, 0.07f},
    };
    const glm::vec3 top(0.0f, f.headTop, f.headCentre.z);
    const auto section = Builder::Polygon(5);
    for (const Spike& s : spikes) {
        const glm::vec3 base = top + s.at;
        // The cone starts 0.02 under its base point so that no gap opens between it and the
        // rounded hair. A length of 0.085 gives a tip 0.095 beyond the base point.
        const Ring rings[] = {{-0.02f, glm::vec2(0.048f), colour},
                              {s.length + 0.01f, glm::vec2(0.0f), colour}};
        b.Loft(Builder::Along(base, base + glm::normalize(s.dir)), section, rings);
    }
}

// Every style but None gets the same base of shell, back block and fringe, and the switch then
// adds what is particular to the style. With None the function returns before it touches the
// builder, so the bone and the part stay as they were.
void AddHair(Builder& b, const RoleLook& look, const Frame& f) {
    if (look.hair == Hair::None) {
        return;
    }
    b.SetBone("Bip001 Head");
    b.SetPart(Builder::kDetail);
    const glm::vec4 hair = look.hairColour;
    const glm::vec4 tips = Builder::Shade(hair, 0.86f);
    const glm::vec3 c = f.headCentre;
    const glm::vec3 h = f.headHalf;
    const float back = c.z - h.z;
    const glm::vec4 tie = look.female ? glm::vec4(1.0f, 0.36f, 0.56f, 1.0f) : Builder::kWhite;

    // Under a hat that covers the sides the hair stops higher, or it would stick out below the rim.
    const bool covered =
        look.hat == Hat::Beanie || look.hat == Hat::CapBackwards || look.hat == Hat::HornedHelmet;
    // Bob is tested first and keeps its low edge of 0.13 under any hat. For the other styles a
    // covering hat gives -0.005, which ends the shell 0.005 above the middle of the head instead
    // of 0.035 below it.
    const float below = look.hair == Hair::Bob ? 0.13f : covered ? -0.005f : 0.035f;
    HairShell(b, f, hair, below, look.hair == Hair::Bob ? 0.026f : 0.018f);
    // The back of the head down to the nape: what the camera behind the runner sees most.
    Span(b, {-(h.x + 0.012f), c.y - h.y + 0.02f, back - 0.022f}, {h.x + 0.012f, c.y + 0.02f, c.z - 0.02f},
         0.03f, hair);
    // A turn of -12 degrees about z drops the +x end of the fringe and raises the other. The +x
    // side is where the quiff of the swept style rises.
    Fringe(b, f, hair, look.hair == Hair::Swept ? -12.0f : 0.0f);

    switch (look.hair) {
        case Hair::Spiky:
            Spikes(b, f, hair);
            break;
        case Hair::Swept: {
            // A quiff swept up and to the right over the brow.
            const glm::vec3 base(0.05f, f.headTop - 0.005f, f.faceZ - 0.03f);
            // As with the spikes, the cone begins 0.02 inside the hair. The tip lies 0.08 out from
            // the base point.
            const Ring rings[] = {{-0.02f, glm::vec2(0.05f), hair}, {0.08f, glm::vec2(0.0f), hair}};
            b.Loft(Builder::Along(base, base + glm::vec3(0.5f, 0.55f, 0.65f)), Builder::Polygon(5), rings);
            break;
        }
        case Hair::Long: {
            // A curtain down the back, kept behind the shoulders, and a lock down each side of the face.
            const Ring curtain[] = {
                {1.15f, {h.x - 0.05f, 0.018f}, tips, {0.0f, back - 0.045f}},
                {1.2f, {h.x - 0.01f, 0.03f}, hair, {0.0f, back - 0.04f}},
                {c.y - 0.13f, {h.x + 0.012f, 0.045f}, hair, {0.0f, back - 0.012f}},
                {c.y + 0.03f, {h.x + 0.018f, 0.07f}, hair, {0.0f, back + 0.05f}},
            };
            // With an identity matrix the ring heights are model heights and the last pair of each
            // ring is its x and z offset. The two lower rings are at fixed heights while the upper
            // two follow the head, so the rings rise in order only while the middle of the head is
            // above 1.33.
            b.Loft(glm::mat4(1.0f), Builder::Chamfered(0.4f), curtain);
            for (int side : {-1, 1}) {
                const float s = static_cast<float>(side);
                Span(b, {s * (h.x + 0.034f), c.y - 0.22f, c.z - 0.04f},
                     {s * (h.x - 0.006f), c.y + 0.02f, c.z + 0.06f}, 0.016f, hair);
            }
            break;
        }
        case Hair::Ponytail: {
            b.Ball(Builder::At({0.0f, c.y + 0.06f, back - 0.018f}), glm::vec3(0.032f), 2, 7, tie);
            // The rings run from the tip up to the tie. The tail is 0.37 long, thickest at 0.09
            // below the middle of the head, and stands furthest from the head near its lower end.
            // A radius of zero closes it in a point.
            const Ring tail[] = {
                {c.y - 0.3f, glm::vec2(0.0f), tips, {0.0f, back - 0.08f}},
                {c.y - 0.23f, glm::vec2(0.036f), tips, {0.0f, back - 0.09f}},
                {c.y - 0.09f, glm::vec2(0.06f), hair, {0.0f, back - 0.078f}},
                {c.y + 0.02f, glm::vec2(0.05f), hair, {0.0f, back - 0.045f}},
                {c.y + 0.07f, glm::vec2(0.032f), hair, {0.0f, back - 0.024f}},
            };
            b.Loft(glm::mat4(1.0f), Builder::Polygon(7), tail);
            break;
        }
        case Hair::Bun:
            // High on the back of the head, where the camera behind the runner sees it against the sky.
            b.Ball(Builder::At({0.0f, c.y + 0.135f, back - 0.03f}), {0.085f, 0.08f, 0.078f}, 3, 8, hair);
            b.Ball(Builder::At({0.0f, c.y + 0.1f, back - 0.004f}), {0.068f, 0.022f, 0.05f}, 2, 8, tie);
            break;
        case Hair::Pigtails:
            for (int side : {-1, 1}) {
                const float s = static_cast<float>(side);
                const glm::vec3 root(s * (h.x + 0.02f), c.y + 0.035f, c.z - 0.06f);
                b.Ball(Builder::At(root), glm::vec3(0.03f), 2, 7, tie);
                // These heights are distances from the root along the tail's own axis, not model
                // heights as in the ponytail, because the loft below is placed with Along.
                const Ring tail[] = {
                    {0.0f, glm::vec2(0.042f), hair},
                    {0.08f, glm::vec2(0.052f), hair},
                    {0.17f, glm::vec2(0.03f), tips},
                    {0.2f, glm::vec2(0.0f), tips},
                };
                // The direction leads down, a little outwards and a little back. Only x takes the
                // sign of the side, which makes the two tails mirror images.
                b.Loft(Builder::Along(root, root + glm::vec3(s * 0.45f, -1.0f, -0.3f)), Builder::Polygon(6),
                       tail);
            }
            break;
        // Short and Bob are complete with the shared base; Bob differs through the values chosen
        // for the shell. None has already returned at the top.
        case Hair::Short:
        case Hair::Bob:
        case Hair::None:
            break;
    }
}

// The beard depends on its own flag and not on the hair style, so a role with no hair can still
// have one, in hairColour. The block wraps the jaw: it reaches 0.035 under the head and 0.04 in
// front of the face.
void AddBeard(Builder& b, const RoleLook& look, const Frame& f) {
    if (!look.beard) {
        return;
    }
    const glm::vec3 c = f.headCentre;
    const glm::vec3 h = f.headHalf;
    b.SetBone("Bip001 Head");
    b.SetPart(Builder::kDetail);
    Span(b, {-(h.x * 0.95f + 0.01f), c.y - h.y - 0.035f, f.faceZ - 0.09f},
         {h.x * 0.95f + 0.01f, c.y - 0.025f, f.faceZ + 0.04f}, 0.02f, look.hairColour);
    // The moustache. It spans 0.037 to 0.057 in front of the face, so its back is sunk 0.003 into
    // the beard, whose front is at 0.04, and the rest stands out.
    b.Block(Builder::At({0.0f, c.y - 0.03f, f.faceZ + 0.047f}), {0.06f, 0.016f, 0.01f}, 0.006f,
            Builder::Shade(look.hairColour, 0.88f));
}

// ---- headwear ---------------------------------------------------------------------------------------

void AddHat(Builder& b, const RoleLook& look, const Frame& f) {
    const glm::vec3 c = f.headCentre;
    const glm::vec3 h = f.headHalf;
    const float top = f.headTop;
    const float back = c.z - h.z;
    // The head's scale, applied to offsets and sizes written as plain numbers, such as the
    // distance between the ears. Sizes taken from the frame's half extents go without it.
    const float k = look.head;
    const glm::vec4 main = look.hatColour;
    const glm::vec4 second = look.hatColour2;
    // These settings hold for every hat. They are made even for None, so they stay behind in the
    // builder when nothing is drawn.
    b.SetBone("Bip001 Head");
    b.SetPart(Builder::kDetail);

    switch (look.hat) {
        case Hat::None:
            break;
        case Hat::Headband: {
            // The margin of 0.026 is wider than the 0.018 of the ordinary hair shell, so the band
            // lies over the hair at the sides and does not sink into it.
            b.Block(Builder::At({0.0f, c.y + 0.062f, c.z}), {h.x + 0.026f, 0.026f, h.z + 0.026f},
                    f.headBevel + 0.012f, main);
            // The emblem lies 0.027 in front of the face, 0.001 more than the band's margin, to
            // keep it out of the band's surface.
            b.Disc({0.0f, c.y + 0.062f, f.faceZ + 0.027f}, {0, 0, 1}, {0, 1, 0}, glm::vec2(0.017f), 6,
                   second);
            // The knot and its two ends, hanging at the back.
            const glm::vec3 knot(0.0f, c.y + 0.062f, back - 0.03f);
            b.Ball(Builder::At(knot), {0.034f, 0.03f, 0.024f}, 2, 6, main);
            for (int side : {-1, 1}) {
                const float s = static_cast<float>(side);
                const glm::mat4 end = Builder::Oriented(knot, {s * 0.45f, -1.0f, -0.35f}, {0, 0, -1});
                // The block is centred on its frame, so it is moved by its own half length of 0.06
                // along the strip. That puts its upper end at the knot instead of its middle.
                b.Block(glm::translate(end, {0.0f, 0.06f, 0.0f}), {0.02f, 0.06f, 0.008f}, 0.004f, main);
            }
            break;
        }
        case Hat::CatEars:
            for (int side : {-1, 1}) {
                const float s = static_cast<float>(side);
                // The base is sunk 0.004 into the head so that no gap shows under the ear, and the
                // lean takes the sign of the side so that both tips point outwards. Base and tip
                // share one colour here; only the lining differs.
                Ear(b, {s * 0.088f * k, top - 0.004f, c.z - 0.01f}, {0.052f, 0.03f}, 0.085f, s * 0.014f, main,
                    main, second);
            }
            break;
        case Hat::FoxEars:
            for (int side : {-1, 1}) {
                const float s = static_cast<float>(side);
                // Larger than the cat's ears and leaning out further. Here `second` goes to the
                // tips and the lining is white.
                Ear(b, {s * 0.09f * k, top - 0.006f, c.z - 0.012f}, {0.06f, 0.032f}, 0.1f, s * 0.035f, main,
                    second, Builder::kWhite);
            }
            break;
        case Hat::BunnyEars: {
            // A band over the head, and two long ears blown back by the run.
            b.Block(Builder::At({0.0f, top + 0.006f, c.z - 0.02f}), {h.x - 0.01f, 0.014f, 0.024f}, 0.008f,
                    Builder::Shade(second, 0.9f));
            for (int side : {-1, 1}) {
                const float s = static_cast<float>(side);
                // The sides of the band, from 0.01 below the middle of the head to 0.15 above it.
                // They join the cross piece on top.
                b.Block(Builder::At({s * (h.x + 0.02f), c.y + 0.07f, c.z - 0.02f}), {0.012f, 0.08f, 0.024f},
                        0.006f, Builder::Shade(second, 0.9f));
                const glm::vec3 root(s * 0.065f * k, top + 0.004f, c.z - 0.025f);
                // The ear's length runs along the frame's y axis, which points up, outwards and
                // back. The last argument turns the flat front of the ear towards the sky, where
                // the inner disc is laid.
                const glm::mat4 ear = Builder::Oriented(root, {s * 0.4f, 0.7f, -0.6f}, {0, 1, 0});
                const Ring rings[] = {
                    {0.0f, {0.03f, 0.014f}, main},
                    {0.05f, {0.046f, 0.017f}, main},
                    {0.12f, {0.04f, 0.015f}, main},
                    {0.15f, {0.016f, 0.009f}, main},
                };
                b.Loft(ear, Builder::Chamfered(0.5f), rings);
                // The third column of the matrix is the ear's own z axis in model space, the
                // direction its front faces.
                const glm::vec3 face = glm::vec3(ear[2]);
                // The ear is at most 0.017 thick to each side, so 0.0175 puts the disc just clear
                // of it. Centred at 0.09 with a half length of 0.052, it covers 0.038 to 0.142 of
                // an ear 0.15 long and stays within both ends.
                b.Disc(glm::vec3(ear * glm::vec4(0.0f, 0.09f, 0.0f, 1.0f)) + face * 0.0175f, face,
                       glm::vec3(ear[1]), {0.025f, 0.052f}, 6, second);
            }
            break;
        }
        case Hat::Beanie: {
            // The folded rim covers heights 0.016 to 0.08 above the middle of the head. The dome
            // starts at 0.07 and is 0.008 narrower to each side, so its open-looking lower edge is
            // hidden inside the rim.
            b.Block(Builder::At({0.0f, c.y + 0.048f, c.z}), {h.x + 0.032f, 0.032f, h.z + 0.032f},
                    f.headBevel + 0.012f, Builder::Shade(main, 0.84f));
            const Ring dome[] = {
                {c.y + 0.07f, {h.x + 0.024f, h.z + 0.024f}, main, {0.0f, c.z}},
                {top + 0.0f, {h.x + 0.02f, h.z + 0.02f}, main, {0.0f, c.z}},
                {top + 0.03f, {h.x - 0.03f, h.z - 0.03f}, main, {0.0f, c.z}},
                {top + 0.045f, {0.05f, 0.05f}, main, {0.0f, c.z}},
            };
            b.Loft(glm::mat4(1.0f), Builder::Chamfered(0.3f), dome);
            // The ball is centred 0.013 above the dome with a radius of 0.042, so it sits well
            // into the wool and cannot appear to float.
            b.Ball(Builder::At({0.0f, top + 0.058f, c.z - 0.01f}), glm::vec3(0.042f), 3, 7, second);
            break;
        }
        case Hat::CapBackwards: {
            const Ring dome[] = {
                {c.y + 0.05f, {h.x + 0.022f, h.z + 0.022f}, main, {0.0f, c.z}},
                {top + 0.0f, {h.x + 0.016f, h.z + 0.016f}, main, {0.0f, c.z}},
                {top + 0.03f, {h.x - 0.045f, h.z - 0.045f}, main, {0.0f, c.z}},
            };
            b.Loft(glm::mat4(1.0f), Builder::Chamfered(0.3f), dome);
            b.Ball(Builder::At({0.0f, top + 0.032f, c.z}), {0.02f, 0.012f, 0.02f}, 2, 6, second);
            // The peak, which lies behind the head because the cap is worn backwards. Its inner
            // edge meets the back of the head, and the turn of -10 degrees about x lowers the
            // outer edge by about 0.014.
            b.Block(Turn(Builder::At({0.0f, c.y + 0.06f, back - 0.082f}), -10.0f, {1, 0, 0}),
                    {h.x * 0.8f, 0.011f, 0.08f}, 0.008f, second);
            // The strap's opening shows over the brow.
            b.Disc({0.0f, c.y + 0.08f, f.faceZ + 0.023f}, {0, 0, 1}, {0, 1, 0}, {0.036f, 0.02f}, 6, second);
            break;
        }
        case Hat::Crown: {
            const Ring band[] = {
                {top - 0.03f, {0.13f * k, 0.122f * k}, main, {0.0f, c.z - 0.01f}},
                {top + 0.035f, {0.138f * k, 0.13f * k}, main, {0.0f, c.z - 0.01f}},
                {top + 0.02f, {0.114f * k, 0.107f * k}, second, {0.0f, c.z - 0.01f}},
            };
            // The third ring is lower and narrower than the second, so the surface goes over the
            // rim and down the inside, in the second colour. This gives the band its thickness;
            // sorting the rings by height would destroy the rim.
            b.Loft(glm::mat4(1.0f), Builder::Polygon(8), band);
            for (int i = 0; i < 5; ++i) {
                // The angle starts at a quarter turn, where the sine is 1, so the first of the
                // five spikes is exactly at the front, above the jewel. The others follow in steps
                // of 72 degrees.
                const float a = glm::half_pi<float>() + glm::two_pi<float>() * static_cast<float>(i) / 5.0f;
                // The radii lie midway between the outside and the inside of the band, and the
                // base is 0.005 below its rim, so the spikes grow out of its thickness.
                const glm::vec3 at(std::cos(a) * 0.126f * k, top + 0.03f,
                                   c.z - 0.01f + std::sin(a) * 0.118f * k);
                const Ring spike[] = {{0.0f, glm::vec2(0.028f), main}, {0.055f, glm::vec2(0.0f), main}};
                b.Loft(Builder::At(at), Builder::Chamfered(0.0f), spike);
            }
            b.Ball(Builder::At({0.0f, top + 0.002f, c.z - 0.01f + 0.132f * k}), {0.024f, 0.024f, 0.013f}, 2,
                   6, second);
            break;
        }
        case Hat::Helmet: {
            // An open-face racing helmet: a rounded shell around the head, the visor pushed up over the brow,
            // a stripe in the role colour from front to back.
            const float lo = c.y - h.y - 0.02f;
            // Centred behind the head so the face stays open.
            const glm::vec2 r(h.x + 0.065f, h.z + 0.045f);
            // The shell reaches 0.045 past the half depth of the head but is moved back by 0.05,
            // so its front ends 0.005 behind the front of the head's box while its back stands
            // 0.095 behind the head.
            const glm::vec2 shift(0.0f, c.z - 0.05f);
            const Ring shell[] = {
                {lo, r * 0.9f, main, shift},           {lo + 0.03f, r, main, shift},
                {c.y + 0.06f, r, main, shift},         {top + 0.025f, r * 0.8f, main, shift},
                {top + 0.05f, r * 0.45f, main, shift},
            };
            b.Loft(glm::mat4(1.0f), Builder::Polygon(10), shell);
            b.Block(Builder::At({0.0f, c.y + 0.1f, f.faceZ + 0.006f}), {h.x * 0.95f, 0.04f, 0.022f}, 0.014f,
                    second);
            // A glint on the visor. The visor's front is at 0.028 before the face (0.006 plus
            // 0.022), and the glint is 0.0005 beyond it.
            b.Disc({-0.06f, c.y + 0.114f, f.faceZ + 0.0285f}, {0, 0, 1}, {0, 1, 0}, {0.04f, 0.009f}, 6,
                   Builder::kWhite);
            // The stripe goes to the clothes part to take the role's colour. The part is not set
            // back here, which works because AddBack sets its own part before it draws.
            b.SetPart(Builder::kClothes);
            // A thin slice with the same shift and the same 0.8 and 0.45 factors as the shell, but
            // slightly deeper and higher, so it shows as a raised band at front, top and back. If
            // the shell's upper rings change, these have to follow.
            const Ring stripe[] = {
                {c.y + 0.07f, {0.028f, r.y + 0.004f}, kRoleColour, shift},
                {top + 0.025f, {0.028f, r.y * 0.8f + 0.004f}, kRoleColour, shift},
                {top + 0.053f, {0.028f, r.y * 0.45f + 0.002f}, kRoleColour, shift},
            };
            b.Loft(glm::mat4(1.0f), Builder::Chamfered(0.0f), stripe);
            break;
        }
        case Hat::HornedHelmet: {
            const glm::vec4 rim = Builder::Shade(main, 0.72f);
            // Two pairs of colours meet at height 0.075: the rings there share the height but
            // differ in width and colour. That makes a flat step under the dome and a hard border,
            // where a single ring would let the colours run into each other.
            const Ring dome[] = {
                {c.y + 0.04f, {h.x + 0.036f, h.z + 0.036f}, rim, {0.0f, c.z}},
                {c.y + 0.075f, {h.x + 0.036f, h.z + 0.036f}, rim, {0.0f, c.z}},
                {c.y + 0.075f, {h.x + 0.028f, h.z + 0.028f}, main, {0.0f, c.z}},
                {top + 0.005f, {h.x + 0.02f, h.z + 0.02f}, main, {0.0f, c.z}},
                {top + 0.045f, {0.07f, 0.065f}, main, {0.0f, c.z}},
                {top + 0.058f, glm::vec2(0.0f), main, {0.0f, c.z}},
            };
            b.Loft(glm::mat4(1.0f), Builder::Polygon(8), dome);
            b.Block(Builder::At({0.0f, c.y + 0.02f, f.faceZ + 0.014f}), {0.016f, 0.05f, 0.01f}, 0.005f, rim);
            for (int side : {-1, 1}) {
                const float s = static_cast<float>(side);
                // The horn goes outwards from the side of the helmet to a bend and from there up
                // to its point. It starts inside the shell, so the joint is hidden.
                const glm::vec3 p0(s * (h.x + 0.02f), c.y + 0.09f, c.z - 0.01f);
                const glm::vec3 p1 = p0 + glm::vec3(s * 0.085f, 0.035f, 0.0f);
                const glm::vec3 p2 = p1 + glm::vec3(s * 0.03f, 0.09f, 0.0f);
                b.Limb(p0, p1, 0.037f, 0.031f, 6, second);
                // The ball has the radius both pieces have at the bend, 0.031, and fills the wedge
                // that opens between them on the outer side.
                b.Ball(Builder::At(p1), glm::vec3(0.031f), 2, 6, second);
                // The distance from bend to point, about 0.095, is used as the height of the last
                // ring, so moving the end point also stretches the cone.
                const float len = glm::length(p2 - p1);
                const Ring horn[] = {{0.0f, glm::vec2(0.031f), second},
                                     {len * 0.6f, glm::vec2(0.02f), second},
                                     {len, glm::vec2(0.0f), second}};
                b.Loft(Builder::Along(p1, p2), Builder::Polygon(6), horn);
            }
            break;
        }
        case Hat::Headphones: {
            b.Block(Builder::At({0.0f, top + 0.03f, c.z - 0.005f}), {0.075f, 0.015f, 0.024f}, 0.006f, main);
            for (int side : {-1, 1}) {
                const float s = static_cast<float>(side);
                // The upper end lies at 0.07, inside the cross piece, which reaches to 0.075. The
                // lower end comes down over the ear cup.
                const glm::vec3 a(s * 0.07f, top + 0.03f, c.z - 0.005f);
                const glm::vec3 d(s * (h.x + 0.04f), c.y + 0.045f, c.z - 0.005f);
                const float len = glm::length(d - a);
                // The arm is centred halfway between its ends and made 0.012 longer at each, so it
                // overlaps the cross piece and the cup instead of just touching them.
                b.Block(glm::translate(Builder::Oriented(a, d - a, {0, 0, 1}), {0.0f, 0.5f * len, 0.0f}),
                        {0.015f, 0.5f * len + 0.012f, 0.024f}, 0.006f, main);
                // The cup begins 0.005 inside the side of the head and ends 0.062 outside it. That
                // is 0.067 in all, the height of its last ring, so the disc placed from `out`
                // lands on the outer face.
                const glm::vec3 in(s * (h.x - 0.005f), c.y - 0.005f, c.z - 0.01f);
                const glm::vec3 out(s * (h.x + 0.062f), c.y - 0.005f, c.z - 0.01f);
                const Ring cup[] = {
                    {0.0f, glm::vec2(0.05f), second},
                    {0.02f, glm::vec2(0.06f), main},
                    {0.05f, glm::vec2(0.06f), main},
                    {0.067f, glm::vec2(0.046f), main},
                };
                b.Loft(Builder::Along(in, out), Builder::Polygon(8), cup);
                b.Disc(out + glm::vec3(s * 0.0015f, 0.0f, 0.0f), {s, 0, 0}, {0, 1, 0}, glm::vec2(0.028f), 8,
                       second);
            }
            break;
        }
        case Hat::Goggles: {
            b.Block(Builder::At({0.0f, c.y + 0.085f, c.z}), {h.x + 0.024f, 0.02f, h.z + 0.024f},
                    f.headBevel + 0.012f, main);
            for (int side : {-1, 1}) {
                const float s = static_cast<float>(side);
                const glm::vec3 lens(s * 0.058f * k, c.y + 0.09f, f.faceZ + 0.032f);
                b.Block(Builder::At(lens), {0.05f * k, 0.037f, 0.016f}, 0.014f, main);
                // The layers are stacked in depth: the frame's front is 0.016 before the lens
                // centre, the glass is at 0.0165 and the glint at 0.018. Equal depths would make
                // them flicker.
                b.Disc(lens + glm::vec3(0.0f, 0.0f, 0.0165f), {0, 0, 1}, {0, 1, 0}, {0.038f * k, 0.026f}, 8,
                       second);
                b.Disc(lens + glm::vec3(-0.014f, 0.01f, 0.018f), {0, 0, 1}, {0, 1, 0}, {0.012f, 0.006f}, 5,
                       Builder::kWhite);
            }
            break;
        }
        case Hat::Halo: {
            constexpr int kSegments = 10;
            std::array<glm::vec3, kSegments> ring;
            for (int i = 0; i < kSegments; ++i) {
                // Ten points around a circle of radius 0.13 above the head. Where the sine is 1,
                // at the front, the ring is 0.03 above the head, and at the back 0.08.
                const float a = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(kSegments);
                // Tipped back a little, so the front view sees it as a ring, not a line.
                ring[static_cast<size_t>(i)] = {std::cos(a) * 0.13f, top + 0.055f - 0.025f * std::sin(a),
                                                c.z + std::sin(a) * 0.13f};
            }
            // Each point is joined to the next, and the remainder takes the last one, 9, back to
            // point 0 to close the ring.
            for (int i = 0; i < kSegments; ++i) {
                const glm::vec3 p = ring[static_cast<size_t>(i)];
                const glm::vec3 q = ring[static_cast<size_t>((i + 1) % kSegments)];
                const float len = glm::length(q - p);
                // Each bar is 0.006 longer at both ends than the gap it spans, so neighbours
                // overlap at the corners and leave no notch.
                b.Block(glm::translate(Builder::Oriented(p, q - p, {0, 1, 0}), {0.0f, 0.5f * len, 0.0f}),
                        {0.017f, 0.5f * len + 0.006f, 0.011f}, 0.005f, main);
            }
            break;
        }
    }
}

// ---- back pieces ------------------------------------------------------------------------------------

// Seven-segment digits printed on the flat back, read from behind (+x to the viewer's right).
void Digit(Builder& b, int digit, const glm::vec2& centre, float z, const glm::vec4& colour) {
    // The cell of one digit is 0.09 wide and 0.16 high, with strokes 0.028 thick. Callers that set
    // two digits side by side rely on this width.
    constexpr float kH = 0.16f;
    constexpr float kW = 0.09f;
    constexpr float kT = 0.028f;
    const glm::vec3 out(0.0f, 0.0f, -1.0f);
    // Takes two opposite corners relative to the digit's centre and draws the flat rectangle
    // between them, facing -z, away from the back.
    auto bar = [&](float x0, float y0, float x1, float y1) {
        const glm::vec2 lo = centre + glm::vec2(x0, y0);
        const glm::vec2 hi = centre + glm::vec2(x1, y1);
        b.Quad({lo.x, lo.y, z}, {hi.x, lo.y, z}, {hi.x, hi.y, z}, {lo.x, hi.y, z}, colour, out);
    };
    const float hx = 0.5f * kW;
    const float hy = 0.5f * kH;
    // Made from only the two segments on one side, a 1 would sit off centre in its cell. It is
    // therefore drawn apart, as a centred stem with a foot and a flag.
    if (digit == 1) {
        bar(-0.5f * kT, -hy, 0.5f * kT, hy);
        bar(-hx * 0.8f, -hy, hx * 0.8f, -hy + kT * 0.9f);
        // The flag, a short slanted stroke down to the left from the top.
        const glm::vec3 a(centre.x - 0.5f * kT, centre.y + hy, z);
        const glm::vec3 c(centre.x - 0.5f * kT - 0.034f, centre.y + hy - 0.045f, z);
        b.Quad(a, a + glm::vec3(0.0f, -kT, 0.0f), c + glm::vec3(0.0f, -kT * 0.9f, 0.0f), c, colour, out);
        return;
    }
    // Segments a b c d e f g: top, top right, bottom right, bottom, bottom left, top left, middle.
    constexpr std::array<uint8_t, 10> kSegments = {0x3F, 0x06, 0x5B, 0x4F, 0x66,
                                                   0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    // Each of the seven low bits switches one bar, the lowest being the top bar and the others
    // following in the order of the letters above. The clamp keeps the index inside the ten
    // entries.
    const uint8_t on = kSegments[static_cast<size_t>(std::clamp(digit, 0, 9))];
    if (on & 0x01)
        bar(-hx, hy - kT, hx, hy);
    if (on & 0x02)
        bar(hx - kT, 0.0f, hx, hy);
    if (on & 0x04)
        bar(hx - kT, -hy, hx, 0.0f);
    if (on & 0x08)
        bar(-hx, -hy, hx, -hy + kT);
    if (on & 0x10)
        bar(-hx, -hy, -hx + kT, 0.0f);
    if (on & 0x20)
        bar(-hx, 0.0f, -hx + kT, hy);
    if (on & 0x40)
        bar(-hx, -0.5f * kT, hx, 0.5f * kT);
}

// Heights are fixed numbers in model space, while depths are measured from the back of the chest
// so that the pieces rest on a slim or a stout body alike. Bone and part are set before the
// switch; a case that needs others changes them itself.
void AddBack(Builder& b, const RoleLook& look, const Frame& f) {
    const float back = f.chestBack;
    // The second component of this half size is the depth of the chest. It is used along z, for
    // what passes over the shoulders or lies on the front.
    const float cz = f.chestHalf.y;
    // Takes up half of the change in girth: a girth of 1.4 widens the backpack and the cape's
    // mantle by 1.2, and one of 0.8 narrows them to 0.9.
    const float wide = 1.0f + 0.5f * (look.girth - 1.0f);
    const glm::vec4 main = look.backColour;
    const glm::vec4 second = look.backColour2;
    b.SetBone("Bip001 Spine1");
    b.SetPart(Builder::kDetail);

    switch (look.back) {
        case Back::None:
            break;
        case Back::Number: {
            // There is room for two digits, so a number outside 0 to 99 is shown as the nearer
            // limit.
            const int n = std::clamp(look.number, 0, 99);
            const float z = back - 0.003f;
            if (n < 10) {
                Digit(b, n, {0.0f, 1.2f}, z, main);
            } else {
                // For 47 the 4 goes to -0.06 and the 7 to 0.06. With cells 0.09 wide this leaves a
                // gap of 0.03 between them. Below ten a single centred digit is drawn with no
                // leading zero.
                Digit(b, n / 10, {-0.06f, 1.2f}, z, main);
                Digit(b, n % 10, {0.06f, 1.2f}, z, main);
            }
            break;
        }
        case Back::Backpack: {
            // The block's half depth is 0.001 more than the distance of its centre from the back,
            // so it just touches the chest and no gap shows from the side.
            b.Block(Builder::At({0.0f, 1.2f, back - 0.065f}), {0.125f * wide, 0.135f, 0.066f}, 0.035f, main);
            // The flap is a little wider, higher and deeper than the bag, so it encloses the top
            // of it instead of sharing its faces.
            b.Block(Builder::At({0.0f, 1.3f, back - 0.07f}), {0.129f * wide, 0.052f, 0.071f}, 0.03f, second);
            b.Block(Builder::At({0.0f, 1.13f, back - 0.132f}), {0.085f, 0.048f, 0.022f}, 0.015f, second);
            for (int side : {-1, 1}) {
                const float s = static_cast<float>(side);
                b.Block(Builder::At({s * 0.085f, 1.25f, cz + 0.006f}), {0.022f, 0.13f, 0.008f}, 0.004f,
                        Builder::Shade(main, 0.8f));
                // The pieces over the shoulders run through the whole depth of the chest and 0.012
                // beyond it on either side, joining the straps in front to the bag behind.
                b.Block(Builder::At({s * 0.085f, 1.39f, 0.0f}), {0.022f, 0.014f, cz + 0.012f}, 0.004f,
                        Builder::Shade(main, 0.8f));
            }
            break;
        }
        case Back::Cape: {
            // The cape hangs 0.016 behind the back at the shoulders and 0.14 at the bottom, which
            // keeps it away from the legs. The lowest 0.04 runs into the second colour as a hem.
            const Ring cape[] = {
                {0.56f, {0.27f, 0.012f}, second, {0.0f, back - 0.14f}},
                {0.6f, {0.265f, 0.012f}, main, {0.0f, back - 0.13f}},
                {1.36f, {0.2f, 0.012f}, main, {0.0f, back - 0.016f}},
            };
            b.Loft(glm::mat4(1.0f), Builder::Chamfered(0.0f), cape);
            // A mantle over the shoulders with a gold clasp at the front.
            b.Block(Builder::At({0.0f, 1.39f, 0.0f}), {0.2f * wide, 0.026f, cz + 0.022f}, 0.02f, main);
            for (int side : {-1, 1}) {
                b.Ball(Builder::At({static_cast<float>(side) * 0.07f, 1.37f, cz + 0.024f}), glm::vec3(0.022f),
                       2, 6, second);
            }
            break;
        }
        case Back::Scarf: {
            b.SetBone("Bip001 Neck");
            const Ring wrap[] = {
                {1.335f, {0.1f, 0.092f}, main, {0.0f, -0.005f}},
                {1.362f, {0.1f, 0.092f}, second, {0.0f, -0.005f}},
                {1.385f, {0.1f, 0.092f}, main, {0.0f, -0.005f}},
                {1.41f, {0.096f, 0.088f}, second, {0.0f, -0.005f}},
                {1.43f, {0.09f, 0.082f}, main, {0.0f, -0.005f}},
            };
            b.Loft(glm::mat4(1.0f), Builder::Chamfered(0.5f), wrap);
            // Only the wrap follows the neck. The knot and the ends go back to the chest bone, so
            // they do not swing across the back when the neck turns.
            b.SetBone("Bip001 Spine1");
            b.Ball(Builder::At({0.02f, 1.37f, -cz * 0.9f - 0.02f}), {0.045f, 0.038f, 0.032f}, 2, 6, main);
            // Two ends: one hanging, one flying out behind.
            const glm::vec3 ends[][2] = {
                {{0.05f, 1.05f, back - 0.09f}, {0.03f, 1.36f, back - 0.03f}},
                {{-0.16f, 1.15f, back - 0.17f}, {0.0f, 1.36f, back - 0.035f}},
            };
            for (const auto& end : ends) {
                // The rings are measured from the free end, so the stripes are at the loose tip
                // and the last ring reaches the knot. An end has to be longer than 0.12, the
                // height of the last stripe; these two are about 0.3.
                const float len = glm::length(end[1] - end[0]);
                const Ring tail[] = {
                    {0.0f, {0.046f, 0.012f}, second},  {0.03f, {0.046f, 0.012f}, main},
                    {0.09f, {0.045f, 0.012f}, second}, {0.12f, {0.045f, 0.012f}, main},
                    {len, {0.04f, 0.012f}, main},
                };
                b.Loft(Builder::Oriented(end[0], end[1] - end[0], {0, 0, -1}), Builder::Chamfered(0.3f),
                       tail);
            }
            break;
        }
        case Back::Jetpack: {
            b.Block(Builder::At({0.0f, 1.21f, back - 0.022f}), {0.1f, 0.11f, 0.022f}, 0.01f,
                    Builder::Shade(main, 0.45f));
            for (int side : {-1, 1}) {
                const float x = static_cast<float>(side) * 0.066f;
                const float z = back - 0.088f;
                b.Limb({x, 1.08f, z}, {x, 1.32f, z}, 0.058f, 0.058f, 8, main);
                b.Limb({x, 1.08f, z}, {x, 1.04f, z}, 0.042f, 0.034f, 8, Builder::Shade(main, 0.45f));
                const Ring flame[] = {{0.0f, glm::vec2(0.032f), kFlame},
                                      {0.04f, glm::vec2(0.027f), second},
                                      {0.12f, glm::vec2(0.0f), second}};
                // The flame starts at the mouth of the nozzle, at height 1.04, and its last ring
                // ends it 0.12 lower.
                b.Loft(Builder::Along({x, 1.04f, z}, {x, 0.9f, z}), Builder::Polygon(6), flame);
                b.SetPart(Builder::kClothes);
                // The first ring has the tank's radius of 0.058 and starts at its upper end, so
                // the nose continues the tank without a step.
                const Ring nose[] = {{0.0f, glm::vec2(0.058f), kRoleColour},
                                     {0.05f, glm::vec2(0.04f), kRoleColour},
                                     {0.08f, glm::vec2(0.0f), kRoleColour}};
                b.Loft(Builder::Along({x, 1.32f, z}, {x, 1.5f, z}), Builder::Polygon(8), nose);
                // The part goes back to kDetail for the next turn of the loop; otherwise the
                // second tank, nozzle and flame would be added to the clothes.
                b.SetPart(Builder::kDetail);
            }
            break;
        }
        case Back::Skateboard: {
            // Built in the board's own frame: deck across local y, wheels out towards -z (away from the
            // back).
            b.SetPlacement(Turn(Builder::At({0.0f, 1.14f, back - 0.036f}), 22.0f, {0, 0, 1}));
            b.Block(glm::mat4(1.0f), {0.088f, 0.27f, 0.012f}, 0.0105f, main);
            for (int end : {-1, 1}) {
                const float y = static_cast<float>(end) * 0.19f;
                b.Block(Builder::At({0.0f, y, -0.022f}), {0.06f, 0.014f, 0.01f}, 0.004f, kMetal);
                for (int side : {-1, 1}) {
                    b.Ball(Builder::At({static_cast<float>(side) * 0.064f, y, -0.032f}),
                           {0.018f, 0.026f, 0.026f}, 2, 6, second);
                }
            }
            // The white panel is 0.0125 out from the middle of a deck that is 0.012 thick to each
            // side, which keeps it just off the surface.
            b.Quad({-0.06f, -0.07f, -0.0125f}, {0.06f, -0.07f, -0.0125f}, {0.06f, 0.07f, -0.0125f},
                   {-0.06f, 0.07f, -0.0125f}, Builder::kWhite, {0, 0, -1});
            // The placement would otherwise carry over to whatever is drawn next and tilt it with
            // the board.
            b.SetPlacement(glm::mat4(1.0f));
            break;
        }
        case Back::Tail: {
            b.SetBone("Bip001 Pelvis");
            const float g = look.girth;
            // Only the root moves with the girth, so that it stays at the surface of a wider or
            // slimmer body. The rest of the tail keeps its shape.
            const glm::vec3 p0(0.0f, 0.86f, -0.09f * g);
            const glm::vec3 p1(0.0f, 0.76f, -0.24f);
            const glm::vec3 p2(0.0f, 0.8f, -0.4f);
            const glm::vec3 p3(0.0f, 0.95f, -0.47f);
            const auto round = Builder::Polygon(7);
            b.Limb(p0, p1, 0.045f, 0.078f, 7, main);
            // Balls of the same radius as the limbs close the two bends. The second one is already
            // in the tip's colour, so the change falls on the joint.
            b.Ball(Builder::At(p1), glm::vec3(0.078f), 3, 7, main);
            b.Limb(p1, p2, 0.078f, 0.072f, 7, main);
            b.Ball(Builder::At(p2), glm::vec3(0.072f), 3, 7, second);
            const float len = glm::length(p3 - p2);
            const Ring tip[] = {{0.0f, glm::vec2(0.072f), second},
                                {len * 0.6f, glm::vec2(0.05f), second},
                                {len, glm::vec2(0.0f), second}};
            b.Loft(Builder::Along(p2, p3), round, tip);
            break;
        }
        case Back::Shield: {
            const glm::vec3 at(0.0f, 1.19f, back - 0.01f);
            // The heights run away from the back along -z. The shield widens to a thick edge and
            // narrows again to its face at 0.05.
            const Ring disc[] = {
                {0.0f, glm::vec2(0.19f), second},
                {0.015f, glm::vec2(0.215f), second},
                {0.04f, glm::vec2(0.215f), second},
                {0.05f, glm::vec2(0.19f), main},
            };
            b.Loft(Builder::Along(at, at + glm::vec3(0.0f, 0.0f, -1.0f)), Builder::Polygon(10), disc);
            // The face of the disc is 0.05 out from its base, and the bands are laid 0.0015 beyond
            // that.
            const float face = at.z - 0.0515f;
            b.Ball(Builder::At({0.0f, at.y, face - 0.006f}), {0.05f, 0.05f, 0.032f}, 2, 8, second);
            // Painted bands in the role's colour.
            b.SetPart(Builder::kClothes);
            const glm::vec3 out(0.0f, 0.0f, -1.0f);
            b.Quad({-0.034f, at.y - 0.17f, face}, {0.034f, at.y - 0.17f, face}, {0.034f, at.y + 0.17f, face},
                   {-0.034f, at.y + 0.17f, face}, kRoleColour, out);
            // The crossbar is drawn as two pieces that stop at the edges of the upright band, so
            // no two quads cover the same spot in one plane.
            b.Quad({-0.17f, at.y - 0.034f, face}, {-0.034f, at.y - 0.034f, face},
                   {-0.034f, at.y + 0.034f, face}, {-0.17f, at.y + 0.034f, face}, kRoleColour, out);
            b.Quad({0.034f, at.y - 0.034f, face}, {0.17f, at.y - 0.034f, face}, {0.17f, at.y + 0.034f, face},
                   {0.034f, at.y + 0.034f, face}, kRoleColour, out);
            break;
        }
        case Back::Wings: {
            struct Feather {
                glm::vec3 dir;
                float length;
            };
            // The directions are for the +x wing; the loop mirrors x for the other. From the upper
            // feather to the lower one the lengths go down from 0.27 to 0.18.
            const Feather feathers[] = {{{0.75f, 0.62f, -0.3f}, 0.27f},
                                        {{0.92f, 0.12f, -0.35f}, 0.24f},
                                        {{0.78f, -0.42f, -0.35f}, 0.18f}};
            for (int side : {-1, 1}) {
                const float s = static_cast<float>(side);
                const glm::vec3 root(s * 0.045f, 1.27f, back - 0.025f);
                for (const Feather& feather : feathers) {
                    const glm::vec3 dir(s * feather.dir.x, feather.dir.y, feather.dir.z);
                    const float len = feather.length;
                    // Two rings at 0.68 of the length, equal in size but not in colour, give the
                    // feather a sharply cut tip colour instead of a gradual one.
                    const Ring rings[] = {
                        {0.0f, {0.03f, 0.011f}, main},
                        {len * 0.68f, {0.048f, 0.013f}, main},
                        {len * 0.68f, {0.048f, 0.013f}, second},
                        {len, {0.02f, 0.008f}, second},
                    };
                    b.Loft(Builder::Oriented(root, dir, {0, 0, -1}), Builder::Chamfered(0.6f), rings);
                }
            }
            break;
        }
    }
}

}  // namespace

// Each helper sets the bone and part it needs before it draws, so none depends on what the one
// before left behind. Afterwards both stay as the last piece set them, for instance the pelvis
// after a tail or the clothes part after a shield, so a caller that goes on building has to choose
// its own.
void RoleAccessories::Add(RoleMeshBuilder& builder, const RoleLook& look, const RoleBodyMesh::Frame& frame) {
    AddHair(builder, look, frame);
    AddBeard(builder, look, frame);
    AddHat(builder, look, frame);
    AddBack(builder, look, frame);
    // Unlike the bone and the part, the placement is handed back in a known state, the identity,
    // whichever pieces were added.
    builder.SetPlacement(glm::mat4(1.0f));
}

}  // namespace content
