// The card dialog: nine cards with shuffled rewards, the picks the player has left, and three more picks
// for each rewarded video watched.
#include "game/ui/screens/DialogOpenCard.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/WeakCall.h"
#include "engine/render/Texture.h"
#include "engine/ui/UIBoxCollider.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UITexture.h"
#include "game/data/CsvUtils.h"
#include "game/data/GlobalCsv.h"
#include "game/platform/AudioManager.h"
#include "game/platform/FlurryEvent.h"
#include "game/platform/FlurryTitle.h"
#include "game/platform/Platform.h"
#include "game/platform/SoundIds.h"
#include "game/progress/LocalDataManager.h"
#include "game/ui/helpers/NullSafe.h"
#include "game/ui/helpers/Plural.h"
#include "game/ui/screens/CardItem.h"
#include "game/ui/screens/MoneyItem.h"
#include "game/ui/shell/E_MenuType.h"
#include "game/ui/shell/ShellManager.h"

namespace {

using nullsafe::SetActive;
using nullsafe::SetText;

// A missing tuning row pays nothing rather than reading past the list.
// The picture at its own pixel size, shrunk (keeping its shape) when it is larger than the slot the
// template gave the widget.
void FitPixelPerfect(engine::UITexture& tex) {
    // The slot must be read first, because MakePixelPerfect overwrites width and height with the
    // picture's own size.
    const int slotW = tex.width;
    const int slotH = tex.height;
    tex.MakePixelPerfect();
    if (tex.width > slotW || tex.height > slotH) {
        // The smaller ratio wins so that both sides fit: a 200 x 150 picture in a 100 x 100 slot
        // gets min(0.5, 0.67) = 0.5 and becomes 100 x 75. The max below keeps a very thin picture
        // at least one pixel wide and high.
        const float scale = std::min(static_cast<float>(slotW) / static_cast<float>(tex.width),
                                     static_cast<float>(slotH) / static_cast<float>(tex.height));
        tex.SetSize(std::max(1, static_cast<int>(static_cast<float>(tex.width) * scale)),
                    std::max(1, static_cast<int>(static_cast<float>(tex.height) * scale)));
    }
}

void LogVideo(const char* value) {
    Platform::FlurryLogEventMap(FlurryTitle::AD, FlurryEvent::VideoAds2, value);
    Platform::FlurryLogEventMap(FlurryTitle::AD, FlurryEvent::VideoSum, value);
}

}  // namespace

std::pair<int, int> DialogOpenCard::KeyRange(int abVersion) {
    // Variant 1 keeps the grand prize out of the first three picks. It is the only variant this build
    // ships; any other plays as variant 1.
    static_cast<void>(abVersion);
    // Positions count from 0, so 3 is the fourth card turned. With three free picks, the grand
    // prize of the first dialog takes at least one video to reach.
    return {3, kCards};
}

