// Rigidbody: forwards its calls to the Bullet body while simulated and keeps its motion while not.
#include "engine/physics/Rigidbody.h"

#include <cmath>

#include "engine/core/Finite.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsProxies.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {

// Gates vectors before they are stored or reach Bullet, where one NaN or infinity would spread
// through later steps; on false the caller must return without changing anything.
bool Accepts(const glm::vec3& v, const char* what, const Rigidbody& rb) {
    if (IsFinite(v)) {
        return true;
    }
    Log::Warning("Rigidbody on {}: {} must be finite; ignored", rb.name(), what);
    return false;
}

}  // namespace

Rigidbody::~Rigidbody() {
    if (m_World != nullptr) {
        m_World->Release(*this);
    }
}

void Rigidbody::OnEnable() {
    if (!m_Simulated) {
        // A body that was simulated before goes back to the world that holds its proxy; the scene
        // is asked only while m_World is null. With no world the body stays unsimulated and the
        // setters below write the kept motion instead.
        if (PhysicsWorld* world = m_World ? m_World : PhysicsWorld::Of(gameObject().scene())) {
            world->Attach(*this);
        }
    }
}

void Rigidbody::OnDisable() {
    if (m_Simulated) {
        m_World->Detach(*this);
    }
}

glm::vec3 Rigidbody::velocity() const {
    return m_Simulated ? ToGlm(m_Proxy->body()->getLinearVelocity()) : m_Velocity;
}

glm::vec3 Rigidbody::angularVelocity() const {
    return m_Simulated ? ToGlm(m_Proxy->body()->getAngularVelocity()) : m_AngularVelocity;
}

void Rigidbody::SetVelocity(const glm::vec3& v) {
    if (!Accepts(v, "velocity", *this)) {
        return;
    }
    if (!m_Simulated) {
        m_Velocity = v;
        return;
    }
    // Applies the public fields first, so an isKinematic changed since the last step already
    // decides the test below.
    m_World->RefreshBody(*m_Proxy);
    if (!m_Proxy->kinematic) {
        m_Proxy->body()->setLinearVelocity(ToBt(v));
        m_Proxy->body()->activate();
    }
}

void Rigidbody::SetAngularVelocity(const glm::vec3& v) {
    if (!Accepts(v, "angular velocity", *this)) {
        return;
    }
    if (!m_Simulated) {
        m_AngularVelocity = v;
        return;
    }
    m_World->RefreshBody(*m_Proxy);
    if (!m_Proxy->kinematic) {
        // setAngularVelocity does not apply the angular factor itself, so it is multiplied in here
        // to keep locked axes still.
        m_Proxy->body()->setAngularVelocity(ToBt(v) * m_Proxy->body()->getAngularFactor());
        m_Proxy->body()->activate();
    }
}

void Rigidbody::SetKinematic(bool kinematic) {
    isKinematic = kinematic;
    if (m_Simulated) {
        m_World->RefreshBody(*m_Proxy);
    }
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
    if (!Accepts(force, "force", *this)) {
        return;
    }
    if (!m_Simulated) {
        // Out of the simulation only the instant changes keep: they shape the motion it resumes with.
        if (mode == ForceMode::VelocityChange) {
            m_Velocity += force;
        } else if (mode == ForceMode::Impulse && mass > 0.0f) {
            m_Velocity += force / mass;
        }
        return;
    }
    m_World->RefreshBody(*m_Proxy);
    if (m_Proxy->kinematic) {
        return;
    }
    btRigidBody* body = m_Proxy->body();
    // Bullet's apply calls do not wake a sleeping body, so without this the push would not move
    // it.
    body->activate();
    switch (mode) {
        case ForceMode::Force:
            body->applyCentralForce(ToBt(force));  // Bullet clears forces after each step
            break;
        case ForceMode::Acceleration:
            // Bullet divides the force by the mass when it integrates; multiplying by it first
            // makes the result independent of mass.
            body->applyCentralForce(ToBt(force * m_Proxy->mass));
            break;
        case ForceMode::Impulse:
            body->applyCentralImpulse(ToBt(force));
            break;
        case ForceMode::VelocityChange:
            body->setLinearVelocity(body->getLinearVelocity() + ToBt(force) * body->getLinearFactor());
            break;
    }
}

