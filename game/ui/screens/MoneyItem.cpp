// The coin counter: the flying coins of ShowCoin (a pool, reused flight after flight) and the real-time
// count-up of its number.
#include "game/ui/screens/MoneyItem.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>

#include <fmt/format.h>

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/TweenRotation.h"
#include "engine/ui/TweenScale.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UITweenSequence.h"
#include "game/platform/AudioManager.h"
#include "game/platform/QualityManager.h"
#include "game/platform/SoundIds.h"

namespace {

constexpr float kCoinScale = 0.885f;
constexpr float kCountUpSeconds = 0.5f;
// A flight: out, a wait by its index, into the icon, the arrival call and the icon's pop.
constexpr int kMoneyFlightSteps = 5;

bool Gone(const engine::GameObject* obj) {
    return obj == nullptr || obj->IsDestroying();
}

}  // namespace

int MoneyItem::FlyingCoins(int coin_num) {
    // More coins fly for bigger sums, ever more slowly: one band per row of (a, c, b), n = ceil(a/c + b).
    struct Band {
        int below;
        double perQ;  // a = perQ x q
        double c;
        double b;
    };
    static constexpr Band kBands[] = {{20, 2.0, 5.0, 1.0}, {60, 7.0, 10.0, -0.5}, {120, 4.0, 15.0, 6.0}};
    static constexpr Band kTop{0, 1.0, 20.0, 12.5};
    Band band = kTop;
    for (const Band& row : kBands) {
        if (coin_num < row.below) {
            band = row;
            break;
        }
    }
    const double a = band.perQ * (coin_num / 4);
    const double c = band.c;
    const double b = band.b;
    // One flight is a scene object with its tweens: a huge sum (about one coin per 80) must not make
    // thousands of them, so the count stops at kFlyingCoinsLimit (reached at about 1400 coins; 400 give
    // 18); the counter still counts up to the whole sum.
    int n = std::clamp(static_cast<int>(std::ceil(a / c + b)), 0, kFlyingCoinsLimit);
    if (QualityManager::CurrentQuality() == Quality::Worst) {
        n = std::min(n, 3);
    }
    return n;
}

void MoneyItem::EnsurePool(const engine::UISprite& target, int count) {
    // 18 coins, the most the shipped rewards fly; a sum beyond them grows the pool once, up to
    // kFlyingCoinsLimit.
    const size_t size = static_cast<size_t>(std::max(count, kMaxFlyingCoins));
    if (m_Flights.size() < size) {
        m_Flights.resize(size);
        coins.reserve(size);
    }
    for (Flight& f : m_Flights) {
        if (Gone(f.object.Get()) || !f.sprite || !f.spin) {
            engine::GameObject* obj = gameObject().CreateChild("coin");
            obj->SetLayer(engine::UIRoot::kDefaultLayer);
            obj->transform().localScale = glm::vec3(0.0f);

            auto* spin = obj->AddComponent<engine::TweenRotation>();
            spin->from = glm::vec3(0.0f);
            spin->to = glm::vec3(0.0f, 0.0f, 360.0f);
            spin->duration = 2.0f;
            spin->style = engine::UITweener::Style::Loop;

            auto* sprite = obj->AddComponent<engine::UISprite>();
            sprite->atlas = target.atlas;
            sprite->SetSprite("UI_coin_01");
            sprite->depth = 100;
            sprite->SetSize(54, 54);
            // The grow-in tween, there before its first Begin so that a flight adds no component.
            obj->AddComponent<engine::TweenScale>()->SetEnabled(false);
            obj->SetActive(false);

            f.object = obj;
            f.sprite = sprite;
            f.spin = spin;
        }
        if (!f.sequence) {
            auto* sequence = gameObject().AddComponent<engine::UITweenSequence>();
            sequence->destroyWhenDone = false;
            // Room for a flight's steps now, not on the coin's first flight; Restart keeps it.
            for (int i = 0; i < kMoneyFlightSteps; ++i) {
                sequence->AppendInterval(0.0f);
            }
            sequence->Restart();
            sequence->Kill();  // idle until a flight restarts it
            f.sequence = sequence;
        }
    }
}

MoneyItem::Flight& MoneyItem::TakeFlight() {
    Flight* oldest = nullptr;
    for (Flight& f : m_Flights) {
        if (!f.sequence->isPlaying()) {
            oldest = &f;
            break;
        }
        if (oldest == nullptr || f.startedAt < oldest->startedAt) {
            oldest = &f;
        }
    }
    // Every coin in the air: the oldest flight ends where it is and its coin flies again from here.
    oldest->startedAt = ++m_FlightCount;
    return *oldest;
}

