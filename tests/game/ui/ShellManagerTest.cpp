// The shell on a bare scene: menus from their templates, the menu switch, the back key without dialogs,
// the click throttle, dialogs from templates and the curtain's timing.
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Ref.h"
#include "engine/ui/TweenPosition.h"
#include "engine/ui/UIEventListener.h"
#include "game/ui/screens/DialogQuery.h"
#include "game/ui/shell/ChangeUI.h"
#include "game/ui/shell/ShellManager.h"
#include "game/ui/shell/UIDialog.h"
#include "tests/game/ui/UiTestScene.h"

namespace {

using uitest::UiTestScene;

// Drives a ShellManager on a hand-built scene and checks menu entry, the back key, the click
// throttle, dialog creation and the curtain's timing. ShellScene registers the templates and
// builds the UI root first, then adds the shell and ticks once so that Init finds them. The menus
// and one dialog are recording subclasses: the shell calls them as usual, and the tests read their
// counters afterwards. Time is stepped in frames of 0.05 s, so durations are checked as frame
// counts. Table cases each build their own scene, which keeps counts from carrying over.
class RecordingMenu : public ShellMenu {
public:
    int enters = 0;
    int exits = 0;
    int backs = 0;
    bool takesBack = true;
    void OnEnter() override {
        ShellMenu::OnEnter();
        ++enters;
    }
    void OnExit() override {
        ShellMenu::OnExit();
        ++exits;
    }
    // Answers with the preset takesBack and leaves ShellMenu::OnBack out, so the test alone
    // decides. False on the start menu makes the shell open the exit dialog.
    bool OnBack() override {
        ++backs;
        return takesBack;
    }
};

class ConfiguredDialog : public UIDialog {
public:
    int value = 0;
    int shows = 0;
    void Show() override {
        ++shows;
        UIDialog::Show();
    }
};

constexpr float kCurtainSeconds = 0.5f;  // 10 frames

void BuildAnimated(engine::GameObject& root) {
    UiTestScene::AddTween(root, 2);
    UiTestScene::AddTween(root, 1);
    root.AddComponent<ControlStateController>();
}

struct ShellScene : UiTestScene {
    // The menu templates have to be registered before the shell's first frame, since Init creates
    // the menus by path, for example UI/Menu/ShopMenu.
    ShellScene(bool withCurtain = true) {
        for (const char* name : {"TopMenu", "StartMenu", "GameMenu", "ShopMenu"}) {
            engine::Resources::Register(std::string("UI/Menu/") + name, [](engine::GameObject& root) {
                BuildAnimated(root);
                root.AddComponent<RecordingMenu>();
            });
        }
        // Carries a DialogQuery and serves two tests: the start menu's exit question opens it, and
        // asking for it as a ConfiguredDialog gives a mismatch of template and component.
        engine::Resources::Register("UI/Dialog/DialogExit", [](engine::GameObject& root) {
            BuildAnimated(root);
            root.AddComponent<DialogQuery>();
        });
        engine::Resources::Register("UI/Dialog/DialogConfigured", [](engine::GameObject& root) {
            BuildAnimated(root);
            root.AddComponent<ConfiguredDialog>();
        });
        engine::GameObject* ui = scene->CreateObject("UIRoot");
        ui->CreateChild("box")->AddComponent<engine::UIEventListener>()->depth = -100;
        ui->CreateChild("popup");
        if (withCurtain) {
            engine::GameObject* curtainObj = ui->CreateChild("ChangeUI");
            curtain = curtainObj->AddComponent<ChangeUI>();
            for (int i = 0; i < 2; ++i) {
                auto* tween =
                    curtainObj->CreateChild(i == 0 ? "bg01" : "bg02")->AddComponent<engine::TweenPosition>();
                tween->duration = kCurtainSeconds;
                tween->from = glm::vec3(0.0f, i == 0 ? 1280.0f : -1280.0f, 0.0f);
                tween->to = glm::vec3(0.0f, i == 0 ? 320.0f : -320.0f, 0.0f);
                tween->SetEnabled(false);
                (i == 0 ? curtain->bg01Tween : curtain->bg02Tween) = tween;
            }
            curtainObj->SetActive(false);
        }
        // Added last, once box, popup and the curtain exist, because the shell looks them up
        // during Init.
        shell = ui->AddComponent<ShellManager>();
        Tick(1);  // Init on the shell's first frame
    }
    // Dereferences the result unchecked, so it may be used only for the four types with a
    // template; E_MenuType::Max has no menu.
    RecordingMenu& Menu(E_MenuType type) { return *shell->GetMenu<RecordingMenu>(type); }

