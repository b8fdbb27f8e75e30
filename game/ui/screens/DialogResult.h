// DialogResult: the dialog after a won level. It shows the finished level, the coins won, the balance
// before the win, the current role and the collected cards, offers to triple the coins by a video, and
// on closing flies the coins into the counter before leaving to the card dialog or the start menu.
#pragma once

#include <array>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/ui/shell/UIDialog.h"

namespace engine {
class UILabel;
class UITexture;
}  // namespace engine

class MoneyItem;

class DialogResult : public UIDialog {
public:
    static constexpr int kCards = 3;
    static constexpr int kRoleShadows = 13;
    // Shadow y of the roles without an entry in roleH.
    static constexpr int kDefaultShadowY = -160;

    engine::Ref<MoneyItem> moneyItem;
    engine::Ref<engine::UILabel> labelLevel;
    engine::Ref<engine::UILabel> labelMoney;
    // The collected cards; each carries the tween played when it has just been won.
    std::array<engine::Ref<engine::GameObject>, kCards> cardObj;
    std::array<engine::Ref<engine::GameObject>, kCards> cardObjBg;
    engine::Ref<engine::UITexture> rewardTex;
    engine::Ref<engine::UILabel> labelReward;
    engine::Ref<engine::GameObject> buttonAd;
    engine::Ref<engine::GameObject> buttonAdContinue;
    engine::Ref<engine::GameObject> buttonContinue;
    // Where the won coins start flying; its parent stays hidden until the show routine reveals it.
    engine::Ref<engine::GameObject> moneyTs;
    engine::Ref<engine::GameObject> fxObj;
    engine::Ref<engine::GameObject> shadowObj;
    int addMoneyNum = 0;
    bool _isCoin = false;
    int cardNum = 0;
    int moneyNum = 0;
    // The shadow's local y by role id.
    std::array<int, kRoleShadows> roleH{0,    -160, -160, -160, -170, -160, -160,
                                        -160, -160, -160, -160, -160, -160};
    // Closing has begun: further closes and video requests are ignored.
    bool isClose = false;

    // Fills the dialog from the store; the shell calls it before Show(). isCoin: a snow-level result.
    void Set(bool isCoin);
    // The video button: triples the coins won.
    void DoubleAction();
    // The reward of a completed video.
    void AdDone();
    // The continue buttons and the back key.
    void CloseAction() override;
    // Continue; while a video is offered, the video that triples the coins.
    engine::GameObject* DefaultButton() override;
    // Delayed self-calls by name.
    void ShowContinue();
    void DelayCloseAction();
    // The curtain's done action: the start menu, then the dialog closes.
    void FinalClose();

    // The shadow's local y for a role.
    int ShadowY(int roleId) const;

private:
    engine::Routine ShowRoutine();
    void LogVideo(const char* value) const;
};
