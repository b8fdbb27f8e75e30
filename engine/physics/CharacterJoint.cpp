// CharacterJoint: joins and leaves the world of its scene with its enable state; the world ties it to
// its bodies while both are simulated.
#include "engine/physics/CharacterJoint.h"

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsProxies.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

CharacterJoint::~CharacterJoint() {
    if (m_World != nullptr) {
        m_World->Release(*this);
    }
}

void CharacterJoint::OnEnable() {
    if (PhysicsWorld* world = m_World ? m_World : PhysicsWorld::Of(gameObject().scene())) {
        world->Attach(*this);
    }
}

void CharacterJoint::OnDisable() {
    if (m_World != nullptr) {
        m_World->Detach(*this);
    }
}

bool CharacterJoint::isActive() const {
    return m_Proxy != nullptr && m_Proxy->inWorld;
}

glm::vec3 CharacterJoint::worldAnchor() const {
    return transform().TransformPoint(anchor);
}

glm::vec3 CharacterJoint::connectedWorldAnchor() const {
    if (!isActive()) {
        return worldAnchor();
    }
    const glm::vec3 anchorB = ToGlm(m_Proxy->frameB.getOrigin());
    if (m_Proxy->bodyB == nullptr) {
        return anchorB;
    }
    const Transform& t = m_Proxy->bodyB->rigidbody->transform();
    return t.position() + t.rotation() * anchorB;
}

}  // namespace engine
