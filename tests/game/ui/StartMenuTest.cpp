// The start menu in the whole game (first launch, logos, red dot, toggles, the settings bar, the shop
// button) and the tutorial hand's stepping on a bare scene.
#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/host/ScriptedHost.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "game/data/CsvUtils.h"
#include "game/data/GlobalCsv.h"
#include "game/flow/GameManager.h"
#include "game/platform/AudioManager.h"
#include "game/progress/LocalDataManager.h"
#include "game/ui/screens/HandItem.h"
#include "game/ui/screens/StartMenu.h"
#include "game/ui/shell/ShellManager.h"
#include "tests/game/ui/UiTestScene.h"
#include "tests/support/GameHarness.h"

namespace {

// The game booted on `store` up to its start menu (a fresh store is a first launch).
struct Booted {
    // `save` fills the store before the game is built, so the boot sequence already sees those
    // values. Without it the store stays empty.
    explicit Booted(const std::function<void(engine::PreferenceStore&)>& save = {}) {
        if (save) {
            save(store);
        }
        // The harness is created here instead of in the initializer list because `save` must run
        // first.
        game.emplace(test::GameHarnessDef().Store(&store).Host(&host));
        // Login gets at most 200 frames, and the expectations below report a boot that never
        // reaches the start menu.
        for (int i = 0; i < 200 && GameManager::Instance->isFirstLogin; ++i) {
            game->Tick(1);
        }
        game->Tick(10);
        EXPECT_FALSE(GameManager::Instance->isFirstLogin);
        EXPECT_EQ(Shell().activeMenu.Get(), &Menu());
    }
    // Shell() and Menu() are static because they go through the singletons of the running game, so
    // they are valid only while a booted harness exists.
    static ShellManager& Shell() { return *ShellManager::Instance; }
    static StartMenu& Menu() { return *Shell().GetMenu<StartMenu>(E_MenuType::StartMenu); }
    // Enters the start menu again and lets its delayed red-dot check run.
    void Reenter() {
        Shell().SetActiveMenu(E_MenuType::StartMenu);
        // Twelve frames are about 0.2 s at 60 frames a second, enough to pass the 0.1 s delay of
        // the red-dot check.
        game->Tick(12);
    }
    static bool Shown(const engine::Ref<engine::GameObject>& obj) { return obj && obj->activeInHierarchy(); }

