#include "content/actors/RoleModels.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"

namespace content {
namespace {

// The bone tree every role shares. The game looks bones up by these names (the left toe above all).
struct Bone {
    const char* name;
    const char* parent;
    glm::vec3 offset;
};

constexpr Bone kSkeleton[] = {
    {"Bip001", nullptr, {0.0f, 0.0f, 0.0f}},
    {"Bip001 Pelvis", "Bip001", {0.0f, 0.95f, 0.0f}},
    {"Bip001 Spine", "Bip001 Pelvis", {0.0f, 0.15f, 0.0f}},
    {"Bip001 Spine1", "Bip001 Spine", {0.0f, 0.25f, 0.0f}},
    {"Bip001 Neck", "Bip001 Spine1", {0.0f, 0.25f, 0.0f}},
    {"Bip001 Head", "Bip001 Neck", {0.0f, 0.12f, 0.0f}},
    {"Bip001 L UpperArm", "Bip001 Spine1", {-0.22f, 0.2f, 0.0f}},
    {"Bip001 L Forearm", "Bip001 L UpperArm", {-0.28f, 0.0f, 0.0f}},
    {"Bip001 L Hand", "Bip001 L Forearm", {-0.25f, 0.0f, 0.0f}},
    {"Bip001 R UpperArm", "Bip001 Spine1", {0.22f, 0.2f, 0.0f}},
    {"Bip001 R Forearm", "Bip001 R UpperArm", {0.28f, 0.0f, 0.0f}},
    {"Bip001 R Hand", "Bip001 R Forearm", {0.25f, 0.0f, 0.0f}},
    {"Bip001 L Thigh", "Bip001 Pelvis", {-0.1f, -0.05f, 0.0f}},
    {"Bip001 L Calf", "Bip001 L Thigh", {0.0f, -0.42f, 0.0f}},
    {"Bip001 L Foot", "Bip001 L Calf", {0.0f, -0.4f, 0.0f}},
    {"Bip001 L Toe0", "Bip001 L Foot", {0.0f, -0.06f, 0.12f}},
    {"Bip001 R Thigh", "Bip001 Pelvis", {0.1f, -0.05f, 0.0f}},
    {"Bip001 R Calf", "Bip001 R Thigh", {0.0f, -0.42f, 0.0f}},
    {"Bip001 R Foot", "Bip001 R Calf", {0.0f, -0.4f, 0.0f}},
    {"Bip001 R Toe0", "Bip001 R Foot", {0.0f, -0.06f, 0.12f}},
};

void BuildRole(engine::GameObject& root) {
    for (const Bone& bone : kSkeleton) {
        engine::GameObject* parent = bone.parent ? root.FindDeep(bone.parent) : &root;
        engine::GameObject* node = parent->CreateChild(bone.name);
        node->transform().localPosition = bone.offset;
    }
    // The simple ground shadow, the pose box and the guide line are found by these names.
    root.CreateChild("RoleShadow");
    engine::GameObject* box = root.CreateChild("Box");
    box->transform().localPosition = {0.0f, 1.0f, 0.0f};
    root.CreateChild("Line");
}

}  // namespace

void RoleModels::Register() {
    for (int id = 1; id <= kRoleCount; ++id) {
        engine::Resources::Register(fmt::format("Actor/Role{:02}", id), BuildRole);
    }
}

}  // namespace content
