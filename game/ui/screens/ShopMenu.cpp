/*
 * Runs the role shop: two tabs of cells, coins for a watched video, and a random unlock paid with
 * coins. SetFlag opens a tab, and ShowGroup rebuilds indexList, the role of each cell, from which
 * the unlock button and the draw work. UnlockRandom takes the price and picks the role up front,
 * RandomGet plays the highlight, and GetRandomRole hands the role over and selects it;
 * FinishRandom jumps to that last step when the shop is left early. While isRandom is set, tabs,
 * card taps and further unlocks are refused, because the draw's lists refer to the open tab.
 */
#include "game/ui/screens/ShopMenu.h"

#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/WeakCall.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UITexture.h"
#include "game/data/CsvUtils.h"
#include "game/data/GlobalCsv.h"
#include "game/flow/GameManager.h"
#include "game/platform/FakeManager.h"
#include "game/platform/FlurryEvent.h"
#include "game/platform/FlurryTitle.h"
#include "game/platform/Platform.h"
#include "game/progress/LocalDataManager.h"
#include "game/progress/LocalDataType.h"
#include "game/ui/helpers/NullSafe.h"
#include "game/ui/helpers/Plural.h"
#include "game/ui/screens/GroupItem.h"
#include "game/ui/screens/HandItem.h"
#include "game/ui/screens/MoneyItem.h"
#include "game/ui/screens/ShopItem.h"
#include "game/ui/shell/ShellManager.h"

namespace {

using nullsafe::SetActive;
using nullsafe::SetText;

int Money() {
    return LocalDataManager::GetLocalData(LocalDataType::Money, 0);
}

// The shop tab of a role: its modelType - 1 (tab 0 for an unknown role).
int TabOf(int id) {
    const Role* role = CsvUtils::GetRole(id);
    return role != nullptr && role->modelType == 2 ? 1 : 0;
}

}  // namespace

void ShopMenu::OnEnter() {
    ShellMenu::OnEnter();
    // The start menu's swipe hint does not belong over the shop; the start menu shows it again.
    if (ShellManager::Instance != nullptr) {
        if (HandItem* hand = ShellManager::Instance->handItem.Get()) {
            hand->Hide();
        }
    }
    const int money = Money();
    roleId = LocalDataManager::GetLocalData(LocalDataType::RoleId, 0);
    oldRoldId = roleId;
    int shown = TabOf(roleId);
    // An affordable unlock waits on the first tab: open there rather than on the role's own tab.
    if (CsvUtils::CanBuyRole() && money >= CsvUtils::GetRandomNum() && shown == 1) {
        shown = 0;
    }
    // roleId must be loaded by now, since the cells are marked against it.
    SetFlag(shown);
    ShowPreview();
    const std::string adText = "+" + plural::Count(GlobalCsv::Get().videoCoin, "COIN", "COINS");
    SetText(labelAdNum[0], adText);
    SetText(labelAdNum[1], adText);
    UpdateRandomLabel();
    // Coins still in the air from an earlier visit land at once: the balance shown is the stored one.
    if (MoneyItem* item = moneyItem.Get()) {
        item->Settle(money);
    } else {
        SetText(labelMoney, fmt::format("{}", money));
    }
    m_WatchCount = false;
    // SetFlag has already set this button, but perhaps from a count-up still running. After
    // Settle, ShownMoney reads the stored balance, so the button is worked out again.
    UpdateRightButton();
    fTime = 0.0f;
}

void ShopMenu::OnExit() {
    ShellMenu::OnExit();
    // BackAction has already finished the draw; this covers other ways out of the menu and does
    // nothing if no draw is running.
    FinishRandom();
}

void ShopMenu::LateUpdate() {
    // While the counter counts up, the unlock follows the number the player sees (after the counter's
    // own update, so that the two agree in every frame).
    if (m_WatchCount) {
        const MoneyItem* item = moneyItem.Get();
        // On the frame the count ends the watch drops, yet the button is still updated once more,
        // now from the stored balance.
        m_WatchCount = item != nullptr && item->IsCounting();
        UpdateRightButton();
    }
}

