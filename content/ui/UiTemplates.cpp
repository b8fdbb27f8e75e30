#include "content/ui/UiTemplates.h"

#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/ui/TweenAlpha.h"
#include "engine/ui/TweenPosition.h"
#include "engine/ui/TweenScale.h"
#include "engine/ui/UIBoxCollider.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UIWidget.h"
#include "game/ui/helpers/UIContainer.h"
#include "game/ui/screens/GameMenu.h"
#include "game/ui/screens/StartMenu.h"
#include "game/ui/shell/ChangeUI.h"
#include "game/ui/shell/ControlStateController.h"
#include "game/ui/shell/ShellManager.h"
#include "game/ui/shell/ShellMenu.h"
#include "game/ui/shell/UIDialog.h"

namespace content {
namespace {

// Panel depths: menus under dialogs, the curtain over everything.
constexpr int kMenuDepth = 0;
constexpr int kDialogDepth = 10;
constexpr int kCurtainDepth = 100;

// Bring-in group 2 and dismiss group 1, both Once, as the controller expects.
constexpr int kBringIn = 2;
constexpr int kDismiss = 1;

void AddFade(engine::GameObject& obj, int group, float from, float to, float seconds) {
    auto* tween = obj.AddComponent<engine::TweenAlpha>();
    tween->tweenGroup = group;
    tween->from = from;
    tween->to = to;
    tween->duration = seconds;
    tween->method = engine::TweenEase::EaseOut;
    tween->ignoreTimeScale = true;  // dialogs open over a paused game
}

void AddPop(engine::GameObject& obj, int group, float from, float to, float seconds) {
    auto* tween = obj.AddComponent<engine::TweenScale>();
    tween->tweenGroup = group;
    tween->from = glm::vec3(from, from, 1.0f);
    tween->to = glm::vec3(to, to, 1.0f);
    tween->duration = seconds;
    tween->method = group == kBringIn ? engine::TweenEase::BounceOut : engine::TweenEase::EaseIn;
    tween->ignoreTimeScale = true;
}

// The animated root every menu and dialog shares: a panel that fades in and out under its controller.
ControlStateController* AnimatedRoot(engine::GameObject& root, int depth, bool withChildren) {
    auto* panel = root.AddComponent<engine::UIPanel>();
    panel->depth = depth;
    AddFade(root, kBringIn, 0.0f, 1.0f, 0.2f);
    AddFade(root, kDismiss, 1.0f, 0.0f, 0.15f);
    auto* controller = root.AddComponent<ControlStateController>();
    controller->findTweenersInChildren = withChildren;
    controller->modifyActiveStateOfColliders = withChildren;
    return controller;
}

template <class Menu>
void RegisterMenu(const char* name) {
    engine::Resources::Register(std::string(ShellManager::kMenuPath) + name, [](engine::GameObject& root) {
        ControlStateController* controller = AnimatedRoot(root, kMenuDepth, false);
        // The menu's contents go under rootObj, sized to the visible frame.
        root.CreateChild("rootObj")->AddComponent<UIContainer>();
        auto* menu = root.AddComponent<Menu>();
        menu->mainController = controller;
    });
}

engine::UISprite* Sprite(engine::GameObject& obj, const char* sprite, int w, int h, glm::vec4 colour,
                         int depth) {
    auto* s = obj.AddComponent<engine::UISprite>();
    s->SetSprite(sprite);
    s->type = engine::UISpriteType::Sliced;
    s->SetSize(w, h);
    s->color = colour;
    s->depth = depth;
    return s;
}

void BuildDialog(engine::GameObject& root) {
    ControlStateController* controller = AnimatedRoot(root, kDialogDepth, true);

    // Dims the screen and takes the touches meant for what lies below.
    engine::GameObject* bg = root.CreateChild("bg");
    Sprite(*bg, "white", 720, 1280, glm::vec4(0.0f, 0.0f, 0.0f, 0.6f), 0);
    bg->AddComponent<UIContainer>();
    bg->AddComponent<engine::UIBoxCollider>();

    engine::GameObject* panel = root.CreateChild("panel");
    Sprite(*panel, "rounded", 600, 720, glm::vec4(1.0f, 0.97f, 0.92f, 1.0f), 1);
    AddPop(*panel, kBringIn, 0.7f, 1.0f, 0.3f);
    AddPop(*panel, kDismiss, 1.0f, 0.7f, 0.15f);

    engine::GameObject* title = panel->CreateChild("title");
    title->transform().localPosition = glm::vec3(0.0f, 280.0f, 0.0f);
    auto* label = title->AddComponent<engine::UILabel>();
    label->SetSize(520, 80);
    label->fontSize = 56;
    label->bold = true;
    label->alignment = engine::UILabelAlignment::Center;
    label->color = glm::vec4(0.2f, 0.2f, 0.3f, 1.0f);
    label->depth = 2;

    engine::GameObject* close = panel->CreateChild("CloseAction");
    close->transform().localPosition = glm::vec3(250.0f, 310.0f, 0.0f);
    Sprite(*close, "circle", 88, 88, glm::vec4(0.9f, 0.35f, 0.3f, 1.0f), 3)->type =
        engine::UISpriteType::Simple;
    Sprite(*close->CreateChild("icon"), "cross", 48, 48, glm::vec4(1.0f), 4)->type =
        engine::UISpriteType::Simple;
    auto* button = close->AddComponent<engine::UIBoxCollider>();
    engine::Ref<engine::UIBoxCollider> buttonRef(button);
    engine::Ref<engine::GameObject> dialogRoot(&root);
    button->onClick.push_back([buttonRef, dialogRoot](engine::GameObject*) {
        ShellManager* shell = ShellManager::Instance;
        if (shell != nullptr && !shell->ProposeClick(buttonRef.Get())) {
            return;
        }
        engine::GameObject* obj = dialogRoot.Get();
        if (UIDialog* dialog = obj != nullptr ? obj->GetComponent<UIDialog>() : nullptr) {
            dialog->CloseAction();
        }
    });

    auto* dialog = root.AddComponent<UIDialog>();
    dialog->controller = controller;
}

}  // namespace

void UiTemplates::BuildCurtain(engine::GameObject& root) {
    root.AddComponent<engine::UIPanel>()->depth = kCurtainDepth;
    auto* curtain = root.AddComponent<ChangeUI>();
    // Two halves meeting in the middle, wide and tall enough for shapes from 9:21 to 3:4.
    for (int i = 0; i < 2; ++i) {
        const float side = i == 0 ? 1.0f : -1.0f;
        engine::GameObject* half = root.CreateChild(i == 0 ? "bg01" : "bg02");
        Sprite(*half, "white", 1400, 900, glm::vec4(0.12f, 0.14f, 0.22f, 1.0f), 0)->type =
            engine::UISpriteType::Simple;
        auto* tween = half->AddComponent<engine::TweenPosition>();
        tween->from = glm::vec3(0.0f, side * 1320.0f, 0.0f);
        tween->to = glm::vec3(0.0f, side * 420.0f, 0.0f);
        tween->duration = UiTemplates::kCurtainSeconds;
        tween->method = engine::TweenEase::EaseInOut;
        tween->SetEnabled(false);
        half->transform().localPosition = tween->from;
        (i == 0 ? curtain->bg01Tween : curtain->bg02Tween) = tween;
    }
    root.SetActive(false);  // shown only while it runs
}

void UiTemplates::Register() {
    RegisterMenu<ShellMenu>("TopMenu");
    RegisterMenu<StartMenu>("StartMenu");
    RegisterMenu<GameMenu>("GameMenu");
    RegisterMenu<ShellMenu>("ShopMenu");
    for (std::string_view name : kDialogNames) {
        engine::Resources::Register(std::string(ShellManager::kDialogPath) + std::string(name), BuildDialog);
    }
    engine::Resources::Register(std::string(kCurtainPath), BuildCurtain);
}

}  // namespace content
