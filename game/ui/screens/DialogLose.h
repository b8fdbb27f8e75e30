// DialogLose: opens after a fall. It shows how far the run got and, while a draining ring lasts, offers
// to continue from the fall for a rewarded video; declining returns to the start menu under the curtain.
#pragma once

#include <array>
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/ui/shell/UIDialog.h"

namespace engine {
class UILabel;
class UISprite;
}  // namespace engine

class DialogLose : public UIDialog {
public:
    // The decline button appears this long after the video offer.
    static constexpr float kContinueDelay = 3.0f;
    // One attract light after the other, this far apart.
    static constexpr float kLightStep = 0.2f;

    engine::Ref<engine::UILabel> labelBest;
    // The decline button's caption: "RETRY" when no video is offered.
    engine::Ref<engine::UILabel> labelNo;
    // The video button's countdown ring (a filled sprite).
    engine::Ref<engine::UISprite> spriteAd;
    engine::Ref<engine::GameObject> buttonAd;
    engine::Ref<engine::GameObject> buttonContinue;
    std::array<engine::Ref<engine::GameObject>, 5> adArry;
    engine::Ref<engine::GameObject> adLight;
    // Seconds left of the video offer.
    float fTime = 0.0f;
    // The mode's reset, run when the run continues.
    std::function<void()> _action;

    // By the shell before Show(): banner, progress line, and the video offer when a video is ready.
    void Set(std::function<void()> action);
    // The video button: a video while the offer lasts.
    void RetryAction();
    // Decline and the back key: the start menu under the curtain (after an interstitial if one shows).
    void CloseAction() override;
    // The video while it is offered (the run goes on), then the decline.
    engine::GameObject* DefaultButton() override;
    void ShowContinue();
    // Under the curtain: a lost snow level is skipped, then the start menu.
    void FinalClose();
    // The video was watched to its end: the runner waits at its retry point and the dialog closes.
    void AdDone();

    // The offer's countdown, on game time.
    void Update() override;

private:
    engine::Routine AdAnima();
    // No video offered, or the offer has expired: the video row goes (the panel closes up round it)
    // and the decline reads "RETRY".
    void WithoutOffer();
    // Set once the player has declined or continued, so neither runs twice.
    bool m_Done = false;
};
