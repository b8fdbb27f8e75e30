// Camera matrices (left-handed, +z forward) and the list of live cameras.
#include "engine/render/Camera.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderTexture.h"

namespace engine {

namespace {

// Keeps a list of the enabled cameras and turns a camera's transform and lens settings into
// matrices and point conversions. OnEnable and OnDisable maintain the list that main() and
// allCameras() read. The conversions take their size from pixelSize(), so the aspect and the pixel
// coordinates follow the same target.
std::vector<Camera*>& LiveCameras() {
    static std::vector<Camera*> cameras;
    return cameras;
}

}  // namespace

Camera* Camera::main() {
    // The list is in enabling order: of two marked cameras the one enabled earlier wins, and
    // re-enabling a camera moves it to the end.
    for (Camera* camera : LiveCameras()) {
        if (camera->isMain) {
            return camera;
        }
    }
    return nullptr;
}

// This is the list itself, so enabling or disabling a camera while looping over it invalidates the
// iterators.
const std::vector<Camera*>& Camera::allCameras() {
    return LiveCameras();
}

void Camera::OnEnable() {
    if (!m_Listed) {
        LiveCameras().push_back(this);
        m_Listed = true;
    }
}

void Camera::OnDisable() {
    if (m_Listed) {
        auto& cameras = LiveCameras();
        cameras.erase(std::remove(cameras.begin(), cameras.end(), this), cameras.end());
        m_Listed = false;
    }
}

Camera::~Camera() {
    // A camera destroyed while still listed would leave a dangling pointer; after an earlier
    // disable this does nothing.
    OnDisable();
}

glm::mat4 Camera::ViewMatrix() const {
    const Transform& t = transform();
    const glm::vec3 eye = t.position();
    return glm::lookAtLH(eye, eye + t.forward(), t.up());
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
    aspect = aspect > 0.0f ? aspect : 1.0f;
    // Near stays positive and far stays beyond it, so the depth range never divides by zero: 0 and
    // 0 become 0.0001 and 0.0011.
    const float n = std::max(nearClipPlane, 1e-4f);
    const float f = std::max(farClipPlane, n + 1e-3f);
    if (orthographic) {
        const float h = std::max(orthographicSize, 1e-4f);
        return glm::orthoLH_NO(-h * aspect, h * aspect, -h, h, n, f);
    }
    const float fov = glm::radians(std::clamp(fieldOfView, 0.01f, 179.0f));
    return glm::perspectiveLH_NO(fov, aspect, n, f);
}

glm::ivec2 Camera::pixelSize() const {
    if (targetTexture) {
        return {targetTexture->width(), targetTexture->height()};
    }
    return {std::max(Screen::width(), 1), std::max(Screen::height(), 1)};
}

float Camera::aspect() const {
    const glm::ivec2 size = pixelSize();
    return static_cast<float>(size.x) / static_cast<float>(size.y);
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
    const glm::vec4 view = ViewMatrix() * glm::vec4(world, 1.0f);
    const glm::vec4 clip = ProjectionMatrix(aspect()) * view;
    // A point level with the eye has w near 0 in perspective. Behind the eye w is negative and x
    // and y come out mirrored, so check for a negative z.
    const float w = std::abs(clip.w) > 1e-6f ? clip.w : 1e-6f;
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, view.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    const glm::vec3 v = WorldToViewportPoint(world);
    const glm::ivec2 size = pixelSize();
    return {v.x * static_cast<float>(size.x), v.y * static_cast<float>(size.y), v.z};
}

void Camera::ScreenPointToRay(const glm::vec2& screen, glm::vec3& origin, glm::vec3& direction) const {
    const glm::ivec2 size = pixelSize();
    // Pixels to -1..1: on a target 200 wide, x = 50 gives -0.5.
    const glm::vec2 ndc(screen.x / static_cast<float>(size.x) * 2.0f - 1.0f,
                        screen.y / static_cast<float>(size.y) * 2.0f - 1.0f);
    const glm::mat4 inv = glm::inverse(ProjectionMatrix(aspect()) * ViewMatrix());
    // Depth -1 is the near plane and 1 the far plane, matching the _NO projections; taking two
    // points serves orthographic cameras too.
    glm::vec4 nearPoint = inv * glm::vec4(ndc, -1.0f, 1.0f);
    glm::vec4 farPoint = inv * glm::vec4(ndc, 1.0f, 1.0f);
    nearPoint /= nearPoint.w;
    farPoint /= farPoint.w;
    origin = glm::vec3(nearPoint);
    direction = glm::normalize(glm::vec3(farPoint - nearPoint));
}

}  // namespace engine
