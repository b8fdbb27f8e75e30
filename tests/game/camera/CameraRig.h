// CameraRig: a small scene for the camera tests. A runner with its game manager (kept disabled, so no
// tables load), and a camera rig the way the scene makes one: the state machine at the origin with
// anchor roots of known offsets, and a moving lens carrying the engine camera and the game camera.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "game/camera/CameraBehaviour.h"
#include "game/camera/GameCamera.h"
#include "game/flow/GameManager.h"
#include "game/platform/Platform.h"
#include "game/platform/QualityManager.h"
#include "game/progress/LocalDataManager.h"
#include "game/runner/Player.h"

namespace cameratest {

// Builds a small scene for each camera test and offers the checks that compare its poses. The
// CameraRig constructor first sets the global state that components read (clock, quality tier,
// bound store, render settings), then makes the runner and the camera objects, and the destructor
// puts the globals back so that no test leaks into the next. A test picks its variant through
// RigDef, moves time with Tick or Run, and places the runner directly. The checkers return
// assertion results, so that a failure prints the numbers.
struct Anchor {
    const char* root;
    const char* name;
    // Relative to the root, which stays at the rig's origin, so the menu anchors are world
    // positions as well.
    glm::vec3 position;
};

// Offsets chosen so that every anchor is told apart by its numbers.
inline const std::vector<Anchor>& DefaultAnchors() {
    static const std::vector<Anchor> anchors = {
        {"3RDCamera", "3RDPos", {0.0f, 4.0f, -6.0f}},     {"3RDCamera", "3RDDir", {0.0f, 1.0f, 4.0f}},
        {"3RDCamera", "3RDPos1", {0.0f, 5.0f, -8.0f}},    {"3RDCamera", "3RDDir1", {0.0f, 2.0f, 6.0f}},
        {"ReadyCamera", "ReadyPos", {1.0f, 3.0f, -5.0f}}, {"ReadyCamera", "ReadyDir", {0.0f, 1.0f, 3.0f}},
        {"RunCamera", "Pos", {0.0f, 3.0f, -4.0f}},        {"RunCamera", "Dir", {0.0f, 1.0f, 5.0f}},
        {"EndCamera", "Pos", {0.0f, 2.0f, -3.0f}},        {"EndCamera", "Dir", {0.0f, 1.0f, 0.0f}},
    };
    return anchors;
}

// An aggregate, so a test names just the fields it changes, as in {.quality = Quality::High}.
struct RigDef {
    Quality quality = Quality::Medium;
    // A copy of the shared list; a test may erase anchors from it without touching other tests.
    std::vector<Anchor> anchors = DefaultAnchors();
    // When false, the lens gets neither the engine camera nor the FarEnd marker, but still gets
    // the game camera.
    bool withCamera = true;
    bool shadowsAtStart = false;  // real-time shadows before the game camera is made
};

class CameraRig {
public:
    explicit CameraRig(const RigDef& def = {}) {
        engine::Time::Reset();
        engine::Time::timeScale = 1.0f;
        QualityManager::Force(def.quality);
        LocalDataManager::Bind(&store);
        Platform::ResetForTests();
        engine::RenderSettings::shadows = def.shadowsAtStart;
        // Set before any component exists, so a tier that writes no shadow distance leaves this
        // value to be found.
        engine::RenderSettings::shadowDistance = kUntouchedShadowDistance;

        engine::GameObject* gmObject = scene.CreateObject("GameManager");
        manager = gmObject->AddComponent<GameManager>();
        manager->SetEnabled(false);  // its start-up loads the tables; the camera needs only its runner
        runner = scene.CreateObject("Runner")->AddComponent<Player>();
        manager->player = runner;

        rig = scene.CreateObject("CameraRig");
        // Added before its anchors exist. That works because the states are built in the first
        // frame; the anchors must all be in place before the first Tick.
        behaviour = rig->AddComponent<CameraBehaviour>();
        for (const Anchor& a : def.anchors) {
            engine::GameObject* root = rig->FindChild(a.root);
            // A root is made by the first anchor that names it, so leaving out all anchors of a
            // root leaves out the root too.
            if (root == nullptr) {
                root = rig->CreateChild(a.root);
            }
            root->CreateChild(a.name)->transform().localPosition = a.position;
        }
        lens = rig->CreateChild("Lens");
        lens->transform().SetPosition(kLensStart);
        if (def.withCamera) {
            camera = lens->AddComponent<engine::Camera>();
            camera->isMain = true;
            lens->CreateChild("FarEnd");
        }
        // Added last: the game camera looks for the engine camera, places FarEnd and applies the
        // quality tier as it is added, before any frame has run.
        gameCamera = lens->AddComponent<GameCamera>();
    }
    ~CameraRig() {
        // The scene goes first, while the store and the platform that its components use are still
        // in place. Unbinding then keeps LocalDataManager from pointing at a store that dies with
        // this rig.
        scene.Clear();
        LocalDataManager::Bind(nullptr);
        QualityManager::Reset();
        Platform::ResetForTests();
        engine::RenderSettings::shadows = false;
        engine::RenderSettings::shadowDistance = 50.0f;
    }
    // A copy would carry pointers into the other rig's scene, and its destructor would reset the
    // globals under the one still in use.
    CameraRig(const CameraRig&) = delete;
    CameraRig& operator=(const CameraRig&) = delete;