// Order matters here: the rewards are laid out by fixed position first, then the grand prize is
// settled, then everything is shuffled, and only then are the cards created from the result.
void DialogOpenCard::Set() {
    showAllNum = kPicks;
    SetText(labelMoney, std::to_string(LocalDataManager::GetLocalData(LocalDataType::Money, 0)));

    for (int i = 0; i < kCards; ++i) {
        const auto index = static_cast<size_t>(i);
        rewardType[index] = CardItem::kCoins;
        // Before the shuffle, positions 0 to 5 hold the small amount, 6 and 7 the big one, and 8
        // the grand prize.
        rewardNum[index] = CardItem::CardCoin(i < 6 ? 0 : (i < kGrandPrize ? 1 : 2));
    }

    cardShowNow = LocalDataManager::GetLocalData(LocalDataType::CardShow, 1);
    LogCardSum("count");

    const int id = CsvUtils::GetRoleByCardShow(cardShowNow);
    engine::GameObject* coinPanel = labelCardMoney ? labelCardMoney->gameObject().parent() : nullptr;
    // With no role set for this dialog number, or one the player already has, the grand prize
    // stays the coins laid out above and the panel shows their amount.
    if (id == -1 || LocalDataManager::IsHaveRole(id)) {
        SetText(labelCardMoney, "X" + std::to_string(CardItem::CardCoin(2)));
        if (coinPanel != nullptr) {
            coinPanel->SetActive(true);
        }
        if (roleTex) {
            roleTex->gameObject().SetActive(false);
        }
    } else {
        // For a role, rewardNum holds the role id instead of a coin amount; rewardType tells the
        // two apart.
        rewardType[kGrandPrize] = CardItem::kRole;
        rewardNum[kGrandPrize] = id;
        if (engine::UITexture* tex = roleTex.Get()) {
            const ShellManager* shell = ShellManager::Instance;
            // Role ids start at 1 and the pictures at 0, so id 1 uses picture 0. An id outside the
            // list leaves the widget's present picture in place.
            if (shell != nullptr && id >= 1 && static_cast<size_t>(id) <= shell->cardRoleArry.size()) {
                tex->texture = shell->cardRoleArry[static_cast<size_t>(id - 1)];
                FitPixelPerfect(*tex);
            }
            tex->gameObject().SetActive(true);
        }
        if (coinPanel != nullptr) {
            coinPanel->SetActive(false);
        }
    }

    // Stays -1 after the first dialog. No position matches it, so the shuffle may then move the
    // grand prize too.
    int keyNum = -1;
    if (LocalDataManager::GetLocalData(LocalDataType::CardShow, 1) == 1) {
        isSp = true;
        const auto [first, last] = KeyRange(Platform::GetABVersion16());
        keyNum = engine::Random::Range(first, last);
        // Must come before the shuffle, which leaves keyNum alone and so keeps the grand prize
        // where it was put. When keyNum is 8 the swap changes nothing.
        Swap(keyNum, kGrandPrize);
    }
    RandomArry(keyNum);

    if (cardItemTemplate == nullptr) {
        cardItemTemplate = engine::Resources::Load(kCardItemPath);
    }
    engine::GameObject* parent = cardRoot.Get();
    if (cardItemTemplate == nullptr || parent == nullptr) {
        engine::Log::Error("DialogOpenCard: no card item template at {} or no card root", kCardItemPath);
    } else {
        for (int i = 0; i < kCards; ++i) {
            engine::GameObject* card = engine::Instantiate(cardItemTemplate, parent);
            // Centres the 3 x 3 grid on cardRoot: card 5 is column 2, row 1, so it sits at x = 2 x
            // 210 - 210 = 210 and y = 204 - 204 = 0.
            card->transform().localPosition = glm::vec3(static_cast<float>(i % 3) * kStepX - kStepX,
                                                        static_cast<float>(i / 3) * kStepY - kStepY, 0.0f);
            card->transform().localScale = glm::vec3(1.0f);
            CardItem* item = card->GetComponent<CardItem>();
            itemArry[static_cast<size_t>(i)] = item;
            if (item != nullptr) {
                item->Set(rewardType[static_cast<size_t>(i)], rewardNum[static_cast<size_t>(i)], i);
            }
        }
    }
    UpdateDown();
}

// Sends the value under the dialog's own number and under the common total; from number 20 on,
// only the total is sent.
void DialogOpenCard::LogCardSum(const char* value) const {
    if (cardShowNow < kCardSumRows) {
        Platform::FlurryLogEventMap(FlurryTitle::Card,
                                    std::string(FlurryEvent::CardSum) + std::to_string(cardShowNow), value);
    }
    Platform::FlurryLogEventMap(FlurryTitle::Card, FlurryEvent::CardSum, value);
}

// Type and amount move together, as a role id read as coins would pay the wrong reward. Positions
// outside 0 to 8 are ignored.
void DialogOpenCard::Swap(int a, int b) {
    if (a < 0 || b < 0 || a >= kCards || b >= kCards) {
        return;
    }
    std::swap(rewardType[static_cast<size_t>(a)], rewardType[static_cast<size_t>(b)]);
    std::swap(rewardNum[static_cast<size_t>(a)], rewardNum[static_cast<size_t>(b)]);
}

void DialogOpenCard::RandomArry(int keyNum) {
    for (int i = 0; i < kShuffleSwaps; ++i) {
        const int a = engine::Random::Range(0, kCards);
        const int b = engine::Random::Range(0, kCards);
        // A draw that hits keyNum is dropped, not drawn again, so fewer than 20 swaps may take
        // place.
        if (a != keyNum && b != keyNum) {
            Swap(a, b);
        }
    }
}

// index is the card's place in the grid, while showNum counts the cards turned before it.
void DialogOpenCard::CardShow(int index) {
    if (isSp && index >= 0 && index < kCards && showNum < kCards) {
        // The first dialog hands out its rewards in turning order.
        if (CardItem* item = itemArry[static_cast<size_t>(index)].Get()) {
            // If card 7 is turned first it gets reward 0, whatever Set gave it. This has to happen
            // before showNum goes up, or the first reward would be skipped.
            item->ReSet(rewardType[static_cast<size_t>(showNum)], rewardNum[static_cast<size_t>(showNum)]);
        }
    }
    ++showNum;
    const int cards = LocalDataManager::GetLocalData(LocalDataType::CardNum, 0);
    // Each turn uses up one collected card, but the stored count never drops below zero here: with
    // 3 stored, the picks won by video leave it at 0.
    if (cards > 0) {
        LocalDataManager::SetLocalData(LocalDataType::CardNum, cards - 1);
    }
    // Counted on the first turn only. A dialog closed with no card turned does not raise the
    // number, so a first dialog left that way is still treated as the first next time.
    if (!isAddOpen) {
        isAddOpen = true;
        LocalDataManager::AddLocalData(LocalDataType::CardShow, 1, 1);
    }
    UpdateDown();
}

