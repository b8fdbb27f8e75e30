// MoneyItem: the coin counter with its flying coins. ShowCoin makes coins fly from a start point into
// the counter's icon while the counter's number counts up from the old balance. The coins are a pool
// made when the counter starts, so a pickup in a run allocates nothing.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {
class TweenRotation;
class TweenScale;
class UILabel;
class UISprite;
class UITweenSequence;
}  // namespace engine

class MoneyItem : public engine::Component {
public:
    // The coins in flight; empty when none.
    std::vector<engine::Ref<engine::UISprite>> coins;
    glm::vec3 initPos{0.0f};
    engine::Ref<engine::UISprite> coinSprite;
    engine::Ref<engine::UILabel> coinLabel;
    float coin_change_time = 0.0f;
    int coin_base_num = 0;
    int coin_delta_num = 0;

    // `start` is the position the coins fly from (null: only the base and amount are recorded).
    void ShowCoin(engine::GameObject* start, int oldNum, int coin_num, bool isSp);
    // The number shown has not reached the sum of the last ShowCoin yet: its first coin is still in the
    // air, or the number is counting up. (Later coins may land after the number has arrived.)
    bool IsCounting() const;
    // The number the counter shows while it is counting (the old balance until the first coin lands,
    // then the count-up); the sum of the last ShowCoin otherwise.
    int ShownNum() const;
    // Ends every flight and count-up at once and shows `num` (a screen entered afresh).
    void Settle(int num);
    // How many coins fly for an amount, on the current quality tier.
    static int FlyingCoins(int coin_num);

    // The coins of the pool: the most a shipped reward flies at once.
    static constexpr int kMaxFlyingCoins = 18;
    // The most coins that ever fly for one amount, whatever the sum (the count grows with it, about one
    // coin per 80 coins); the pool never grows beyond it.
    static constexpr int kFlyingCoinsLimit = 30;

    // Makes the pool, so that the first pickup of a run finds its coins made.
    void Start() override;
    // The count-up of the number, on real time.
    void Update() override;
    void OnDestroy() override;

private:
    // A pooled coin: its object (inactive between flights) and the timeline that flies it, which lives
    // on the counter so that a coin destroyed by someone else does not take it along.
    struct Flight {
        engine::Ref<engine::GameObject> object;
        engine::Ref<engine::UISprite> sprite;
        engine::Ref<engine::TweenRotation> spin;
        engine::Ref<engine::UITweenSequence> sequence;
        uint64_t startedAt = 0;  // order of the flights, to take the oldest when all are in the air
        int index = 0;           // the coin's place in its ShowCoin
        bool drop = false;
    };

    // The pool, at least `count` coins, made (or a coin destroyed from outside remade) before a
    // flight needs it.
    void EnsurePool(const engine::UISprite& target, int count);
    // The slot for the next coin: a free one, or else the oldest flight, stopped where it is.
    Flight& TakeFlight();
    // The coin of slot `slot` has reached the icon.
    void CoinArrived(int slot);
    // The count-up's number at this moment.
    int CountedNum() const;

    std::vector<Flight> m_Flights;
    uint64_t m_FlightCount = 0;
    // A ShowCoin's first coin has not landed yet: the count-up has still to start.
    bool m_AwaitingCount = false;
};
