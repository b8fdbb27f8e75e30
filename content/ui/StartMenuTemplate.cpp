// The start menu (level, balance, next level's logo, shop, fold-out settings bar), the top bar and the
// tutorial hand, with the pictures they draw from the shared atlas.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "content/ui/UiKit.h"
#include "content/ui/UiScreens.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/ui/UIAtlas.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UISprite.h"
#include "game/flow/MyLight.h"
#include "game/platform/QualityManager.h"
#include "game/ui/helpers/UIContainer.h"
#include "game/ui/screens/HandItem.h"
#include "game/ui/screens/StartMenu.h"
#include "game/ui/screens/TopMenu.h"

namespace content::ui {
namespace {

using engine::GameObject;
using engine::UISpriteType;

// The settings bar is laid out in its own units and scaled up, so its sizes stay those of its
// animation (bar 50 to 240 long, buttons at 60, 120 and 180) while the buttons are thumb-sized.
constexpr float kBarScale = 1.8f;
constexpr int kToggleSize = 54;  // 97 UI units once scaled
// A little larger than a toggle, so the gear hides the toggles folded beneath it.
constexpr int kGearSize = 58;

// Plate of a toggle whose setting is off; the on look uses green.
constexpr glm::vec4 kOff{0.55f, 0.57f, 0.62f, 1.0f};

// The guide arc, in pixels of the 440 x 160 guide picture: a flat arch of a circle.
constexpr int kGuideW = 440;
constexpr int kGuideH = 160;
constexpr float kArcCx = 220.0f;
// The centre lies 240 below the picture's lower edge, as y grows downwards, which keeps the arch
// flat. Its top is at y 400 - 330 = 70.
constexpr float kArcCy = 400.0f;
constexpr float kArcR = 330.0f;
// Half the angle the arc covers, about 0.577 radians, taken so that the ends lie 180 left and
// right of the middle, at x 40 and 400. It is const rather than constexpr because it calls
// std::asin.
const float kArcHalf = std::asin(180.0f / kArcR);

// A point of the arc in picture pixels, for t from 0 at the left end to 1 at the right. The angle
// is measured from straight up: t = 0 gives about (40, 123), t = 0.5 the top at (220, 70). The
// guide frames and the path dots both use it, so they stay in line.
glm::vec2 ArcPoint(float t) {
    const float phi = -kArcHalf + 2.0f * kArcHalf * t;
    return {kArcCx + kArcR * std::sin(phi), kArcCy - kArcR * std::cos(phi)};
}

// The visible frame of the screen in UI units.
glm::vec2 Visible() {
    // Read from the screen at the moment of the call, so sizes worked out from it are those of the
    // time the menu is built.
    const glm::ivec2 size = UIContainer::VisibleSize(engine::Screen::width(), engine::Screen::height());
    return {static_cast<float>(size.x), static_cast<float>(size.y)};
}

// A child of `content` (a frame on the safe area) kept at `side` of it plus `offset`.
GameObject* PlaceAt(GameObject& content, std::string_view name, engine::UIPivot side, glm::vec2 offset) {
    GameObject* obj = Place(content, name, glm::vec3(0.0f));
    Anchor(*obj, side, offset);
    return obj;
}

// --- drawing ---------------------------------------------------------------------------------------

using Inside = std::function<bool(float x, float y)>;
using Paint = std::function<glm::vec4(float x, float y)>;

// Paints the pixels of [x0, x1) x [y0, y1) of a w-wide RGBA picture, 4 x 4 samples per pixel; `paint`
// gives straight-alpha colour.
void PaintRect(std::vector<uint8_t>& rgba, int w, int x0, int y0, int x1, int y1, const Paint& paint) {
    // The bounds are not checked against the picture: the caller has to keep x1 within w and y1
    // within the rows that rgba holds. An empty range paints nothing.
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            glm::vec3 sum(0.0f);
            float alpha = 0.0f;
            for (int sy = 0; sy < 4; ++sy) {
                for (int sx = 0; sx < 4; ++sx) {
                    // Samples sit at the middles of a 4 x 4 grid, at 0.125, 0.375, 0.625 and 0.875
                    // of the pixel.
                    const glm::vec4 c = paint(static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / 4.0f,
                                              static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / 4.0f);
                    // Colour is weighted by its alpha so that clear samples add none. A pixel half
                    // white and half clear then comes out white at half alpha, not grey, and edges
                    // get no dark fringe.
                    sum += glm::vec3(c) * c.a;
                    alpha += c.a;
                }
            }
            // Undoes the weighting, as the atlas pictures here are kept in straight alpha. A fully
            // clear pixel would divide by zero, so it is set to black with alpha 0.
            const glm::vec3 colour = alpha > 0.0f ? sum / alpha : glm::vec3(0.0f);
            // Rows follow each other without padding, four bytes to a pixel.
            const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4u;
            for (int i = 0; i < 3; ++i) {
                rgba[at + static_cast<size_t>(i)] =
                    static_cast<uint8_t>(std::lround(std::clamp(colour[i], 0.0f, 1.0f) * 255.0f));
            }
            // The mean over the 16 samples: 8 opaque ones give 0.5, stored as 128. The clamp keeps
            // a paint value outside 0 to 1 from wrapping round in the byte.
            rgba[at + 3] = static_cast<uint8_t>(std::lround(std::clamp(alpha / 16.0f, 0.0f, 1.0f) * 255.0f));
        }
    }
}