void MoneyItem::ShowCoin(engine::GameObject* start, int oldNum, int coin_num, bool isSp) {
    coin_base_num = oldNum;
    coin_delta_num = coin_num;
    const int n = FlyingCoins(coin_num);
    engine::UISprite* target = coinSprite.Get();
    if (start == nullptr || target == nullptr) {
        return;
    }
    initPos = transform().InverseTransformPoint(start->transform().position());
    const float leg = isSp ? 0.5f : 1.0f;
    // A single fast coin (a pickup in the run) lands silently: the pickup has its own sound.
    const bool drop = !(n == 1 && isSp);
    const glm::vec3 destination = target->transform().position();

    coins.clear();
    if (n == 0) {
        return;
    }
    EnsurePool(*target, n);
    m_AwaitingCount = true;
    for (int i = 0; i < n; ++i) {
        Flight& f = TakeFlight();
        const int slot = static_cast<int>(&f - m_Flights.data());
        engine::GameObject* obj = f.object.Get();
        f.sequence->Restart();
        f.index = i;
        f.drop = drop;
        obj->transform().localPosition = initPos;
        obj->transform().localScale = glm::vec3(0.0f);
        obj->SetActive(true);
        f.sprite->atlas = target->atlas;
        f.spin->ResetToBeginning();
        coins.push_back(f.sprite);

        const float x = static_cast<float>(engine::Random::Range(-100, 100));
        const float y = static_cast<float>(engine::Random::Range(-150, 150));
        // The callback holds the counter and a slot number only: small enough to need no heap.
        f.sequence->AppendMove(*obj, initPos + glm::vec3(x, y, 0.0f), leg)
            .AppendInterval(static_cast<float>(i / 3) * 0.1f)
            .AppendMove(*obj, destination, leg, true)
            .AppendCallback([this, slot] { CoinArrived(slot); })
            .AppendScale(target->gameObject(), glm::vec3(kCoinScale), 0.2f);
        engine::TweenScale::Begin(*obj, 0.5f, glm::vec3(kCoinScale));
    }
}

void MoneyItem::CoinArrived(int slot) {
    const Flight& f = m_Flights[static_cast<size_t>(slot)];
    engine::GameObject* obj = f.object.Get();
    if (Gone(obj) || !obj->activeSelf()) {
        return;
    }
    obj->SetActive(false);  // back in the pool
    if (!coins.empty()) {
        const engine::UISprite* last = coins.back().Get();
        if (last == nullptr || Gone(&last->gameObject()) || !last->gameObject().activeSelf()) {
            coins.clear();
        }
    }
    if (engine::UISprite* icon = coinSprite.Get()) {
        icon->transform().localScale = glm::vec3(1.2f, 1.2f, 1.0f);
    }
    if (f.drop) {
        AudioManager::Play(SoundIds::Game_coinsDrop);
    }
    if (f.index == 0) {
        coin_change_time = kCountUpSeconds;
        m_AwaitingCount = false;
    }
}

void MoneyItem::Start() {
    if (const engine::UISprite* target = coinSprite.Get()) {
        EnsurePool(*target, kMaxFlyingCoins);
    }
}

void MoneyItem::OnDestroy() {
    // The timelines call back into this counter: none may run once it is gone.
    for (Flight& f : m_Flights) {
        if (engine::UITweenSequence* sequence = f.sequence.Get()) {
            sequence->Kill();
        }
    }
}

bool MoneyItem::IsCounting() const {
    if (coin_change_time > 0.0f) {
        return true;
    }
    // Before the first coin lands the number still shows the old balance (unless no coin is left to land).
    return m_AwaitingCount && std::any_of(m_Flights.begin(), m_Flights.end(), [](const Flight& f) {
               const engine::GameObject* obj = f.object.Get();
               return !Gone(obj) && obj->activeSelf() && f.sequence && f.sequence->isPlaying();
           });
}

int MoneyItem::ShownNum() const {
    if (coin_change_time > 0.0f) {
        return CountedNum();
    }
    return IsCounting() ? coin_base_num : coin_base_num + coin_delta_num;
}

int MoneyItem::CountedNum() const {
    const double f = std::min(1.0, 1.0 - 2.0 * static_cast<double>(coin_change_time));
    // Held within int, as the stored balance saturates there.
    return static_cast<int>(std::clamp(coin_base_num + static_cast<double>(coin_delta_num) * f,
                                       static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

void MoneyItem::Settle(int num) {
    for (Flight& f : m_Flights) {
        if (engine::UITweenSequence* sequence = f.sequence.Get()) {
            sequence->Kill();
        }
        if (engine::GameObject* obj = f.object.Get(); !Gone(obj)) {
            obj->SetActive(false);
        }
    }
    coins.clear();
    coin_change_time = 0.0f;
    m_AwaitingCount = false;
    coin_base_num = num;
    coin_delta_num = 0;
    if (engine::UILabel* label = coinLabel.Get()) {
        label->text = fmt::format("{}", num);
    }
}

void MoneyItem::Update() {
    if (coin_change_time <= 0.0f) {
        return;
    }
    coin_change_time -= engine::Time::unscaledDeltaTime();
    if (engine::UILabel* label = coinLabel.Get()) {
        fmt::memory_buffer shown;
        fmt::format_to(std::back_inserter(shown), "{}", CountedNum());
        label->text.assign(shown.data(), shown.size());
    }
}
