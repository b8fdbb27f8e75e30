// CardItem: one face-down card of the card dialog. A tap turns it over in seven frames, reveals its
// reward (coins or a role) half way, and pays the reward when the turn ends.
#pragma once

#include <array>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class UIBoxCollider;
class UILabel;
class UISprite;
class UITexture;
class UITweener;
}  // namespace engine

class DialogOpenCard;

class CardItem : public engine::Component {
public:
    static constexpr int kFrames = 7;
    // From this frame on the card shows its face and its reward.
    static constexpr int kFaceFrame = 3;
    // Reward types.
    static constexpr int kCoins = 0;
    static constexpr int kRole = 1;

    engine::Ref<engine::UITexture> cardTex;
    engine::Ref<engine::UITexture> roleTex;
    engine::Ref<engine::UILabel> labelNum;
    engine::Ref<engine::UISprite> spriteMoney;
    // The part that turns: the card face and its reward.
    engine::Ref<engine::GameObject> root;
    bool isShow = false;
    // The turn has ended and the reward is paid (its coins are on their way to the counter).
    bool isPaid = false;
    // Angle of `root` about the vertical axis per frame, degrees (used from the face frame on).
    std::array<int, kFrames> angleY{0, 0, 0, 80, 50, 20, 0};
    int _id = 0;
    int _type = kCoins;
    int _index = 0;
    engine::Ref<DialogOpenCard> dialog;
    engine::Ref<engine::UITweener> tweener;

    // Takes its reward and position, finds its dialog and pop tween, and pops in 0.1 to 0.3 s later.
    void Set(int type, int id, int index);
    void PlayAnim();
    // The tap: turns the card once, while the dialog still grants a pick.
    void Show();
    // The button that takes the taps (the template's "Show"); a turned card's no longer takes the focus.
    engine::UIBoxCollider* Button() const;
    void ReSet(int type, int id);
    // Shows the reward on the face: the role picture, or the amount with its coin pile.
    void ShowReward();
    // The coin pile sprite for an amount: small, medium or big.
    // The coins of card reward tier `tier` (0 small, 1 big, 2 grand prize), or -1 when the table has none.
    static int CardCoin(size_t tier);
    static const char* CoinPile(int amount);

private:
    engine::Routine TurnRoutine();
    void PayReward();
};