std::vector<uint8_t> Painted(int w, int h, const Paint& paint) {
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4u);
    PaintRect(rgba, w, 0, 0, w, h, paint);
    return rgba;
}

// A coloured picture added to the atlas.
void AddMenuPicture(engine::UIAtlas& atlas, std::string_view name, int w, int h, const Paint& paint) {
    atlas.AddPixels(name, w, h, Painted(w, h, paint));
}

// A white shape (tinted by its widget) from an inside test.
void AddMask(engine::UIAtlas& atlas, std::string_view name, int size, const Inside& inside) {
    // The test answers only yes or no; the soft edges come from the 16 samples per pixel. Taking
    // `inside` by reference is enough because the painting is over before this call returns.
    AddMenuPicture(atlas, name, size, size,
                   [&inside](float x, float y) { return inside(x, y) ? glm::vec4(1.0f) : glm::vec4(0.0f); });
}

float Dist(float x, float y, float cx, float cy) {
    return std::hypot(x - cx, y - cy);
}

// Distance to the segment, its ends included. Compared with a radius it gives a stroke with round
// ends, which is how the icons draw their lines.
float SegmentDist(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    const glm::vec2 ab = b - a;
    // The clamp holds the nearest point between a and b. The two must differ, or this divides zero
    // by zero.
    const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
    return glm::length(p - (a + t * ab));
}

bool InRect(float x, float y, float x0, float y0, float x1, float y1) {
    // The edges count as inside, and the corners have to be given as smaller, then larger.
    return x >= x0 && x <= x1 && y >= y0 && y <= y1;
}

bool InPolygon(float x, float y, std::initializer_list<glm::vec2> poly) {
    bool in = false;
    const glm::vec2* p = poly.begin();
    // j trails i by one corner and starts at the last, so the closing edge is counted too.
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const glm::vec2 a = p[i];
        const glm::vec2 b = p[j];
        // Even-odd rule: each edge crossed to the right of the point flips the answer. Comparing
        // with > on both ends counts a shared corner once and skips level edges, so b.y - a.y is
        // not zero in the division.
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) {
            in = !in;
        }
    }
    return in;
}

bool Gear(float x, float y) {
    const float d = Dist(x, y, 48.0f, 48.0f);
    const float angle = std::atan2(y - 48.0f, x - 48.0f);
    // The cosine of eight times the angle peaks eight times round the circle. The threshold of 0.2
    // gives a tooth about 44 % of its step and the gap the rest.
    const bool tooth = std::cos(8.0f * angle) > 0.2f;
    // A hole of radius 13, a rim at 35 and teeth out to 45: at d = 40 a point is inside only where
    // there is a tooth.
    return d > 13.0f && d < (tooth ? 45.0f : 35.0f);
}

bool Speaker(float x, float y) {
    // The box and the cone overlap between x 28 and 30, so no seam shows where they join.
    if (InRect(x, y, 12.0f, 36.0f, 30.0f, 60.0f) ||
        InPolygon(x, y, {{28, 36}, {50, 16}, {50, 80}, {28, 60}})) {
        return true;
    }
    const float d = Dist(x, y, 52.0f, 48.0f);
    // Keeps the two sound waves to about 49 degrees above and below the direction to the right;
    // without it they would be full rings.
    const bool inAngle = std::abs(std::atan2(y - 48.0f, x - 52.0f)) < 0.85f;
    return inAngle && ((d > 14.0f && d < 21.0f) || (d > 28.0f && d < 35.0f));
}

bool Vibrate(float x, float y) {
    // The phone is a frame: the screen is cut out, leaving a deeper bar at the bottom for the
    // button.
    const bool body = InRect(x, y, 32.0f, 12.0f, 64.0f, 84.0f) && !InRect(x, y, 38.0f, 20.0f, 58.0f, 70.0f);
    const bool button = Dist(x, y, 48.0f, 77.0f) < 3.5f;
    const glm::vec2 p{x, y};
    bool waves = false;
    for (float side : {-1.0f, 1.0f}) {
        // One zigzag mirrored to both sides: it swings between x 22 and 10 on the left, and
        // between 74 and 86 on the right.
        const float x0 = 48.0f + side * 26.0f;
        const float x1 = 48.0f + side * 38.0f;
        waves = waves || SegmentDist(p, {x0, 28.0f}, {x1, 38.0f}) < 3.5f ||
                SegmentDist(p, {x1, 38.0f}, {x0, 48.0f}) < 3.5f ||
                SegmentDist(p, {x0, 48.0f}, {x1, 58.0f}) < 3.5f ||
                SegmentDist(p, {x1, 58.0f}, {x0, 68.0f}) < 3.5f;
    }
    // The button is a hole in the phone's lower bar, so it is taken from the body alone and leaves
    // the waves as they are.
    return (body && !button) || waves;
}

