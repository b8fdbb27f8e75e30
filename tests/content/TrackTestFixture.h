// TrackTestFixture: a scene with the shipped tables and layouts mounted and the track templates
// registered, plus the box geometry the track tests measure with: world boxes of colliders and ray hits.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "content/fx/FxContent.h"
#include "content/track/TrackContent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "game/data/Csv.h"
#include "game/data/CsvUtils.h"
#include "game/track/Road.h"
#include "tests/support/TestPaths.h"

namespace test {

// An oriented box in world space.
struct WorldBox {
    glm::vec3 center{0.0f};
    glm::mat3 axes{1.0f};  // columns: the box's x, y, z in world space
    glm::vec3 half{0.5f};
};

inline WorldBox BoxOf(const engine::BoxCollider& c) {
    const engine::Transform& t = c.transform();
    const glm::vec3 scale = t.lossyScale();
    WorldBox box;
    box.axes = glm::mat3_cast(t.rotation());
    box.center = t.position() + box.axes * (c.center * scale);
    box.half = 0.5f * glm::abs(c.size * scale);
    return box;
}

// Distance along a ray to a box, or nothing when the ray misses it within maxDistance.
inline std::optional<float> RayHit(const WorldBox& box, const glm::vec3& origin, const glm::vec3& dir,
                                   float maxDistance) {
    float t0 = 0.0f;
    float t1 = maxDistance;
    const glm::vec3 rel = origin - box.center;
    for (int i = 0; i < 3; ++i) {
        const float o = glm::dot(rel, box.axes[i]);
        const float v = glm::dot(dir, box.axes[i]);
        if (std::abs(v) < 1e-7f) {
            if (std::abs(o) > box.half[i]) {
                return std::nullopt;
            }
            continue;
        }
        float a = (-box.half[i] - o) / v;
        float b = (box.half[i] - o) / v;
        if (a > b) {
            std::swap(a, b);
        }
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1) {
            return std::nullopt;
        }
    }
    return t0;
}

inline std::vector<engine::BoxCollider*> BoxCollidersUnder(const engine::GameObject& root) {
    std::vector<engine::BoxCollider*> out;
    root.GetComponentsInChildren(out, true);
    return out;
}

inline float YawDegrees(const glm::quat& q) {
    const glm::vec3 f = q * glm::vec3(0.0f, 0.0f, 1.0f);
    return glm::degrees(std::atan2(f.x, f.z));
}

class TrackTestFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Resources::MountText("data/", ContentTablesDir(), ".csv");
        engine::Resources::MountText("layouts/", ContentLayoutsDir(), ".json");
        csv = std::make_unique<Csv>();
        CsvUtils::Load(csv.get());
        content::TrackContent::Register();
        content::FxContent::Register();
        scene = std::make_unique<engine::Scene>();
    }
    void TearDown() override {
        scene.reset();
        CsvUtils::Reset();
        engine::Resources::UnmountAll();
    }

    // A fresh instance of a template at the scene root; fails the test when the path is not registered.
    engine::GameObject* Make(const std::string& path) {
        const engine::Prefab* prefab = engine::Resources::Load(path);
        EXPECT_NE(prefab, nullptr) << path << " is not registered";
        return prefab ? scene->Instantiate(*prefab) : nullptr;
    }
    // The template path the pools load for a track element or a wall.
    static std::string PartPath(const Element& e) {
        return (e.resourceName == "Door2" ? "Part_B/" : "Part/") + e.resourceName;
    }

    engine::LogCapture log;
    std::unique_ptr<Csv> csv;
    std::unique_ptr<engine::Scene> scene;
};

}  // namespace test