    void Tick(int frames = 1, float dt = kDt) {
        for (int i = 0; i < frames; ++i) {
            scene.Tick(dt);
        }
    }
    // Ticks until this much game time has passed since now.
    void Run(float seconds, float dt = kDt) {
        // Time moves in whole frames and may pass the mark by up to one: 0.15 s at 0.02 takes 8
        // frames, 0.16 s. With a dt of 0 the loop would not end.
        const double until = engine::Time::time() + seconds;
        while (engine::Time::time() < until) {
            scene.Tick(dt);
        }
    }

    void PlaceRunner(glm::vec3 position, float yawDegrees, float pitchDegrees = 0.0f) {
        engine::Transform& t = runner->transform();
        t.SetPosition(position);
        // Pitch acts first, about the runner's own x axis, and yaw then turns the result, so the
        // heading stays yawDegrees whatever the pitch.
        t.SetRotation(glm::angleAxis(glm::radians(yawDegrees), glm::vec3(0, 1, 0)) *
                      glm::angleAxis(glm::radians(pitchDegrees), glm::vec3(1, 0, 0)));
    }

    static constexpr float kDt = 0.02f;
    static constexpr float kUntouchedShadowDistance = 77.0f;
    static constexpr glm::vec3 kLensStart{0.0f, 10.0f, 0.0f};

    // Members die in reverse order, so the scene goes before the store and the log capture, which
    // is open from before the first object is made.
    engine::LogCapture log;
    engine::PreferenceStore store = engine::PreferenceStore::OpenInMemory();
    engine::Scene scene;
    // Plain pointers to objects living in scene; camera stays null in a rig without one.
    GameManager* manager = nullptr;
    Player* runner = nullptr;
    engine::GameObject* rig = nullptr;
    CameraBehaviour* behaviour = nullptr;
    engine::GameObject* lens = nullptr;
    engine::Camera* camera = nullptr;
    GameCamera* gameCamera = nullptr;
};

inline ::testing::AssertionResult Near(const glm::vec3& actual, const glm::vec3& expected,
                                       float eps = 1e-4f) {
    // The bound is included, so an eps of 0 demands an exact match.
    if (glm::length(actual - expected) <= eps) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not (" << expected.x << ", "
           << expected.y << ", " << expected.z << ")";
}

// Same rotation, whichever sign the quaternion carries.
inline ::testing::AssertionResult SameRotation(const glm::quat& a, const glm::quat& b, float eps = 1e-4f) {
    // For unit quaternions the dot product is the cosine of half the angle between them, so the
    // default 1e-4 lets about 1.6 degrees pass and 1e-6 about 0.16.
    if (1.0f - std::abs(glm::dot(a, b)) <= eps) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "rotations differ, |dot| = " << std::abs(glm::dot(a, b));
}

// A pose at P looking at L with no roll.
inline ::testing::AssertionResult PoseLooksAt(const engine::GameObject* pose, const glm::vec3& P,
                                              const glm::vec3& L) {
    if (pose == nullptr) {
        return ::testing::AssertionFailure() << "no pose";
    }
    const engine::Transform& t = pose->transform();
    if (auto r = Near(t.position(), P); !r) {
        return r << " (position)";
    }
    // P and L must differ, or there is no direction to normalize.
    if (auto r = Near(t.forward(), glm::normalize(L - P)); !r) {
        return r << " (forward)";
    }
    // Forward alone cannot show roll; a level pose has its right axis in the horizontal plane.
    if (std::abs(t.right().y) > 1e-4f) {
        return ::testing::AssertionFailure() << "the pose is rolled: right.y = " << t.right().y;
    }
    return ::testing::AssertionSuccess();
}

}  // namespace cameratest