void ShopMenu::Update() {
    fTime += engine::Time::unscaledDeltaTime();
    // Whether a video is ready can change at any time, so it is polled about once a second, on
    // unscaled time.
    if (fTime > 1.0f) {
        fTime = 0.0f;
        UpdateLeftButton();
    }
}

void ShopMenu::Tab0Click() {
    if (!isRandom) {
        SetFlag(0);
    }
}

void ShopMenu::Tab1Click() {
    if (!isRandom) {
        SetFlag(1);
    }
}

void ShopMenu::BackAction() {
    // Must come before SetFlag: the drawn cell's index belongs to the tab now open, and SetFlag
    // replaces nowGroupItem and indexList.
    FinishRandom();
    SetFlag(currentIndex == 0 ? 1 : 0);
    if (ShellManager::Instance != nullptr) {
        ShellManager::Instance->SetActiveMenu(E_MenuType::StartMenu);
    }
}

bool ShopMenu::OnBack() {
    BackAction();
    return true;
}

void ShopMenu::SetFlag(int index) {
    currentIndex = index;
    for (int i = 0; i < 2; ++i) {
        const size_t at = static_cast<size_t>(i);
        if (i == index) {
            SetActive(groupArry[at], true);
            // Role types count from 1 and tabs from 0, so tab 1 shows type 2, the reverse of
            // TabOf.
            ShowGroup(groupArry[at].Get(), index + 1);
            SetActive(tab[at], true);
            SetActive(untab[at], false);
        } else {
            SetActive(groupArry[at], false);
            SetActive(tab[at], false);
            SetActive(untab[at], true);
        }
    }
}

void ShopMenu::ShowGroup(engine::GameObject* obj, int index) {
    nowGroupItem = obj != nullptr ? obj->GetComponent<GroupItem>() : nullptr;
    indexList.clear();
    if (GroupItem* group = nowGroupItem.Get()) {
        for (size_t n = 0; n < group->shopArry.size(); ++n) {
            const int role = CsvUtils::GetRoleIdByType(index, static_cast<int>(n));
            // Added even when the cell itself is gone, so that position n in indexList stays cell
            // n.
            indexList.push_back(role);
            if (ShopItem* cell = group->shopArry[n].Get()) {
                cell->Set(role, roleId, static_cast<int>(n));
            }
        }
    }
    // Needs the finished indexList, which it searches for a locked role.
    UpdateRightButton();
    UpdateLeftButton();
}

void ShopMenu::SelectRole(int index, int newRoleId) {
    roleId = newRoleId;
    LocalDataManager::SetLocalData(LocalDataType::RoleId, roleId);
    // Tapping the role already in use does not set the player up again. The new id is stored
    // before InitPlayer, so a read of the saved role there finds it.
    if (roleId != oldRoldId && GameManager::Instance != nullptr) {
        GameManager::Instance->InitPlayer();
    }
    Platform::FlurryLogEventMap(FlurryTitle::Role, FlurryEvent::RoleId, "Use");
    ShowPreview();
    // The marks are cleared and set in the open group, so `index` must be a cell of the open tab.
    HideAllSelect();
    if (GroupItem* group = nowGroupItem.Get()) {
        if (ShopItem* cell = group->Cell(index)) {
            SetActive(cell->selectObj, true);
            SetActive(cell->checkObj, true);
        }
    }
    oldRoldId = newRoleId;
}

void ShopMenu::UpdateLeftButton() {
    // UpdateRightButton hides both left buttons on this tab; without this return the poll in
    // Update would bring one back.
    if (currentIndex == 1) {
        return;
    }
    const bool ready = Platform::isEditor || Platform::IsVideoAdsReady();
    SetActive(buttonWhiteLeft, ready);
    SetActive(buttonGrayLeft, !ready);
}

void ShopMenu::UpdateRightButton() {
    if (currentIndex == 1) {
        SetActive(buttonWhiteLeft, false);
        SetActive(buttonGrayLeft, false);
        SetActive(buttonWhiteRight, false);
        SetActive(buttonGrayRight, false);
        SetActive(labelInfo, true);
        return;
    }
    SetActive(labelInfo, false);
    // Looks at the open tab's roles; an empty list counts as nothing locked and leaves the button
    // grey.
    const bool locked = std::any_of(indexList.begin(), indexList.end(),
                                    [](int id) { return !LocalDataManager::IsHaveRole(id); });
    const bool enabled = locked && ShownMoney() >= CsvUtils::GetRandomNum();
    SetActive(buttonWhiteRight, enabled);
    SetActive(buttonGrayRight, !enabled);
}

