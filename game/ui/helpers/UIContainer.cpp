/*
 * Works out the visible area in UI units from the screen's pixels and gives it to a widget on
 * Awake. FitHeight picks the height first, and VisibleSize derives the width from it, so the pair
 * keeps the screen's shape. A widget is added when the object has none.
 */
#include "game/ui/helpers/UIContainer.h"

#include <cmath>
#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/ui/UIWidget.h"

int UIContainer::FitHeight(int screenWidth, int screenHeight, int manualWidth, int manualHeight) {
    if (screenWidth <= 0 || screenHeight <= 0 || manualWidth <= 0) {
        return manualHeight;  // no screen yet: the design frame
    }
    // H / W > MH / MW, exactly, in integers.
    const bool taller =
        static_cast<int64_t>(screenHeight) * manualWidth > static_cast<int64_t>(manualHeight) * screenWidth;
    if (!taller) {
        return manualHeight;
    }
    // For 1080 x 2400 pixels: 720 / 1080 x 2400 = 1600 units.
    const float h =
        static_cast<float>(manualWidth) / static_cast<float>(screenWidth) * static_cast<float>(screenHeight);
    return static_cast<int>(std::nearbyint(h));  // the default rounding mode sends halves to even
}

glm::ivec2 UIContainer::VisibleSize(int screenWidth, int screenHeight) {
    const int h = FitHeight(screenWidth, screenHeight);
    // Guards the division below; FitHeight has already returned the design height in this case.
    if (screenWidth <= 0 || screenHeight <= 0) {
        return glm::ivec2(ManualWidth, h);
    }
    // 1536 x 2048 pixels keep height 1280 and get 1536 x 1280 / 2048 = 960 units of width.
    const int64_t w = static_cast<int64_t>(screenWidth) * h / screenHeight;
    return glm::ivec2(static_cast<int>(w), h);
}

void UIContainer::Awake() {
    engine::UIWidget* own = GetComponent<engine::UIWidget>();
    if (own == nullptr) {
        own = gameObject().AddComponent<engine::UIWidget>();
    }
    widget = own;
    const glm::ivec2 size = VisibleSize(engine::Screen::width(), engine::Screen::height());
    own->SetSize(size.x, size.y);
}
