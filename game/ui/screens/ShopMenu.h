// ShopMenu: the role shop, opened from the start menu and returning to it. Two tabs of role cells: the
// owned roles are selected by a tap, a random locked role of the first tab is bought for a rising price
// (revealed by a running highlight), and a rewarded video pays coins. The selected role shows live.
#pragma once

#include <array>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/ui/shell/ShellMenu.h"

namespace engine {
class UILabel;
class UITexture;
}  // namespace engine

class GroupItem;
class MoneyItem;

class ShopMenu : public ShellMenu {
public:
    engine::Ref<MoneyItem> moneyItem;
    engine::Ref<engine::UILabel> labelMoney;
    engine::Ref<engine::UITexture> rewardTex;
    std::array<engine::Ref<engine::GameObject>, 2> groupArry;
    std::array<engine::Ref<engine::GameObject>, 2> tab;
    std::array<engine::Ref<engine::GameObject>, 2> untab;
    engine::Ref<engine::GameObject> buttonWhiteLeft;
    engine::Ref<engine::GameObject> buttonGrayLeft;
    engine::Ref<engine::GameObject> buttonWhiteRight;
    engine::Ref<engine::GameObject> buttonGrayRight;
    std::array<engine::Ref<engine::UILabel>, 2> labelAdNum;
    std::array<engine::Ref<engine::UILabel>, 2> labelUnlockNum;
    engine::Ref<engine::GameObject> labelInfo;
    // The tab shown: 0 or 1.
    int currentIndex = 0;
    int roleId = 0;
    int oldRoldId = 0;
    float fTime = 0.0f;
    engine::Ref<GroupItem> nowGroupItem;
    std::vector<int> indexList;
    std::vector<int> unlockList;
    std::vector<int> resetIndexList;
    bool isRandom = false;
    // Highlight passes by the number of candidates; more candidates than the table covers take the last.
    std::array<int, 6> rdNum{0, 0, 4, 3, 2, 2};

    // Seconds each highlight step is shown.
    static constexpr float kStepSeconds = 0.1f;

    void OnEnter() override;
    void OnExit() override;
    void Update() override;
    void LateUpdate() override;

    void Tab0Click();
    void Tab1Click();
    // The back button and the back key: the other tab is set for the next visit, then the start menu.
    void BackAction();
    bool OnBack() override;
    void AdAction();
    void AdDone();
    void UnlockRandom();

    void SelectRole(int index, int newRoleId);
    void GetRandomRole(int rd);
    // Shows grid `obj` with the roles of modelType `index`.
    void ShowGroup(engine::GameObject* obj, int index);
    // Shows tab `index` (0 or 1).
    void SetFlag(int index);
    void UpdateLeftButton();
    // The unlock button's look: the bright one when a coin role is left and the balance shown (not only
    // the stored one: coins may still be counting up) reaches the price.
    void UpdateRightButton();
    // The balance the counter shows: the count-up's number while it runs, the stored balance otherwise.
    int ShownMoney() const;
    void UpdateRandomLabel();
    void HideAllSelect();
    engine::Routine RandomGet(int rd);

private:
    // Ends a running unlock at once (the role is paid and owned already): it is revealed and selected.
    void FinishRandom();
    void ShowPreview();

    RoutineId m_RandomRoutine = 0;
    // A count-up the unlock button follows is running.
    bool m_WatchCount = false;
    int m_RandomRd = 0;
};
