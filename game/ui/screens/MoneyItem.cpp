#include "game/ui/screens/MoneyItem.h"

void MoneyItem::ShowCoin(engine::GameObject* /*start*/, int oldNum, int coin_num, bool /*isSp*/) {
    coin_base_num = oldNum;
    coin_delta_num = coin_num;
}

int MoneyItem::FlyingCoins(int /*coin_num*/) {
    return 0;
}

void MoneyItem::Update() {}
