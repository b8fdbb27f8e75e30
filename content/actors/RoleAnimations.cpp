// The runner's clips, authored as bodies over time (RolePose) and sampled into keys, and the graph
// that plays them. What the game's parameters drive:
//   Blend, Blend2..Blend5  the pose: "Blend" picks the quarter, "Blend{b+2}" the place within it
//   Group0  sprint and corner run ("Run Blend Tree"): 0 pumping sprint, 0.33 arms-back dash,
//           0.66 airplane arms, 1 high knees
//   Group1  the same run's lean: 0 upright and looking ahead, 1 low over the road (blends between)
//   Group2  "jump": 0 tuck, 0.33 star, 0.66 split leap, 1 reach for the sky
//   Group3  "jump01": 0 and 0.33 a full twirl, 0.66 and 1 a high kick
//   Group4  the win cheer "stopC": 0 hopping arms up, 0.33 fist pump, 0.66 clapping overhead, 1 a dance
//   Group5  the end of "stopA": 0 and 0.33 hands on knees, 0.66 and 1 upright with hands on hips
//   Group6  the menu idle "UIidle01": 0 and 0.33 arms relaxed, 0.66 and 1 hands on hips
//   Group7  "UIidle05": 0 and 0.33 a wave, 0.66 and 1 a little dance
#include "content/actors/RoleAnimations.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/actors/RolePose.h"
#include "engine/anim/AnimationClip.h"

