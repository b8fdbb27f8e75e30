// StartMenu: the menu between runs. Entering it puts the runner back at the start, the camera on the
// ready view and the tutorial hand up, and shows the next level, the balance, the next level's logo,
// the shop's red dot and the fold-out settings bar; a press on the free screen starts a level.
#pragma once

#include <array>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/ui/shell/ShellMenu.h"

namespace engine {
class UILabel;
class UISprite;
}  // namespace engine

class StartMenu : public ShellMenu {
public:
    // The settings bar's background; its width follows the bar's opening.
    engine::Ref<engine::UISprite> bg;
    // The three buttons of the settings bar; button i slides out to the local x buttonX[i].
    std::array<engine::Ref<engine::GameObject>, 3> setArry;
    engine::Ref<engine::UILabel> labelLevel;
    engine::Ref<engine::GameObject> shopButton;
    engine::Ref<engine::GameObject> rootObj;
    engine::Ref<engine::UILabel> labelMoney;
    // The logos of a normal and of a snow next level.
    engine::Ref<engine::GameObject> logo0;
    engine::Ref<engine::GameObject> logo1;
    engine::Ref<engine::GameObject> redPoint;
    bool isChange = false;  // the settings bar is animating
    bool isOpen = false;
    // The buttons' local position template during the animation (the first button's y and z).
    glm::vec3 pos{0.0f};
    std::array<int, 3> buttonX{60, 120, 180};
    // Each pair: the look while the setting is on, and the look while it is off.
    engine::Ref<engine::GameObject> sound0;
    engine::Ref<engine::GameObject> sound1;
    engine::Ref<engine::GameObject> vibrate0;
    engine::Ref<engine::GameObject> vibrate1;
    engine::Ref<engine::GameObject> notification0;
    engine::Ref<engine::GameObject> notification1;

    // The bar's opening or closing time, seconds.
    static constexpr float kBarSeconds = 0.2f;

    // Entering starts the menu music (with sound on); leaving stops it, so it never runs under a run.
    void OnEnter() override;
    void OnExit() override;
    // The six toggle looks from the stored settings and the host's notification switch.
    void InitSetting();
    // The red dot from IsShowRedPoint() (run 0.1 s after each entry).
    void InitRed();
    using ShellMenu::IsShowRedPoint;
    // A coin role is still locked and the balance pays for the next unlock.
    bool IsShowRedPoint();

    // Opens or closes the settings bar; a tap while it moves is ignored.
    void SettingAction();
    // The back key and a tap on the free screen fold an open bar before anything else: true when the
    // bar was open (it now folds) or moving, so the gesture is spent on it.
    bool CloseSetting();
    bool OnBack() override { return CloseSetting(); }
    void SoundAction();
    void UnSoundAction();
    void VibrateAction();
    void UnVibrateAction();
    void NotiAction();
    void UnNotiAction();
    void ShopAction();

private:
    engine::Routine SettingRoutine();
    // The menu music, while this is the shell's menu; one already playing goes on undisturbed.
    void PlayMenuMusic();
    // Places the buttons and the background at `progress` (0 closed .. kBarSeconds open).
    void PlaceBar(float progress);
    static void SetPair(const engine::Ref<engine::GameObject>& on, const engine::Ref<engine::GameObject>& off,
                        bool isOn);

    RoutineId m_BarRoutine = 0;
};