    engine::PreferenceStore store = engine::PreferenceStore::OpenInMemory();
    engine::ScriptedHost host;
    // Declared after the store and the host it points to, so it is destroyed before them.
    std::optional<test::GameHarness> game;
};

TEST(StartMenu, FirstLaunchShowsLevelOneNoCoinsAndEverySettingOn) {
    Booted b;
    StartMenu& menu = Booted::Menu();
    EXPECT_EQ(menu.labelLevel->text, "level 1");
    EXPECT_EQ(menu.labelMoney->text, "0");
    EXPECT_TRUE(Booted::Shown(menu.rootObj));
    // In each pair the object ending in 0 is the "on" look and the one ending in 1 the "off" look;
    // exactly one of them may be visible.
    for (auto [on, off] : {std::pair{menu.sound0, menu.sound1}, std::pair{menu.vibrate0, menu.vibrate1},
                           std::pair{menu.notification0, menu.notification1}}) {
        EXPECT_TRUE(Booted::Shown(on)) << on->name();
        EXPECT_FALSE(Booted::Shown(off)) << off->name();
    }
    EXPECT_TRUE(Booted::Shell().handItem->IsShown());
    EXPECT_FALSE(menu.isOpen);
}

TEST(StartMenu, TheLogoFollowsTheNextLevelsKind) {
    Booted b;
    StartMenu& menu = Booted::Menu();
    // Every fourth level swaps the logo: 4, 8 and 12 show logo1, the others logo0. The neighbours
    // 3, 5 and 13 catch a rule that is off by one.
    for (int level : {1, 3, 4, 5, 8, 12, 13}) {
        SCOPED_TRACE(level);
        LocalDataManager::SetLocalData(LocalDataType::Level, level);
        // Ten times the level keeps the two labels apart: level 8 must read "level 8" beside "80"
        // coins.
        LocalDataManager::SetLocalData(LocalDataType::Money, level * 10);
        b.Reenter();
        const bool snow = level % 4 == 0;
        EXPECT_EQ(Booted::Shown(menu.logo0), !snow);
        EXPECT_EQ(Booted::Shown(menu.logo1), snow);
        EXPECT_EQ(menu.labelLevel->text, "level " + std::to_string(level));
        EXPECT_EQ(menu.labelMoney->text, std::to_string(level * 10));
    }
}

TEST(StartMenu, TheRedDotNeedsALockedCoinRoleAndTheFullPrice) {
    Booted b;
    StartMenu& menu = Booted::Menu();
    const int price = CsvUtils::GetRandomNum();
    // A price of zero would make the "one coin short" row a negative balance.
    ASSERT_GT(price, 0);
    struct Case {
        const char* name;
        bool ownAll;
        int money;
        bool dot;
    };
    // The rows share one booted game and role flags are never cleared, so the row that owns every
    // coin role has to come last.
    const std::vector<Case> cases = {
        {"locked role, exactly the price", false, price, true},
        {"locked role, one coin short", false, price - 1, false},
        {"locked role, plenty", false, price * 10, true},
        {"every coin role owned, plenty", true, price * 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.ownAll) {
            for (int id : CsvUtils::GetRoleList()) {
                LocalDataManager::SetRoleFlag(id);
            }
        }
        LocalDataManager::SetLocalData(LocalDataType::Money, c.money);
        b.Reenter();
        // IsShowRedPoint() works out the answer when called, while the redPoint object shows what
        // the delayed check left after the last entry; after a fresh entry both must agree.
        EXPECT_EQ(menu.IsShowRedPoint(), c.dot);
        EXPECT_EQ(Booted::Shown(menu.redPoint), c.dot);
    }
}

TEST(StartMenu, TheRedDotIsCheckedOnceShortlyAfterEntering) {
    Booted b;
    StartMenu& menu = Booted::Menu();
    // The balance now equals the price, so the dot is due; only the delay can keep it hidden on
    // the first frame.
    LocalDataManager::SetLocalData(LocalDataType::Money, CsvUtils::GetRandomNum());
    Booted::Shell().SetActiveMenu(E_MenuType::StartMenu);
    b.game->Tick(1);
    EXPECT_FALSE(Booted::Shown(menu.redPoint)) << "not before 0.1 s";
    // Eleven frames after entry, roughly 0.18 s, the delay is over.
    b.game->Tick(10);
    EXPECT_TRUE(Booted::Shown(menu.redPoint));
    // With no coins the dot would no longer be deserved. It stays through half a second of frames,
    // which shows that the menu does not poll the balance.
    LocalDataManager::SetLocalData(LocalDataType::Money, 0);
    b.game->Tick(30);
    EXPECT_TRUE(Booted::Shown(menu.redPoint)) << "not re-evaluated without an entry";
}

// The table drives all three settings through member pointers: the action to call, its two looks,
// and a check of where the value ended up. Sound and vibration are saved as 0 or 1, while the
// notification setting is passed to the host.
TEST(StartMenu, EachToggleStoresItsSettingAndSwapsItsLooks) {
    struct Case {
        const char* name;
        void (StartMenu::*action)();
        engine::Ref<engine::GameObject> StartMenu::*on;
        engine::Ref<engine::GameObject> StartMenu::*off;
        bool value;
        std::function<bool(Booted&)> stored;  // whether the setting now reads `value`
    };
    const auto saved = [](LocalDataType key, bool value) {
        // A key that was never written reads as -1, which matches neither 0 nor 1, so a missing
        // save fails for both values.
        return [key, value](Booted&) { return LocalDataManager::GetLocalData(key, -1) == (value ? 1 : 0); };
    };
    const auto told = [](bool value) {
        return [value](Booted& b) {
            // Only the latest call counts, so the row that turns notifications on is not satisfied
            // by the earlier call that turned them off.
            const engine::HostCall* call = b.host.LastCall("setNotificationStatus");
            return call != nullptr && call->args == std::vector<engine::HostArg>{value};
        };
    };
    const std::vector<Case> cases = {
        {"UnSoundAction", &StartMenu::UnSoundAction, &StartMenu::sound0, &StartMenu::sound1, false,
         saved(LocalDataType::Sound, false)},
        {"SoundAction", &StartMenu::SoundAction, &StartMenu::sound0, &StartMenu::sound1, true,
         saved(LocalDataType::Sound, true)},
        {"UnVibrateAction", &StartMenu::UnVibrateAction, &StartMenu::vibrate0, &StartMenu::vibrate1, false,
         saved(LocalDataType::Vibrating, false)},
        {"VibrateAction", &StartMenu::VibrateAction, &StartMenu::vibrate0, &StartMenu::vibrate1, true,
         saved(LocalDataType::Vibrating, true)},
        {"UnNotiAction", &StartMenu::UnNotiAction, &StartMenu::notification0, &StartMenu::notification1,
         false, told(false)},
        {"NotiAction", &StartMenu::NotiAction, &StartMenu::notification0, &StartMenu::notification1, true,
         told(true)},
    };
    Booted b;
    StartMenu& menu = Booted::Menu();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each action runs from the opposite look, as its button is only shown there.
        (menu.*(c.on))->SetActive(!c.value);
        (menu.*(c.off))->SetActive(c.value);
        (menu.*(c.action))();
        EXPECT_TRUE(c.stored(b));
        EXPECT_EQ(Booted::Shown(menu.*(c.on)), c.value);
        EXPECT_EQ(Booted::Shown(menu.*(c.off)), !c.value);
    }
    // Entering again shows what was stored.
    menu.UnSoundAction();
    menu.UnVibrateAction();
    // The looks are drawn again from the saved values, so this part would fail if an action had
    // only swapped its objects.
    b.Reenter();
    EXPECT_TRUE(Booted::Shown(menu.sound1));
    EXPECT_TRUE(Booted::Shown(menu.vibrate1));
    EXPECT_FALSE(Booted::Shown(menu.sound0));
    EXPECT_FALSE(Booted::Shown(menu.vibrate0));
}

