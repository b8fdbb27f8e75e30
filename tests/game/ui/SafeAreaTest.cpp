// Phones with a notch, bars or rounded corners: the host reports the screen's safe-area insets, every
// screen keeps its buttons, counters and texts inside them and its backgrounds over the whole screen,
// and new insets reported during the game move the layout at once.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "content/ui/UiTemplates.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/host/ScriptedHost.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UIWidget.h"
#include "game/flow/GameManager.h"
#include "game/ui/helpers/UIContainer.h"
#include "game/ui/shell/ShellManager.h"
#include "game/ui/shell/UIDialog.h"
#include "tests/support/GameHarness.h"
#include "tests/support/bot/UiProbe.h"

namespace {

// The screen's size and insets for one test, put back afterwards (both are process-wide).
class PhoneScreen {
public:
    PhoneScreen(int w, int h)
        : m_W(engine::Screen::width()),
          m_H(engine::Screen::height()),
          m_Insets(engine::Screen::safeInsets()) {
        engine::Screen::SetSize(w, h);
        engine::Screen::SetSafeInsets({});
    }
    ~PhoneScreen() {
        engine::Screen::SetSize(m_W, m_H);
        engine::Screen::SetSafeInsets(m_Insets);
    }
    PhoneScreen(const PhoneScreen&) = delete;
    PhoneScreen& operator=(const PhoneScreen&) = delete;

private:
    int m_W, m_H;
    engine::SafeInsets m_Insets;
};

struct PhoneGame {
    // `insets`: the host's answer to "getSafeAreaInsets" when the bridge starts.
    PhoneGame(int w, int h, std::string insets) : screen(w, h) {
        host.SetResult("getSafeAreaInsets", engine::HostValue(std::move(insets)));
        game.emplace(test::GameHarnessDef().Store(&store).Host(&host));
        store.SetInt("IsFirst", 1);
        store.SetInt("Rate", 1);
        for (int i = 0; i < 120 && GameManager::Instance->isFirstLogin; ++i) {
            game->Tick(1);
        }
    }
    static ShellManager& Shell() { return *ShellManager::Instance; }
    const engine::UIRoot& Root() const { return *engine::UIRoot::allRoots().front(); }

    // Nothing of `screen` that the player reads or presses outside the safe area, and something checked.
    static void ExpectInside(const engine::GameObject& screen) {
        size_t checked = 0;
        for (const std::string& outside : test::ui::OutsideSafeArea(&screen, &checked)) {
            ADD_FAILURE() << outside;
        }
        EXPECT_GT(checked, 0u);
    }
    // The background covers the visible frame (in the whole UI units UIContainer sizes it in), bands
    // included.
    static void ExpectFullBleed(const engine::GameObject& bg) {
        const engine::UIRect rect = bg.GetComponent<engine::UIWidget>()->rootRect();
        const glm::vec2 frame =
            glm::vec2(UIContainer::VisibleSize(engine::Screen::width(), engine::Screen::height()));
        const engine::UIRect visible = engine::UIRect::FromCenter(glm::vec2(0.0f), frame);
        constexpr float kRounding = 0.01f;
        EXPECT_LE(rect.xMin, visible.xMin + kRounding);
        EXPECT_GE(rect.xMax, visible.xMax - kRounding);
        EXPECT_LE(rect.yMin, visible.yMin + kRounding);
        EXPECT_GE(rect.yMax, visible.yMax - kRounding);
    }

