// Camera: a view into the scene. Cameras draw in order of depth; each clears (sky, solid colour, depth
// only or nothing), then draws the renderers on its culling-mask layers into the screen or its target
// texture. Left-handed: the camera looks along its transform's +z, +y up, +x right on screen.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

class RenderTexture;

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

class Camera final : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    glm::vec4 backgroundColor{0.19f, 0.3f, 0.47f, 1.0f};
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    float depth = 0.0f;  // lower draws first
    std::shared_ptr<RenderTexture> targetTexture;
    uint32_t cullingMask = 0xFFFFFFFFu;  // bit per layer
    bool isMain = false;                 // Camera::main() is the first enabled camera with this set
    bool orthographic = false;
    float orthographicSize = 5.0f;  // half the view height in world units

    // The first live camera marked main, or null.
    static Camera* main();
    // Every live (active and enabled) camera of every scene, in no particular order.
    static const std::vector<Camera*>& allCameras();

    glm::mat4 ViewMatrix() const;
    glm::mat4 ProjectionMatrix(float aspect) const;
    // Width / height of what the camera draws into: its target texture or the screen.
    float aspect() const;
    // Pixels of the target (x, y) and its size.
    glm::ivec2 pixelSize() const;
    // Screen pixels (origin bottom left, as a viewport) and depth in world units along the view axis.
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    // Viewport coordinates 0..1 (origin bottom left) and view depth.
    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    // The world ray through a screen pixel (origin bottom left): origin on the near plane, unit direction.
    void ScreenPointToRay(const glm::vec2& screen, glm::vec3& origin, glm::vec3& direction) const;

    void OnEnable() override;
    void OnDisable() override;
    ~Camera() override;

private:
    bool m_Listed = false;
};

}  // namespace engine
