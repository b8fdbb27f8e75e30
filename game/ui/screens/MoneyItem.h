// MoneyItem: the coin counter with its flying coins. ShowCoin makes coins fly from a start point into
// the counter's icon while the counter's number counts up from the old balance.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {
class UILabel;
class UISprite;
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
    // How many coins fly for an amount, on the current quality tier.
    static int FlyingCoins(int coin_num);

    // The count-up of the number, on real time.
    void Update() override;

private:
    // Coin i has reached the icon; `drop` plays the drop sound.
    void CoinArrived(const engine::Ref<engine::GameObject>& coin, int i, bool drop);
};
