/*
 * Holds the shared skeleton as two constant tables, one of bones with their parent and rest offset
 * and one of limb segments with their thickness, and turns the first into a tree of game objects.
 * Bones refer to each other by name, so a renamed bone must be changed in both tables. Find looks
 * a name up, RestPosition follows the parent names up to the root, and Build creates the objects
 * row by row. Build depends on each parent standing in an earlier row than its children.
 */
#include "content/actors/RoleSkeleton.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace content {
namespace {

// Children are listed in the order they hang below their parent: the legs before the spine, the neck
// before the arms.
constexpr RoleSkeleton::Bone kBones[] = {
    {"Bip001", nullptr, {0.0f, 0.0f, 0.0f}},
    {"Bip001 Pelvis", "Bip001", {0.0f, 0.85f, 0.0f}},
    {"Bip001 L Thigh", "Bip001 Pelvis", {-0.09f, -0.04f, 0.0f}},
    {"Bip001 L Calf", "Bip001 L Thigh", {0.0f, -0.39f, 0.0f}},
    {"Bip001 L Foot", "Bip001 L Calf", {0.0f, -0.36f, 0.0f}},
    {"Bip001 L Toe0", "Bip001 L Foot", {0.0f, -0.06f, 0.1f}},
    {"Bip001 R Thigh", "Bip001 Pelvis", {0.09f, -0.04f, 0.0f}},
    {"Bip001 R Calf", "Bip001 R Thigh", {0.0f, -0.39f, 0.0f}},
    {"Bip001 R Foot", "Bip001 R Calf", {0.0f, -0.36f, 0.0f}},
    {"Bip001 R Toe0", "Bip001 R Foot", {0.0f, -0.06f, 0.1f}},
    {"Bip001 Spine", "Bip001 Pelvis", {0.0f, 0.1f, 0.0f}},
    {"Bip001 Spine1", "Bip001 Spine", {0.0f, 0.2f, 0.0f}},
    {"Bip001 Neck", "Bip001 Spine1", {0.0f, 0.2f, 0.0f}},
    {"Bip001 Head", "Bip001 Neck", {0.0f, 0.07f, 0.0f}},
    {"Bip001 L UpperArm", "Bip001 Spine1", {-0.19f, 0.18f, 0.0f}},
    {"Bip001 L Forearm", "Bip001 L UpperArm", {0.0f, -0.28f, 0.0f}},
    {"Bip001 L Hand", "Bip001 L Forearm", {0.0f, -0.27f, 0.0f}},
    {"Bip001 R UpperArm", "Bip001 Spine1", {0.19f, 0.18f, 0.0f}},
    {"Bip001 R Forearm", "Bip001 R UpperArm", {0.0f, -0.28f, 0.0f}},
    {"Bip001 R Hand", "Bip001 R Forearm", {0.0f, -0.27f, 0.0f}},
};

// Each tip is a direct child of its bone in kBones, so a segment's length is the tip's offset: the
// left thigh is 0.39 long with a radius of 0.075. The head and the hands have no child bone and so
// no tip.
constexpr RoleSkeleton::Segment kSegments[] = {
    {"Bip001 Pelvis", "Bip001 Spine", 0.15f},
    {"Bip001 Spine", "Bip001 Spine1", 0.15f},
    {"Bip001 Spine1", "Bip001 Neck", 0.17f},
    {"Bip001 Neck", "Bip001 Head", 0.06f},
    {"Bip001 Head", nullptr, 0.16f},
    {"Bip001 L UpperArm", "Bip001 L Forearm", 0.055f},
    {"Bip001 L Forearm", "Bip001 L Hand", 0.048f},
    {"Bip001 L Hand", nullptr, 0.055f},
    {"Bip001 R UpperArm", "Bip001 R Forearm", 0.055f},
    {"Bip001 R Forearm", "Bip001 R Hand", 0.048f},
    {"Bip001 R Hand", nullptr, 0.055f},
    {"Bip001 L Thigh", "Bip001 L Calf", 0.075f},
    {"Bip001 L Calf", "Bip001 L Foot", 0.06f},
    {"Bip001 L Foot", "Bip001 L Toe0", 0.055f},
    {"Bip001 R Thigh", "Bip001 R Calf", 0.075f},
    {"Bip001 R Calf", "Bip001 R Foot", 0.06f},
    {"Bip001 R Foot", "Bip001 R Toe0", 0.055f},
};

}  // namespace

std::span<const RoleSkeleton::Bone> RoleSkeleton::Bones() {
    return kBones;
}

std::span<const RoleSkeleton::Segment> RoleSkeleton::Segments() {
    return kSegments;
}

// Compares the characters of the names, not the pointers. The result points into the constant
// table, so it stays valid for the whole run; an unknown name gives null.
const RoleSkeleton::Bone* RoleSkeleton::Find(std::string_view name) {
    for (const Bone& bone : kBones) {
        if (name == bone.name) {
            return &bone;
        }
    }
    return nullptr;
}

// Adding the offsets is enough because no bone is rotated in the rest pose. For the left foot y is
// -0.36 - 0.39 - 0.04 + 0.85 = 0.06. An unknown name gives the origin, the same answer as the root
// bone.
glm::vec3 RoleSkeleton::RestPosition(std::string_view name) {
    glm::vec3 position(0.0f);
    for (const Bone* bone = Find(name); bone != nullptr; bone = bone->parent ? Find(bone->parent) : nullptr) {
        position += bone->offset;
    }
    return position;
}

engine::GameObject* RoleSkeleton::Build(engine::GameObject& parent) {
    engine::GameObject* root = nullptr;
    for (const Bone& bone : kBones) {
        // The parent is searched for among the objects created by earlier rows, which is why the
        // table order matters.
        engine::GameObject* above = bone.parent ? parent.FindDeep(bone.parent) : &parent;
        if (above == nullptr) {
            engine::Log::Error("skeleton: bone '{}' has no parent '{}'", bone.name, bone.parent);
            // A bone without its parent is logged and left out, and the rest of the table is still
            // tried.
            continue;
        }
        engine::GameObject* node = above->CreateChild(bone.name);
        node->transform().localPosition = bone.offset;
        if (bone.parent == nullptr) {
            root = node;
        }
    }
    return root;
}

}  // namespace content
