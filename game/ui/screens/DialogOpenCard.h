// DialogOpenCard: the card dialog after three collected cards. Nine face-down cards; the player turns
// three (three more per rewarded video, up to nine) and each turned card pays coins or, for the grand
// prize, a new role.
#pragma once

#include <array>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/ui/shell/UIDialog.h"

namespace engine {
class UILabel;
class UITexture;
struct Prefab;
}  // namespace engine

class CardItem;
class MoneyItem;

class DialogOpenCard : public UIDialog {
public:
    static constexpr int kCards = 9;
    static constexpr int kPicks = 3;
    static constexpr int kGrandPrize = 8;
    // Card i sits at ((i mod 3) x kStepX - kStepX, (i div 3) x kStepY - kStepY) under cardRoot.
    static constexpr float kStepX = 210.0f;
    static constexpr float kStepY = 204.0f;
    // Swaps of the shuffle.
    static constexpr int kShuffleSwaps = 20;
    // Analytics per dialog number only below this.
    static constexpr int kCardSumRows = 20;

    engine::Ref<MoneyItem> moneyItem;
    engine::Ref<engine::UILabel> labelMoney;
    engine::Ref<engine::UITexture> roleTex;
    // "X" + the big amount when the grand prize is coins; its parent panel is shown with it.
    engine::Ref<engine::UILabel> labelCardMoney;
    engine::Ref<engine::GameObject> cardRoot;
    engine::Ref<engine::GameObject> buttonAd;
    engine::Ref<engine::GameObject> buttonContinue;
    engine::Ref<engine::GameObject> chooseObj;
    engine::Ref<engine::UILabel> labelChoose;
    // Icons of the picks left.
    std::array<engine::Ref<engine::GameObject>, kPicks> cardArry;
    engine::Ref<engine::UILabel> labelContinue;
    engine::Ref<engine::UILabel> labelInfo;
    // "UI/Item/cardItem"; loaded by Set when the template leaves it unset.
    const engine::Prefab* cardItemTemplate = nullptr;
    std::array<int, kCards> rewardType{};
    std::array<int, kCards> rewardNum{};
    int showNum = 0;
    int showAllNum = kPicks;
    // The stored CardShow has been counted for this dialog.
    bool isAddOpen = false;
    std::array<engine::Ref<CardItem>, kCards> itemArry;
    // The first card dialog ever: rewards are handed out in turning order.
    bool isSp = false;
    int cardShowNow = 1;

    static constexpr const char* kCardItemPath = "UI/Item/cardItem";

    // Fills the rewards, the grand prize and the nine cards; the shell calls it before Show().
    void Set();
    // A card was turned.
    void CardShow(int index);
    bool CanShow() const { return showNum < showAllNum; }
    // The prompt while picks remain; once none do, the video or continue button, as soon as the
    // rewards are shown (the last card turned, its coins counted into the balance).
    void UpdateDown();
    // Every turned card has paid and the counter shows the balance it leads to.
    bool RewardsShown() const;
    void Update() override;
    // Delayed self-call: the player may decline the video.
    void ShowContinue();
    void Swap(int a, int b);
    // 20 random swaps that leave position keyNum (-1: none) alone.
    void RandomArry(int keyNum);
    // The video button: three more picks.
    void AdAction();
    void AdDone();
    // The continue button and the back key: the curtain, then the start menu.
    void CloseAction() override;
    // While picks remain, the first card still face down (top row first); then continue or the video.
    engine::GameObject* DefaultButton() override;
    void FinalClose();

    // Where the first dialog may hide its grand prize, [first, last), for an A/B variant.
    static std::pair<int, int> KeyRange(int abVersion);

private:
    void LogCardSum(const char* value) const;
    // The way on once the picks are used: the video for more, or the continue.
    void OfferWayOn();
    bool m_Closing = false;
    // The picks are used and the way on waits for the rewards to show.
    bool m_WayOnPending = false;
};
