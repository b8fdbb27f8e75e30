// Fixtures for the render tests: a scene with a camera, and for rendered tests a headless GL application
// shared by the suite (skipped with a message when no GL ES context can be had).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/GlesRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"

namespace rendertest {

// Saves and restores the global render settings a test may change.
struct SettingsGuard {
    // These initialisers read the globals at the moment the guard is built, so it has to exist
    // before a test changes a setting. The skybox is held by shared ownership, which keeps the old
    // material alive while another one is set.
    bool fog = engine::RenderSettings::fog;
    glm::vec4 fogColor = engine::RenderSettings::fogColor;
    float fogStart = engine::RenderSettings::fogStartDistance;
    float fogEnd = engine::RenderSettings::fogEndDistance;
    glm::vec4 ambient = engine::RenderSettings::ambientLight;
    bool shadows = engine::RenderSettings::shadows;
    float shadowDistance = engine::RenderSettings::shadowDistance;
    std::shared_ptr<engine::Material> skybox = engine::RenderSettings::skybox;
    ~SettingsGuard() {
        engine::RenderSettings::fog = fog;
        engine::RenderSettings::fogColor = fogColor;
        engine::RenderSettings::fogStartDistance = fogStart;
        engine::RenderSettings::fogEndDistance = fogEnd;
        engine::RenderSettings::ambientLight = ambient;
        engine::RenderSettings::shadows = shadows;
        engine::RenderSettings::shadowDistance = shadowDistance;
        engine::RenderSettings::skybox = skybox;
    }
};

inline engine::Camera* AddCamera(engine::Scene& scene, const glm::vec3& position = glm::vec3(0.0f)) {
    engine::GameObject* object = scene.CreateObject("Camera");
    object->transform().localPosition = position;
    auto* camera = object->AddComponent<engine::Camera>();
    // Every camera made here is marked main, including a second one in the same scene. The sky
    // isn't drawn unless a test changes the clear flags, and the blue background stands out from
    // boxes of other colours.
    camera->isMain = true;
    camera->clearFlags = engine::CameraClearFlags::SolidColor;
    camera->backgroundColor = glm::vec4(0.0f, 0.0f, 1.0f, 1.0f);
    return camera;
}

inline engine::MeshRenderer* AddBox(engine::Scene& scene, const glm::vec3& position,
                                    std::shared_ptr<engine::Material> material, float size = 1.0f,
                                    bool isStatic = false, engine::GameObject* parent = nullptr) {
    // All boxes share one mesh, made on first use and kept until the program ends. It is const
    // because an edit would show in every other box; size comes from the transform's scale
    // instead.
    static const std::shared_ptr<const engine::Mesh> unit = engine::Mesh::Box(glm::vec3(1.0f));
    engine::GameObject* object = scene.CreateObject("Box", parent);
    // The position is local, so with a parent it is an offset from that parent.
    object->transform().localPosition = position;
    object->transform().localScale = glm::vec3(size);
    auto* renderer = object->AddComponent<engine::MeshRenderer>(unit, std::move(material));
    renderer->isStatic = isStatic;
    return renderer;
}

// Each call makes a new material. Boxes meant to share a batch must be given the same returned
// pointer, not two materials of equal colour.
inline std::shared_ptr<engine::Material> Unlit(const glm::vec4& colour) {
    auto material = engine::Material::Create("Unlit/Color");
    material->SetColor("_Color", colour);
    return material;
}

// The application is created once per suite, while scene, renderer and camera are new for each
// test. A test calls Draw first and then reads colours with Pixel or Centre.
class RenderedTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 96;

    static void SetUpTestSuite() {
        std::string error;
        engine::ApplicationDef def;
        def.headless = true;
        def.windowWidth = kWidth;
        def.windowHeight = kHeight;
        if (auto created = engine::Application::Create(def, &error)) {
            s_App.emplace(std::move(*created));
        }
        if (!s_App) {
            // Either failure only records a reason, which makes each test skip itself rather than
            // fail on a machine without GL.
            s_Reason = "no application: " + error;
        } else if (!s_App->HasGl()) {
            s_Reason = "no GL ES context from the offscreen driver";
        }
    }
    static void TearDownTestSuite() { s_App.reset(); }

    void SetUp() override {
        if (!s_Reason.empty()) {
            // The skip leaves SetUp at once and the test body doesn't run, but gtest still calls
            // TearDown, where resetting the empty pointers does nothing.
            GTEST_SKIP() << "rendered tests skipped: " << s_Reason;
        }
        engine::Screen::SetSize(kWidth, kHeight);
        engine::RenderSettings::fog = false;
        engine::RenderSettings::skybox.reset();
        scene = std::make_unique<engine::Scene>();
        renderer = std::make_unique<engine::GlesRenderer>(*scene);
        camera = AddCamera(*scene);
    }
    void TearDown() override {
        // The renderer was built on a reference to the scene, so it has to go first.
        renderer.reset();
        scene.reset();
    }

    // Draws a frame and reads the screen; false when read-back fails.
    bool Draw() {
        renderer->Render();
        int w = 0;
        int h = 0;
        const bool ok = engine::Screen::Capture(m_Rgb, w, h);
        m_W = w;
        m_H = h;
        // A capture of another size counts as a failure, because Centre and the tests' coordinates
        // assume kWidth by kHeight.
        return ok && w == kWidth && h == kHeight;
    }
    // Pixel (x, y), top row first, as 0..255 channels.
    glm::ivec3 Pixel(int x, int y) const {
        // Pixels are three bytes each, row after row without padding. For Pixel(32, 48) at width
        // 64 this gives (48 * 64 + 32) * 3 = 9312. There is no range check, so a successful Draw
        // must come first and x and y must lie inside the screen.
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(m_W) + static_cast<size_t>(x)) * 3;
        return {m_Rgb[i], m_Rgb[i + 1], m_Rgb[i + 2]};
    }
    glm::ivec3 Centre() const { return Pixel(kWidth / 2, kHeight / 2); }

    SettingsGuard settings;
    std::unique_ptr<engine::Scene> scene;
    std::unique_ptr<engine::GlesRenderer> renderer;
    engine::Camera* camera = nullptr;

private:
    static inline std::optional<engine::Application> s_App;
    static inline std::string s_Reason;
    std::vector<uint8_t> m_Rgb;
    int m_W = 0;
    int m_H = 0;
};

// True when every channel is within tolerance.
inline bool Near(const glm::ivec3& a, const glm::ivec3& b, int tolerance = 3) {
    // Channels are compared one by one, so differences don't add up: (3, 3, 3) apart passes at the
    // default tolerance, (4, 0, 0) does not.
    const glm::ivec3 d = glm::abs(a - b);
    return d.x <= tolerance && d.y <= tolerance && d.z <= tolerance;
}

}  // namespace rendertest

// gtest prints colours readably.
namespace glm {
// It has to be in namespace glm, since gtest finds PrintTo through the namespace of the argument's
// type.
inline void PrintTo(const ivec3& v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
}  // namespace glm