void ShopMenu::UpdateRandomLabel() {
    const std::string price = fmt::format("{}", CsvUtils::GetRandomNum());
    SetText(labelUnlockNum[0], price);
    SetText(labelUnlockNum[1], price);
}

void ShopMenu::HideAllSelect() {
    if (GroupItem* group = nowGroupItem.Get()) {
        for (const engine::Ref<ShopItem>& ref : group->shopArry) {
            if (ShopItem* cell = ref.Get()) {
                SetActive(cell->selectObj, false);
                SetActive(cell->checkObj, false);
            }
        }
    }
}

void ShopMenu::AdAction() {
    if (Platform::isEditor) {
        AdDone();
        return;
    }
    // The button's look can be about a second old, so readiness is asked again at the tap.
    if (!Platform::IsVideoAdsReady()) {
        return;
    }
    Platform::FlurryLogEventMap(FlurryTitle::AD, FlurryEvent::VideoAds1, "show");
    Platform::FlurryLogEventMap(FlurryTitle::AD, FlurryEvent::VideoSum, "show");
    // The reward runs only if the shop still exists when the video closes.
    Platform::ShowVideoAds(engine::WeakCall(this, &ShopMenu::AdDone));
}

void ShopMenu::AdDone() {
    Platform::FlurryLogEventMap(FlurryTitle::AD, FlurryEvent::VideoAds1, "success");
    Platform::FlurryLogEventMap(FlurryTitle::AD, FlurryEvent::VideoSum, "success");
    // Read before the reward is stored, as the counter needs the old balance to count up from.
    // With 300 coins, a reward of 200 and a price of 400, the store holds 500 at once, but the
    // number stays at 300 until the first coin lands and reaches 400 halfway through the count-up,
    // which is when the unlock turns on.
    const int old = Money();
    const int coin = GlobalCsv::Get().videoCoin;
    if (MoneyItem* money = moneyItem.Get()) {
        money->ShowCoin(buttonWhiteLeft.Get(), old, coin, false);
    } else {
        SetText(labelMoney, fmt::format("{}", SaturatingAdd(old, coin)));
    }
    LocalDataManager::SetLocalData(LocalDataType::Money, SaturatingAdd(old, coin));
    m_WatchCount = true;  // the unlock turns on when the number shown reaches the price
    UpdateRightButton();
}

void ShopMenu::UnlockRandom() {
    if (isRandom) {
        return;
    }
    const int money = Money();
    const int price = CsvUtils::GetRandomNum();
    // The balance the player sees decides, as it decides the button's look.
    if (std::min(money, ShownMoney()) < price) {
        Platform::ToastShort("Not Enough Money!");
        return;
    }
    // The two lists run in parallel: a role and the cell it sits in. If cells 0 to 3 hold roles 1
    // to 4 and roles 1 and 3 are owned, they become {2, 4} and {1, 3}, and a draw of 1 gives role
    // 4 in cell 3. A role found in two cells is entered once, so it gets no extra chance.
    unlockList.clear();
    resetIndexList.clear();
    for (size_t n = 0; n < indexList.size(); ++n) {
        if (!LocalDataManager::IsHaveRole(indexList[n]) &&
            std::find(unlockList.begin(), unlockList.end(), indexList[n]) == unlockList.end()) {
            unlockList.push_back(indexList[n]);
            resetIndexList.push_back(static_cast<int>(n));
        }
    }
    if (unlockList.empty()) {
        return;  // nothing left to buy: the button is disabled then, and nothing is paid
    }
    Platform::FlurryLogEventMap(FlurryTitle::UI, FlurryEvent::ButtonClick, "UnlockRandom");
    LocalDataManager::SetLocalData(LocalDataType::Money, SaturatingSub(money, price));
    SetText(labelMoney, fmt::format("{}", SaturatingSub(money, price)));
    if (MoneyItem* item = moneyItem.Get()) {
        // A count-up in flight must not restore the old balance.
        item->coin_base_num = SaturatingSub(money, price);
        // With no amount left to add, CountedNum gives the new balance at every moment of the
        // remaining count.
        item->coin_delta_num = 0;
    }
    // A single candidate needs no highlight and is handed over at once.
    if (unlockList.size() == 1) {
        GetRandomRole(0);
        return;
    }
    const int rd = engine::Random::Range(0, static_cast<int>(unlockList.size()));
    // The role is recorded along with the payment, before the highlight starts, so a highlight
    // that never ends does not cost the player the role. Its cell keeps the locked look until
    // GetRandomRole.
    LocalDataManager::SetRoleFlag(unlockList[static_cast<size_t>(rd)]);
    // Kept so that FinishRandom hands over this same role.
    m_RandomRd = rd;
    m_RandomRoutine = StartRoutine(RandomGet(rd));
}

