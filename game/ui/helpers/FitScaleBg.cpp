/*
 * Rescales its object once, on Awake, along whichever axis falls short of the screen's shape.
 */
#include "game/ui/helpers/FitScaleBg.h"

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"

glm::vec3 FitScaleBg::FitScale(glm::vec2 scale, int width, int height) {
    if (width <= 0 || height <= 0) {
        return glm::vec3(scale, 1.0f);
    }
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    // A 1080 x 2400 screen has ratio 2.22, above 1.78, so y grows by 2.22 x 9 / 16 = 1.25.
    if (h / w > 16.0f / 9.0f) {
        return glm::vec3(scale.x, scale.y * 9.0f / 16.0f * h / w, 1.0f);  // taller: stretch up
    }
    return glm::vec3(scale.x * w / (9.0f / 16.0f * h), scale.y, 1.0f);  // wider: stretch across
}

void FitScaleBg::Awake() {
    glm::vec3& local = transform().localScale;
    local = FitScale(glm::vec2(local.x, local.y), engine::Screen::width(), engine::Screen::height());
}