void Rigidbody::AddTorque(const glm::vec3& torque, ForceMode mode) {
    // Unlike AddForce, nothing is kept for a body out of the simulation, in any mode.
    if (!Accepts(torque, "torque", *this) || !m_Simulated) {
        return;
    }
    m_World->RefreshBody(*m_Proxy);
    if (m_Proxy->kinematic) {
        return;
    }
    btRigidBody* body = m_Proxy->body();
    body->activate();
    switch (mode) {
        case ForceMode::Force:
            body->applyTorque(ToBt(torque));
            break;
        case ForceMode::Acceleration:  // one step's worth of angular acceleration
            // Changes the velocity directly, so the inertia tensor plays no part: with a 0.02 s
            // step, 50 rad/s² adds 1 rad/s.
            body->setAngularVelocity(body->getAngularVelocity() +
                                     ToBt(torque * Time::fixedDeltaTime) * body->getAngularFactor());
            break;
        case ForceMode::Impulse:
            body->applyTorqueImpulse(ToBt(torque));
            break;
        case ForceMode::VelocityChange:
            body->setAngularVelocity(body->getAngularVelocity() + ToBt(torque) * body->getAngularFactor());
            break;
    }
}

void Rigidbody::AddExplosionForce(float strength, const glm::vec3& point, float radius, float upwardsModifier,
                                  ForceMode mode) {
    if (!std::isfinite(strength) || !std::isfinite(radius) || !std::isfinite(upwardsModifier) ||
        !Accepts(point, "explosion point", *this)) {
        return;
    }
    const glm::vec3 centre =
        m_Simulated ? ToGlm(m_Proxy->body()->getCenterOfMassPosition()) : transform().position();
    float falloff = 1.0f;
    // A zero or negative radius skips the falloff. Otherwise distance is measured from the real
    // point, not the lowered one: radius 4 at distance 1 leaves 0.75 of the strength.
    if (radius > 0.0f) {
        const float distance = glm::length(centre - point);
        if (distance >= radius) {
            return;
        }
        falloff = 1.0f - distance / radius;
    }
    // Lowering the apparent centre of the blast tips the push upwards.
    const glm::vec3 away = centre - (point - glm::vec3(0.0f, upwardsModifier, 0.0f));
    const float length = glm::length(away);
    // A centre on the lowered point gives no direction, so the push goes straight up instead of
    // dividing by zero.
    const glm::vec3 dir = length > 1e-6f ? away / length : glm::vec3(0.0f, 1.0f, 0.0f);
    AddForce(dir * (strength * falloff), mode);
}

void Rigidbody::MovePosition(const glm::vec3& position) {
    if (!Accepts(position, "position", *this)) {
        return;
    }
    // The transform must be set before Teleport, which takes the pose from it.
    transform().SetPosition(position);
    if (m_Simulated) {
        m_World->RefreshBody(*m_Proxy);
        if (!m_Proxy->kinematic) {
            m_World->Teleport(*m_Proxy);
        }
    }
}

void Rigidbody::MoveRotation(const glm::quat& rotation) {
    if (!std::isfinite(rotation.w) ||
        !Accepts(glm::vec3(rotation.x, rotation.y, rotation.z), "rotation", *this)) {
        return;
    }
    const float length = glm::length(rotation);
    // A quaternion of almost no length describes no rotation and cannot be normalised, so the call
    // leaves the pose alone.
    if (!(length > 1e-6f)) {
        return;
    }
    transform().SetRotation(rotation / length);
    if (m_Simulated) {
        m_World->RefreshBody(*m_Proxy);
        if (!m_Proxy->kinematic) {
            m_World->Teleport(*m_Proxy);
        }
    }
}

void Rigidbody::Sleep() {
    if (!m_Simulated) {
        return;
    }
    m_World->RefreshBody(*m_Proxy);
    if (m_Proxy->kinematic) {
        return;
    }
    btRigidBody* body = m_Proxy->body();
    // Clearing both velocities keeps the body from resuming its old motion when something wakes
    // it.
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
    body->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    if (m_Simulated && !m_Proxy->kinematic) {
        m_Proxy->body()->activate(true);
    }
}

bool Rigidbody::IsSleeping() const {
    // A body that Bullet has only marked as wanting deactivation still counts as awake; kinematic
    // and unsimulated bodies are never reported asleep.
    return m_Simulated && !m_Proxy->kinematic && m_Proxy->body()->getActivationState() == ISLAND_SLEEPING;
}

}  // namespace engine