// Android 13 and later ask the player before an app may post notifications: turning reminders on asks
// through the host, and the answer comes back later as the host's callback.
TEST(StartMenu, TurningRemindersOnAsksForThePermissionAndARefusalTurnsThemOff) {
    struct Case {
        const char* name;
        bool mayPost;        // the host's answer to the request: already allowed (or nothing to ask)
        const char* answer;  // the player's answer, when asked
        bool on;             // the switch afterwards
    };
    const Case cases[] = {
        {"already allowed", true, nullptr, true},
        {"granted", false, "granted", true},
        {"refused", false, "denied", false},
        {"an answer the game does not know", false, "later", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Booted b;
        StartMenu& menu = Booted::Menu();
        menu.UnNotiAction();
        b.host.SetResult("requestNotificationPermission", c.mayPost);
        b.host.Clear();
        menu.NotiAction();
        ASSERT_EQ(b.host.CallCount("requestNotificationPermission"), 1);
        const engine::HostCall* told = b.host.LastCall("setNotificationStatus");
        ASSERT_NE(told, nullptr);
        EXPECT_EQ(told->args, std::vector<engine::HostArg>{true});
        EXPECT_TRUE(Booted::Shown(menu.notification0)) << "on while the player is asked";
        if (c.answer != nullptr) {
            ASSERT_TRUE(b.host.FireCallback("Platform", "NotificationPermissionCallBack", c.answer));
        }
        b.game->Tick(2);
        EXPECT_EQ(Booted::Shown(menu.notification0), c.on);
        EXPECT_EQ(Booted::Shown(menu.notification1), !c.on);
        told = b.host.LastCall("setNotificationStatus");
        EXPECT_EQ(told->args, std::vector<engine::HostArg>{c.on}) << "the host keeps the switch as shown";
        EXPECT_EQ(b.host.CallCount("setNotificationStatus"), c.on ? 1 : 2);
    }
}

// SoundAction() asks for the click first and changes the setting afterwards. Swapping those two
// steps would make the click audible and break the expectation below.
TEST(StartMenu, TurningSoundOnAsksForTheClickWhileSoundIsStillOff) {
    Booted b;
    StartMenu& menu = Booted::Menu();
    AudioManager& audio = *AudioManager::Instance;
    menu.UnSoundAction();
    EXPECT_FALSE(audio.isPlaying(SoundIds::Bgm_ui));
    // This click was requested while sound was still on, so it may still be playing and would be
    // mistaken for one from SoundAction().
    audio.StopSound(SoundIds::Ui_click);  // the click of turning it off
    menu.SoundAction();
    // Requested before the setting changed, the click stays silent; the menu music comes back.
    EXPECT_FALSE(audio.isPlaying(SoundIds::Ui_click));
    EXPECT_TRUE(audio.isPlaying(SoundIds::Bgm_ui));
    menu.UnSoundAction();
    EXPECT_FALSE(audio.isPlaying(SoundIds::Bgm_ui));
}

// The menu music belongs to the start menu: a run or the shop silences it, the way back brings it
// back, and the sound switch turned off and on again changes none of that.
TEST(StartMenu, TheMenuMusicPlaysOnTheStartMenuAlone) {
    for (const bool switched : {false, true}) {
        SCOPED_TRACE(switched ? "sound switched off and on" : "sound left on");
        Booted b;
        ShellManager& shell = Booted::Shell();
        StartMenu& menu = Booted::Menu();
        const AudioManager& audio = *AudioManager::Instance;
        EXPECT_TRUE(audio.isPlaying(SoundIds::Bgm_ui));
        if (switched) {
            menu.UnSoundAction();
            menu.SoundAction();
            EXPECT_TRUE(audio.isPlaying(SoundIds::Bgm_ui));
        }
        // A tap on the free screen starts the run; the start ramp and the first seconds go by.
        shell.OnPressDe(shell.box.Get(), true);
        shell.OnPressDe(shell.box.Get(), false);
        b.game->Tick(240);
        ASSERT_EQ(GameManager::Instance->State(), GameManager::E_State::GAME);
        EXPECT_TRUE(audio.isPlaying(SoundIds::Bgm1));
        EXPECT_FALSE(audio.isPlaying(SoundIds::Bgm_ui));
        // Every end-of-run screen leaves for the start menu this way.
        shell.SetActiveMenu(E_MenuType::StartMenu);
        b.game->Tick(2);
        EXPECT_TRUE(audio.isPlaying(SoundIds::Bgm_ui));
        shell.SetActiveMenu(E_MenuType::ShopMenu);
        b.game->Tick(2);
        EXPECT_FALSE(audio.isPlaying(SoundIds::Bgm_ui));
        // A switch pressed as its menu leaves (the button still answers during the fade) starts nothing.
        menu.SoundAction();
        EXPECT_FALSE(audio.isPlaying(SoundIds::Bgm_ui));
        shell.SetActiveMenu(E_MenuType::StartMenu);
        b.game->Tick(2);
        EXPECT_TRUE(audio.isPlaying(SoundIds::Bgm_ui));
    }
}

// One tap starts a routine that moves the three buttons and widens the background over 0.2 s.
// isChange is true while it runs and makes SettingAction() ignore further taps; isOpen tells which
// end the bar rests at.
TEST(StartMenu, TheSettingsBarSlidesOpenAndClosedAndIgnoresTapsWhileMoving) {
    Booted b;
    StartMenu& menu = Booted::Menu();
    const float y = menu.setArry[0]->transform().localPosition.y;
    const auto xs = [&menu] {
        std::vector<float> out;
        for (const auto& button : menu.setArry) {
            out.push_back(button->transform().localPosition.x);
        }
        return out;
    };
    // The closing pass starts from the state the opening pass leaves, so the order of the two
    // values matters.
    for (bool opening : {true, false}) {
        SCOPED_TRACE(opening ? "opening" : "closing");
        menu.SettingAction();
        EXPECT_TRUE(menu.isChange);
        // Two frames are about 0.03 s, well inside the slide, so the strict bounds below hold in
        // either direction.
        b.game->Tick(2);
        menu.SettingAction();  // within 0.2 s: ignored
        // A second tap that was accepted would show up here as a second routine moving the same
        // buttons.
        EXPECT_EQ(menu.RunningRoutineCount(), 1);
        const std::vector<float> mid = xs();
        EXPECT_GT(mid[0], 0.0f);
        EXPECT_LT(mid[0], 60.0f);
        EXPECT_GT(menu.bg->width, 50);
        EXPECT_LT(menu.bg->width, 240);
        b.game->Tick(20);
        EXPECT_FALSE(menu.isChange);
        EXPECT_EQ(menu.isOpen, opening);
        const std::vector<float> end =
            opening ? std::vector<float>{60.0f, 120.0f, 180.0f} : std::vector<float>{0.0f, 0.0f, 0.0f};
        // The comparison is exact: the slide has to finish on 60, 120 and 180, or on 0, and not
        // merely come close.
        EXPECT_EQ(xs(), end);
        EXPECT_EQ(menu.bg->width, opening ? 240 : 50);
        EXPECT_EQ(menu.bg->height, 50);
        for (const auto& button : menu.setArry) {
            EXPECT_EQ(button->transform().localPosition.y, y);
        }
    }
}

TEST(StartMenu, ABarCutOffByLeavingTheMenuSettlesOnTheNextEntry) {
    Booted b;
    StartMenu& menu = Booted::Menu();
    menu.SettingAction();
    menu.OnExit();  // the menu dismissed mid-way: its object goes and the routine stops with it
    b.game->Tick(20);
    // These two assertions confirm the interrupted state the test is about: the menu is hidden and
    // isChange is stuck on, since the routine that would clear it has stopped.
    ASSERT_FALSE(menu.gameObject().activeInHierarchy());
    ASSERT_TRUE(menu.isChange);
    b.Reenter();
    // If entering did not clear isChange, every later tap on the settings button would be ignored.
    // The unfinished opening is completed as open, at the full width of 240.
    EXPECT_FALSE(menu.isChange);
    EXPECT_TRUE(menu.isOpen);
    EXPECT_EQ(menu.bg->width, 240);
    // An ordinary tap must work again, and it closes the bar because the entry left it open.
    menu.SettingAction();
    b.game->Tick(20);
    EXPECT_FALSE(menu.isOpen);
}

TEST(StartMenu, TheShopButtonLogsAndOpensTheShop) {
    Booted b;
    // Boot logs events of its own; clearing them leaves only the calls made by the tap.
    b.host.Clear();
    Booted::Menu().ShopAction();
    const engine::HostCall* call = b.host.LastCall("flurryLogEventMap");
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->args, (std::vector<engine::HostArg>{std::string("UI"), std::string("Button_Click"),
                                                        std::string("Skin")}));
    ShellMenu* shop = Booted::Shell().GetMenu(E_MenuType::ShopMenu);
    // The switch to the shop is checked only when the shell has such a menu; the logged event is
    // required either way.
    if (shop != nullptr) {
        EXPECT_EQ(Booted::Shell().activeMenu.Get(), shop);
    }
}