void DialogOpenCard::UpdateDown() {
    const int left = showAllNum - showNum;
    if (left > 0) {
        // New picks cancel a way on that was still waiting; otherwise Update could bring up its
        // buttons over the prompt.
        m_WayOnPending = false;
        SetText(labelChoose, "CHOOSE " + plural::Count(left, "CARD", "CARDS"));
        SetActive(chooseObj, true);
        SetActive(buttonAd, false);
        SetActive(buttonContinue, false);
        for (int i = 0; i < kPicks; ++i) {
            // With 2 picks left, icons 0 and 1 show and icon 2 is hidden.
            SetActive(cardArry[static_cast<size_t>(i)], i < left);
        }
        return;
    }
    SetActive(chooseObj, false);
    SetActive(buttonAd, false);
    SetActive(buttonContinue, false);
    m_WayOnPending = true;
    // If the rewards are already shown the buttons come up at once; otherwise the flag makes
    // Update ask again every frame.
    if (RewardsShown()) {
        OfferWayOn();
    }
}

// Cards still face down do not count. One that is turned but unpaid holds the answer at false, and
// so does a running coin counter; a missing counter does not.
bool DialogOpenCard::RewardsShown() const {
    for (const engine::Ref<CardItem>& ref : itemArry) {
        const CardItem* item = ref.Get();
        if (item != nullptr && item->isShow && !item->isPaid) {
            return false;
        }
    }
    const MoneyItem* item = moneyItem.Get();
    return item == nullptr || !item->IsCounting();
}

void DialogOpenCard::Update() {
    if (m_WayOnPending && RewardsShown()) {
        OfferWayOn();
    }
}

void DialogOpenCard::OfferWayOn() {
    // Cleared first so that Update makes this offer once and does not queue another delayed
    // ShowContinue each frame.
    m_WayOnPending = false;
    // Once all nine picks are granted there is nothing more for a video to give, so only the
    // continue button is offered.
    if (Platform::IsVideoAdsReady() && showAllNum != kCards) {
        SetActive(buttonAd, true);
        Invoke("ShowContinue", 3.0f, [this] { ShowContinue(); });
    } else {
        SetActive(buttonAd, false);
        SetText(labelContinue, "CONTINUE");
        SetActive(buttonContinue, true);
    }
}

engine::GameObject* DialogOpenCard::DefaultButton() {
    if (CanShow()) {
        // Row 2 has the highest y (2 x 204 - 204 = 204), so the search runs 6, 7, 8, then 3, 4, 5,
        // then 0, 1, 2.
        for (int row = 2; row >= 0; --row) {
            for (int col = 0; col < 3; ++col) {
                const CardItem* item = itemArry[static_cast<size_t>(row * 3 + col)].Get();
                engine::UIBoxCollider* button = item != nullptr && !item->isShow ? item->Button() : nullptr;
                if (button != nullptr) {
                    return &button->gameObject();
                }
            }
        }
    }
    return nullsafe::FirstShown({&buttonContinue, &buttonAd});
}

void DialogOpenCard::ShowContinue() {
    // An active prompt means a video has granted new picks during the delay, so the button stays
    // hidden.
    if (chooseObj && !chooseObj->activeSelf()) {
        SetActive(buttonContinue, true);
    }
}

void DialogOpenCard::AdAction() {
    // The video can stop being available after its button was shown; the player then gets the
    // continue button straight away.
    if (!Platform::IsVideoAdsReady()) {
        m_WayOnPending = false;
        SetActive(buttonAd, false);
        SetText(labelContinue, "CONTINUE");
        SetActive(buttonContinue, true);
        return;
    }
    LogVideo("show");
    // The reward runs only if the dialog still exists when the video closes.
    Platform::ShowVideoAds(engine::WeakCall(this, &DialogOpenCard::AdDone));
}

void DialogOpenCard::AdDone() {
    SetActive(buttonAd, false);
    SetActive(buttonContinue, true);
    LogVideo("success");
    // Kept from before the raise to tell the videos apart: 3 picks granted means this was the
    // first, 6 the second.
    const int before = showAllNum;
    showAllNum = std::min(showAllNum + kPicks, kCards);
    LogCardSum(before == 2 * kPicks ? "video2" : "video1");
    // Runs last because it has the final say on the buttons: with new picks left, it hides the
    // continue button shown above and brings back the prompt.
    UpdateDown();
}

void DialogOpenCard::CloseAction() {
    // The continue button and the back key both end here, so a second press must not start the
    // curtain again.
    if (m_Closing) {
        return;
    }
    m_Closing = true;
    CloseUnderCurtain(engine::WeakCall(this, &DialogOpenCard::FinalClose), true);
}

void DialogOpenCard::FinalClose() {
    if (ShellManager::Instance != nullptr) {
        ShellManager::Instance->SetActiveMenu(E_MenuType::StartMenu);
    }
    Close();
}
