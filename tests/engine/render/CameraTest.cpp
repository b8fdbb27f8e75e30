// Camera projection helpers and the main camera / main light lookups.
#include <gtest/gtest.h>

#include "engine/render/Light.h"
#include "tests/engine/render/RenderFixture.h"

namespace {

// The camera sits 10 units behind the origin facing +z, so the origin lands at viewport (0.5, 0.5)
// and its z is the distance, 10. Points towards +x and +y must land above 0.5.
TEST(CameraTest, ProjectsTheLeftHandedWorld) {
    engine::Screen::SetSize(720, 1280);
    engine::Scene scene;
    engine::Camera* camera = rendertest::AddCamera(scene, {0, 0, -10});
    const glm::vec3 ahead = camera->WorldToViewportPoint({0, 0, 0});
    EXPECT_NEAR(ahead.x, 0.5f, 1e-5f);
    EXPECT_NEAR(ahead.y, 0.5f, 1e-5f);
    EXPECT_NEAR(ahead.z, 10.0f, 1e-4f);
    EXPECT_GT(camera->WorldToViewportPoint({1, 0, 0}).x, 0.5f);
    EXPECT_GT(camera->WorldToViewportPoint({0, 1, 0}).y, 0.5f);
    // The top edge of the view at distance d is d * tan(fov / 2) up.
    const float top = 10.0f * std::tan(glm::radians(camera->fieldOfView * 0.5f));
    EXPECT_NEAR(camera->WorldToViewportPoint({0, top, 0}).y, 1.0f, 1e-4f);
    // Screen y is viewport y times the height set above, 1.0 * 1280, and counts upwards.
    EXPECT_NEAR(camera->WorldToScreenPoint({0, top, 0}).y, 1280.0f, 0.1f);

    glm::vec3 origin;
    glm::vec3 direction;
    // (360, 640) is the middle of the 720x1280 screen, so the ray runs straight ahead. It starts
    // on the near plane, not at the camera's own position.
    camera->ScreenPointToRay({360, 640}, origin, direction);
    EXPECT_NEAR(direction.z, 1.0f, 1e-4f);
    EXPECT_NEAR(origin.z, -10.0f + camera->nearClipPlane, 1e-3f);
    camera->ScreenPointToRay({720, 640}, origin, direction);
    EXPECT_GT(direction.x, 0.0f);

    // orthographicSize is half the view's height, so with size 2 a point 2 up is on the top edge
    // at any distance.
    camera->orthographic = true;
    camera->orthographicSize = 2.0f;
    EXPECT_NEAR(camera->WorldToViewportPoint({0, 2, 0}).y, 1.0f, 1e-4f);
}

TEST(CameraTest, MainCameraIsTheLiveOneMarkedMain) {
    engine::Scene scene;
    engine::Camera* helper = rendertest::AddCamera(scene);
    helper->isMain = false;
    EXPECT_EQ(engine::Camera::main(), nullptr);
    engine::Camera* main = rendertest::AddCamera(scene);
    EXPECT_EQ(engine::Camera::main(), main);
    main->gameObject().SetActive(false);
    EXPECT_EQ(engine::Camera::main(), nullptr);
    main->gameObject().SetActive(true);
    EXPECT_EQ(engine::Camera::main(), main);
    // The lookup is checked only after a tick, so the test does not rely on Destroy taking effect
    // at once.
    scene.Destroy(&main->gameObject());
    scene.Tick(0.0f);
    EXPECT_EQ(engine::Camera::main(), nullptr);
}

TEST(LightTest, MainLightShinesAlongItsForward) {
    engine::Scene scene;
    EXPECT_EQ(engine::Light::main(), nullptr);
    engine::GameObject* sun = scene.CreateObject("Sun");
    // A pitch of 90 degrees turns forward from +z to straight down, hence the direction y of -1.
    sun->transform().SetLocalEulerAngles({90, 0, 0});
    auto* light = sun->AddComponent<engine::Light>();
    EXPECT_EQ(engine::Light::main(), light);
    EXPECT_NEAR(light->direction().y, -1.0f, 1e-5f);
    light->SetEnabled(false);
    EXPECT_EQ(engine::Light::main(), nullptr);
}

}  // namespace
