// The ragdoll's shapes are sized to the rest pose so that no two bodies that are not jointed overlap
// when the ragdoll wakes (an overlap would throw the limbs apart): the forearms clear the thighs, the
// hips and the chest, and the calves reach down to the soles.
#include "content/actors/RagdollRig.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/data/HelpUtil.h"

namespace content {
namespace {

using Shape = RagdollRig::E_Shape;

constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};
constexpr glm::vec3 kAcross{1.0f, 0.0f, 0.0f};  // bends forwards and back turn about x

// Knees and elbows hinge about x with hardly any sideways give; hips and shoulders swing widely; the
// neck and the waist only a little.
constexpr RagdollRig::Part kParts[] = {
    {"Bip001 Pelvis",
     nullptr,
     10.0f,
     Shape::Box,
     {0.0f, 0.02f, 0.0f},
     {0.26f, 0.2f, 0.2f},
     {},
     kUp,
     kAcross,
     0,
     0,
     0},
    {"Bip001 L Thigh",
     "Bip001 Pelvis",
     6.0f,
     Shape::Capsule,
     {0.0f, -0.2f, 0.0f},
     {0.07f, 0.42f, 0.0f},
     {},
     kUp,
     kAcross,
     15.0f,
     70.0f,
     30.0f},
    {"Bip001 L Calf",
     "Bip001 L Thigh",
     3.5f,
     Shape::Capsule,
     {0.0f, -0.2f, 0.0f},
     {0.055f, 0.44f, 0.0f},
     {},
     kUp,
     kAcross,
     20.0f,
     70.0f,
     12.0f},
    {"Bip001 R Thigh",
     "Bip001 Pelvis",
     6.0f,
     Shape::Capsule,
     {0.0f, -0.2f, 0.0f},
     {0.07f, 0.42f, 0.0f},
     {},
     kUp,
     kAcross,
     15.0f,
     70.0f,
     30.0f},
    {"Bip001 R Calf",
     "Bip001 R Thigh",
     3.5f,
     Shape::Capsule,
     {0.0f, -0.2f, 0.0f},
     {0.055f, 0.44f, 0.0f},
     {},
     kUp,
     kAcross,
     20.0f,
     70.0f,
     12.0f},
    // The chest bends from the waist (the Spine bone, 0.2 below it), over the pelvis.
    {"Bip001 Spine1",
     "Bip001 Pelvis",
     10.0f,
     Shape::Box,
     {0.0f, 0.02f, 0.0f},
     {0.25f, 0.36f, 0.2f},
     {0.0f, -0.2f, 0.0f},
     kUp,
     kAcross,
     15.0f,
     25.0f,
     15.0f},
    // The head turns at the neck, 0.07 below the head bone.
    {"Bip001 Head",
     "Bip001 Spine1",
     4.0f,
     Shape::Sphere,
     {0.0f, 0.15f, 0.01f},
     {0.145f, 0.0f, 0.0f},
     {0.0f, -0.07f, 0.0f},
     kUp,
     kAcross,
     25.0f,
     25.0f,
     15.0f},
    {"Bip001 L UpperArm",
     "Bip001 Spine1",
     2.0f,
     Shape::Capsule,
     {0.0f, -0.13f, 0.0f},
     {0.05f, 0.3f, 0.0f},
     {},
     kUp,
     kAcross,
     40.0f,
     80.0f,
     80.0f},
    {"Bip001 L Forearm",
     "Bip001 L UpperArm",
     1.5f,
     Shape::Capsule,
     {0.0f, -0.11f, 0.0f},
     {0.045f, 0.28f, 0.0f},
     {},
     kUp,
     kAcross,
     45.0f,
     75.0f,
     12.0f},
    {"Bip001 R UpperArm",
     "Bip001 Spine1",
     2.0f,
     Shape::Capsule,
     {0.0f, -0.13f, 0.0f},
     {0.05f, 0.3f, 0.0f},
     {},
     kUp,
     kAcross,
     40.0f,
     80.0f,
     80.0f},
    {"Bip001 R Forearm",
     "Bip001 R UpperArm",
     1.5f,
     Shape::Capsule,
     {0.0f, -0.11f, 0.0f},
     {0.045f, 0.28f, 0.0f},
     {},
     kUp,
     kAcross,
     45.0f,
     75.0f,
     12.0f},
};
static_assert(std::size(kParts) == RagdollRig::kBodyCount);

void AddCollider(engine::GameObject& bone, const RagdollRig::Part& part) {
    engine::Collider* collider = nullptr;
    switch (part.shape) {
        case Shape::Box: {
            auto* box = bone.AddComponent<engine::BoxCollider>();
            box->size = part.size;
            collider = box;
            break;
        }
        case Shape::Capsule: {
            auto* capsule = bone.AddComponent<engine::CapsuleCollider>();
            capsule->radius = part.size.x;
            capsule->height = part.size.y;
            capsule->direction = 1;
            collider = capsule;
            break;
        }
        case Shape::Sphere: {
            auto* sphere = bone.AddComponent<engine::SphereCollider>();
            sphere->radius = part.size.x;
            collider = sphere;
            break;
        }
    }
    collider->center = part.center;
    collider->SetEnabled(false);
}

}  // namespace

std::span<const RagdollRig::Part> RagdollRig::Parts() {
    return kParts;
}

int RagdollRig::Build(engine::GameObject& model) {
    int made = 0;
    for (const Part& part : kParts) {
        engine::GameObject* bone = model.FindDeep(part.bone);
        if (bone == nullptr) {
            engine::Log::Error("ragdoll: no bone '{}' under '{}'", part.bone, model.name());
            continue;
        }
        engine::GameObject* above = part.parent ? model.FindDeep(part.parent) : nullptr;
        engine::Rigidbody* parentBody = above ? above->GetComponent<engine::Rigidbody>() : nullptr;
        if (part.parent != nullptr && parentBody == nullptr) {
            engine::Log::Error("ragdoll: '{}' hangs from '{}', which has no body", part.bone, part.parent);
            continue;
        }
        bone->SetLayer(HelpUtil::ragdollLayer);
        auto* body = bone->AddComponent<engine::Rigidbody>();
        body->isKinematic = true;
        body->mass = part.mass;
        body->angularDrag = 1.0f;
        AddCollider(*bone, part);
        if (parentBody != nullptr) {
            auto* joint = bone->AddComponent<engine::CharacterJoint>();
            joint->connectedBody = parentBody;
            joint->anchor = part.anchor;
            joint->axis = part.axis;
            joint->swingAxis = part.swingAxis;
            joint->twistLimit = part.twistLimit;
            joint->swing1Limit = part.swing1Limit;
            joint->swing2Limit = part.swing2Limit;
        }
        ++made;
    }
    return made;
}

}  // namespace content