namespace content {
namespace {

using Body = RolePose::Body;
using engine::AnimationClip;
using engine::AnimationGraph;

constexpr float kPi = 3.14159265f;
constexpr float kTau = 2.0f * kPi;
// Keys are sampled this densely; the clip slerps between them.
constexpr float kKeysPerSecond = 20.0f;
constexpr float kSprintCycle = 0.5f;
constexpr int kLeft = RolePose::kLeft;
constexpr int kRight = RolePose::kRight;

float Sign(int side) {
    return side == kLeft ? -1.0f : 1.0f;
}

float Smooth(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// 0 before t0, 1 after t1, eased between.
float Ramp(float t, float t0, float t1) {
    return Smooth((t - t0) / (t1 - t0));
}

// A single smooth bump from t0 to t1, peaking at 1 halfway.
float Bump(float t, float t0, float t1) {
    if (t <= t0 || t >= t1) {
        return 0.0f;
    }
    return std::sin(kPi * (t - t0) / (t1 - t0));
}

float Fract(float x) {
    return x - std::floor(x);
}

template <class Shape>
std::shared_ptr<const AnimationClip> Sampled(std::string name, float length, bool loop, Shape shape) {
    auto clip = std::make_shared<AnimationClip>(std::move(name), length, loop);
    const int n = std::max(2, static_cast<int>(std::ceil(length * kKeysPerSecond)));
    for (int k = 0; k <= (loop ? n - 1 : n); ++k) {
        const float t = length * static_cast<float>(k) / static_cast<float>(n);
        RolePose(shape(t)).AddTo(*clip, t);
    }
    return clip;
}

// Bodies at times, eased from one to the next.
struct Key {
    float time;
    Body body;
};

Body Along(const std::vector<Key>& keys, float t) {
    if (t <= keys.front().time) {
        return keys.front().body;
    }
    for (size_t k = 1; k < keys.size(); ++k) {
        if (t <= keys[k].time) {
            const float s = Smooth((t - keys[k - 1].time) / (keys[k].time - keys[k - 1].time));
            return RolePose::Mix(keys[k - 1].body, keys[k].body, s);
        }
    }
    return keys.back().body;
}

void Lean(Body& b, float degrees) {
    b.pelvisAngles.x = 0.45f * degrees;
    b.chestAngles.x = 0.55f * degrees;
}

// Standing with the feet under the hips, arms hanging loosely.
Body Stand(float yaw, float feet = 0.13f) {
    Body b;
    b.rootYaw = yaw;
    b.pelvis = {0.0f, 0.84f, 0.0f};
    for (int s : {kLeft, kRight}) {
        b.legs[s].toe = {Sign(s) * feet, 0.0f, 0.07f};
        b.legs[s].footYaw = 8.0f;
        b.legs[s].kneeOut = 0.3f;
    }
    return b;
}

void HandsOnHips(Body& b) {
    for (int s : {kLeft, kRight}) {
        b.arms[s] = RolePose::Arm{.raise = 42.0f, .forward = -12.0f, .twist = 80.0f, .elbow = 105.0f};
    }
}

// Places the feet for a running stride at `phase` (0: left foot lands ahead, 0.5: the right one).
// A foot is on the ground the first half of its cycle, sliding back under the body, and swings
// forward through the air the second half; its heel lifts as it pushes off.
void Stride(Body& b, float phase, float stride, float lift, float z0, float pitch, float push) {
    for (int s : {kLeft, kRight}) {
        const float psi = Fract(phase + (s == kRight ? 0.5f : 0.0f));
        RolePose::Leg& leg = b.legs[s];
        if (psi < 0.5f) {
            const float u = psi / 0.5f;
            leg.toe.z = z0 + stride * (1.0f - 2.0f * u);
            leg.toe.y = 0.0f;
            leg.footPitch = pitch + push * u * u;
        } else {
            const float u = (psi - 0.5f) / 0.5f;
            leg.toe.z = z0 - stride * std::cos(kPi * u);
            leg.toe.y = lift * std::sin(kPi * u);
            leg.footPitch = pitch + push * (1.0f - u) * (1.0f - u);
        }
    }
}

// The pose of ratio k / 4, shaped to the pose box: narrow and tall (arms straight up) at 0, low and
// wide (a deep straddle, arms out level) at 1. The pelvis is a ceiling the planted feet may lower.
struct PoseKey {
    float pelvis;   // m
    float lean;     // degrees
    float raise;    // arms, degrees from hanging
    float elbow;    // degrees
    float shrug;    // m
    float stride;   // toe travel either side of its mid point, m
    float lift;     // swing height of the toe, m
    float pitch;    // foot pitch on the ground, degrees
    float toesOut;  // degrees
    float kneeOut;
    float head;  // head pitch, degrees
};
constexpr PoseKey kPoseKeys[5] = {
    {0.82f, 0.0f, 175.0f, 0.0f, 0.06f, 0.15f, 0.12f, 30.0f, 0.0f, 0.1f, 0.0f},
    {0.70f, 10.0f, 163.0f, 40.0f, 0.03f, 0.14f, 0.11f, 22.0f, 8.0f, 0.3f, 4.0f},
    {0.47f, 20.0f, 148.5f, 6.0f, 0.02f, 0.13f, 0.10f, 15.0f, 15.0f, 0.5f, 8.0f},
    {0.36f, 28.0f, 131.0f, 8.0f, 0.01f, 0.12f, 0.09f, 8.0f, 22.0f, 0.7f, 10.0f},
    {0.28f, 35.0f, 108.0f, 4.0f, 0.0f, 0.11f, 0.08f, 4.0f, 28.0f, 0.9f, 14.0f},
};

// `amplitude` scales the stride and the swing (0: standing in the pose).
Body PoseRun(int k, float phase, float amplitude = 1.0f) {
    const PoseKey& p = kPoseKeys[k];
    const float ratio = 0.25f * static_cast<float>(k);
    const float swing = std::cos(kTau * phase) * amplitude;
    Body b;
    b.pelvis = {0.0f, p.pelvis + 0.012f * std::cos(2.0f * kTau * phase) * amplitude, 0.0f};
    Lean(b, p.lean);
    b.pelvisAngles.y = 4.0f * swing;
    b.chestAngles.y = -6.0f * swing;
    b.headAngles = {p.head, 0.0f, 0.0f};
    b.shrug = p.shrug;
    for (int s : {kLeft, kRight}) {
        // Each arm swings against the leg of its side, a little, holding the pose.
        b.arms[s] = RolePose::Arm{.raise = p.raise,
                                  .forward = Sign(s) * 8.0f * swing,
                                  .yaw = Sign(s) * 10.0f * swing,
                                  .elbow = p.elbow};
        b.legs[s].toe.x = Sign(s) * 0.4f * (0.6f + ratio);
        b.legs[s].footYaw = p.toesOut;
        b.legs[s].kneeOut = p.kneeOut;
    }
    Stride(b, phase, p.stride * amplitude, p.lift * amplitude, 0.06f, p.pitch, 25.0f * amplitude);
    return b;
}

// Mid-pose, both feet down: where jumps and hits take off from and come back to.
Body RunReady() {
    return PoseRun(2, 0.0f, 0.0f);
}

// The sprint and corner run: four arm styles, and a lean from upright (0) to low (1).
Body SprintRun(int style, float lean01, float phase) {
    const float swing = std::cos(kTau * phase);
    const float side = std::sin(kTau * phase);
    float lean = 8.0f + 16.0f * lean01;
    float stride = 0.3f;
    float lift = 0.22f;
    float pelvis = 0.86f;
    Body b;
    for (int s : {kLeft, kRight}) {
        b.legs[s].toe.x = Sign(s) * 0.11f;
        b.legs[s].footYaw = 5.0f;
        b.legs[s].kneeOut = 0.05f;
    }
    switch (style) {
        case 0:  // pumping sprint: bent arms driving hard
            for (int s : {kLeft, kRight}) {
                b.arms[s] =
                    RolePose::Arm{.raise = 12.0f, .forward = 15.0f + Sign(s) * 45.0f * swing, .elbow = 95.0f};
            }
            break;
        case 1:  // arms-back dash: straight arms swept behind, chest low
            lean += 12.0f;
            for (int s : {kLeft, kRight}) {
                b.arms[s] = RolePose::Arm{.raise = 22.0f,
                                          .forward = -62.0f + 4.0f * Sign(s) * swing,
                                          .elbow = 8.0f,
                                          .wrist = -25.0f};
            }
            break;
        case 2:  // airplane: arms out as wings, banking from side to side
            b.chestAngles.z = 10.0f * side;
            for (int s : {kLeft, kRight}) {
                b.arms[s] =
                    RolePose::Arm{.raise = 88.0f + Sign(s) * 14.0f * side, .yaw = -8.0f, .elbow = 5.0f};
            }
            break;
        default:  // high knees: short quick steps, knees up to the hips
            stride = 0.14f;
            lift = 0.42f;
            pelvis = 0.88f;
            lean -= 4.0f;
            for (int s : {kLeft, kRight}) {
                b.arms[s] =
                    RolePose::Arm{.raise = 15.0f, .forward = 20.0f + Sign(s) * 35.0f * swing, .elbow = 90.0f};
            }
            break;
    }
    Lean(b, lean);
    b.pelvisAngles.y += 6.0f * swing;
    b.chestAngles.y -= 10.0f * swing;
    b.headAngles = {12.0f * lean01 - 0.2f * lean, 0.0f, 0.0f};
    b.pelvis = {0.0f, pelvis + 0.03f * std::cos(2.0f * kTau * phase), 0.0f};
    Stride(b, phase, stride, lift, 0.08f, 10.0f, 35.0f);
    return b;
}

// Crouched, knees bent, arms swung back: the gather before a jump or a start.
Body Crouch() {
    Body b = RunReady();
    b.pelvis.y = 0.62f;
    Lean(b, 25.0f);
    for (int s : {kLeft, kRight}) {
        b.arms[s] = RolePose::Arm{.raise = 15.0f, .forward = -35.0f, .elbow = 30.0f};
        b.legs[s].toe = {Sign(s) * 0.18f, 0.0f, 0.08f};
        b.legs[s].footPitch = 0.0f;
    }
    return b;
}

// In the air the legs hang from the pelvis wherever the jump puts them.
Body Airborne() {
    Body b;
    b.plantFeet = false;
    b.pelvis = {0.0f, 0.85f, 0.0f};
    return b;
}

Body JumpAir(int variant, float t) {
    Body b = Airborne();
    const float breathe = std::sin(kTau * t * 2.0f);
    switch (variant) {
        case 0:  // tuck: knees to the chest, arms round them
            Lean(b, 15.0f);
            for (int s : {kLeft, kRight}) {
                b.legs[s] = RolePose::Leg{{Sign(s) * 0.14f, 0.45f, 0.22f}, 40.0f, 5.0f, 0.2f};
                b.arms[s] = RolePose::Arm{.raise = 20.0f, .forward = 55.0f + 5.0f * breathe, .elbow = 75.0f};
            }
            break;
        case 1:  // star: arms and legs spread wide
            b.headAngles.x = -10.0f;
            for (int s : {kLeft, kRight}) {
                b.legs[s] = RolePose::Leg{{Sign(s) * 0.5f, 0.12f, 0.0f}, 35.0f, 0.0f, 0.0f};
                b.arms[s] = RolePose::Arm{.raise = 135.0f + 6.0f * breathe, .elbow = 5.0f};
            }
            break;
        case 2:  // split leap: left leg ahead, right behind, arms opposed
            Lean(b, 10.0f);
            b.legs[kLeft] = RolePose::Leg{{-0.1f, 0.35f, 0.6f}, 30.0f, 0.0f, 0.1f};
            b.legs[kRight] = RolePose::Leg{{0.1f, 0.3f, -0.55f}, 40.0f, 0.0f, 0.1f};
            b.arms[kLeft] = RolePose::Arm{.raise = 12.0f, .forward = 100.0f, .elbow = 10.0f};
            b.arms[kRight] = RolePose::Arm{.raise = 95.0f, .yaw = -25.0f, .elbow = 10.0f};
            break;
        default:  // reach: straight as an arrow, arms up, toes pointed
            b.shrug = 0.05f;
            b.headAngles.x = -15.0f;
            for (int s : {kLeft, kRight}) {
                b.legs[s] = RolePose::Leg{{Sign(s) * 0.08f, 0.02f, -0.1f}, 50.0f, 0.0f, 0.0f};
                b.arms[s] = RolePose::Arm{.raise = 172.0f, .forward = 4.0f * breathe, .elbow = 0.0f};
            }
            break;
    }
    return b;
}

Body Landing() {
    Body b = Crouch();
    b.pelvis.y = 0.6f;
    Lean(b, 20.0f);
    for (int s : {kLeft, kRight}) {
        b.arms[s] = RolePose::Arm{.raise = 30.0f, .forward = 40.0f, .elbow = 25.0f};
    }
    return b;
}

Body Takeoff() {
    Body b = RunReady();
    b.pelvis.y = 0.95f;
    Lean(b, 8.0f);
    for (int s : {kLeft, kRight}) {
        b.arms[s] = RolePose::Arm{.raise = 30.0f, .forward = 120.0f, .elbow = 20.0f};
        b.legs[s].footPitch = 45.0f;
    }
    return b;
}

// ~1 s: push off, the air pose, land, and back into the running stance.
std::shared_ptr<const AnimationClip> Jump(std::string name, int variant) {
    return Sampled(std::move(name), 1.0f, false, [variant](float t) {
        const std::vector<Key> keys{{0.0f, RunReady()},           {0.12f, Takeoff()},
                                    {0.26f, JumpAir(variant, t)}, {0.46f, JumpAir(variant, t)},
                                    {0.62f, Landing()},           {1.0f, RunReady()}};
        return Along(keys, t);
    });
}

std::shared_ptr<const AnimationClip> Jump01(std::string name, bool twirl) {
    return Sampled(std::move(name), 1.0f, false, [twirl](float t) {
        Body air = Airborne();
        if (twirl) {
            air.rootYaw = 360.0f * Ramp(t, 0.12f, 0.56f);
            for (int s : {kLeft, kRight}) {
                air.legs[s] = RolePose::Leg{{Sign(s) * 0.08f, 0.1f, 0.0f}, 30.0f, 0.0f, 0.1f};
                air.arms[s] = RolePose::Arm{.raise = 10.0f, .forward = 35.0f, .elbow = 110.0f};
            }
        } else {
            Lean(air, -10.0f);
            air.legs[kRight] = RolePose::Leg{{0.1f, 0.75f, 0.6f}, -10.0f, 0.0f, 0.0f};
            air.legs[kLeft] = RolePose::Leg{{-0.1f, 0.25f, -0.2f}, 30.0f, 0.0f, 0.2f};
            air.arms[kLeft] = RolePose::Arm{.raise = 40.0f, .forward = 60.0f, .elbow = 20.0f};
            air.arms[kRight] = RolePose::Arm{.raise = 70.0f, .forward = -30.0f, .elbow = 20.0f};
        }
        Body land = Landing();
        const std::vector<Key> keys{{0.0f, RunReady()}, {0.12f, Takeoff()}, {0.24f, air},
                                    {0.5f, air},        {0.64f, land},      {1.0f, RunReady()}};
        Body b = Along(keys, t);
        b.rootYaw = air.rootYaw;  // the twirl runs on through the eased keys
        return b;
    });
}

// Looping cheers after the win, feet apart, facing the run.
std::shared_ptr<const AnimationClip> Cheer(std::string name, int variant) {
    return Sampled(std::move(name), 1.2f, true, [variant](float t) {
        Body b = Stand(0.0f, 0.17f);
        const float fast = std::sin(kTau * t / 0.4f);
        const float beat = std::sin(kTau * t / 0.6f);
        const float slow = std::sin(kTau * t / 1.2f);
        switch (variant) {
            case 0: {  // hopping, both arms punching up
                const float hop = 0.1f * std::max(0.0f, beat);
                b.pelvis.y += hop;
                for (int s : {kLeft, kRight}) {
                    b.legs[s].toe.y = hop;
                    b.legs[s].footPitch = 40.0f * std::max(0.0f, beat);
                    b.arms[s] = RolePose::Arm{.raise = 158.0f + 14.0f * beat, .elbow = 10.0f};
                }
                b.headAngles.x = -12.0f;
                break;
            }
            case 1:  // fist pump with the right arm, left hand on the hip
                HandsOnHips(b);
                b.arms[kRight] = RolePose::Arm{
                    .raise = 30.0f, .forward = 130.0f + 28.0f * fast, .elbow = 90.0f - 40.0f * fast};
                b.pelvis.y -= 0.02f * (1.0f + fast);
                b.chestAngles.z = -5.0f;
                break;
            case 2:  // clapping overhead
                for (int s : {kLeft, kRight}) {
                    b.arms[s] =
                        RolePose::Arm{.raise = 150.0f + 22.0f * fast, .forward = 10.0f, .elbow = 20.0f};
                }
                b.pelvis.y -= 0.02f * (1.0f + fast);
                b.headAngles.x = -10.0f;
                break;
            default:  // a dance: hips swaying, arms waving in turn
                b.pelvis.x = 0.05f * slow;
                b.pelvisAngles.z = 8.0f * slow;
                b.chestAngles.z = -12.0f * slow;
                b.headAngles.z = 8.0f * slow;
                for (int s : {kLeft, kRight}) {
                    b.arms[s] = RolePose::Arm{.raise = 120.0f + Sign(s) * 30.0f * beat, .elbow = 60.0f};
                }
                break;
        }
        return b;
    });
}

// Slowing from the run to a stop in ~1.3 s, then catching breath.
std::shared_ptr<const AnimationClip> Stop(std::string name, bool handsOnKnees) {
    return Sampled(std::move(name), 2.0f, false, [handsOnKnees](float t) {
        const float slowing = std::min(t, 1.3f);
        const float phase = slowing / RoleAnimations::kPoseCycle * (1.0f - slowing / 2.6f);
        const Body run = PoseRun(2, phase, 1.0f - Ramp(t, 0.5f, 1.3f));
        Body end = Stand(0.0f, 0.17f);
        if (handsOnKnees) {
            end.pelvis.y = 0.76f;
            Lean(end, 45.0f);
            for (int s : {kLeft, kRight}) {
                end.arms[s] = RolePose::Arm{.raise = 12.0f, .forward = 65.0f, .elbow = 8.0f};
            }
        } else {
            HandsOnHips(end);
            end.headAngles.x = -15.0f;
        }
        end.shrug = 0.02f * Bump(t, 1.4f, 2.0f);
        return RolePose::Mix(run, end, Ramp(t, 0.9f, 1.6f));
    });
}

// The menu idle, facing the camera: breathing and shifting weight.
std::shared_ptr<const AnimationClip> MenuIdle(std::string name, bool onHips) {
    return Sampled(std::move(name), 3.0f, true, [onHips](float t) {
        const float breath = std::sin(kTau * t / 3.0f);
        const float sway = std::sin(kTau * (t / 3.0f + 0.25f));
        Body b = Stand(180.0f);
        if (onHips) {
            HandsOnHips(b);
        }
        b.chestAngles.x = -2.0f + 2.0f * breath;
        b.shrug = 0.006f * (1.0f + breath);
        b.pelvis.x = 0.015f * sway;
        b.pelvisAngles.z = -1.5f * sway;
        b.headAngles = {-2.0f * breath, 4.0f * sway, 0.0f};
        for (int s : {kLeft, kRight}) {
            b.arms[s].raise += 2.0f * breath;
            b.arms[s].elbow += 4.0f * breath;
        }
        return b;
    });
}

// A big stretch: arms up, lean left and right, back down.
std::shared_ptr<const AnimationClip> Stretch(std::string name) {
    Body up = Stand(180.0f);
    up.shrug = 0.05f;
    up.pelvis.y = 0.87f;
    up.headAngles.x = -12.0f;
    for (int s : {kLeft, kRight}) {
        up.arms[s] = RolePose::Arm{.raise = 170.0f, .elbow = 5.0f};
        up.legs[s].footPitch = 25.0f;
    }
    Body left = up;
    left.chestAngles.z = 16.0f;
    left.pelvis.x = 0.03f;
    Body right = RolePose::Mirror(left);
    const std::vector<Key> keys{{0.0f, Stand(180.0f)}, {0.8f, up}, {1.4f, left},
                                {2.0f, right},         {2.6f, up}, {3.4f, Stand(180.0f)},
                                {4.0f, Stand(180.0f)}};
    return Sampled(std::move(name), 4.0f, false, [keys](float t) { return Along(keys, t); });
}

std::shared_ptr<const AnimationClip> WaveOrDance(std::string name, bool dance) {
    return Sampled(std::move(name), 3.0f, false, [dance](float t) {
        Body b = Stand(180.0f);
        const float on = Ramp(t, 0.0f, 0.4f) * (1.0f - Ramp(t, 2.4f, 2.9f));
        if (!dance) {
            RolePose::Arm& arm = b.arms[kRight];
            arm.raise += 142.0f * on;
            arm.elbow += on * (30.0f + 25.0f * std::sin(kTau * t / 0.5f));
            b.headAngles.z = -8.0f * on;
            b.chestAngles.z = 4.0f * on;
            return b;
        }
        const float beat = std::sin(kTau * t / 1.0f);
        b.pelvis.x = 0.05f * beat * on;
        b.pelvisAngles.z = 6.0f * beat * on;
        b.chestAngles.z = -9.0f * beat * on;
        b.legs[kLeft].toe.y = 0.08f * on * std::max(0.0f, beat);
        b.legs[kRight].toe.y = 0.08f * on * std::max(0.0f, -beat);
        for (int s : {kLeft, kRight}) {
            RolePose::Arm& arm = b.arms[s];
            arm.raise += 40.0f * on;
            arm.elbow += 80.0f * on;
            arm.forward = on * (30.0f + 20.0f * Sign(s) * beat);
        }
        return b;
    });
}

// The run start: turning from the camera to the road, a crouch, and two strides into the run.
std::shared_ptr<const AnimationClip> Start(std::string name) {
    return Sampled(std::move(name), RoleAnimations::kStartLength, false, [](float t) {
        const float turn = Ramp(t, 0.25f, 0.95f);
        Body stand = Stand(180.0f * (1.0f - turn));
        stand.legs[kLeft].toe.y = 0.07f * Bump(t, 0.3f, 0.55f);
        stand.legs[kRight].toe.y = 0.07f * Bump(t, 0.6f, 0.85f);
        Body set = Crouch();
        set.pelvis.y = 0.72f;
        set.arms[kLeft].forward = 35.0f;
        set.arms[kRight].forward = -35.0f;
        const float running = t - 1.05f;
        const Body run =
            PoseRun(2, std::max(running, 0.0f) / RoleAnimations::kPoseCycle, Ramp(t, 1.05f, 1.6f));
        Body b = RolePose::Mix(stand, set, Ramp(t, 0.8f, 1.1f));
        b.rootYaw = stand.rootYaw;
        return RolePose::Mix(b, run, Ramp(t, 1.05f, 1.35f));
    });
}

// ~1 s: the impact throws the body back, a few steps backwards, and back to the running stance.
std::shared_ptr<const AnimationClip> Hit(std::string name, int variant) {
    return Sampled(std::move(name), 1.0f, false, [variant](float t) {
        Body impact = RunReady();
        impact.pelvis.y = 0.8f;
        Lean(impact, -22.0f);
        impact.headAngles.x = -20.0f;
        impact.legs[kLeft].toe = {-0.15f, 0.0f, 0.2f};
        impact.legs[kRight].toe = {0.15f, 0.0f, -0.15f};
        switch (variant) {
            case 0:  // knocked straight back, arms thrown forward
                for (int s : {kLeft, kRight}) {
                    impact.arms[s] = RolePose::Arm{.raise = 50.0f, .forward = 80.0f, .elbow = 40.0f};
                }
                break;
            case 1:  // spun round by a shoulder
                impact.chestAngles.y = 35.0f;
                impact.pelvisAngles.y = 15.0f;
                impact.chestAngles.z = 10.0f;
                impact.headAngles.y = 25.0f;
                impact.arms[kLeft] = RolePose::Arm{.raise = 110.0f, .yaw = -30.0f, .elbow = 15.0f};
                impact.arms[kRight] = RolePose::Arm{.raise = 30.0f, .forward = 60.0f, .elbow = 60.0f};
                break;
            case 2:  // hit on the nose: hands to the face, knees buckling
                impact.pelvis.y = 0.62f;
                Lean(impact, -10.0f);
                impact.headAngles.x = -30.0f;
                for (int s : {kLeft, kRight}) {
                    impact.arms[s] = RolePose::Arm{.raise = 20.0f, .forward = 95.0f, .elbow = 125.0f};
                }
                break;
            default:  // windmilling backwards
                Lean(impact, -25.0f);
                for (int s : {kLeft, kRight}) {
                    const float turn = std::sin(kTau * (t / 0.35f + (s == kLeft ? 0.0f : 0.5f)));
                    impact.arms[s] = RolePose::Arm{.raise = 40.0f, .forward = 140.0f * turn, .elbow = 20.0f};
                }
                break;
        }
        Body stagger = impact;
        stagger.legs[kLeft].toe.z = -0.05f;
        stagger.legs[kLeft].toe.y = 0.08f * Bump(t, 0.3f, 0.45f);
        stagger.legs[kRight].toe.z = -0.25f;
        stagger.legs[kRight].toe.y = 0.08f * Bump(t, 0.45f, 0.6f);
        const std::vector<Key> keys{{0.0f, RunReady()}, {0.12f, impact},    {0.35f, stagger},
                                    {0.65f, stagger},   {0.9f, RunReady()}, {1.0f, RunReady()}};
        return Along(keys, t);
    });
}

// Start of a fall (pose layer), from the key pose k: the left foot slips forward, the body pitches,
// arms flailing; the ragdoll takes over after it. The feet stay as far apart as the pose had them, so
// a foot that missed the walkway does not step back onto it.
std::shared_ptr<const AnimationClip> Fall(std::string name, int k) {
    return Sampled(std::move(name), 0.5f, false, [k](float t) {
        const float u = Ramp(t, 0.0f, 0.5f);
        Body b = PoseRun(k, 0.0f, 0.0f);
        b.pelvis.y -= 0.2f * u;
        Lean(b, std::max(kPoseKeys[k].lean, 60.0f * u));
        b.headAngles.x = -10.0f * u;
        b.legs[kLeft].toe.y = 0.15f * u;
        b.legs[kLeft].toe.z = 0.06f + 0.4f * u;
        for (int s : {kLeft, kRight}) {
            const float flail = std::sin(kTau * (t / 0.25f + (s == kLeft ? 0.0f : 0.5f)));
            b.arms[s] = RolePose::Arm{
                .raise = 100.0f + 50.0f * flail * u, .forward = 40.0f * flail * u, .elbow = 30.0f};
        }
        return b;
    });
}

// A tree over `parameter` whose two variants switch halfway: 0 and 0.33 give `a`, 0.66 and 1 give `b`.
AnimationGraph::MotionId TwoWay(AnimationGraph& g, const char* parameter, AnimationGraph::MotionId a,
                                AnimationGraph::MotionId b) {
    return g.AddBlendTree(parameter, {{0.0f, a}, {0.33f, a}, {0.66f, b}, {1.0f, b}});
}

AnimationGraph::MotionId FourWay(AnimationGraph& g, const char* parameter,
                                 const AnimationGraph::MotionId (&m)[4]) {
    return g.AddBlendTree(parameter, {{0.0f, m[0]}, {0.33f, m[1]}, {0.66f, m[2]}, {1.0f, m[3]}});
}

std::shared_ptr<const AnimationGraph> BuildGraph() {
    auto g = std::make_shared<AnimationGraph>();
    g->AddParameter("Blend");
    for (int j = 2; j <= 5; ++j) {
        g->AddParameter("Blend" + std::to_string(j));
    }
    for (int j = 0; j <= 7; ++j) {
        g->AddParameter("Group" + std::to_string(j));
    }

    // The pose blend: key cycles at ratios 0, 0.25 ... 1; the quarter trees blend two neighbours,
    // the root tree holds each quarter over its whole range so no two quarters ever mix. The fall
    // is blended the same way, so it starts from the pose of the moment.
    auto byRatio = [&g](const char* name, auto&& makeClip) {
        AnimationGraph::MotionId keys[5];
        for (int k = 0; k < 5; ++k) {
            keys[k] = g->AddClip(makeClip(name + std::to_string(k * 25), k));
        }
        std::vector<AnimationGraph::BlendChild> quarters;
        for (int b = 0; b < 4; ++b) {
            const AnimationGraph::MotionId quarter =
                g->AddBlendTree("Blend" + std::to_string(b + 2), {{0.0f, keys[b]}, {1.0f, keys[b + 1]}});
            quarters.push_back({0.25f * static_cast<float>(b), quarter});
            quarters.push_back({0.25f * static_cast<float>(b + 1), quarter});
        }
        return g->AddBlendTree("Blend", quarters);
    };
    const AnimationGraph::MotionId pose = byRatio("Pose", [](std::string name, int k) {
        return Sampled(std::move(name), RoleAnimations::kPoseCycle, true,
                       [k](float t) { return PoseRun(k, t / RoleAnimations::kPoseCycle); });
    });
    const AnimationGraph::MotionId fall =
        byRatio("Fall", [](std::string name, int k) { return Fall(std::move(name), k); });

    AnimationGraph::MotionId sprint[2][4];
    for (int lean = 0; lean < 2; ++lean) {
        for (int style = 0; style < 4; ++style) {
            sprint[lean][style] =
                g->AddClip(Sampled("Run" + std::to_string(style) + (lean ? "Low" : "Up"), kSprintCycle, true,
                                   [style, lean](float t) {
                                       return SprintRun(style, static_cast<float>(lean), t / kSprintCycle);
                                   }));
        }
    }
    const AnimationGraph::MotionId run = g->AddBlendTree(
        "Group1", {{0.0f, FourWay(*g, "Group0", sprint[0])}, {1.0f, FourWay(*g, "Group0", sprint[1])}});

    const AnimationGraph::MotionId jumps[4] = {
        g->AddClip(Jump("JumpTuck", 0)), g->AddClip(Jump("JumpStar", 1)), g->AddClip(Jump("JumpSplit", 2)),
        g->AddClip(Jump("JumpReach", 3))};
    const AnimationGraph::MotionId cheers[4] = {
        g->AddClip(Cheer("CheerHop", 0)), g->AddClip(Cheer("CheerPump", 1)),
        g->AddClip(Cheer("CheerClap", 2)), g->AddClip(Cheer("CheerDance", 3))};

    const int base = g->AddLayer("Base Layer", 1.0f);
    g->AddState(base, "UIidle01",
                TwoWay(*g, "Group6", g->AddClip(MenuIdle("IdleRelaxed", false)),
                       g->AddClip(MenuIdle("IdleHips", true))));
    g->AddState(base, "UIidle02", g->AddClip(Stretch("IdleStretch")));
    g->AddState(base, "UIidle05",
                TwoWay(*g, "Group7", g->AddClip(WaveOrDance("IdleWave", false)),
                       g->AddClip(WaveOrDance("IdleDance", true))));
    g->AddState(base, "zhuanshen", g->AddClip(Start("Start")));
    g->AddState(
        base, "stopA",
        TwoWay(*g, "Group5", g->AddClip(Stop("StopKnees", true)), g->AddClip(Stop("StopHips", false))));
    g->AddState(base, "stopC", FourWay(*g, "Group4", cheers));
    g->AddState(base, "Blend Tree", pose);
    g->AddState(base, "Run Blend Tree", run);
    g->AddState(base, "jump", FourWay(*g, "Group2", jumps));
    g->AddState(
        base, "jump01",
        TwoWay(*g, "Group3", g->AddClip(Jump01("JumpTwirl", true)), g->AddClip(Jump01("JumpKick", false))));
    for (int n = 1; n <= 4; ++n) {
        g->AddState(base, "beHit0" + std::to_string(n), g->AddClip(Hit("Hit" + std::to_string(n), n - 1)));
    }

    const int over = g->AddLayer("Pose Layer", 1.0f);
    g->AddState(over, "Blank");
    g->AddState(over, "Blend Tree", pose);
    g->AddState(over, "beHit05", fall);
    return g;
}

}  // namespace

std::shared_ptr<const engine::AnimationGraph> RoleAnimations::Graph() {
    static const std::shared_ptr<const engine::AnimationGraph> graph = BuildGraph();
    return graph;
}

}  // namespace content