bool Bell(float x, float y) {
    // The half disc ends at y 44, where it is 48 wide, the same as the top of the skirt, so the
    // outline runs on without a step.
    const bool dome = Dist(x, y, 48.0f, 44.0f) < 24.0f && y <= 44.0f;
    const bool skirt = InPolygon(x, y, {{24, 44}, {72, 44}, {80, 68}, {16, 68}});
    const bool rim = InRect(x, y, 12.0f, 66.0f, 84.0f, 74.0f);
    // The clapper reaches up to y 73 and the knob down to 24, so both run into the bell instead of
    // floating off it.
    return dome || skirt || rim || Dist(x, y, 48.0f, 81.0f) < 8.0f || Dist(x, y, 48.0f, 18.0f) < 6.0f;
}

bool Slash(float x, float y) {
    // A stroke 14 wide with round ends, from top left to bottom right; BuildToggle lays it in red
    // over the icon of a setting that is off.
    return SegmentDist({x, y}, {16.0f, 16.0f}, {80.0f, 80.0f}) < 7.0f;
}

bool Shirt(float x, float y) {
    // Twelve corners, clockwise from the left of the collar. The shape mirrors about x 48, so the
    // x values of paired corners add up to 96; move both of a pair to keep it even.
    return InPolygon(x, y,
                     {{34, 14},
                      {42, 20},
                      {54, 20},
                      {62, 14},
                      {88, 30},
                      {78, 48},
                      {70, 43},
                      {70, 84},
                      {26, 84},
                      {26, 43},
                      {18, 48},
                      {8, 30}});
}

bool Snowflake(float x, float y) {
    const glm::vec2 c{48.0f, 48.0f};
    const glm::vec2 p{x, y};
    for (int i = 0; i < 6; ++i) {
        const float a = static_cast<float>(i) * 3.14159265f / 3.0f;
        const glm::vec2 dir{std::cos(a), std::sin(a)};
        // The arm's direction turned by a quarter, so dir + n and dir - n point 45 degrees to
        // either side of the arm.
        const glm::vec2 n{-dir.y, dir.x};
        if (SegmentDist(p, c, c + dir * 42.0f) < 3.5f) {
            return true;
        }
        // Each arm forks 26 from the centre, and its side twigs are about 14 long. The arm itself
        // reaches 45.5 with its round end, just inside the picture's half size of 48.
        const glm::vec2 fork = c + dir * 26.0f;
        if (SegmentDist(p, fork, fork + (dir + n) * 10.0f) < 3.0f ||
            SegmentDist(p, fork, fork + (dir - n) * 10.0f) < 3.0f) {
            return true;
        }
    }
    return false;
}

// A pointing hand, fingertip at the top middle; the picture is 112 x 140.
bool HandShape(float x, float y) {
    // The parts overlap, the finger running to y 74 over a palm that starts at 60, so they join as
    // one outline. The fingertip's disc tops out at y 5, just below the picture's upper edge.
    const bool finger = InRect(x, y, 44.0f, 16.0f, 66.0f, 74.0f) || Dist(x, y, 55.0f, 16.0f) < 11.0f;
    const bool palm = InRect(x, y, 34.0f, 60.0f, 96.0f, 112.0f) || Dist(x, y, 80.0f, 66.0f) < 16.0f ||
                      Dist(x, y, 66.0f, 64.0f) < 12.0f;
    const bool wrist = InRect(x, y, 40.0f, 108.0f, 90.0f, 134.0f);
    const bool thumb = SegmentDist({x, y}, {36.0f, 96.0f}, {14.0f, 72.0f}) < 10.0f;
    return finger || palm || wrist || thumb;
}

void AddHandSprite(engine::UIAtlas& atlas) {
    constexpr glm::vec4 kOutline{0.16f, 0.16f, 0.24f, 1.0f};
    AddMenuPicture(atlas, "StartMenu_hand", 112, 140, [](float x, float y) {
        if (!HandShape(x, y)) {
            return glm::vec4(0.0f);
        }
        // A point of the hand with one of eight neighbours, 5 away, outside it belongs to the
        // outline. The outline is therefore drawn inward and the hand does not grow: (55, 8) is in
        // the fingertip, but (55, 3) is not, so it is dark. Testing this before the crease keeps
        // the outline unbroken.
        for (int i = 0; i < 8; ++i) {
            const float a = static_cast<float>(i) * 3.14159265f / 4.0f;
            if (!HandShape(x + 5.0f * std::cos(a), y + 5.0f * std::sin(a))) {
                return kOutline;
            }
        }
        // A crease marks the finger off the palm.
        if (InRect(x, y, 46.0f, 70.0f, 64.0f, 73.0f)) {
            return glm::vec4(0.85f, 0.85f, 0.9f, 1.0f);
        }
        return glm::vec4(1.0f);
    });
}

