// Shared set-up of the physics suites: a scene with its world, builders for bodies and colliders, and
// a component that records the physics calls it receives.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace test {

// Logs "enter:<other>", "exit:<other>", "hit:<other>"; an optional hook runs after each entry.
class PhysicsRecorder : public engine::Component {
public:
    std::vector<std::string> calls;
    std::function<void(const std::string& call, engine::Collider& other)> hook;

    void OnTriggerEnter(engine::Collider& other) override { Record("enter:", other); }
    void OnTriggerExit(engine::Collider& other) override { Record("exit:", other); }
    void OnCollisionEnter(engine::Collider& other) override { Record("hit:", other); }

    int Count(const std::string& call) const {
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }

private:
    void Record(const char* kind, engine::Collider& other) {
        calls.push_back(kind + other.name());
        // The hook reads its text straight out of calls, so one that causes another entry on the
        // same recorder must be done with call first: the push may move the strings.
        if (hook) {
            hook(calls.back(), other);
        }
    }
};

enum class Motion { Static, Kinematic, Dynamic };

class PhysicsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Time and the collision matrix are static and outlive the scene, so a value changed by
        // one test would leak into the next without these resets.
        engine::Time::Reset();
        engine::Physics::ResetCollisionMatrix();
    }
    void TearDown() override { engine::Physics::ResetCollisionMatrix(); }

    // An object with a collider of type C and, unless static, a Rigidbody.
    template <class C = engine::BoxCollider>
    C* Make(const std::string& name, glm::vec3 position, Motion motion = Motion::Static, bool trigger = false,
            int layer = 0) {
        engine::GameObject* go = scene.CreateObject(name);
        go->transform().localPosition = position;
        go->SetLayer(layer);
        if (motion != Motion::Static) {
            auto* rb = go->AddComponent<engine::Rigidbody>();
            rb->isKinematic = motion == Motion::Kinematic;
        }
        C* collider = go->AddComponent<C>();
        collider->isTrigger = trigger;
        return collider;
    }

    // The centre at -0.5 and a height of 1 put the top face at y = 0, so a unit box rests on it at
    // y = 0.5.
    engine::GameObject* Ground(int layer = 0) {
        auto* box = Make("Ground", {0.0f, -0.5f, 0.0f}, Motion::Static, false, layer);
        box->size = {20.0f, 1.0f, 20.0f};
        return &box->gameObject();
    }

    // Steps the world directly; tests that destroy objects call scene.Tick as well to have the
    // deferred destroys carried out.
    void Step(int steps = 1) {
        for (int i = 0; i < steps; ++i) {
            world.FixedStep(engine::Time::fixedDeltaTime);
        }
    }

    engine::Scene scene;
    // Declared after scene because it is built from it; members are destroyed in reverse order, so
    // the world goes first.
    engine::PhysicsWorld world{scene};
};

// Null for an object made with Motion::Static, which gets no Rigidbody.
inline engine::Rigidbody* BodyOf(engine::Component* c) {
    return c->GetComponent<engine::Rigidbody>();
}

}  // namespace test