// The hand on a bare scene: seven dots, the guide sprite and the hand at x 12.
class HandItemTest : public ::testing::Test {
protected:
    // Builds by hand the references a HandItem needs, all before the first tick.
    void SetUp() override {
        engine::GameObject* obj = s.scene->CreateObject("HandItem");
        item = obj->AddComponent<HandItem>();
        engine::GameObject* hand = obj->CreateChild("hand");
        // Non-zero x and z make it visible if the sweep touches anything but y.
        hand->transform().localPosition = glm::vec3(12.0f, 50.0f, 3.0f);
        item->hand = hand;
        item->tutorAnim = obj->CreateChild("tutorAnim")->AddComponent<engine::UISprite>();
        // This starting frame is set here and not by the item, which matters for the first name in
        // the round trip below.
        item->tutorAnim->SetSprite("UI_yindao_1");
        for (int i = 0; i < HandItem::kSteps; ++i) {
            item->point.emplace_back(obj->CreateChild("point" + std::to_string(i)));
        }
    }
    bool Dot(int i) const { return item->point[static_cast<size_t>(i)]->activeSelf(); }

    uitest::UiTestScene s;
    // The scene's object owns the component; this is a plain pointer, valid as long as `s`.
    HandItem* item = nullptr;
};

TEST_F(HandItemTest, OneRoundTripStepsTheFramesAndTheDots) {
    std::vector<std::string> frames;
    bool dot0BackOn = false;
    bool dot6Off = false;
    bool dot0WentOut = false;
    float lastY = item->hand->transform().localPosition.y;
    bool wrongWay = false;
    bool movedAtAnEnd = false;
    // `num` and `dir` hold the state from before each tick, because that is what the hand's move
    // in that tick is based on.
    int num = item->spriteNum;
    int dir = item->add;
    // 0.05 s frames: a step every third frame; about 3 s covers two round trips.
    for (int frame = 0; frame < 60; ++frame) {
        s.Tick();
        const std::string& name = item->tutorAnim->spriteName;
        // Only changes are recorded, so a frame name that stays up for several ticks gives one
        // entry.
        if (frames.empty() || frames.back() != name) {
            frames.push_back(name);
        }
        dot0WentOut = dot0WentOut || !Dot(0);
        // The dot starts lit, so being on counts as "back on" only after it has been seen off.
        dot0BackOn = dot0BackOn || (dot0WentOut && Dot(0));
        dot6Off = dot6Off || !Dot(6);
        const glm::vec3 p = item->hand->transform().localPosition;
        EXPECT_EQ(p.x, 12.0f);
        EXPECT_EQ(p.z, 3.0f);
        // Upwards through the path the hand goes down, downwards it goes up; at the ends it rests.
        // (The move uses the step and direction the frame started with.)
        if (num == 1 || num == HandItem::kSteps) {
            movedAtAnEnd = movedAtAnEnd || p.y != lastY;
        } else {
            // The comparison includes equality, so a hand that stands still between the ends
            // counts as wrong too.
            wrongWay = wrongWay || (dir == 1 ? p.y >= lastY : p.y <= lastY);
        }
        lastY = p.y;
        // Refreshed only after the checks; doing it earlier would judge this tick's move by the
        // next step.
        num = item->spriteNum;
        dir = item->add;
    }
    // A step to number n shows frame 8 - n: step 2 shows frame 6 and step 7 shows frame 1. The
    // leading frame 1 is the one from SetUp(), since the first turn changes no sprite; step 1
    // shows its own frame 7 only at the end of the way back.
    const std::vector<std::string> trip = {"UI_yindao_1", "UI_yindao_6", "UI_yindao_5", "UI_yindao_4",
                                           "UI_yindao_3", "UI_yindao_2", "UI_yindao_1", "UI_yindao_2",
                                           "UI_yindao_3", "UI_yindao_4", "UI_yindao_5", "UI_yindao_6",
                                           "UI_yindao_7", "UI_yindao_6"};
    // Guards the range built below, which takes the first fourteen names; later names are ignored.
    ASSERT_GE(frames.size(), trip.size());
    EXPECT_EQ(std::vector<std::string>(frames.begin(), frames.begin() + static_cast<long>(trip.size())),
              trip);
    EXPECT_TRUE(dot0WentOut);
    EXPECT_FALSE(dot0BackOn) << "the first dot never comes back on";
    EXPECT_FALSE(dot6Off) << "the last dot never goes out";
    EXPECT_FALSE(wrongWay);
    EXPECT_FALSE(movedAtAnEnd);
}

