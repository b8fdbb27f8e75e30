// UIContainer: sizes its widget to the visible UI area. Screens taller than the 720 x 1280 design frame
// get a taller frame; wider screens keep the height and get a wider one.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class UIWidget;
}

class UIContainer : public engine::Component {
public:
    static constexpr int ManualWidth = 720;
    static constexpr int ManualHeight = 1280;

    engine::Ref<engine::UIWidget> widget;

    void Awake() override;

    // UI units the screen height spans so that manualWidth units fit across a taller screen, and
    // manualHeight otherwise.
    static int FitHeight(int screenWidth, int screenHeight, int manualWidth = ManualWidth,
                         int manualHeight = ManualHeight);
    // The visible area (width, height) in UI units for a screen of that many pixels.
    static glm::ivec2 VisibleSize(int screenWidth, int screenHeight);
};