    ShellManager* shell = nullptr;
    ChangeUI* curtain = nullptr;
};

TEST(ShellManager, InitCreatesTheFourMenusAndEntersTheStartMenu) {
    ShellScene s;
    ASSERT_EQ(s.shell, ShellManager::Instance);
    ASSERT_EQ(s.shell->menuMap.size(), 4u);
    for (const char* name : {"TopMenu", "StartMenu", "GameMenu", "ShopMenu"}) {
        engine::GameObject* menu = s.shell->gameObject().FindChild(name);
        ASSERT_NE(menu, nullptr) << name;
        EXPECT_NE(menu->GetComponent<RecordingMenu>(), nullptr);
    }
    EXPECT_EQ(s.shell->activeMenu.Get(), &s.Menu(E_MenuType::StartMenu));
    EXPECT_EQ(s.Menu(E_MenuType::StartMenu).enters, 1);
    EXPECT_EQ(s.shell->popupsRoot.Get(), s.shell->gameObject().FindChild("popup"));
    EXPECT_EQ(s.shell->changeUI.Get(), s.curtain);
    s.Tick(8);
    // The entered menu is up, the others are hidden by their controllers.
    EXPECT_TRUE(s.Menu(E_MenuType::StartMenu).gameObject().activeSelf());
    EXPECT_FALSE(s.Menu(E_MenuType::GameMenu).gameObject().activeSelf());
}

TEST(ShellManager, MenuSwitch) {
    struct Case {
        const char* name;
        std::vector<E_MenuType> switches;
        // Expected enter and exit totals, including the enter made by Init. There and back: the
        // start menu goes from 1/0 to 1/1 when the shop opens and to 2/1 on return, and the shop
        // ends at 1/1.
        std::map<E_MenuType, std::pair<int, int>> enterExit;
        E_MenuType active;
    };
    using M = E_MenuType;
    const std::vector<Case> cases = {
        {"re-entering the active menu enters again without leaving",
         {M::StartMenu},
         {{M::StartMenu, {2, 0}}},
         M::StartMenu},
        {"a switch leaves the old menu",
         {M::GameMenu},
         {{M::StartMenu, {1, 1}}, {M::GameMenu, {1, 0}}},
         M::GameMenu},
        {"there and back",
         {M::ShopMenu, M::StartMenu},
         {{M::StartMenu, {2, 1}}, {M::ShopMenu, {1, 1}}},
         M::StartMenu},
        {"a type without a menu does nothing", {M::Max}, {{M::StartMenu, {1, 0}}}, M::StartMenu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShellScene s;
        for (E_MenuType type : c.switches) {
            s.shell->SetActiveMenu(type);
        }
        for (const auto& [type, counts] : c.enterExit) {
            EXPECT_EQ(s.Menu(type).enters, counts.first);
            EXPECT_EQ(s.Menu(type).exits, counts.second);
        }
        EXPECT_EQ(s.shell->activeMenu.Get(), &s.Menu(c.active));
    }
}

TEST(ShellManager, BackKeyWithoutDialogsRunsTheActiveMenusBackAction) {
    struct Case {
        const char* name;
        // Index cast to E_MenuType, from 0 for TopMenu to 3 for ShopMenu. The -1 case clears
        // activeMenu by hand because Init has already entered the start menu.
        int menu;  // -1: no menu entered
        int backs;
        bool exitDialog;
        bool takesBack = true;  // the menu's own OnBack handles the key
    };
    // The start menu asks to quit only when its own back (folding the settings bar) has nothing to do.
    for (const Case c : {Case{"no menu", -1, 0, false}, Case{"TopMenu", 0, 0, false},
                         Case{"StartMenu", 1, 1, true, false}, Case{"StartMenu folding its bar", 1, 1, false},
                         Case{"GameMenu", 2, 1, false}, Case{"ShopMenu", 3, 1, false}}) {
        SCOPED_TRACE(c.name);
        ShellScene s;
        if (c.menu < 0) {
            s.shell->activeMenu = nullptr;
        } else {
            s.Menu(static_cast<E_MenuType>(c.menu)).takesBack = c.takesBack;
            s.shell->SetActiveMenu(static_cast<E_MenuType>(c.menu));
        }
        s.BackKey();
        int backs = 0;
        // Sums all four menus so that a back reaching a menu that is not active shows up too. For
        // TopMenu the total stays 0: the shell does not ask that menu.
        for (int m = 0; m < 4; ++m) {
            backs += s.Menu(static_cast<E_MenuType>(m)).backs;
        }
        EXPECT_EQ(backs, c.backs);
        EXPECT_EQ(BackKeyManager::Instance().isHasDialog(), c.exitDialog);
        EXPECT_EQ(s.shell->popupsRoot->childCount(), c.exitDialog ? 1u : 0u);
        if (c.exitDialog) {
            // The next back key closes the exit question instead of asking again.
            s.Tick(8);
            s.BackKey();
            s.Tick(8);
            EXPECT_EQ(s.shell->popupsRoot->childCount(), 0u);
            EXPECT_FALSE(BackKeyManager::Instance().isHasDialog());
        }
    }
}

TEST(ShellManager, ClickThrottle) {
    struct Click {
        int frame;   // frames of 0.05 s since the first click
        int button;  // 0: no collider; 1, 2: two buttons; negative: ProposeClick(-button / 10 s)
        bool accepted;
    };
    struct Case {
        const char* name;
        std::vector<Click> clicks;
    };
    // The default window is 0.2 s and restarts on an accepted click. In the second case the same
    // control passes at frame 2, so another one at frame 4 is only 0.1 s behind it and is refused.
    // A refusal leaves the window alone: after one at frame 3, frame 5 is 0.25 s past the first
    // click and passes.
    const std::vector<Case> cases = {
        {"another control 0.1 s later is refused", {{0, 1, true}, {2, 2, false}}},
        {"the same control 0.1 s later is accepted", {{0, 1, true}, {2, 1, true}, {4, 2, false}}},
        {"no collider is never the same control", {{0, 0, true}, {2, 0, false}}},
        {"after 0.2 s any click is accepted", {{0, 1, true}, {5, 2, true}}},
        {"a refused click does not restart the window", {{0, 1, true}, {3, 2, false}, {5, 2, true}}},
        {"an explicit window", {{0, 1, true}, {4, -5, false}, {11, -5, true}, {12, 1, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShellScene s;
        engine::GameObject* buttons = s.scene->CreateObject("Buttons");
        engine::UIEventListener* b1 = buttons->CreateChild("A")->AddComponent<engine::UIEventListener>();
        engine::UIEventListener* b2 = buttons->CreateChild("B")->AddComponent<engine::UIEventListener>();
        int frame = 0;
        for (const Click& click : c.clicks) {
            s.Tick(click.frame - frame);
            frame = click.frame;
            // Cleared per click, since the check below must not see the message of an earlier
            // refusal.
            s.log.Clear();
            bool accepted = false;
            if (click.button < 0) {
                // -5 becomes a window of 0.5 s: frame 4 is 0.2 s after the first click and is
                // refused, frame 11 is at 0.55 s and passes. That acceptance restarts the time, so
                // button 1 is refused at frame 12 although it made the first click.
                accepted = s.shell->ProposeClick(static_cast<float>(-click.button) / 10.0f);
            } else {
                accepted = s.shell->ProposeClick(click.button == 0 ? nullptr : click.button == 1 ? b1 : b2);
            }
            EXPECT_EQ(accepted, click.accepted) << "frame " << click.frame;
            EXPECT_EQ(s.log.Contains("This click was too fast, skipping..."), !click.accepted);
        }
    }
}

TEST(ShellManager, MenuPassedGoesThroughTheThrottle) {
    ShellScene s;
    engine::UIEventListener* other = s.scene->CreateObject("Other")->AddComponent<engine::UIEventListener>();
    ASSERT_TRUE(s.shell->ProposeClick(other));
    s.shell->MenuPassed(E_MenuType::ShopMenu);
    EXPECT_EQ(s.Menu(E_MenuType::ShopMenu).enters, 0);
    s.Tick(5);
    s.shell->MenuPassed(E_MenuType::ShopMenu);
    EXPECT_EQ(s.Menu(E_MenuType::ShopMenu).enters, 1);
}

TEST(ShellManager, DialogsComeFromTheirTemplates) {
    ShellScene s;
    ConfiguredDialog* dialog =
        s.shell->ShowDialog<ConfiguredDialog>("DialogConfigured", [](ConfiguredDialog& d) { d.value = 7; });
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->value, 7);
    EXPECT_EQ(dialog->shows, 1);
    EXPECT_EQ(dialog->gameObject().parent(), s.shell->popupsRoot.Get());
    EXPECT_EQ(dialog->gameObject().name(), "DialogConfigured(Clone)");
    EXPECT_EQ(dialog->controller->State(), ControlStateController::ControlState::BringIn);

    // A template without the expected component is created, but neither configured nor shown.
    bool configured = false;
    EXPECT_EQ(
        s.shell->ShowDialog<ConfiguredDialog>("DialogExit", [&](ConfiguredDialog&) { configured = true; }),
        nullptr);
    EXPECT_FALSE(configured);
    ASSERT_EQ(s.shell->popupsRoot->childCount(), 2u);
    // Child 0 is the dialog from the first call, child 1 the mismatched one. It stays under
    // popupsRoot with its controller Inactive even though the caller got nullptr.
    engine::GameObject* unshown = s.shell->popupsRoot->GetChild(1);
    EXPECT_EQ(unshown->GetComponent<UIDialog>()->controller->State(),
              ControlStateController::ControlState::Inactive);

    EXPECT_EQ(s.shell->ShowDialog<UIDialog>("DialogMissing"), nullptr);
    EXPECT_TRUE(s.log.Contains("no dialog template at UI/Dialog/DialogMissing"));
}

// Frame of the first done action, counted from the call; -1 if it never ran.
int CoveredAt(ShellScene& s, bool delayed, int* uncoveredAt = nullptr) {
    // The action writes through references to these two locals, so it has to run before the
    // function returns; 40 frames leave room for the expected 10 and 14. Had it run inside the
    // call itself, the result would be 0, as frame is still 0 then.
    int ranAt = -1;
    int frame = 0;
    auto action = [&ranAt, &frame] { ranAt = frame; };
    delayed ? s.shell->PlayBlackDelay(action) : s.shell->PlayBlack(action);
    for (frame = 1; frame <= 40; ++frame) {
        s.Tick(1);
        // Records the first frame after the cover in which the curtain is inactive. Without the
        // ranAt test, a delayed start would match at once, as the curtain is inactive before it
        // plays. The caller must pass in a negative value, or nothing is recorded.
        if (uncoveredAt != nullptr && *uncoveredAt < 0 && ranAt >= 0 &&
            !s.curtain->gameObject().activeSelf()) {
            *uncoveredAt = frame;
        }
    }
    return ranAt;
}

TEST(ChangeUI, TheDoneActionRunsWhenThePanelsCoverTheScreen) {
    ShellScene now;
    int uncovered = -1;
    const int plain = CoveredAt(now, false, &uncovered);
    ShellScene later;
    const int delayed = CoveredAt(later, true);
    // One tween duration after the start; the delayed curtain starts 0.2 s (4 frames) later.
    EXPECT_EQ(plain, 10);
    EXPECT_EQ(delayed, plain + 4);
    // The panels take another tween duration (real time) to uncover; then the curtain is gone.
    EXPECT_GE(uncovered, plain + 10);
    // Covered at frame 10, the curtain may go at 20 or 21; the spare frame allows for the
    // switch-off coming just after the tweens end.
    EXPECT_LE(uncovered, plain + 11);
    EXPECT_FALSE(now.curtain->isHide);
    EXPECT_EQ(now.curtain->doneAction, nullptr);
}

TEST(ChangeUI, ThePanelsSlideInAndOut) {
    ShellScene s;
    s.shell->PlayBlack([] {});
    engine::GameObject& bg01 = s.curtain->bg01Tween->gameObject();
    EXPECT_TRUE(s.curtain->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(bg01.transform().localPosition.y, 1280.0f);  // from its start position
    s.Tick(10);
    EXPECT_TRUE(s.curtain->isHide);
    EXPECT_NEAR(bg01.transform().localPosition.y, 320.0f, 1.0f);
    s.Tick(5);
    // Frame 15 is halfway through the way out. Even movement from 320 to 1280 would stand at 800,
    // so 600 proves the direction and leaves room for another curve.
    EXPECT_GT(bg01.transform().localPosition.y, 600.0f);  // sliding back out
    s.Tick(6);
    EXPECT_FALSE(s.curtain->gameObject().activeSelf());
}

TEST(ChangeUI, TheEndOfTheCurtainRestoresTheTimeScale) {
    ShellScene s;
    // Lowered while covered (a pause dialog closing under the curtain): the uncovering runs on real
    // time and still ends.
    s.shell->PlayBlack([] { engine::Time::timeScale = 0.0001f; });
    // The action runs in the tenth frame and lowers the scale from there on. On scaled time a
    // frame would then count 0.000005 s and the 0.5 s way out would take 100,000 frames; on real
    // time the 12 below are enough.
    s.Tick(10);
    EXPECT_FLOAT_EQ(engine::Time::timeScale, 0.0001f);
    s.Tick(12);
    EXPECT_FALSE(s.curtain->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(engine::Time::timeScale, 1.0f);
}

TEST(ChangeUI, WithoutACurtainTheActionRunsOnTheSameSchedule) {
    ShellScene s(false);
    int ran = 0;
    s.shell->PlayBlack([&ran] { ++ran; });
    // No Tick has run yet: without a curtain PlayBlack calls the action before it returns.
    // PlayBlackDelay still waits its 0.2 s, so its action is due after frame 3 (0.15 s) and by
    // frame 5 (0.25 s).
    EXPECT_EQ(ran, 1);
    s.shell->PlayBlackDelay([&ran] { ++ran; });
    s.Tick(3);
    EXPECT_EQ(ran, 1);
    s.Tick(2);
    EXPECT_EQ(ran, 2);
}

}  // namespace