// Going up, the step to n switches off dot n - 2, so n - 1 dots are out: step 5 leaves dots 0 to 3
// off. Going down, the step to n switches on dot n, so step 5 brings back dot 5. That is why the
// last dot never goes out and the first never returns.
TEST_F(HandItemTest, TheUpwardSweepSwitchesDotsOffInOrderAndTheTurnWaits) {
    struct Expect {
        int frames;  // ticks from the previous row
        int spriteNum;
        int add;
        int dotsOff;  // dots 0 .. dotsOff-1 are off, the rest on
    };
    // 0.03 s frames: a step every fourth frame, a turn's extra wait makes it the seventh.
    const std::vector<Expect> rows = {
        {4, 1, 1, 0},  // the first turn: the direction flips, nothing steps
        {7, 2, 1, 1},  {4, 3, 1, 2}, {4, 4, 1, 3},  {4, 5, 1, 4},
        {4, 6, 1, 5},  {4, 7, 1, 6}, {4, 7, -1, 6},  // the top turn
        {7, 6, -1, 6},                               // dot 6 is switched on, but it never went out
        {4, 5, -1, 5},
    };
    // The rows run on one continuous timeline, so a step that comes early or late also shifts the
    // rows after it.
    for (size_t r = 0; r < rows.size(); ++r) {
        SCOPED_TRACE(r);
        for (int f = 0; f < rows[r].frames; ++f) {
            // Ticks the scene directly to choose the frame length, since s.Tick() uses its own.
            s.scene->Tick(0.03f);
        }
        EXPECT_EQ(item->spriteNum, rows[r].spriteNum);
        EXPECT_EQ(item->add, rows[r].add);
        for (int i = 0; i < HandItem::kSteps; ++i) {
            EXPECT_EQ(Dot(i), i >= rows[r].dotsOff) << "dot " << i;
        }
    }
}

