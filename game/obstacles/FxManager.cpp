/*
 * Keeps a fixed stock of effect objects for a run and switches them on and off on request. Init
 * reads the quality setting and builds the stock once; SetFxParent then hangs the runner-bound
 * effects on the current runner. Bursts and coins are used in rotation through boomNow and
 * coinNow, while the finish ribbons are laid out over time by a routine. When isBan is set nothing
 * was built, and the show and hide calls return at once.
 */
#include "game/obstacles/FxManager.h"

#include <algorithm>
#include <cstddef>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "game/flow/GameManager.h"
#include "game/obstacles/BoomFx.h"
#include "game/obstacles/CoinFx.h"
#include "game/platform/QualityManager.h"
#include "game/runner/Player.h"
#include "game/ui/helpers/NullSafe.h"

namespace {

using nullsafe::SetActive;

void SetAll(const std::vector<engine::Ref<engine::GameObject>>& list, bool active) {
    for (const auto& obj : list) {
        SetActive(obj, active);
    }
}

// Puts an effect under the runner at `offset` without rotation, keeping its own scale.
void Attach(const engine::Ref<engine::GameObject>& fx, engine::GameObject& runner, const glm::vec3& offset) {
    if (engine::GameObject* o = fx.Get()) {
        o->SetParent(&runner, false);
        o->transform().localPosition = offset;
        o->transform().localRotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    }
}

// Takes the effect off the runner so that the runner's object can be replaced; SetFxParent(true)
// has to follow to hang it on the new one.
void Detach(const engine::Ref<engine::GameObject>& fx) {
    if (engine::GameObject* o = fx.Get()) {
        o->SetParent(nullptr, true);
    }
}

}  // namespace

void FxManager::Awake() {
    Instance = this;
}

void FxManager::OnDestroy() {
    // Another manager may have taken over Instance by now; its pointer must survive the end of
    // this one.
    if (Instance == this) {
        Instance = nullptr;
    }
}

engine::GameObject* FxManager::RunnerObject() {
    if (GameManager::Instance == nullptr) {
        return nullptr;
    }
    Player* player = GameManager::Instance->player.Get();
    return player != nullptr ? &player->gameObject() : nullptr;
}

engine::GameObject* FxManager::Make(const char* path, engine::GameObject* parent) {
    const engine::Prefab* prefab = engine::Resources::Load(path);
    if (prefab == nullptr) {
        engine::Log::Warning("FxManager: no effect template at {}", path);
        return nullptr;
    }
    engine::GameObject* obj = gameObject().scene().Instantiate(*prefab, parent);
    obj->SetActive(false);
    return obj;
}

void FxManager::Init() {
    if (isInit) {
        return;
    }
    // Set before the quality check, so a banned manager counts as initialised too and a later Init
    // does not read the setting again.
    isInit = true;
    isBan = !QualityManager::isShowFx();
    if (isBan) {
        return;
    }
    auto makeMany = [this](std::vector<engine::Ref<engine::GameObject>>& list, const char* path, int count,
                           engine::GameObject* parent) {
        list.clear();
        list.reserve(static_cast<size_t>(std::max(count, 0)));
        for (int i = 0; i < count; ++i) {
            engine::GameObject* obj = Make(path, parent);
            if (obj == nullptr) {
                // The list may end up shorter than its count, which is why the show methods test
                // the list's size as well as the count.
                break;  // logged once; the template will not appear on a second try
            }
            list.emplace_back(obj);
        }
    };
    makeMany(fxBoom, kBoomPath, boomNum, &gameObject());
    makeMany(fxBar, kBarPath, barNum, nullptr);
    makeMany(fxLine, kLinePath, lineNum, nullptr);
    makeMany(fxCoin, kCoinPath, coinNum, nullptr);
    fxStar = Make(kStarPath, nullptr);
    fxSprint = Make(kSprintPath, nullptr);
    fxStop = Make(kStopPath, nullptr);
    // If there is no runner yet, this leaves the effects unattached until SetFxParent(true) is
    // called again.
    SetFxParent(true);
}

void FxManager::SetFxParent(bool flag) {
    if (isBan || !isInit) {
        return;
    }
    // With fewer than four lines made, only those are bound; lines past the fourth are never
    // attached to the runner here.
    const size_t bound = std::min(fxLine.size(), static_cast<size_t>(kBoundLines));
    if (flag) {
        engine::GameObject* runner = RunnerObject();
        if (runner == nullptr) {
            return;
        }
        for (size_t i = 0; i < bound; ++i) {
            Attach(fxLine[i], *runner, glm::vec3(0.0f));
        }
        Attach(fxStar, *runner, kStarOffset);
        Attach(fxStop, *runner, glm::vec3(0.0f));
        Attach(fxSprint, *runner, glm::vec3(0.0f));
    } else {
        for (size_t i = 0; i < bound; ++i) {
            Detach(fxLine[i]);
        }
        Detach(fxStar);
        Detach(fxStop);
        Detach(fxSprint);
    }
}

