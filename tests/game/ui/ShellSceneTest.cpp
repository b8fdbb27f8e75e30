// The shell in the whole game: the press on the input surface that starts and resumes a run, and the
// shell's own templates (menus, dialogs, curtain).
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/ui/UiTemplates.h"
#include "engine/core/Input.h"
#include "engine/core/Ref.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/ui/UIBoxCollider.h"
#include "engine/ui/UIPanel.h"
#include "game/flow/GameManager.h"
#include "game/progress/LocalDataManager.h"
#include "game/runner/Player.h"
#include "game/ui/screens/DialogLose.h"
#include "game/ui/screens/DialogOpenCard.h"
#include "game/ui/screens/DialogPause.h"
#include "game/ui/screens/DialogQuery.h"
#include "game/ui/screens/DialogResult.h"
#include "game/ui/screens/DialogReward.h"
#include "game/ui/shell/ChangeUI.h"
#include "game/ui/shell/ShellManager.h"
#include "game/ui/shell/UIDialog.h"
#include "tests/game/ui/UiTestScene.h"
#include "tests/support/GameHarness.h"

namespace {

using test::GameHarness;

// Plays the shell inside the whole game, then its real templates on a bare scene. SceneBooted
// boots from an in-memory save and ticks until the loading flag clears; the press tests then call
// OnPressDe directly and compare the active menu, the game state and the curtain. TemplateScene
// does without the game harness: it registers the templates, builds the UI root, adds the shell
// last and ticks once for its Init. The shell is reached through a singleton or a raw pointer, so
// it may be used only while the scene object lives.
struct SceneBooted {
    SceneBooted() : game(test::GameHarnessDef().Store(&store)) {
        store.SetInt("IsFirst", 1);
        store.SetInt("RoleId", 1);
        store.SetInt("Level", 2);
        // Gives the boot at most 120 frames, so a login that never ends fails the check below
        // rather than hanging the test. That check is an EXPECT because googletest's ASSERT macros
        // return from the function and cannot be used in a constructor.
        for (int i = 0; i < 120 && Manager().isFirstLogin; ++i) {
            game.Tick(1);
        }
        EXPECT_FALSE(Manager().isFirstLogin);
    }
    static GameManager& Manager() { return *GameManager::Instance; }
    static ShellManager& Shell() { return *ShellManager::Instance; }
    bool In(E_MenuType type) { return Shell().activeMenu.Get() == Shell().GetMenu(type); }
    // The curtain of the scene, or one placed for the test when the scene has none.
    ChangeUI& Curtain() {
        if (!Shell().changeUI) {
            Shell().changeUI = Shell().gameObject().CreateChild("ChangeUI")->AddComponent<ChangeUI>();
        }
        return *Shell().changeUI;
    }