void AddCoinSprite(engine::UIAtlas& atlas) {
    AddMenuPicture(atlas, "StartMenu_coin", 96, 96, [](float x, float y) {
        const float d = Dist(x, y, 48.0f, 48.0f);
        // The distance tests go from the rim inwards, and the first that matches decides the
        // colour, so their order matters.
        if (d > 45.0f) {
            return glm::vec4(0.0f);
        }
        if (d > 39.0f) {
            return glm::vec4(0.85f, 0.52f, 0.08f, 1.0f);
        }
        if (d > 31.0f && d < 35.0f) {
            return glm::vec4(0.93f, 0.64f, 0.12f, 1.0f);
        }
        // A star stamped in the middle, and a glint at the top left.
        const float a = std::atan2(y - 48.0f, x - 48.0f) + 3.14159265f / 2.0f;
        // The radius swings between 4 and 20 five times round, which makes five rounded points.
        // The quarter turn added to the angle sets one of them straight up, where a is 0 and the
        // radius 20.
        const float star = 12.0f + 8.0f * std::cos(5.0f * a);
        if (d < star) {
            return glm::vec4(0.95f, 0.66f, 0.12f, 1.0f);
        }
        // Reaches at most 29.8 from the coin's centre, so it stays clear of the darker ring that
        // starts at 31.
        if (Dist(x, y, 34.0f, 30.0f) < 7.0f) {
            return glm::vec4(1.0f, 0.97f, 0.8f, 1.0f);
        }
        return glm::vec4(1.0f, 0.80f, 0.22f, 1.0f);
    });
}

// Guide frame `frame` (1..7): the arc faint, a glowing spot where the swipe is; frame 7 sits at the
// arc's left end and frame 1 at its right, so the frames follow the path dots as they go out.
void AddGuideFrames(engine::UIAtlas& atlas) {
    // Arrow heads at both ends: the swipe goes either way.
    std::array<std::array<glm::vec2, 3>, 2> arrows{};
    for (int i = 0; i < 2; ++i) {
        const float t = static_cast<float>(i);
        const glm::vec2 end = ArcPoint(t);
        // The direction in which the arc leaves the picture at this end, taken from a nearby point
        // on the arc to the end itself. Subtracting in this order makes it point outwards at both
        // ends.
        const glm::vec2 along = glm::normalize(end - ArcPoint(i == 0 ? 0.06f : 0.94f));
        const glm::vec2 n{-along.y, along.x};
        // The tip lies 22 beyond the end and the base is 32 wide across it. The left tip comes to
        // about (21, 135), still inside the picture.
        arrows[static_cast<size_t>(i)] = {end + along * 22.0f, end + n * 16.0f, end - n * 16.0f};
    }
    // The arc and its arrows are the same in every frame: painted once, then each frame repaints only
    // the square around its glowing spot.
    const Paint path = [&arrows](float x, float y) {
        const float band = std::abs(Dist(x, y, kArcCx, kArcCy) - kArcR);
        // A band 14 wide along the circle. The angle is taken from straight up, as in ArcPoint, so
        // comparing it with kArcHalf cuts the circle off at the arc's two ends.
        if (band < 7.0f && std::abs(std::atan2(x - kArcCx, kArcCy - y)) <= kArcHalf) {
            return glm::vec4(1.0f, 1.0f, 1.0f, 0.45f);
        }
        for (const std::array<glm::vec2, 3>& a : arrows) {
            if (InPolygon(x, y, {a[0], a[1], a[2]})) {
                return glm::vec4(1.0f, 1.0f, 1.0f, 0.6f);
            }
        }
        return glm::vec4(0.0f);
    };
    const std::vector<uint8_t> base = Painted(kGuideW, kGuideH, path);
    constexpr float kGlow = 34.0f;
    for (int frame = 1; frame <= HandItem::kSteps; ++frame) {
        // The divisor is one less than the seven steps, so the frames reach both ends; it has to
        // follow if kSteps changes. Frame 4 gives 3 / 6, the top of the arc.
        const glm::vec2 spot = ArcPoint(static_cast<float>(HandItem::kSteps - frame) / 6.0f);
        // A fresh copy per frame, so the spot of the frame before does not stay behind.
        std::vector<uint8_t> rgba = base;
        const auto clampTo = [](float v, int hi) { return std::clamp(static_cast<int>(v), 0, hi); };
        // The square takes in the whole glow with a pixel to spare; the far side has one more
        // because PaintRect leaves its end out. For frame 7 it runs from about x 5 to 76. The
        // clamps hold the range within the picture, which PaintRect does not check.
        PaintRect(rgba, kGuideW, clampTo(spot.x - kGlow - 1.0f, kGuideW),
                  clampTo(spot.y - kGlow - 1.0f, kGuideH), clampTo(spot.x + kGlow + 2.0f, kGuideW),
                  clampTo(spot.y + kGlow + 2.0f, kGuideH), [spot, &path](float x, float y) {
                      const float ds = Dist(x, y, spot.x, spot.y);
                      if (ds < 20.0f) {
                          return glm::vec4(1.0f);
                      }
                      if (ds < kGlow) {
                          // The glow fades from 0.7 alpha at the core's edge, 20 from the middle,
                          // to 0.15 at 34; half way, at 27, it is 0.425. It replaces the path
                          // beneath instead of being added to it.
                          return glm::vec4(1.0f, 1.0f, 1.0f, 0.55f * (kGlow - ds) / 14.0f + 0.15f);
                      }
                      // Outside the glow the square gets the same path as the base picture, so its
                      // border cannot be seen.
                      return path(x, y);
                  });
        // BuildHandItem asks HandItem::FrameName for the sprite to show, so the name made here has
        // to agree with that.
        atlas.AddPixels("UI_yindao_" + std::to_string(frame), kGuideW, kGuideH, std::move(rgba));
    }
}

