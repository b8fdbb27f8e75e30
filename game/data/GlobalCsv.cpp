// GlobalCsv: the checks here are the lengths the game indexes without looking (speed steps, prices,
// coin amounts), so a short list stops start-up instead of reading past its end later.
#include "game/data/GlobalCsv.h"

#include <fmt/format.h>

#include <cassert>
#include <string_view>

#include "game/data/TableError.h"

const Csv* GlobalCsv::csv = nullptr;
Global GlobalCsv::data;

namespace {

constexpr int kFirstRecordLine = 4;

template <class T>
void CheckLength(const std::vector<T>& list, size_t least, std::string_view column, int line) {
    if (list.size() < least) {
        throw TableError(Csv::FileOf("Global"), line,
                         fmt::format("{} has {} entr{} where the game reads at least {}", column, list.size(),
                                     list.size() == 1 ? "y" : "ies", least));
    }
}

}  // namespace

void GlobalCsv::Load(Csv* csv1) {
    assert(csv1 != nullptr && "GlobalCsv::Load needs the loaded tables");
    if (csv1 == nullptr) {
        Reset();
        return;
    }
    const auto& keys = csv1->KeysOfGlobal();
    if (keys.empty()) {
        throw TableError(Csv::FileOf("Global"), kFirstRecordLine,
                         "no tuning record: the first record line must hold the global values");
    }
    const Global& first = *csv1->GetGlobal(keys.front());
    const int line = csv1->LineOf(&first);
    CheckLength(first.speedDoor, 4, "speedDoor", line);
    CheckLength(first.speedCurve, 2, "speedCurve", line);
    CheckLength(first.unlockRandom, 1, "unlockRandom", line);
    CheckLength(first.cardCoin, 3, "cardCoin", line);
    CheckLength(first.levelCoin, 3, "levelCoin", line);
    csv = csv1;
    data = first;
}

void GlobalCsv::Reset() {
    csv = nullptr;
    data = Global{};
}

int GlobalCsv::GetMoneyByLevel(int level) {
    if (data.levelCoin.size() < 3) {
        return 0;  // not loaded: Load refuses shorter lists
    }
    switch (level % 4) {
        case 1:
            return data.levelCoin[0];
        case 2:
            return data.levelCoin[1];
        default:
            return data.levelCoin[2];
    }
}
