#include "content/ui/UiTemplates.h"

#include <functional>
#include <string>

#include "content/ui/UiKit.h"
#include "content/ui/UiScreens.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/ui/TweenPosition.h"
#include "engine/ui/UIAtlas.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UISprite.h"
#include "game/ui/helpers/UIContainer.h"
#include "game/ui/shell/ChangeUI.h"
#include "game/ui/shell/GameToast.h"
#include "game/ui/shell/ShellManager.h"

namespace content {
namespace {

void RegisterMenu(std::string_view name, std::function<void(engine::GameObject&)> build) {
    engine::Resources::Register(std::string(ShellManager::kMenuPath) + std::string(name), std::move(build));
}

void RegisterDialog(std::string_view name, std::function<void(engine::GameObject&)> build) {
    engine::Resources::Register(std::string(ShellManager::kDialogPath) + std::string(name), std::move(build));
}

}  // namespace

void UiTemplates::BuildCurtain(engine::GameObject& root) {
    root.AddComponent<engine::UIPanel>()->depth = ui::kCurtainDepth;
    auto* curtain = root.AddComponent<ChangeUI>();
    // Two halves meeting in the middle, wide and tall enough for shapes from 9:21 to 3:4.
    for (int i = 0; i < 2; ++i) {
        const float side = i == 0 ? 1.0f : -1.0f;
        engine::GameObject* half = root.CreateChild(i == 0 ? "bg01" : "bg02");
        ui::Sprite(*half, "white", 1400, 900, glm::vec4(0.12f, 0.14f, 0.22f, 1.0f), 0,
                   engine::UISpriteType::Simple);
        auto* tween = half->AddComponent<engine::TweenPosition>();
        // Each half is 900 tall. Closed, the upper one is centred at 420 and spans -30 to 870, so
        // the halves overlap by 60 units and leave no seam. Open, it starts at 870 and lies wholly
        // above the area it covered.
        tween->from = glm::vec3(0.0f, side * 1320.0f, 0.0f);
        tween->to = glm::vec3(0.0f, side * 420.0f, 0.0f);
        tween->duration = UiTemplates::kCurtainSeconds;
        tween->method = engine::TweenEase::EaseInOut;
        // Disabled so that it does not start by itself; the half is put at the open position by
        // hand, since no tween has placed it yet.
        tween->SetEnabled(false);
        half->transform().localPosition = tween->from;
        (i == 0 ? curtain->bg01Tween : curtain->bg02Tween) = tween;
    }
    root.SetActive(false);  // shown only while it runs
}

void UiTemplates::BuildToast(engine::GameObject& root) {
    auto* panel = root.AddComponent<engine::UIPanel>();
    panel->depth = ui::kToastDepth;
    auto* toast = root.AddComponent<GameToast>();
    toast->panel = panel;
    // Low on the visible frame, above the bottom row of buttons (the shop's), as a phone's toast sits:
    // white on a near-black plate reads over any screen.
    engine::GameObject* frame = root.CreateChild("frame");
    frame->AddComponent<UIContainer>()->area = UIContainer::Area::Safe;
    engine::GameObject* plate = frame->CreateChild("toast");
    ui::Anchor(*plate, engine::UIPivot::Bottom, glm::vec2(0.0f, 330.0f));
    toast->plate = ui::Sprite(*plate, "rounded", 200, 100, glm::vec4(0.07f, 0.08f, 0.12f, 1.0f), 0);
    engine::UILabel* label =
        ui::Label(*plate->CreateChild("labelToast"), "", 40, 560, 56, ui::colour::kWhite, 1, true);
    label->overflow = engine::UILabelOverflow::ResizeHeight;
    toast->label = label;
    root.SetActive(false);  // shown only while a toast lasts
}

void UiTemplates::BuildHandItem(engine::GameObject& root) {
    ui::BuildHandItem(root);
}

void UiTemplates::Register() {
    // The screens' pictures join the standard shapes in the one atlas, so the UI stays a few batches.
    // Added once per process: the atlas is shared by every scene.
    static const bool spritesAdded = [] {
        engine::UIAtlas& atlas = *engine::UIAtlas::Default();
        ui::AddStartMenuSprites(atlas);
        ui::AddHudSprites(atlas);
        ui::AddResultSprites(atlas);
        ui::AddRunDialogSprites(atlas);
        ui::AddShopSprites(atlas);
        ui::AddCardSprites(atlas);
        atlas.Build();
        atlas.ReleaseSources();  // complete: the sprites' pixels live in its texture from now on
        return true;
    }();
    static_cast<void>(spritesAdded);

    RegisterMenu("TopMenu", ui::BuildTopMenu);
    RegisterMenu("StartMenu", ui::BuildStartMenu);
    RegisterMenu("GameMenu", ui::BuildGameMenu);
    RegisterMenu("ShopMenu", ui::BuildShopMenu);

    RegisterDialog("DialogLose", ui::BuildDialogLose);
    RegisterDialog("DialogPause", ui::BuildDialogPause);
    for (std::string_view name :
         {"DialogExit", "DialogQuitGame", "DialogRate", "DialogLikeGame", "DialogThanks"}) {
        RegisterDialog(name, [name](engine::GameObject& root) { ui::BuildQueryDialog(root, name); });
    }
    RegisterDialog("DialogReward", ui::BuildDialogReward);
    RegisterDialog("DialogOpenCard", ui::BuildDialogOpenCard);
    RegisterDialog("DialogResult", ui::BuildDialogResult);
    engine::Resources::Register(std::string(kCardItemPath), ui::BuildCardItem);
    engine::Resources::Register(std::string(kCurtainPath), BuildCurtain);
    engine::Resources::Register(std::string(ShellManager::kToastPath), BuildToast);
}

}  // namespace content