// --- pieces ----------------------------------------------------------------------------------------

engine::UISprite* Icon(GameObject& parent, std::string_view sprite, int size, glm::vec4 colour, int depth) {
    return Sprite(*parent.CreateChild("icon"), sprite, size, size, colour, depth, UISpriteType::Simple);
}

// One toggle of the bar, its two looks in `slot`: the look while the setting is on, whose button turns
// it off, and the look while it is off, whose button turns it on.
struct Toggle {
    // The table in BuildSettingsBar fills these fields by position. Neighbours share a type, so
    // two swapped entries would still compile and show up only as a wrong name or action.
    const char* slot;
    const char* icon;
    const char* on;
    const char* off;
    // Named after what the press does, not after the look it sits in: offAction is the button
    // inside the on look.
    const char* offAction;
    const char* onAction;
    void (StartMenu::*turnOff)();
    void (StartMenu::*turnOn)();
    // Pointers to StartMenu's fields, through which one BuildToggle can store the two looks of
    // whichever setting it is given.
    engine::Ref<GameObject> StartMenu::*onRef;
    engine::Ref<GameObject> StartMenu::*offRef;
};

// Builds both looks of a setting at the same spot and starts with the on look showing. Which one
// fits the stored setting is not looked up here; the menu gets both objects for that.
void BuildToggle(GameObject& slot, StartMenu* menu, const Toggle& t) {
    GameObject* on = slot.CreateChild(t.on);
    GameObject* onButton = Button(*on, t.offAction, glm::vec3(0.0f), kToggleSize, kToggleSize, "circle",
                                  colour::kGreen, 2, Call(menu, t.turnOff));
    Icon(*onButton, t.icon, 34, colour::kWhite, 3);

    GameObject* off = slot.CreateChild(t.off);
    GameObject* offButton = Button(*off, t.onAction, glm::vec3(0.0f), kToggleSize, kToggleSize, "circle",
                                   kOff, 2, Call(menu, t.turnOn));
    Icon(*offButton, t.icon, 34, glm::vec4(0.92f, 0.92f, 0.95f, 1.0f), 3);
    // One depth above the icon, and slightly larger, so it crosses the whole of it.
    Sprite(*offButton->CreateChild("slash"), "StartMenu_slash", 38, 38, colour::kRed, 4,
           UISpriteType::Simple);
    off->SetActive(false);
    menu->*t.onRef = on;
    menu->*t.offRef = off;
}

