// CharacterJoint: a ball-and-socket joint with a swing cone and a twist range, the joint of a ragdoll.
// It ties the Rigidbody on its own object to `connectedBody` (or to its place in the world when that
// is null) at `anchor`; the two joined bodies never collide with each other.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class Rigidbody;
struct JointProxy;
class PhysicsWorld;

class CharacterJoint final : public Component {
public:
    // Plain fields, set before the joint first becomes active (a change later takes effect when the
    // joint is next enabled).
    Ref<Rigidbody> connectedBody;
    glm::vec3 anchor{0.0f};                 // in this object's local space
    glm::vec3 axis{0.0f, 1.0f, 0.0f};       // twist axis, local
    glm::vec3 swingAxis{1.0f, 0.0f, 0.0f};  // the first swing axis, local (the second is their cross)
    float twistLimit = 20.0f;               // degrees either way about `axis`
    float swing1Limit = 40.0f;              // degrees about `swingAxis`
    float swing2Limit = 40.0f;              // degrees about the second swing axis

    CharacterJoint() = default;
    ~CharacterJoint() override;

    // True while the joint holds its bodies in a world. A joint takes hold at the physics sync after its
    // bodies are simulated (the next step or ray cast), with its frames taken from their poses then.
    bool isActive() const;
    // The anchor in world space as this body carries it, and as the connected body (or the world) carries
    // its side of the joint; the two stay together while the joint holds. Both are the first while the
    // joint is not active.
    glm::vec3 worldAnchor() const;
    glm::vec3 connectedWorldAnchor() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    PhysicsWorld* m_World = nullptr;
    JointProxy* m_Proxy = nullptr;
};

}  // namespace engine
