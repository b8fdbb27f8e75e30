// GameMenu: the in-run HUD. Entering it starts the run; it shows the level, the runner's progress, the
// perfect-streak gauge (the coins collected on a snow level) and the coin balance, and opens the pause
// dialog from its button and the back key.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/ui/shell/ShellMenu.h"

namespace engine {
class TweenAlpha;
class TweenScale;
class UILabel;
class UISprite;
}  // namespace engine

class MoneyItem;

class GameMenu : public ShellMenu {
public:
    engine::Ref<MoneyItem> moneyItem;
    engine::Ref<engine::UILabel> label;
    // Everything the HUD shows; hidden during a pause and at the end of a run.
    engine::Ref<engine::GameObject> root;
    engine::Ref<engine::UISprite> spriteProgress;
    // The gauge (a filled sprite); its parent object is the whole gauge group.
    engine::Ref<engine::UISprite> spriteLeft;
    engine::Ref<engine::UILabel> labelNum;
    engine::Ref<engine::GameObject> coinObj;
    engine::Ref<engine::UILabel> labelCoin;
    // The gauge's flash when the streak changes outside a sprint.
    engine::Ref<engine::TweenAlpha> tween0;
    engine::Ref<engine::TweenScale> tween1;
    // Hidden when the run starts; the coins picked up fly from its position.
    engine::Ref<engine::GameObject> rootObj0;
    engine::Ref<engine::GameObject> rootObj1;
    engine::Ref<engine::UILabel> labelMoney;
    engine::Ref<engine::TweenScale> tweenScale;
    engine::Ref<engine::GameObject> midObj;
    int level = 0;
    int preNum = 0;
    float fillSt = 0.38f;
    float fillEnd = 1.0f;
    int len = 310;
    int w = 0;
    bool isPause = false;

    // The gauge's colours, from an empty towards a full gauge.
    static constexpr glm::vec4 C1{255.0f / 255.0f, 213.0f / 255.0f, 25.0f / 255.0f, 1.0f};
    static constexpr glm::vec4 C2{255.0f / 255.0f, 173.0f / 255.0f, 29.0f / 255.0f, 1.0f};
    static constexpr glm::vec4 C3{255.0f / 255.0f, 106.0f / 255.0f, 25.0f / 255.0f, 1.0f};
    static constexpr int kProgressMinWidth = 20;
    static constexpr int kProgressHeight = 32;
    static constexpr float kAddAnimSeconds = 0.5f;

    // The gauge colour of a fill amount: the lower half runs from 75 % to 100 % of the way from C1 to
    // C2, the upper half likewise from C2 to C3.
    glm::vec4 GetColor(float fill) const;
    // The progress bar's width for a progress of 0..1 along the track.
    int ProgressWidth(double progress) const;

    void OnEnter() override;
    // Redraws the streak gauge (the runner calls it at every pass, crash and streak drop).
    void Refresh() override;
    // The back key pauses the run.
    bool OnBack() override;
    // The progress bar follows the runner.
    void Update() override;
    // Leaving the application during a run pauses it, as the back key would there: with the HUD
    // entered and no dialog over it (an open pause sees to itself; the end-of-run screens stop nothing).
    void OnApplicationFocus(bool hasFocus) override;

    // One coin picked up (GameMenuCoin.cpp): on an ordinary level it is paid into the balance at once
    // and flies into the counter; a snow level's coins fill the gauge and are paid with its result.
    void UpdateCoin();
    // Takes the HUD away at the end of a run, before the end-of-run screens.
    void HideAll();
    // Brings the whole HUD back in when a retry resumes.
    void ShowAll();
    void PauseAction();
    // The pause dialog's continuation.
    void AfterPause();

    // Moves the gauge one fifth of its range over 0.5 s: up to step index + 1, or down from index + 2.
    engine::Routine addAnim(int index, bool isDown);

private:
    engine::GameObject* GaugeGroup() const;
    void SetGaugeFill(float fill);

    RoutineId m_AddAnim = 0;
};