void BuildSettingsBar(GameObject& content, StartMenu* menu, glm::vec2 fromTopLeft) {
    GameObject* bar = PlaceAt(content, "setting", engine::UIPivot::TopLeft, fromTopLeft);
    // Scales everything under the bar, so offsets and sizes below are in bar units: a toggle at
    // 180 ends up 324 UI units from the gear.
    bar->transform().localScale = glm::vec3(kBarScale, kBarScale, 1.0f);

    GameObject* bgObj = Place(*bar, "bg", glm::vec3(-25.0f, 0.0f, 0.0f));
    engine::UISprite* bg = Sprite(*bgObj, "rounded", 50, 50, colour::kPlate, 1);
    // With the pivot at its left edge, which is placed at -25, the plate is centred behind the
    // gear while 50 wide and grows only to the right. At 240 its right edge is at 215, past the
    // last toggle's edge at 180 + 27 = 207.
    bg->pivot = engine::UIPivot::Left;
    menu->bg = bg;

    // The order of the rows is the order in setArry, since the loop below uses one index for both.
    const std::array<Toggle, 3> toggles{{
        {"sound", "StartMenu_speaker", "sound0", "sound1", "UnSoundAction", "SoundAction",
         &StartMenu::UnSoundAction, &StartMenu::SoundAction, &StartMenu::sound0, &StartMenu::sound1},
        {"vibrate", "StartMenu_vibrate", "vibrate0", "vibrate1", "UnVibrateAction", "VibrateAction",
         &StartMenu::UnVibrateAction, &StartMenu::VibrateAction, &StartMenu::vibrate0, &StartMenu::vibrate1},
        {"notification", "StartMenu_bell", "notification0", "notification1", "UnNotiAction", "NotiAction",
         &StartMenu::UnNotiAction, &StartMenu::NotiAction, &StartMenu::notification0,
         &StartMenu::notification1},
    }};
    for (size_t i = 0; i < toggles.size(); ++i) {
        // The slots all start at the bar's origin, which is the folded state with the gear over
        // them.
        GameObject* slot = Place(*bar, toggles[i].slot, glm::vec3(0.0f));
        BuildToggle(*slot, menu, toggles[i]);
        menu->setArry[i] = slot;
    }

    // The gear covers the folded buttons, so it is drawn (and touched) above them.
    GameObject* gear = Button(*bar, "SettingAction", glm::vec3(0.0f), kGearSize, kGearSize, "circle",
                              colour::kBlue, 5, Call(menu, &StartMenu::SettingAction));
    Icon(*gear, "StartMenu_gear", 40, colour::kWhite, 6);
}

void BuildMoney(GameObject& content, StartMenu* menu, glm::vec2 fromTopRight) {
    GameObject* money = PlaceAt(content, "money", engine::UIPivot::TopRight, fromTopRight);
    Sprite(*money, "rounded", 220, 84, colour::kPlate, 1);
    Sprite(*Place(*money, "coin", glm::vec3(-70.0f, 0.0f, 0.0f)), "StartMenu_coin", 64, 64, colour::kWhite, 2,
           UISpriteType::Simple);
    engine::UILabel* label = Label(*Place(*money, "labelMoney", glm::vec3(36.0f, 0.0f, 0.0f)), "0", 46, 124,
                                   64, colour::kWhite, 2, true);
    // The number starts at 36 - 62 = -26, to the right of the coin's edge at -38, and longer
    // balances grow towards the plate's right end.
    label->alignment = engine::UILabelAlignment::Left;
    menu->labelMoney = label;
}

// A shine sweeping over a logo's ribbon (MyLight), on the tiers that show effects: the ribbon draws with
// a shine material of its own, whose sweep the component moves each time the ribbon is drawn.
void AddShine(engine::UISprite& ribbon) {
    // On the other tiers the ribbon keeps its own material and gets no MyLight, so it is drawn as
    // a plain sprite.
    if (!QualityManager::isShowFx()) {
        return;
    }
    auto shine = engine::Material::Create("Custom/Shine");
    shine->name = "logoShine";
    shine->SetColor("_ShineColor", {1.0f, 0.98f, 0.9f, 0.7f});
    shine->SetFloat("_ShineWidth", 0.12f);
    shine->SetFloat("_ShineSlope", 0.35f);
    // The material is in place before MyLight is added, so the component finds it from the start.
    // It is not used here after the move.
    ribbon.material = std::move(shine);
    ribbon.gameObject().AddComponent<MyLight>();
}

