// A UI tree on a scene: a root at the world origin and helpers to hang widgets under it, with the UI
// fonts mounted. The screen size is global state; the fixture puts it back to the design frame when it
// ends.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/ui/UIGeometry.h"
#include "engine/ui/UIRoot.h"
#include "tests/support/TestFonts.h"

namespace uitest {

struct UIWorld {
    engine::Scene scene;
    engine::GameObject* rootObject = scene.CreateObject("UI Root");
    engine::UIRoot* root = rootObject->AddComponent<engine::UIRoot>();

    explicit UIWorld(int screenW = 720, int screenH = 1280) {
        engine::Screen::SetSize(screenW, screenH);
        test::MountFonts();  // before the first label: the default fonts are read once
    }
    ~UIWorld() {
        engine::Screen::SetSize(720, 1280);
        engine::Input::Reset();
    }

    template <class T>
    T* Add(const std::string& name, glm::vec2 position = glm::vec2(0.0f),
           engine::GameObject* parent = nullptr) {
        engine::GameObject* o = (parent != nullptr ? parent : rootObject)->CreateChild(name);
        o->transform().localPosition = glm::vec3(position, 0.0f);
        return o->AddComponent<T>();
    }
    void Frame() {
        scene.Tick(1.0f / 60.0f);
        engine::Input::BeginFrame();
    }
};

// Total area of a geometry's polygons (shoelace), in square units.
inline float Area(const engine::UIGeometry& g) {
    float area = 0.0f;
    size_t offset = 0;
    for (uint32_t n : g.polygonSizes) {
        float twice = 0.0f;
        for (uint32_t i = 0; i < n; ++i) {
            const glm::vec2 a = g.vertices[offset + i].position;
            const glm::vec2 b = g.vertices[offset + (i + 1) % n].position;
            twice += a.x * b.y - b.x * a.y;
        }
        area += std::abs(twice) * 0.5f;
        offset += n;
    }
    return area;
}

}  // namespace uitest
