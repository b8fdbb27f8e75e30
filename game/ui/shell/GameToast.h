// GameToast: the game's own toast, shown when the host shows none (no host, or the dev host, which only
// logs toasts): a short text on a dark plate in the lower part of the screen, over every menu, dialog
// and the curtain. It stays its seconds, the last of them fading out, then hides; a new toast takes the
// place of the one showing. It takes no touches, and runs on real time, so it also fades over a pause.
#pragma once

#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class UILabel;
class UIPanel;
class UISprite;
}  // namespace engine

class GameToast : public engine::Component {
public:
    // The first and the last moments of a toast: it fades in, and out.
    static constexpr float kFadeInSeconds = 0.12f;
    static constexpr float kFadeOutSeconds = 0.5f;

    // The panel that fades, the text and the plate that fits round it (scene).
    engine::Ref<engine::UIPanel> panel;
    engine::Ref<engine::UILabel> label;
    engine::Ref<engine::UISprite> plate;
    // Room between the text and the plate's edges, in UI units.
    int paddingX = 44;
    int paddingY = 26;

    // Shows `text` for `seconds` (at least the two fades), replacing a toast that is showing.
    void Show(std::string_view text, float seconds);
    // A toast is on the screen (fading ones included).
    bool showing() const;
    // Seconds left of the toast showing; 0 when none.
    float secondsLeft() const { return m_Left; }

    void Update() override;

private:
    void ApplyAlpha();

    float m_Seconds = 0.0f;
    float m_Left = 0.0f;
};
