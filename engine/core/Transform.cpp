/*
 * Works out world-space position, rotation, scale and matrices by walking up the parent chain, and
 * turns world-space writes back into local fields. Points go through the cached world matrix,
 * while rotation and scale are combined up the chain without it. The world setters use the
 * parent's state at the time of the call, so a parent has to be placed before its children.
 */
#include "engine/core/Transform.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>

#include "engine/core/GameObject.h"

namespace engine {

Transform* Transform::parent() const {
    GameObject* p = m_Owner.parent();
    return p ? &p->transform() : nullptr;
}

glm::mat4 Transform::LocalMatrix() const {
    // With column vectors the last factor acts first: a point is scaled, then rotated, then moved.
    glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition);
    m *= glm::mat4_cast(localRotation);
    return glm::scale(m, localScale);
}

glm::mat4 Transform::WorldMatrix() const {
    // Every read walks to the root, but only compares there: a matrix is multiplied again only where
    // a local field or an ancestor changed.
    const Transform* p = parent();
    uint64_t parentStamp = 0;
    if (p != nullptr) {
        // Refreshes the parent's m_World and stamp, which are read directly below.
        p->WorldMatrix();
        parentStamp = p->m_WorldStamp;
    }
    if (m_WorldStamp != 0 && p == m_WorldParent && parentStamp == m_WorldParentStamp &&
        localPosition == m_WorldPosition && localRotation == m_WorldRotation && localScale == m_WorldScale) {
        return m_World;
    }
    m_World = p ? p->m_World * LocalMatrix() : LocalMatrix();
    m_WorldPosition = localPosition;
    m_WorldRotation = localRotation;
    m_WorldScale = localScale;
    m_WorldParent = p;
    m_WorldParentStamp = parentStamp;
    static uint64_t s_Stamps = 0;  // the scene graph is read and written on one thread
    // Counting starts at 1, which keeps 0 for "never made". A rebuilt parent gets a new stamp, so
    // its children no longer match and rebuild too.
    m_WorldStamp = ++s_Stamps;
    return m_World;
}

glm::vec3 Transform::position() const {
    const Transform* p = parent();
    return p ? p->TransformPoint(localPosition) : localPosition;
}

void Transform::SetPosition(const glm::vec3& world) {
    const Transform* p = parent();
    localPosition = p ? p->InverseTransformPoint(world) : world;
}

glm::quat Transform::rotation() const {
    const Transform* p = parent();
    return p ? p->rotation() * localRotation : localRotation;
}

void Transform::SetRotation(const glm::quat& world) {
    const Transform* p = parent();
    // World rotation is parent * local, so the parent's part is undone from the left.
    localRotation = p ? glm::inverse(p->rotation()) * world : world;
}

glm::vec3 Transform::lossyScale() const {
    const Transform* p = parent();
    // Multiplied per axis, ignoring rotations: a parent of (2,1,1) and a child of (3,1,1) give
    // (6,1,1) however the child is turned.
    return p ? p->lossyScale() * localScale : localScale;
}

glm::vec3 Transform::eulerAngles() const {
    return glm::degrees(glm::eulerAngles(rotation()));
}

void Transform::SetEulerAngles(const glm::vec3& degrees) {
    SetRotation(glm::quat(glm::radians(degrees)));
}

void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
    localRotation = glm::quat(glm::radians(degrees));
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(WorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(glm::inverse(WorldMatrix()) * glm::vec4(world, 1.0f));
}

void Transform::LookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp) {
    const glm::vec3 dir = worldTarget - position();
    // A target within about 1e-6 units gives no usable direction to normalize, so the rotation
    // stays as it is.
    if (glm::dot(dir, dir) < 1e-12f) {
        return;
    }
    SetRotation(glm::quatLookAtLH(glm::normalize(dir), worldUp));
}

}  // namespace engine
