// A card of the card dialog: its pop-in, the turn over the seven card frames, and the reward it pays.
#include "game/ui/screens/CardItem.h"

#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/render/Texture.h"
#include "engine/ui/UIBoxCollider.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UITexture.h"
#include "engine/ui/UITweener.h"
#include "game/data/GlobalCsv.h"
#include "game/flow/GameManager.h"
#include "game/platform/AudioManager.h"
#include "game/platform/FlurryEvent.h"
#include "game/platform/FlurryTitle.h"
#include "game/platform/Platform.h"
#include "game/platform/SoundIds.h"
#include "game/progress/LocalDataManager.h"
#include "game/ui/screens/DialogOpenCard.h"
#include "game/ui/screens/MoneyItem.h"
#include "game/ui/shell/ShellManager.h"

namespace {

// A picture of the shell's tables, or null when the table is shorter (tests run without pictures).
std::shared_ptr<engine::Texture> Picture(const std::vector<std::shared_ptr<engine::Texture>>& table,
                                         int index) {
    if (index < 0 || static_cast<size_t>(index) >= table.size()) {
        return nullptr;
    }
    return table[static_cast<size_t>(index)];
}

}  // namespace

// A tier the table lacks gives -1, which no positive amount equals in CoinPile.
int CardItem::CardCoin(size_t tier) {
    const std::vector<int>& coins = GlobalCsv::Get().cardCoin;
    return tier < coins.size() ? coins[tier] : -1;
}

// Only exact matches with the first two tiers pick the smaller piles; every other amount, listed
// or not, gets the last one.
const char* CardItem::CoinPile(int amount) {
    if (amount == CardCoin(0)) {
        return "UI_coin_02";
    }
    if (amount == CardCoin(1)) {
        return "UI_coin_03";
    }
    return "UI_coin_04";
}

// The dialog is looked up among the parents, so the card must already sit under it when this is
// called. The random delay lets cards that are set together pop in at different moments.
void CardItem::Set(int type, int id, int index) {
    _type = type;
    _id = id;
    _index = index;
    dialog = gameObject().GetComponentInParent<DialogOpenCard>();
    tweener = GetComponent<engine::UITweener>();
    Invoke("PlayAnim", engine::Random::Range(0.1f, 0.3f), [this] { PlayAnim(); });
}

void CardItem::PlayAnim() {
    if (engine::UITweener* tween = tweener.Get()) {
        tween->PlayForward();
    }
}

// A card turns once: isShow is raised before anything else happens, so a second press returns at
// the guard. When the dialog refuses, nothing has changed yet and the card can be pressed again
// later.
void CardItem::Show() {
    DialogOpenCard* owner = dialog.Get();
    if (isShow || owner == nullptr || !owner->CanShow()) {
        return;
    }
    isShow = true;
    if (engine::UIBoxCollider* button = Button()) {
        button->focusable = false;
    }
    AudioManager::Play(SoundIds::Game_opencard);
    owner->CardShow(_index);
    StartRoutine(TurnRoutine());
}

engine::UIBoxCollider* CardItem::Button() const {
    return gameObject().GetComponentInChildren<engine::UIBoxCollider>(true);
}

// Type and id are read at the face frame for the picture and again after the last frame for the
// pay. A change made before the face frame reaches both; one made between them would pay something
// other than what the card shows.
void CardItem::ReSet(int type, int id) {
    _type = type;
    _id = id;
}

// For a role, _id counts from 1, so role 1 takes picture 0. Otherwise _id is the coin amount
// itself: 150 reads "X150".
void CardItem::ShowReward() {
    if (_type == kRole) {
        if (engine::UITexture* tex = roleTex.Get()) {
            if (ShellManager::Instance != nullptr) {
                tex->texture = Picture(ShellManager::Instance->shopRoleArry, _id - 1);
            }
            tex->gameObject().SetActive(true);
        }
        return;
    }
    if (engine::UILabel* label = labelNum.Get()) {
        label->text = "X" + std::to_string(_id);
        label->gameObject().SetActive(true);
    }
    if (engine::UISprite* pile = spriteMoney.Get()) {
        pile->SetSprite(CoinPile(_id));
        pile->MakePixelPerfect();
        pile->gameObject().SetActive(true);
    }
}

// Shows one card picture per rendered frame and pays after the wait that follows the last one. A
// picture missing from the table leaves the previous one in place, and the turn still runs to its
// end and pays.
engine::Routine CardItem::TurnRoutine() {
    for (int i = 0; i < kFrames; ++i) {
        if (engine::UITexture* tex = cardTex.Get(); tex != nullptr && ShellManager::Instance != nullptr) {
            if (auto frame = Picture(ShellManager::Instance->cardArry, i)) {
                tex->texture = std::move(frame);
            }
        }
        if (i == kFaceFrame) {
            ShowReward();
        }
        if (i >= kFaceFrame) {
            if (engine::GameObject* turning = root.Get()) {
                // The angle is absolute for each frame, not added to the last, so angleY needs an
                // entry for every index up to kFrames - 1.
                const float angle = glm::radians(static_cast<float>(angleY[static_cast<size_t>(i)]));
                turning->transform().localRotation = glm::angleAxis(angle, glm::vec3(0.0f, 1.0f, 0.0f));
            }
        }
        co_await engine::EndOfFrame{};
    }
    PayReward();
}

void CardItem::PayReward() {
    // Raised before the calls below, so whatever they run already sees the card as paid.
    isPaid = true;
    if (_type == kRole) {
        if (DialogOpenCard* owner = dialog.Get(); owner != nullptr && owner->labelInfo) {
            owner->labelInfo->text = "GET A NEW ROLE!";
            owner->labelInfo->gameObject().SetActive(true);
        }
        // The role is stored as owned and as selected before InitPlayer runs, so a read of the
        // store from there finds the new role.
        LocalDataManager::SetRoleFlag(_id);
        LocalDataManager::SetLocalData(LocalDataType::RoleId, _id);
        Platform::FlurryLogEventMap(FlurryTitle::Role, FlurryEvent::RoleId, "Use");
        if (GameManager::Instance != nullptr) {
            GameManager::Instance->InitPlayer();
        }
        return;
    }
    // The balance is read before the gain and handed to the counter with it: holding 200, a card
    // of 150 passes 200 and 150, then stores 350. The coins are stored even when there is no
    // dialog or counter to show them.
    const int money = LocalDataManager::GetLocalData(LocalDataType::Money, 0);
    if (DialogOpenCard* owner = dialog.Get()) {
        if (MoneyItem* item = owner->moneyItem.Get()) {
            item->ShowCoin(&gameObject(), money, _id, false);
        }
    }
    LocalDataManager::SetLocalData(LocalDataType::Money, SaturatingAdd(money, _id));
}
