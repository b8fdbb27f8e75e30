// GiftBox: the wrapped present of the gift dialog, on the preview stage. The model carries an Animator
// with the clips "idle" (a gentle bob and wiggle, looping) and "anim" (a shake that grows until the lid
// flies off), and two effects: the burst (sparkles and confetti when the box gives its gift up) and the
// glow (a halo with turning rays and rising twinkles while it opens).
#pragma once

#include <memory>
#include <string_view>

namespace engine {
class AnimationGraph;
class GameObject;
}  // namespace engine

namespace content {

class GiftBox {
public:
    GiftBox() = delete;

    static constexpr std::string_view kIdle = "idle";
    static constexpr std::string_view kAnim = "anim";
    // The bones the clips move: the wrapped body (pivot on the ground) and its lid (pivot at the top).
    static constexpr std::string_view kBodyBone = "BoxBody";
    static constexpr std::string_view kLidBone = "BoxLid";
    // Height of the body; the lid rests there.
    static constexpr float kBodyHeight = 0.8f;
    // When "anim" lets the lid go, and how long the clip lasts (it then holds the opened pose).
    static constexpr float kLidOffTime = 1.05f;
    static constexpr float kAnimLength = 2.4f;

    // The model under `root`: the body with its ribbon, the lid with the bow, the Animator on `root`
    // playing "idle".
    static void Build(engine::GameObject& root);
    // The burst (fx) and the glow (fx1), each as a child `name` of `parent`, centred on the box; they
    // play from the moment they are activated and are made inactive.
    static engine::GameObject* BuildBurst(engine::GameObject& parent, std::string_view name);
    static engine::GameObject* BuildGlow(engine::GameObject& parent, std::string_view name);

    // The shared graph of the box: one layer, "idle" (default) and "anim".
    static std::shared_ptr<const engine::AnimationGraph> Graph();
};

}  // namespace content
