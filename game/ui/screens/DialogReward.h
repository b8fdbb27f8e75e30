// DialogReward: the gift dialog after a gift level. Watching a video opens the gift box on the role
// preview stage: a new role, or a fixed sum of coins when there is no role to give. It hands over to the
// result dialog when it closes.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/ui/shell/UIDialog.h"

namespace engine {
class UILabel;
class UITexture;
}  // namespace engine

class MoneyItem;

class DialogReward : public UIDialog {
public:
    // The opening sequence, seconds after the video.
    static constexpr float kShowLight = 1.2f;
    static constexpr float kShowBox = 1.7f;
    static constexpr float kHideLight = 2.2f;
    static constexpr float kHideFx = 3.0f;
    // The no button appears this long after the dialog opens.
    static constexpr float kShowNo = 3.0f;

    engine::Ref<MoneyItem> moneyItem;
    engine::Ref<engine::UILabel> labelMoney;
    engine::Ref<engine::GameObject> buttonAd;
    engine::Ref<engine::GameObject> buttonContinue;
    engine::Ref<engine::GameObject> buttonNo;
    engine::Ref<engine::GameObject> cardObj;
    engine::Ref<engine::UITexture> roleTex;
    // "X" + the gift coins; its parent panel is shown with it.
    engine::Ref<engine::UILabel> labelCardMoney;
    engine::Ref<engine::GameObject> labelGetNewRole;
    int level = 0;
    bool isRole = false;
    int rewardNum = 0;
    int moneyNum = 0;
    int realMoneyNum = 0;
    // The opening sequence is running (until the continue is offered): closing is ignored.
    bool isAdDone = false;
    bool isOpen = false;
    // The gift box on the preview stage (the preview's image, when the stage has one).
    engine::Ref<engine::UITexture> giftTex;

    void Set();
    // Delayed self-call: the player may leave without opening.
    void ShowNo();
    // The open button.
    void AdAction();
    void AdDone();
    // Delayed self-calls of the opening sequence.
    void ShowLight();
    void ShowBox();
    void HideLight();
    // The end of the opening: the effects go, and the continue comes once the coins are counted in.
    void HideFx();
    void Update() override;
    // The continue and no buttons and the back key: the result dialog follows.
    void CloseAction() override;
    // Open the gift; continue once it is open.
    engine::GameObject* DefaultButton() override;

private:
    void LogVideo(const char* value) const;
    bool m_Closing = false;
    bool m_ContinuePending = false;
};