    PhoneScreen screen;
    engine::PreferenceStore store = engine::PreferenceStore::OpenInMemory();
    engine::ScriptedHost host;
    std::optional<test::GameHarness> game;
};

struct Phone {
    int width, height;
    const char* insets;        // TOP,RIGHT,BOTTOM,LEFT in pixels
    engine::SafeInsets taken;  // what the screen holds afterwards
};

// A notch with a navigation bar; the design frame's shape with a smaller window's bars; rounded
// corners and side cutouts that take the left and right; insets too deep to leave a usable screen,
// which the game refuses (keeping none) rather than squeeze its screens into.
const Phone kPhones[] = {
    {1080, 2400, "132,0,96,0", {132, 0, 96, 0}},
    {450, 800, "50,0,40,0", {50, 0, 40, 0}},
    {1170, 2532, "141,60,102,60", {141, 60, 102, 60}},
    {1080, 2400, "1300,0,0,0", {}},
};

TEST(SafeArea, EveryScreenKeepsItsButtonsCountersAndTextsInsideAndItsBackgroundsFullBleed) {
    for (const Phone& phone : kPhones) {
        SCOPED_TRACE(::testing::Message()
                     << phone.width << "x" << phone.height << " insets " << phone.insets);
        PhoneGame g(phone.width, phone.height, phone.insets);
        EXPECT_EQ(engine::Screen::safeInsets(), phone.taken);

        for (E_MenuType type : {E_MenuType::StartMenu, E_MenuType::GameMenu, E_MenuType::ShopMenu}) {
            SCOPED_TRACE(ShellManager::MenuName(type));
            PhoneGame::Shell().SetActiveMenu(type);
            g.game->Tick(30);
            const ShellMenu* menu = PhoneGame::Shell().GetMenu(type);
            ASSERT_NE(menu, nullptr);
            PhoneGame::ExpectInside(menu->gameObject());
        }
        // The shop covers the run's view, bands included.
        PhoneGame::ExpectFullBleed(
            *PhoneGame::Shell().GetMenu(E_MenuType::ShopMenu)->gameObject().FindDeep("bg"));
        PhoneGame::Shell().SetActiveMenu(E_MenuType::StartMenu);
        g.game->Tick(30);

        for (std::string_view name : content::UiTemplates::kDialogNames) {
            SCOPED_TRACE(std::string(name));
            UIDialog* dialog = PhoneGame::Shell().ShowDialog<UIDialog>(name);
            ASSERT_NE(dialog, nullptr);
            g.game->Tick(30);
            PhoneGame::ExpectInside(dialog->gameObject());
            PhoneGame::ExpectFullBleed(*dialog->gameObject().FindChild("bg"));  // the dim
            dialog->CloseImmediate();
            g.game->Tick(1);
        }
    }
}

// The check is no formality: a text placed by the screen's frame rather than its safe content is seen.
TEST(SafeArea, ATextInTheBandIsFound) {
    PhoneGame g(1080, 2400, "132,0,96,0");
    g.game->Tick(2);
    engine::GameObject& start = PhoneGame::Shell().GetMenu(E_MenuType::StartMenu)->gameObject();
    PhoneGame::ExpectInside(start);
    engine::GameObject* stray = start.CreateChild("stray");
    stray->transform().localPosition = glm::vec3(0.0f, g.Root().visibleRect().yMax - 30.0f, 0.0f);
    auto* label = stray->AddComponent<engine::UILabel>();
    label->text = "under the notch";
    label->SetSize(300, 50);
    g.game->Tick(1);
    const std::vector<std::string> outside = test::ui::OutsideSafeArea(&start);
    ASSERT_EQ(outside.size(), 1u);
    EXPECT_NE(outside[0].find("stray"), std::string::npos) << outside[0];
}

// A phone reports its cutout after the game started: the HUD's corner button moves down by the new
// top inset in the next frame. Insets that are not four counts, or leave no usable screen, change
// nothing and say so.
TEST(SafeArea, InsetsReportedDuringTheGameMoveTheLayoutAndBadOnesAreRefused) {
    PhoneGame g(1080, 2400, "");  // no answer when the bridge starts
    EXPECT_EQ(engine::Screen::safeInsets(), engine::SafeInsets{});
    PhoneGame::Shell().SetActiveMenu(E_MenuType::GameMenu);
    g.game->Tick(30);
    const engine::GameObject* pause =
        PhoneGame::Shell().GetMenu(E_MenuType::GameMenu)->gameObject().FindDeep("PauseAction");
    ASSERT_NE(pause, nullptr);
    const float before = pause->GetComponent<engine::UIWidget>()->rootRect().yMax;

    ASSERT_TRUE(g.host.FireCallback("Platform", "SafeAreaChangedCallBack", "150,0,90,0"));
    g.game->Tick(1);
    EXPECT_EQ(engine::Screen::safeInsets(), (engine::SafeInsets{150, 0, 90, 0}));
    const float units = g.Root().pixelSizeAdjustment();
    EXPECT_NEAR(pause->GetComponent<engine::UIWidget>()->rootRect().yMax, before - 150.0f * units, 0.01f);
    PhoneGame::ExpectInside(PhoneGame::Shell().GetMenu(E_MenuType::GameMenu)->gameObject());

    for (const char* bad : {"150,0,90", "150,0,90,0,1", "-1,0,0,0", "1e2,0,0,0", " 150,0,90,0",
                            "1300,0,1300,0", "0,600,0,600"}) {
        SCOPED_TRACE(bad);
        g.game->log().Clear();
        ASSERT_TRUE(g.host.FireCallback("Platform", "SafeAreaChangedCallBack", bad));
        g.game->Tick(1);
        EXPECT_EQ(engine::Screen::safeInsets(), (engine::SafeInsets{150, 0, 90, 0}));
        EXPECT_TRUE(g.game->log().Contains("kept 150,0,90,0"));
    }
}

}  // namespace