void FxManager::ShowLine(int index) {
    if (isBan) {
        return;
    }
    const int i = index - 1;
    if (i >= 0 && i < lineNum && static_cast<size_t>(i) < fxLine.size()) {
        SetActive(fxLine[static_cast<size_t>(i)], true);
    }
}

void FxManager::HideLine() {
    if (isBan) {
        return;
    }
    SetAll(fxLine, false);
}

// The stars take the place of the speed lines, so whatever lines had added up go dark here.
void FxManager::ShowStar() {
    if (isBan) {
        return;
    }
    SetActive(fxStar, true);
    SetAll(fxLine, false);
}

void FxManager::HideStar() {
    if (isBan) {
        return;
    }
    SetActive(fxStar, false);
}

void FxManager::ShowSprint() {
    if (isBan) {
        return;
    }
    SetActive(fxSprint, true);
}

// Clears the speed lines along with the sprint, including those lit by ShowLine before it began.
void FxManager::HideSprint() {
    if (isBan) {
        return;
    }
    SetActive(fxSprint, false);
    SetAll(fxLine, false);
}

void FxManager::ShowStop() {
    if (isBan) {
        return;
    }
    SetActive(fxStop, true);
}

void FxManager::ShowBoom(const glm::vec3& pos) {
    if (isBan || boomNum <= 0) {
        return;
    }
    // With boomNum at 4 the slots run 0, 1, 2, 3, 0, so the fifth burst takes over the first
    // object even if it is still showing.
    if (boomNow >= 0 && static_cast<size_t>(boomNow) < fxBoom.size()) {
        if (engine::GameObject* fx = fxBoom[static_cast<size_t>(boomNow)].Get()) {
            fx->transform().SetPosition(pos);
            if (BoomFx* boom = fx->GetComponent<BoomFx>()) {
                boom->Show();
            } else {
                fx->SetActive(true);
            }
        }
    }
    // Moves on even when the slot was empty, so one lost object costs one burst and does not block
    // the rotation.
    boomNow = boomNow + 1 >= boomNum ? 0 : boomNow + 1;
}

void FxManager::ShowCoin(const glm::vec3& pos) {
    if (isBan || coinNum <= 0) {
        return;
    }
    // The same rotation as in ShowBoom, with its own counter: at the default of 10, the eleventh
    // coin reuses the first sparkle.
    if (coinNow >= 0 && static_cast<size_t>(coinNow) < fxCoin.size()) {
        if (engine::GameObject* fx = fxCoin[static_cast<size_t>(coinNow)].Get()) {
            fx->transform().SetPosition(pos);
            if (CoinFx* coin = fx->GetComponent<CoinFx>()) {
                coin->Show();
            } else {
                fx->SetActive(true);
            }
        }
    }
    coinNow = coinNow + 1 >= coinNum ? 0 : coinNow + 1;
}

void FxManager::ShowBar(engine::GameObject* ts, const glm::vec3& forward) {
    if (isBan || ts == nullptr) {
        return;
    }
    StartRoutine(BarRoutine(ts, forward));
}

// The anchor is held as a Ref and read again after each wait, because the object may be destroyed
// while the routine sleeps.
engine::Routine FxManager::BarRoutine(engine::Ref<engine::GameObject> ts, glm::vec3 forward) {
    for (int i = 0; i < barNum; ++i) {
        engine::GameObject* anchor = ts.Get();
        if (anchor == nullptr) {
            co_return;  // the finish piece went away with its track
        }
        if (static_cast<size_t>(i) < fxBar.size()) {
            if (engine::GameObject* bar = fxBar[static_cast<size_t>(i)].Get()) {
                // With three ribbons they appear at 0, 10 and 20 units, at about 0, 0.5 and 1
                // second, each measured from where the anchor is at that moment. This assumes a
                // forward of length 1.
                bar->transform().SetPosition(anchor->transform().position() +
                                             forward * (10.0f * static_cast<float>(i)));
                bar->transform().SetRotation(anchor->transform().rotation());
                bar->SetActive(true);
            }
        }
        co_await engine::Seconds{0.5f};
    }
}

void FxManager::ResetFx() {
    if (isBan) {
        return;
    }
    const size_t n = std::min(fxBar.size(), static_cast<size_t>(kResetBars));
    for (size_t i = 0; i < n; ++i) {
        SetActive(fxBar[i], false);
    }
}

// Bursts, coin sparkles and finish ribbons are left as they are; ResetFx deals with the ribbons.
void FxManager::HideFxInEndGame() {
    if (isBan) {
        return;
    }
    SetAll(fxLine, false);
    SetActive(fxSprint, false);
    SetActive(fxStop, false);
    SetActive(fxStar, false);
}