engine::Routine ShopMenu::RandomGet(int rd) {
    isRandom = true;
    const int count = static_cast<int>(std::min(unlockList.size(), resetIndexList.size()));
    // The number of full rounds is looked up by the number of candidates; counts beyond the table
    // use its last entry, so rdNum must not be empty.
    const int passes = rdNum[static_cast<size_t>(std::min(count, static_cast<int>(rdNum.size()) - 1))];
    auto highlight = [this](int candidate) {
        HideAllSelect();
        if (GroupItem* group = nowGroupItem.Get()) {
            if (ShopItem* cell = group->Cell(resetIndexList[static_cast<size_t>(candidate)])) {
                cell->ShowRandom();
            }
        }
    };
    for (int pass = 0; pass < passes; ++pass) {
        for (int i = 0; i < count; ++i) {
            highlight(i);
            co_await engine::Seconds{kStepSeconds};
        }
    }
    // The last round stops just before the winner, and GetRandomRole then marks it. With 4
    // candidates, 2 rounds and rd = 1, the frame makes 8 steps, then one on candidate 0, and comes
    // to rest on candidate 1.
    for (int i = 0; i < rd && i < count; ++i) {
        highlight(i);
        co_await engine::Seconds{kStepSeconds};
    }
    GetRandomRole(rd);
    isRandom = false;
}

void ShopMenu::FinishRandom() {
    if (!isRandom) {
        return;
    }
    // Stopped first, or the routine could reach GetRandomRole as well and count the unlock twice.
    StopRoutine(m_RandomRoutine);
    GetRandomRole(m_RandomRd);
    isRandom = false;
}

void ShopMenu::GetRandomRole(int rd) {
    if (rd < 0 || static_cast<size_t>(rd) >= unlockList.size() ||
        static_cast<size_t>(rd) >= resetIndexList.size()) {
        return;
    }
    const int id = unlockList[static_cast<size_t>(rd)];
    const int index = resetIndexList[static_cast<size_t>(rd)];
    LocalDataManager::AddLocalData(LocalDataType::UnlockNum, 1, 0);
    // Needed for the single candidate, which comes here without its flag; after a highlight it
    // repeats what UnlockRandom recorded.
    LocalDataManager::SetRoleFlag(id);
    SelectRole(index, id);
    if (GroupItem* group = nowGroupItem.Get()) {
        if (ShopItem* cell = group->Cell(index)) {
            // Comes after SelectRole, which has made roleId this id: Set therefore swaps in the
            // owned picture and keeps the cell marked as the one in use.
            cell->Set(id, roleId, index);
        }
    }
    UpdateRightButton();
    UpdateRandomLabel();
}

int ShopMenu::ShownMoney() const {
    const MoneyItem* item = moneyItem.Get();
    // During a count the number on screen lags behind the stored balance, and the unlock button
    // follows what the player sees.
    return item != nullptr && item->IsCounting() ? item->ShownNum() : Money();
}

void ShopMenu::ShowPreview() {
    FakeManager* fake = FakeManager::Instance;
    if (fake == nullptr) {
        return;
    }
    // The preview is made before ModelTex is read, so the picture gets the texture as CreateReward
    // leaves it.
    fake->CreateReward(roleId);
    if (engine::UITexture* tex = rewardTex.Get()) {
        tex->texture = fake->ModelTex;
    }
}