void BuildLogos(GameObject& content, StartMenu* menu, glm::vec2 fromTop) {
    // A normal level: the game's name on a warm ribbon.
    GameObject* logo0 = PlaceAt(content, "logo0", engine::UIPivot::Top, fromTop);
    // As large as the ribbon but 10 lower and one depth below, so only a strip along the bottom
    // shows, like a thick edge.
    Sprite(*Place(*logo0, "shadow", glm::vec3(0.0f, -10.0f, 0.0f)), "rounded", 620, 150,
           glm::vec4(0.62f, 0.30f, 0.05f, 1.0f), 1);
    AddShine(*Sprite(*logo0, "rounded", 620, 150, colour::kOrange, 2));
    Label(*Place(*logo0, "title", glm::vec3(0.0f, 4.0f, 0.0f)), "CONTOUR RUN", 78, 580, 100, colour::kWhite,
          3, true);
    menu->logo0 = logo0;

    // A snow level: coins to grab, on an icy ribbon.
    GameObject* logo1 = PlaceAt(content, "logo1", engine::UIPivot::Top, fromTop);
    Sprite(*Place(*logo1, "shadow", glm::vec3(0.0f, -10.0f, 0.0f)), "rounded", 620, 150,
           glm::vec4(0.08f, 0.16f, 0.38f, 1.0f), 1);
    AddShine(*Sprite(*logo1, "rounded", 620, 150, glm::vec4(0.18f, 0.36f, 0.70f, 1.0f), 2));
    // The text box is narrower than on the other logo: it ends at 200, and the coins start at 250
    // - 35 = 215.
    Label(*Place(*logo1, "title", glm::vec3(0.0f, 4.0f, 0.0f)), "COIN RUSH", 72, 400, 100, colour::kGold, 3,
          true);
    for (float side : {-1.0f, 1.0f}) {
        Sprite(*Place(*logo1, "coin", glm::vec3(side * 250.0f, 0.0f, 0.0f)), "StartMenu_coin", 70, 70,
               colour::kWhite, 3, UISpriteType::Simple);
        // The flakes reach 290 + 28 = 318, so they stick out over the ribbon's edge at 310 and
        // above its top.
        Sprite(*Place(*logo1, "snow", glm::vec3(side * 290.0f, 66.0f, 0.0f)), "StartMenu_snowflake", 56, 56,
               colour::kWhite, 4, UISpriteType::Simple);
    }
    // Both logos hang at the same spot, so only the one for a normal level is left showing.
    logo1->SetActive(false);
    menu->logo1 = logo1;
}

void BuildShop(GameObject& content, StartMenu* menu, glm::vec2 fromBottomLeft) {
    GameObject* shop = PlaceAt(content, "shopButton", engine::UIPivot::BottomLeft, fromBottomLeft);
    GameObject* button = Button(*shop, "ShopAction", glm::vec3(0.0f), 136, 136, "rounded", colour::kGreen, 2,
                                Call(menu, &StartMenu::ShopAction));
    Icon(*button, "StartMenu_shirt", 84, colour::kWhite, 3);
    // The mark hangs on the container, not the button, and is centred near the button's top right
    // corner: it reaches 78 where the button ends at 68.
    GameObject* dot = Place(*shop, "redPoint", glm::vec3(56.0f, 56.0f, 0.0f));
    Sprite(*dot, "circle", 44, 44, colour::kWhite, 4, UISpriteType::Simple);
    // Smaller than the white disc beneath it, which leaves a white rim 5 wide.
    Sprite(*dot->CreateChild("dot"), "circle", 34, 34, colour::kRed, 5, UISpriteType::Simple);
    dot->SetActive(false);
    menu->shopButton = shop;
    menu->redPoint = dot;
}

}  // namespace

void BuildTopMenu(engine::GameObject& root) {
    TopMenu* menu = nullptr;
    GameObject* content = BuildMenuFrame<TopMenu>(root, &menu);
    const glm::vec2 half = Visible() * 0.5f;
    // The bar, both buttons, the label and the money point share this height, so the row moves as
    // one.
    constexpr float kRowDown = -90.0f;
    GameObject* bar = PlaceAt(*content, "bar", engine::UIPivot::Top, {0.0f, kRowDown});
    // Twice the half width is the full visible width, so the plate runs from edge to edge.
    Sprite(*bar, "white", static_cast<int>(half.x * 2.0f), 150, colour::kPlate, 0, UISpriteType::Simple);

    GameObject* back = Button(*content, "BackAction", glm::vec3(0.0f), 100, 100, "circle", colour::kBlue, 2,
                              Call(menu, &TopMenu::BackAction));
    Anchor(*back, engine::UIPivot::TopLeft, {80.0f, kRowDown});
    Icon(*back, "back", 56, colour::kWhite, 3);
    menu->back = back;

    GameObject* settings = Button(*content, "SettingAction", glm::vec3(0.0f), 100, 100, "circle",
                                  colour::kBlue, 2, Call(menu, &TopMenu::SettingAction));
    Anchor(*settings, engine::UIPivot::TopRight, {-80.0f, kRowDown});
    Icon(*settings, "StartMenu_gear", 64, colour::kWhite, 3);
    menu->settting = settings;

    // Leaves 150 free on each side of the text; the buttons reach 80 + 50 = 130 in from the edges.
    menu->label = Label(*PlaceAt(*content, "label", engine::UIPivot::Top, {0.0f, kRowDown}), "", 56,
                        static_cast<int>(half.x * 2.0f) - 300, 90, colour::kWhite, 2, true);
    // A position rather than a widget, measured from the middle of the visible frame with y
    // upwards. With a frame of 720 x 1280 it is (120, 550).
    menu->money = glm::vec3(half.x - 240.0f, half.y + kRowDown, 0.0f);
}

