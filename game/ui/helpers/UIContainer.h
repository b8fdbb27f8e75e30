// UIContainer: sizes its widget to the visible UI area, or to the safe part of it, and keeps it centred
// there. Screens taller than the 720 x 1280 design frame get a taller frame; wider screens keep the
// height and get a wider one. A screen's content root takes the safe area (buttons, counters and texts
// anchor to it, clear of a phone's cutout and bars) and its backgrounds the visible one (full-bleed),
// wherever their parents sit. The rectangle is kept each frame, so the layout follows new insets.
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

    enum class Area {
        Visible,  // the whole screen: backgrounds, dim layers, surfaces that take touches
        Safe,     // the screen less its safe-area insets: what the player reads and presses
    };

    engine::Ref<engine::UIWidget> widget;
    Area area = Area::Visible;

    void Awake() override;
    void Start() override;
    void Update() override;

    // UI units the screen height spans so that manualWidth units fit across a taller screen, and
    // manualHeight otherwise.
    static int FitHeight(int screenWidth, int screenHeight, int manualWidth = ManualWidth,
                         int manualHeight = ManualHeight);
    // The visible area (width, height) in UI units for a screen of that many pixels.
    static glm::ivec2 VisibleSize(int screenWidth, int screenHeight);

private:
    // Sizes the widget to its area and, under a UI root, centres the object on it.
    void Apply();
};
