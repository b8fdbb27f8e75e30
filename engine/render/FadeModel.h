// FadeModel: what the built-in fading shaders keep of a surface, computed on the CPU the way their GLSL
// does (BuiltinShaders.cpp), so that a test or a probe can tell whether a point of a wall is drawn
// opaque for a given camera. Keep() is the share of the point's pixels the screen-door dither leaves:
// 1 for every other shader, which draws a surface whole.
//
// The sight fade ("Custom/DoorWall", "Custom/WallOutline", "Custom/HoleWall"): "_SightPos" is the
// runner's feet (w = 1 when set) and "_SightBox" x, y the width and height of its pose. What lies
// between the camera and the runner's box is gone: inside the cone from the camera to an ellipse round
// the box (half axes sqrt(2) x half the box, plus "_SightMargin"), and more than "_SightDepth".y nearer
// the camera than the box's centre. It comes back over "_SightSoft" (a fraction of the ellipse) outside
// the cone, and from "_SightDepth".y to "_SightDepth".x before the centre.
// The hole wall's own fade ("Custom/HoleWall"): gone within "_FadeNear" of "_PlayerPos" (w = 1 when
// set), whole from "_FadeFar"; the wall keeps the lesser of the two.
#pragma once

#include <glm/glm.hpp>

namespace engine {

class Material;

struct SightFadeParams {
    glm::vec4 sightPos{0.0f};                    // w = 1 when set
    glm::vec4 sightBox{1.0f, 2.0f, 0.0f, 0.0f};  // x width, y height
    float margin = 0.15f;
    float soft = 0.5f;
    glm::vec2 depth{0.2f, 0.5f};  // kept from x before the centre on, gone from y before it
};

class FadeModel {
public:
    FadeModel() = delete;

    // The GLSL smoothstep (edge0 < edge1).
    static float Smoothstep(float edge0, float edge1, float x);
    // The sight fade for a camera at `camera` and a surface point `world`.
    static float SightKeep(const SightFadeParams& p, const glm::vec3& camera, const glm::vec3& world);
    // The hole wall's fade round the runner.
    static float HoleWallKeep(const glm::vec4& playerPos, float fadeNear, float fadeFar,
                              const glm::vec3& world);
    // What `material` keeps of the point `world` seen from `camera`, by its shader and properties.
    static float Keep(const Material& material, const glm::vec3& camera, const glm::vec3& world);
    // The sight-fade inputs as `material` holds them.
    static SightFadeParams SightParams(const Material& material);
};

}  // namespace engine