void BuildStartMenu(engine::GameObject& root) {
    StartMenu* menu = nullptr;
    // Fills in the menu pointer, which the builders below need for their actions and fields, so it
    // has to come first.
    GameObject* content = BuildMenuFrame<StartMenu>(root, &menu);
    menu->rootObj = content;

    // Top row: the settings bar unfolds from the left corner towards the balance in the right one.
    BuildSettingsBar(*content, menu, {76.0f, -90.0f});
    // On a 720 wide frame the unfolded bar ends at 76 + 215 * 1.8 = 463 and the balance plate
    // starts at 720 - 122 - 110 = 488. Moving or widening either uses up that gap of 25.
    BuildMoney(*content, menu, {-122.0f, -90.0f});

    GameObject* level = PlaceAt(*content, "level", engine::UIPivot::Top, {0.0f, -240.0f});
    Sprite(*level, "rounded", 400, 120, colour::kPlate, 1);
    menu->labelLevel = Label(*Place(*level, "labelLevel", glm::vec3(0.0f)), "level 1", 84, 370, 104,
                             colour::kWhite, 2, true);

    BuildLogos(*content, menu, {0.0f, -430.0f});
    BuildShop(*content, menu, {110.0f, 130.0f});

    // Shares the bottom row with the shop button. On a 720 wide frame the shop ends at 110 + 68 =
    // 178 and the hint starts at 360 - 165 = 195.
    GameObject* hint = PlaceAt(*content, "hint", engine::UIPivot::Bottom, {0.0f, 130.0f});
    Sprite(*hint, "rounded", 330, 80, colour::kPlate, 1);
    Label(*Place(*hint, "label", glm::vec3(0.0f)), "Tap to start", 46, 310, 64, colour::kWhite, 2, true);
}

void BuildHandItem(engine::GameObject& root) {
    root.AddComponent<engine::UIPanel>()->depth = kMenuDepth + 1;  // over the start menu and the HUD
    auto* item = root.AddComponent<HandItem>();
    // Over the free screen above the bottom row, clear of a phone's navigation bar.
    GameObject* guide = Place(root, "guide", glm::vec3(0.0f));
    // This root is not made by BuildMenuFrame, so the frame to anchor to is passed in. The result
    // of SafeArea is dereferenced at once and must not be null.
    Anchor(*guide, engine::UIPivot::Bottom, {0.0f, 360.0f}, *SafeArea(root));
    item->guide = guide;

    GameObject* anim = guide->CreateChild("tutorAnim");
    // Starts on the frame that the component's own spriteNum names, so the picture and the counter
    // agree from the beginning.
    item->tutorAnim = Sprite(*anim, HandItem::FrameName(item->spriteNum), kGuideW, kGuideH, colour::kWhite, 1,
                             UISpriteType::Simple);
    for (int i = 0; i < HandItem::kSteps; ++i) {
        // Dots run from left to right and the frames from right to left, so dot i lies where frame
        // 7 - i glows. The position is then turned from picture pixels, with y down from the top
        // left corner, into units about the picture's middle with y up: (220, 70) becomes (0, 10).
        const glm::vec2 p = ArcPoint(static_cast<float>(i) / 6.0f);
        GameObject* dot = Place(*guide, "point" + std::to_string(i),
                                glm::vec3(p.x - kGuideW * 0.5f, kGuideH * 0.5f - p.y, 0.0f));
        Sprite(*dot, "circle", 22, 22, colour::kWhite, 2, UISpriteType::Simple);
        item->point.emplace_back(dot);
    }

    // The fingertip is the hand's origin; it strokes between arrowSt and arrowEnd over the arc.
    GameObject* hand = Place(*guide, "hand", glm::vec3(30.0f, item->arrowEnd, 0.0f));
    engine::UISprite* picture =
        Sprite(*hand, "StartMenu_hand", 112, 140, colour::kWhite, 3, UISpriteType::Simple);
    // Puts the middle of the picture's upper edge at the hand's origin; with the default pivot the
    // palm would follow the stroke instead of the finger.
    picture->pivot = engine::UIPivot::Top;
    item->hand = hand;

    root.SetActive(false);  // shown by the start menu and the run
}

void AddStartMenuSprites(engine::UIAtlas& atlas) {
    // The masks are drawn on a 96 x 96 field with fixed coordinates, so the size given here has to
    // stay 96. The gear is used by the top bar as well as by the settings bar.
    AddMask(atlas, "StartMenu_gear", 96, Gear);
    AddMask(atlas, "StartMenu_speaker", 96, Speaker);
    AddMask(atlas, "StartMenu_vibrate", 96, Vibrate);
    AddMask(atlas, "StartMenu_bell", 96, Bell);
    AddMask(atlas, "StartMenu_slash", 96, Slash);
    AddMask(atlas, "StartMenu_shirt", 96, Shirt);
    AddMask(atlas, "StartMenu_snowflake", 96, Snowflake);
    // The coin and the hand carry their own colours, so the widgets that show them are tinted
    // white.
    AddCoinSprite(atlas);
    AddHandSprite(atlas);
    AddGuideFrames(atlas);
}

}  // namespace content::ui