TEST_F(HandItemTest, HiddenTheHandKeepsItsStepAndResumes) {
    // Fourteen frames put the hand between the ends, where the next step changes spriteNum; at a
    // turn only `add` would change.
    s.Tick(14);
    const int step = item->spriteNum;
    const int dir = item->add;
    item->Hide();
    EXPECT_FALSE(item->IsShown());
    // Forty frames would be enough for many steps if the hidden hand were still running.
    s.Tick(40);
    EXPECT_EQ(item->spriteNum, step);
    EXPECT_EQ(item->add, dir);
    item->Show();
    EXPECT_TRUE(item->IsShown());
    // Three frames are one step interval here, so the hand continues from where it stopped without
    // a new start.
    s.Tick(3);
    EXPECT_NE(item->spriteNum, step);
}

// A thumb and the steering keys can both be down: the guide waits for the last lift, then a rest of
// kRestSeconds, frozen on its step meanwhile; a release of a press begun elsewhere lifts nothing.
TEST_F(HandItemTest, TheGuideWaitsForTheLastLiftAndARest) {
    engine::GameObject* guide = item->gameObject().CreateChild("guide");
    item->guide = guide;
    item->OnPress(false);
    s.Tick(2);
    EXPECT_TRUE(item->IsDrawn());
    item->OnPress(true);
    item->OnPress(true);
    EXPECT_FALSE(item->IsDrawn());
    EXPECT_FALSE(guide->activeSelf());
    EXPECT_TRUE(item->IsShown()) << "still wanted";
    const int step = item->spriteNum;
    item->OnPress(false);
    s.Tick(30);
    EXPECT_FALSE(item->IsDrawn()) << "one press is still down";
    EXPECT_EQ(item->spriteNum, step);
    item->OnPress(false);
    s.Tick(static_cast<int>(HandItem::kRestSeconds / uitest::kDt) - 2);
    EXPECT_FALSE(item->IsDrawn());
    s.Tick(3);
    EXPECT_TRUE(item->IsDrawn());
    EXPECT_TRUE(guide->activeSelf());
    s.Tick(8);  // past a turn's wait
    EXPECT_NE(item->spriteNum, step);
}

}  // namespace
