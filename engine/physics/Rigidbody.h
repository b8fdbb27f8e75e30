// Rigidbody: puts its object (and the colliders on it and its children) under the simulation. Dynamic
// bodies move by gravity and forces and write their pose back to the transform; kinematic bodies follow
// their transform and push dynamic ones.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"

namespace engine {

class PhysicsWorld;
struct BodyProxy;

// How AddForce reads its vector: Force and Acceleration act for one physics step (newtons, m/s^2);
// Impulse and VelocityChange change the velocity at once (N*s, m/s).
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

class Rigidbody : public Component {
public:
    // Plain fields, set as a scene editor would; the world reads them at every step.
    bool isKinematic = false;
    bool useGravity = true;
    float mass = 1.0f;
    float drag = 0.0f;  // linear: the speed falls by 1 / (1 + drag * dt) per step
    float angularDrag = 0.05f;
    bool freezeRotation = false;

    Rigidbody() = default;
    ~Rigidbody() override;

    glm::vec3 velocity() const;
    void SetVelocity(const glm::vec3& velocity);
    glm::vec3 angularVelocity() const;  // radians per second
    void SetAngularVelocity(const glm::vec3& velocity);
    void SetKinematic(bool kinematic);

    // Ignored by kinematic bodies; wakes a sleeping body.
    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
    // Pushes along the line from `point` (lowered by upwardsModifier) to the body's centre. With radius 0
    // the push has full strength at any distance; with radius r it falls off linearly to zero at r and
    // does nothing beyond.
    void AddExplosionForce(float strength, const glm::vec3& point, float radius, float upwardsModifier = 0.0f,
                           ForceMode mode = ForceMode::Force);

    // Moves the object's transform; a dynamic body is teleported with it, a kinematic one sweeps there
    // in the next step (pushing what is in the way).
    void MovePosition(const glm::vec3& position);
    void MoveRotation(const glm::quat& rotation);

    void Sleep();
    void WakeUp();
    bool IsSleeping() const;
    // True while the body takes part in a physics world (its object active, the component enabled).
    bool isSimulated() const { return m_Simulated; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    // The world keeps the proxy from the first activation to the component's end, also while inactive.
    PhysicsWorld* m_World = nullptr;
    BodyProxy* m_Proxy = nullptr;
    bool m_Simulated = false;
    // The motion kept while the body is out of the simulation; it resumes with it.
    glm::vec3 m_Velocity{0.0f};
    glm::vec3 m_AngularVelocity{0.0f};
};

}  // namespace engine
