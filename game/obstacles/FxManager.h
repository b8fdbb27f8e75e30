// FxManager: the visual effects of a run (bursts, coin sparkles, speed lines, crash stars, sprint, stop
// and finish ribbons). Every effect is made once in Init and afterwards only moved, shown and hidden;
// the runner-bound ones are re-parented when the runner model is replaced. Off on the weakest tier.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

class FxManager : public engine::Component {
public:
    static inline FxManager* Instance = nullptr;

    // Template paths of the effects.
    static constexpr const char* kBoomPath = "Fx/FX_baoPo";
    static constexpr const char* kBarPath = "Fx/FX_caidai";
    static constexpr const char* kLinePath = "Fx/FX_jueSeSuDuXian";
    static constexpr const char* kCoinPath = "Fx/FX_coin";
    static constexpr const char* kStarPath = "Fx/FX_star";
    static constexpr const char* kSprintPath = "Fx/FX_Sprint";
    static constexpr const char* kStopPath = "Fx/FX_Stop";
    // Where the crash stars sit on the runner.
    static constexpr glm::vec3 kStarOffset{0.0f, 1.6f, 0.0f};
    // How many speed lines follow the runner and how many ribbons a reset hides.
    static constexpr int kBoundLines = 4;
    static constexpr int kResetBars = 3;

    std::vector<engine::Ref<engine::GameObject>> fxBar;
    std::vector<engine::Ref<engine::GameObject>> fxLine;
    engine::Ref<engine::GameObject> fxStar;
    engine::Ref<engine::GameObject> fxSprint;
    engine::Ref<engine::GameObject> fxStop;
    int boomNum = 4;
    int barNum = 3;
    int lineNum = 4;
    int coinNum = 10;
    int boomNow = 0;
    int coinNow = 0;
    std::vector<engine::Ref<engine::GameObject>> fxBoom;
    std::vector<engine::Ref<engine::GameObject>> fxCoin;
    bool isBan = false;
    bool isInit = false;

    void Awake() override;
    void OnDestroy() override;

    // Makes every effect once; a second call does nothing. A missing template is logged and its
    // effect left out (the calls that would show it then do nothing).
    void Init();
    // Attaches (true) or detaches (false) the runner-bound effects: the first four speed lines, the
    // stars, the sprint and the stop.
    void SetFxParent(bool flag);
    // Speed line `index` (1-based) on; lines add up with each clean pass in a row.
    void ShowLine(int index);
    void HideLine();
    void ShowStar();
    void HideStar();
    void ShowSprint();
    void HideSprint();
    void ShowStop();
    void ShowBoom(const glm::vec3& pos);
    void ShowCoin(const glm::vec3& pos);
    // Ribbons one after another, 10 units apart along `forward` from `ts`, 0.5 s between them.
    void ShowBar(engine::GameObject* ts, const glm::vec3& forward);
    void ResetFx();
    void HideFxInEndGame();

    // The runner's scene object, or null when there is no runner.
    static engine::GameObject* RunnerObject();

private:
    engine::Routine BarRoutine(engine::Ref<engine::GameObject> ts, glm::vec3 forward);
    engine::GameObject* Make(const char* path, engine::GameObject* parent);
};