    // Declared before game, which is given its address: members are built in this order and
    // destroyed in reverse, so the save outlives the game using it.
    engine::PreferenceStore store = engine::PreferenceStore::OpenInMemory();
    GameHarness game;
};

// The menus not entered are switched off at the end of the first frame: in that frame, drawn before
// the switch-off, they must not show over the start menu.
TEST(ShellMenus, OnlyTheStartMenuShowsInTheFirstFrame) {
    engine::PreferenceStore store = engine::PreferenceStore::OpenInMemory();
    // Uses the harness directly, because SceneBooted would already have ticked past the one frame
    // under test.
    GameHarness game(test::GameHarnessDef().Store(&store));
    game.Tick(1);
    ShellManager& shell = *ShellManager::Instance;
    const ShellMenu* start = shell.GetMenu(E_MenuType::StartMenu);
    ASSERT_NE(start, nullptr);
    EXPECT_TRUE(start->gameObject().activeInHierarchy());
    for (int i = 0; i < static_cast<int>(E_MenuType::Max); ++i) {
        const ShellMenu* menu = shell.GetMenu(static_cast<E_MenuType>(i));
        if (menu == nullptr || menu == start) {
            continue;
        }
        // An active menu passes only with a panel at alpha 0; one without a panel counts as
        // visible, since it has no opacity to hide it.
        const engine::UIPanel* panel = menu->GetComponent<engine::UIPanel>();
        const bool visible =
            menu->gameObject().activeInHierarchy() && (panel == nullptr || panel->alpha > 0.0f);
        EXPECT_FALSE(visible) << menu->gameObject().name();
    }
    game.Tick(1);  // switched off now, and their opacity back for when they are entered
    const ShellMenu* shop = shell.GetMenu(E_MenuType::ShopMenu);
    ASSERT_NE(shop, nullptr);
    EXPECT_FALSE(shop->gameObject().activeSelf());
    EXPECT_EQ(shop->GetComponent<engine::UIPanel>()->alpha, 1.0f);
}

TEST(ShellPress, OnlyAPressOnTheFreeScreenStartsTheRun) {
    struct Case {
        const char* name;
        // Changes a freshly booted game on the start menu just before the press. The two blocking
        // cases raise one flag each, isFirstLogin or isHide, to show that it alone stops the
        // start.
        std::function<void(SceneBooted&)> before;
        bool isDown;
        bool starts;
    };
    const std::vector<Case> cases = {
        {"a press starts the run", [](SceneBooted&) {}, true, true},
        {"a release is ignored", [](SceneBooted&) {}, false, false},
        {"the loading screen is still up", [](SceneBooted&) { SceneBooted::Manager().isFirstLogin = true; },
         true, false},
        {"the curtain is uncovering", [](SceneBooted& b) { b.Curtain().isHide = true; }, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneBooted b;
        ASSERT_TRUE(b.In(E_MenuType::StartMenu));
        c.before(b);
        SceneBooted::Shell().OnPressDe(SceneBooted::Shell().box.Get(), c.isDown);
        EXPECT_EQ(b.In(E_MenuType::GameMenu), c.starts);
        EXPECT_EQ(SceneBooted::Manager().State() == GameManager::E_State::GAME, c.starts);
    }
}

TEST(ShellPress, InTheRunAPressOnlyResumesAWaitingRetry) {
    SceneBooted b;
    ShellManager& shell = SceneBooted::Shell();
    shell.OnPressDe(shell.box.Get(), true);
    b.game.Tick(1);
    Player& player = *SceneBooted::Manager().player;
    // Zeroed so that the 5 set by a resume can be told apart from a value left by the start of the
    // run.
    player.perfectNum = 0;
    shell.OnPressDe(shell.box.Get(), true);  // nothing waits: nothing changes
    EXPECT_TRUE(b.In(E_MenuType::GameMenu));
    EXPECT_EQ(player.perfectNum, 0);

    // ShowRetry after StartFail leaves isRetry set, which is what the next press acts on; the
    // press clears it and the game menu stays active.
    SceneBooted::Manager().StartFail();
    SceneBooted::Manager().ShowRetry();
    ASSERT_TRUE(SceneBooted::Manager().isRetry);
    shell.OnPressDe(shell.box.Get(), true);
    EXPECT_FALSE(SceneBooted::Manager().isRetry);
    EXPECT_EQ(player.perfectNum, 5);  // the run resumes in the sprint
    EXPECT_TRUE(b.In(E_MenuType::GameMenu));
}

TEST(ShellPress, AFinishedRunReturnsToTheStartMenuUnderTheCurtain) {
    SceneBooted b;
    ShellManager& shell = SceneBooted::Shell();
    if (!shell.changeUI) {
        engine::GameObject* curtain = shell.gameObject().CreateChild("ChangeUI");
        content::UiTemplates::BuildCurtain(*curtain);
        shell.changeUI = curtain->GetComponent<ChangeUI>();
    }
    // Curtain duration in game frames, rounded to the nearest by adding 0.5 before the cast: at 60
    // frames a second, 0.5 s would give 30.
    const int phase = static_cast<int>(content::UiTemplates::kCurtainSeconds * 60.0f + 0.5f);
    shell.OnPressDe(shell.box.Get(), true);
    ASSERT_TRUE(b.In(E_MenuType::GameMenu));
    shell.ShowDialogLoseDelay([] {});
    b.game.Tick(62);  // the lose dialog after 1 s; the player declines
    // The dialog is taken from the top of the back key stack; isHasDialog is asked first because
    // back() on an empty container is undefined.
    auto* lose = BackKeyManager::Instance().isHasDialog()
                     ? BackKeyManager::Instance()._stack.back()._obj->GetComponent<DialogLose>()
                     : nullptr;
    ASSERT_NE(lose, nullptr);
    lose->CloseAction();
    // Counted from CloseAction: at phase - 2 the panels are still closing and the game menu must
    // stay, at phase + 1 the cover is complete and the menu has changed behind it.
    b.game.Tick(phase - 2);  // the curtain covers
    EXPECT_TRUE(b.In(E_MenuType::GameMenu));
    EXPECT_TRUE(shell.changeUI->gameObject().activeSelf());
    b.game.Tick(3);
    EXPECT_TRUE(b.In(E_MenuType::StartMenu));
    // While it uncovers, a press does not start the next run yet.
    ASSERT_TRUE(shell.changeUI->isHide);
    shell.OnPressDe(shell.box.Get(), true);
    EXPECT_TRUE(b.In(E_MenuType::StartMenu));
    b.game.Tick(phase + 2);
    EXPECT_FALSE(shell.changeUI->gameObject().activeSelf());
    shell.OnPressDe(shell.box.Get(), true);
    EXPECT_TRUE(b.In(E_MenuType::GameMenu));
}

// The shell's templates on a bare scene.
struct TemplateScene : uitest::UiTestScene {
    TemplateScene() {
        content::UiTemplates::Register();
        engine::GameObject* ui = scene->CreateObject("UIRoot");
        ui->CreateChild("box")->AddComponent<engine::UIEventListener>()->depth = -100;
        ui->CreateChild("popup");
        // The curtain has to hang under the root before the shell's first frame, as Init picks it
        // up from there.
        scene->Instantiate(*engine::Resources::Load(content::UiTemplates::kCurtainPath), ui);
        shell = ui->AddComponent<ShellManager>();
        Tick(1);
    }
    ShellManager* shell = nullptr;
};

TEST(ShellTemplates, TheFourMenusComeWithTheirControllers) {
    TemplateScene s;
    ASSERT_EQ(s.shell->menuMap.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        ShellMenu* menu = s.shell->GetMenu(static_cast<E_MenuType>(i));
        ASSERT_NE(menu, nullptr);
        // Menus carry the plain template name, without the (Clone) that dialogs keep, so they can
        // be found by MenuName.
        EXPECT_EQ(menu->gameObject().name(), ShellManager::MenuName(static_cast<E_MenuType>(i)));
        ASSERT_TRUE(menu->mainController);
        EXPECT_NE(menu->gameObject().FindChild("rootObj"), nullptr);
    }
    s.Tick(10);
    EXPECT_EQ(s.shell->GetMenu(E_MenuType::StartMenu)->Controller()->State(),
              ControlStateController::ControlState::Active);
    EXPECT_FALSE(s.shell->GetMenu(E_MenuType::ShopMenu)->gameObject().activeSelf());
}

// Every dialog template carries its screen's component, comes in under its controller, and the back key
// takes the player out of it: closed at once, after its curtain, or handing over to the next dialog.
// A save in memory for the length of a test.
struct BoundStore {
    // The bound pointer refers to this member, so the destructor unbinds it before the store goes.
    // Copying is off because a copy's destructor would unbind the original's store as well.
    engine::PreferenceStore store = engine::PreferenceStore::OpenInMemory();
    BoundStore() { LocalDataManager::Bind(&store); }
    ~BoundStore() { LocalDataManager::Bind(nullptr); }
    BoundStore(const BoundStore&) = delete;
    BoundStore& operator=(const BoundStore&) = delete;
};

TEST(ShellTemplates, EveryDialogOpensAndTheBackKeyLeavesIt) {
    struct Case {
        std::string_view name;
        void (*open)(ShellManager&);
        bool (*isScreen)(const UIDialog&);
        // Compared with the object name on top of the stack long after the back key.
        // DialogLikeGame ends on DialogThanks(Clone) because only one back key is sent, so the
        // follow-up stays open; "none" stands for an empty stack.
        const char* next;  // the dialog on top once this one has gone
    };
    auto query = [](const UIDialog& d) { return dynamic_cast<const DialogQuery*>(&d) != nullptr; };
    const Case cases[] = {
        {"DialogLose", [](ShellManager& sh) { sh.ShowDialogLose(); },
         [](const UIDialog& d) { return dynamic_cast<const DialogLose*>(&d) != nullptr; }, "none"},
        {"DialogPause", [](ShellManager& sh) { sh.ShowDialogPause([] {}); },
         [](const UIDialog& d) { return dynamic_cast<const DialogPause*>(&d) != nullptr; }, "none"},
        {"DialogExit", [](ShellManager& sh) { sh.ShowDialogExit(); }, query, "none"},
        {"DialogQuitGame", [](ShellManager& sh) { sh.ShowDialogQuitGame([] {}); }, query, "none"},
        {"DialogRate", [](ShellManager& sh) { sh.ShowDialogRate(); }, query, "none"},
        {"DialogLikeGame", [](ShellManager& sh) { sh.ShowDialogLikeGame(); }, query, "DialogThanks(Clone)"},
        {"DialogThanks", [](ShellManager& sh) { sh.ShowDialogThanks(); }, query, "none"},
        {"DialogReward", [](ShellManager& sh) { sh.ShowDialogReward(); },
         [](const UIDialog& d) { return dynamic_cast<const DialogReward*>(&d) != nullptr; },
         "DialogResult(Clone)"},
        {"DialogOpenCard", [](ShellManager& sh) { sh.ShowDialogOpenCard(); },
         [](const UIDialog& d) { return dynamic_cast<const DialogOpenCard*>(&d) != nullptr; }, "none"},
        {"DialogResult", [](ShellManager& sh) { sh.ShowDialogResult(false); },
         [](const UIDialog& d) { return dynamic_cast<const DialogResult*>(&d) != nullptr; }, "none"},
    };
    // Ties the table to the list of templates by length: a dialog added there without a case here
    // fails at once.
    ASSERT_EQ(std::size(cases), content::UiTemplates::kDialogNames.size());
    auto top = []() -> engine::GameObject* {
        engine::GameObject* obj = BackKeyManager::Instance().isHasDialog()
                                      ? BackKeyManager::Instance()._stack.back()._obj.Get()
                                      : nullptr;
        return obj;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        // Built before the scene and so destroyed after it, which keeps the save bound while the
        // dialogs are torn down; SetRate below writes to it as well.
        BoundStore save;
        TemplateScene s;
        LocalDataManager::SetRate();  // no like-game question over a result
        c.open(*s.shell);
        UIDialog* dialog = top() != nullptr ? top()->GetComponent<UIDialog>() : nullptr;
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(c.isScreen(*dialog));
        // The raw dialog pointer must not be used once the dialog is destroyed, so the check after
        // the back key goes through this Ref, which then turns false.
        engine::Ref<engine::GameObject> obj(&dialog->gameObject());
        for (const char* part : {"bg", "panel"}) {
            EXPECT_NE(dialog->gameObject().FindChild(part), nullptr) << part;
        }
        s.Tick(12);
        ASSERT_EQ(dialog->controller->State(), ControlStateController::ControlState::Active);
        s.BackKey();
        s.Tick(4 * 60);  // the longest way out: the result's 2 s, then its curtain
        EXPECT_FALSE(obj);
        EXPECT_EQ(top() != nullptr ? top()->name() : std::string("none"), c.next);
    }
}

TEST(ShellTemplates, TheCurtainCoversForOnePhase) {
    TemplateScene s;
    ASSERT_TRUE(s.shell->changeUI);
    // -1 tells an action that never ran from one that ran inside PlayBlack, which would store 0
    // because frame has not moved yet.
    int covered = -1;
    int frame = 0;
    s.shell->PlayBlack([&] { covered = frame; });
    for (frame = 1; frame <= 30; ++frame) {
        s.Tick(1);
    }
    // One curtain phase in frames, rounded to the nearest. The 30 frames of the loop must hold
    // both the cover and the uncovering, since the curtain has to be inactive afterwards.
    EXPECT_EQ(covered, static_cast<int>(content::UiTemplates::kCurtainSeconds / uitest::kDt + 0.5f));
    EXPECT_FALSE(s.shell->changeUI->gameObject().activeSelf());
}

}  // namespace
