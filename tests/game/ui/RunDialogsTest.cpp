// The dialogs around a run in the whole game: the lose dialog's offer and decline, the pause with its
// countdown and its quit question, the pause that leaving the game opens, and the yes/no questions by
// type, driven through their buttons, the back key and the app's focus events; and every dialog worked
// with the keys: its default button, the keys through the click throttle, the keys on the menus when no
// dialog is open.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/ui/UiTemplates.h"
#include "engine/app/FocusTracker.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Input.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Ref.h"
#include "engine/core/Time.h"
#include "engine/host/ScriptedHost.h"
#include "engine/spline/SplineFollower.h"
#include "engine/ui/UIBoxCollider.h"
#include "engine/ui/UIFocusGroup.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "game/flow/GameManager.h"
#include "game/platform/AudioManager.h"
#include "game/platform/Platform.h"
#include "game/progress/LocalDataManager.h"
#include "game/progress/LocalDataType.h"
#include "game/runner/AnimatorController.h"
#include "game/runner/Player.h"
#include "game/ui/screens/CardItem.h"
#include "game/ui/screens/DialogLose.h"
#include "game/ui/screens/DialogOpenCard.h"
#include "game/ui/screens/DialogPause.h"
#include "game/ui/screens/DialogQuery.h"
#include "game/ui/screens/GameMenu.h"
#include "game/ui/screens/ResumeCountdown.h"
#include "game/ui/screens/StartMenu.h"
#include "game/ui/shell/BackKeyManager.h"
#include "game/ui/shell/ChangeUI.h"
#include "game/ui/shell/ShellManager.h"
#include "tests/game/ui/PanelLayout.h"
#include "tests/support/GameHarness.h"

namespace {

// Seconds() turns time into harness ticks with this rate, so one tick has to stand for 1/60 s.
constexpr int kRunFps = 60;

// The booted game on the start menu, with a scripted host and the curtain in place.
struct RunGame {
    // Boots the game with a returning player's data and ticks until the first login is done, for
    // at most 120 frames. The level is a parameter because several dialogs depend on it: their
    // texts, their analytics lines and what declining does to the stored level.
    explicit RunGame(int level = 2) : game(test::GameHarnessDef().Store(&store).Host(&host)) {
        store.SetInt("IsFirst", 1);
        store.SetInt("RoleId", 1);
        store.SetInt("Level", level);
        for (int i = 0; i < 120 && GameManager::Instance->isFirstLogin; ++i) {
            game.Tick(1);
        }
        // Leaving a run goes through the curtain, so one is built when the shell has none yet.
        if (!Shell().changeUI) {
            engine::GameObject* curtain = Shell().gameObject().CreateChild("ChangeUI");
            content::UiTemplates::BuildCurtain(*curtain);
            Shell().changeUI = curtain->GetComponent<ChangeUI>();
        }
        // Forgets what booting asked of the host, so that the call counts in the tests start from
        // zero.
        host.Clear();
    }
    // A quit request is static state. Without the reset, a test that answers yes to the exit
    // question would leave it set for the next one.
    ~RunGame() { engine::Lifecycle::Reset(); }

    static ShellManager& Shell() { return *ShellManager::Instance; }
    static GameManager& Manager() { return *GameManager::Instance; }
    static AudioManager& Audio() { return *AudioManager::Instance; }
    bool In(E_MenuType type) const { return Shell().activeMenu.Get() == Shell().GetMenu(type); }
    // Adding a half rounds to the nearest frame. 0.55 s is 33 frames, but the float product may
    // fall just below 33 and would then be cut to 32.
    void Seconds(float s) { game.Tick(static_cast<int>(s * kRunFps + 0.5f)); }
    // Scripts the host's answer to whether a video is ready. The tests set it before they open a
    // dialog, since the lose dialog already differs in its buttons right after opening.
    void VideoReady(bool ready) { host.SetResult("internalIsVideoAdsReady", ready); }
    // Press and release both arrive before the tick, so the game sees a whole key press in one
    // frame. BeginFrame then closes that frame's input, which keeps the same press from counting
    // again in the next tick.
    void Back() {
        engine::Input::BackKeyDown();
        engine::Input::BackKeyUp();
        game.Tick(1);
        engine::Input::BeginFrame();
    }
    // A navigation key for one frame, as the platform layer feeds it.
    void Key(engine::NavKey key) {
        engine::Input::NavKeyDown(key);
        game.Tick(1);
        engine::Input::BeginFrame();
    }
    // The focused button of the dialog on top, "none" without one.
    static std::string Focused() {
        // Despite its name, PopFromStack leaves the entry where it is: asking twice gives the same
        // dialog. That is why these helpers can look at the top without changing what the back key
        // does next.
        const auto top = BackKeyManager::Instance().PopFromStack();
        const engine::GameObject* obj = top ? top->_obj.Get() : nullptr;
        const auto* focus = obj != nullptr ? obj->GetComponent<engine::UIFocusGroup>() : nullptr;
        const engine::UIBoxCollider* button = focus != nullptr ? focus->focused() : nullptr;
        return button != nullptr ? button->gameObject().name() : "none";
    }
    // The name of the dialog on top of the back-key stack, "none" without one.
    static std::string Top() {
        const auto top = BackKeyManager::Instance().PopFromStack();
        const engine::GameObject* obj = top ? top->_obj.Get() : nullptr;
        return obj != nullptr ? obj->name() : "none";
    }
    // Calls the collider's click directly, without a pointer or a hit test, so the button does not
    // have to be reachable on screen. The assertion only leaves this helper: after a missing
    // button the calling test goes on.
    static void Click(UIDialog& dialog, std::string_view button) {
        engine::GameObject* obj = dialog.gameObject().FindDeep(button);
        ASSERT_NE(obj, nullptr) << button;
        obj->GetComponent<engine::UIBoxCollider>()->NotifyClick();
    }
    void StartRun() {
        // The same call a tap on the free part of the start menu makes. With the settings bar open
        // it folds the bar and starts no run, so the bar must be closed here.
        Shell().OnPressDe(Shell().box.Get(), true);
        game.Tick(1);
        host.Clear();  // what the run's start asked of the host
    }
    int StoredLevel() const { return LocalDataManager::GetLocalData(LocalDataType::Level, 1); }
    static GameMenu& Hud() { return *Shell().GetMenu<GameMenu>(E_MenuType::GameMenu); }
    static glm::vec3 RunnerAt() { return Manager().player->transform().position(); }
    bool Logged(std::string_view line) { return game.log().Contains(line); }

    // The harness is given pointers to the store and the host. They are declared before it, so
    // they exist when it is built and are destroyed after it.
    engine::PreferenceStore store = engine::PreferenceStore::OpenInMemory();
    engine::ScriptedHost host;
    test::GameHarness game;
};

// The tallest empty stretch a filled dialog panel may show (UI units; the design frame is 1280 high).
constexpr float kFilledPanel = 120.0f;

// Gives null both when no dialog is open and when the top one is not a pause, so callers assert on
// the result before using it.
DialogPause* TopPause() {
    const auto top = BackKeyManager::Instance().PopFromStack();
    return top ? top->_obj->GetComponent<DialogPause>() : nullptr;
}

DialogLose* ShowLose(
    RunGame& g, std::function<void()> action = [] {}) {
    // The continue action is handed over through the shell's field and has to be in place before
    // the dialog opens. The line after next reads the top of the stack unchecked, so the dialog
    // must have opened at once.
    g.Shell()._action = std::move(action);
    g.Shell().ShowDialogLose();
    return BackKeyManager::Instance().PopFromStack()->_obj->GetComponent<DialogLose>();
}

TEST(DialogLose, ShowsTheFailedRunsProgressTruncated) {
    struct Case {
        double progress;
        const char* text;
    };
    // The percentage is cut, not rounded: 0.379 reads 37% and 0.999 reads 99%, so 100% appears
    // only for a run that got all the way.
    for (const Case& c : {Case{0.379, "BEST: [0bff00]37%[-]"}, Case{0.0, "BEST: [0bff00]0%[-]"},
                          Case{0.999, "BEST: [0bff00]99%[-]"}, Case{1.0, "BEST: [0bff00]100%[-]"}}) {
        SCOPED_TRACE(c.text);
        RunGame g;
        // Puts the runner at the wanted point of the track directly instead of playing up to it.
        // The dialog reads the progress when it opens, so this comes first.
        g.Manager().player->follower->SetPercent(c.progress);
        DialogLose* lose = ShowLose(g);
        ASSERT_NE(lose, nullptr);
        EXPECT_EQ(lose->labelBest->text, c.text);
    }
}

TEST(DialogLose, TheVideoOfferDrainsAndExpires) {
    RunGame g;
    g.VideoReady(true);
    // How long the offer stands, in seconds. The fill amounts further down are fractions of it.
    g.Manager().adTime = 10.0f;
    DialogLose* lose = ShowLose(g);
    ASSERT_NE(lose, nullptr);
    EXPECT_EQ(g.host.CallCount("internalShowAdsBanner"), 1);
    // The attract lights come on one after the other, then the glow.
    EXPECT_TRUE(lose->adArry[0]->activeSelf());
    EXPECT_FALSE(lose->adArry[1]->activeSelf());
    EXPECT_FALSE(lose->adLight->activeSelf());
    // Half a second in, the third light is on and the fourth is not. At 1.1 s the fifth light and
    // the glow are on as well.
    g.Seconds(0.5f);
    EXPECT_TRUE(lose->adArry[2]->activeSelf());
    EXPECT_FALSE(lose->adArry[3]->activeSelf());
    g.Seconds(0.6f);
    EXPECT_TRUE(lose->adArry[4]->activeSelf());
    EXPECT_TRUE(lose->adLight->activeSelf());
    // The decline button waits 3 s.
    EXPECT_FALSE(lose->buttonContinue->activeSelf());
    // 0.5 + 0.6 + 2.0 makes 3.1 s since the dialog opened, just past the wait for the decline
    // button.
    g.Seconds(2.0f);
    EXPECT_TRUE(lose->buttonContinue->activeSelf());
    g.Seconds(2.0f);  // 5 s in
    // The exact time is 5.1 s of 10, which leaves 0.49 of the bar. The tolerance of 0.02 covers
    // that and a frame or two.
    EXPECT_NEAR(lose->spriteAd->fillAmount, 0.5f, 0.02f);
    EXPECT_TRUE(lose->buttonAd->activeSelf());
    EXPECT_EQ(lose->labelNo->text, "NO, THANKS");
    // Brings the total to 10.2 s, just past the end of the offer.
    g.Seconds(5.1f);
    EXPECT_FALSE(lose->buttonAd->activeSelf());
    EXPECT_EQ(lose->spriteAd->fillAmount, 0.0f);
    // Calls the action itself, since the button is already hidden. An expired offer must not reach
    // the host's video call any more.
    lose->RetryAction();
    EXPECT_EQ(g.host.CallCount("internalShowVideoAds"), 0);
    // Expired, the offer leaves no hole: the dialog is the one without a video.
    EXPECT_EQ(lose->labelNo->text, "RETRY");
    EXPECT_LE(uitest::LargestEmptyStretch(*lose->gameObject().FindChild("panel")), kFilledPanel);
}

TEST(DialogLose, WithoutAVideoOnlyTheRetryButtonShows) {
    RunGame g;
    g.VideoReady(false);
    DialogLose* lose = ShowLose(g);
    // Checked without a tick in between: with no video to offer, the retry button is there at once
    // and does not wait the 3 s it waits beside an offer.
    EXPECT_FALSE(lose->buttonAd->activeSelf());
    EXPECT_TRUE(lose->buttonContinue->activeSelf());
    EXPECT_EQ(lose->labelNo->text, "RETRY");
    // The panel closes up round the missing offer: title, progress line and retry, no empty middle.
    g.Seconds(0.5f);
    const engine::GameObject& panel = *lose->gameObject().FindChild("panel");
    EXPECT_LE(uitest::LargestEmptyStretch(panel), kFilledPanel);
    // The gap check alone would also pass if the content were spread over a tall plate. This makes
    // sure that the plate itself got shorter.
    EXPECT_LT(panel.GetComponent<engine::UISprite>()->height, 600);
    lose->RetryAction();
    EXPECT_EQ(g.host.CallCount("internalShowVideoAds"), 0);
}

TEST(DialogLose, AWatchedVideoContinuesTheRun) {
    struct Case {
        int level;
        const char* levelEvent;  // null: none from level 500 on
    };
    for (const Case& c : {Case{2, "analytics: Level level_continue0 2"},
                          Case{73, "analytics: Level level_continue1 73"}, Case{500, nullptr}}) {
        SCOPED_TRACE(c.level);
        RunGame g(c.level);
        g.VideoReady(true);
        g.StartRun();
        int resets = 0;
        DialogLose* lose = ShowLose(g, [&resets] { ++resets; });
        // The reference turns empty once the object is destroyed, which the plain pointer could
        // not tell. The same is done for other dialogs that have to be gone by the end of a test.
        engine::Ref<engine::GameObject> obj(&lose->gameObject());
        g.Seconds(0.5f);
        RunGame::Click(*lose, "RetryAction");
        EXPECT_EQ(g.host.CallCount("internalShowVideoAds"), 1);
        EXPECT_TRUE(g.Logged("analytics: AdCount videoAdsRetry show"));
        EXPECT_EQ(resets, 0);  // nothing until the video is watched
        // Plays the host's answer that the video was closed, with "1" for a watched one. The
        // continue action is expected by the following tick.
        ASSERT_TRUE(g.host.FireCallback("Platform", "VideoAdsClosedCallBack", "1"));
        g.game.Tick(1);
        EXPECT_EQ(resets, 1);
        EXPECT_TRUE(g.Manager().isRetry);
        EXPECT_EQ(g.host.CallCount("internalHideAdsBanner"), 1);
        EXPECT_TRUE(g.Logged("analytics: AdCount videoAdsSum success"));
        // The two checks share the work. With an event given, this one demands its line in the log
        // and the next passes by itself. Without one, as for level 500, this one compares false
        // with false, and the next demands that no level_continue line was logged at all.
        EXPECT_EQ(c.levelEvent != nullptr && g.Logged(c.levelEvent), c.levelEvent != nullptr);
        EXPECT_EQ(c.levelEvent == nullptr && g.Logged("level_continue"), false);
        g.Seconds(0.5f);
        EXPECT_FALSE(obj);
        EXPECT_TRUE(g.In(E_MenuType::GameMenu));
        // Continuing is neither a win nor a skip, so the stored level stays as it was.
        EXPECT_EQ(g.StoredLevel(), c.level);
    }
}

TEST(DialogLose, DecliningSkipsOnlyASnowLevel) {
    struct Case {
        int level;
        int after;
    };
    // Declining moves levels 4 and 8 on by one and leaves level 2 to be played again.
    for (const Case& c : {Case{4, 5}, Case{2, 2}, Case{8, 9}}) {
        SCOPED_TRACE(c.level);
        RunGame g(c.level);
        g.VideoReady(false);
        g.StartRun();
        DialogLose* lose = ShowLose(g);
        engine::Ref<engine::GameObject> obj(&lose->gameObject());
        g.Seconds(0.5f);
        RunGame::Click(*lose, "CloseAction");
        // Pressed while the first decline is still being carried out. If it counted too, level 4
        // would end at 6 instead of 5.
        g.Back();  // a second decline during the curtain changes nothing
        g.Seconds(1.0f);
        EXPECT_TRUE(g.In(E_MenuType::StartMenu));
        EXPECT_FALSE(obj);
        EXPECT_EQ(g.StoredLevel(), c.after);
    }
}

TEST(DialogPause, ResumingCountsDownThenRestartsExactlyTheSoundsThatPlayed) {
    RunGame g;
    g.StartRun();
    g.Seconds(1.0f);
    // Sets up a known mix: two sounds playing and one surely silent, whatever the run has started
    // by itself. The resume has to bring back the two and leave the third alone.
    g.Audio().PlaySound(SoundIds::Game_slide);
    g.Audio().PlaySound(SoundIds::Game_run);
    g.Audio().StopSound(SoundIds::Game_speed_up);
    ASSERT_TRUE(g.Audio().isPlaying(SoundIds::Game_slide));
    ASSERT_TRUE(g.Audio().isPlaying(SoundIds::Game_run));
    int resumed = 0;
    g.Shell().ShowDialogPause([&resumed] { ++resumed; });
    DialogPause* pause = TopPause();
    ASSERT_NE(pause, nullptr);
    ASSERT_NE(pause->countdown.Get(), nullptr);
    EXPECT_EQ(engine::Time::timeScale, DialogPause::kPausedTimeScale);
    EXPECT_TRUE(g.Manager().isStopCheck);
    EXPECT_EQ(pause->labelLevel->text, "level: 2");
    for (SoundIds id : {SoundIds::Game_slide, SoundIds::Game_run, SoundIds::Game_speed_up}) {
        EXPECT_FALSE(g.Audio().isPlaying(id));
    }
    // The dialog animates on real time while game time stands nearly still.
    g.Seconds(0.5f);
    EXPECT_EQ(pause->controller->State(), ControlStateController::ControlState::Active);
    // Taken while the pause holds the run. The countdown checks compare with these values to show
    // that the runner stays put.
    const int passed = g.Manager().player->passedDoor;
    const glm::vec3 at = g.RunnerAt();

    // The resume counts 3, 2, 1 a real second each over the still run; everything the pause undoes
    // waits for the end.
    RunGame::Click(*pause, "CloseAction");
    // The checks fall 0.5, 1.5 and 2.5 s after the click, in the middle of each number's second,
    // so a frame more or less does not change the result.
    for (int n : {3, 2, 1}) {
        SCOPED_TRACE(n);
        g.Seconds(n == 3 ? 0.5f : 1.0f);
        EXPECT_EQ(pause->countdown->labelCount->text, std::to_string(n));
        EXPECT_TRUE(pause->countdown->labelCount->gameObject().activeInHierarchy());
        EXPECT_FALSE(pause->panel->activeInHierarchy());
        EXPECT_EQ(resumed, 0);
        EXPECT_EQ(engine::Time::timeScale, DialogPause::kPausedTimeScale);
        EXPECT_TRUE(g.Manager().isStopCheck);
        EXPECT_FALSE(g.Audio().isPlaying(SoundIds::Game_slide));
        EXPECT_EQ(g.host.CallCount("internalHideAdsBanner"), 0);
        // The paused time scale is tiny but not zero, so the runner may creep a little. An exact
        // comparison would be too strict.
        EXPECT_LT(glm::distance(g.RunnerAt(), at), 0.01f);
    }
    g.Seconds(0.55f);  // 3.05 s: the pause is fading out
    g.Back();          // the back key during the dismiss does not resume twice
    EXPECT_EQ(resumed, 1);
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
    EXPECT_FALSE(g.Manager().isStopCheck);
    EXPECT_TRUE(g.Audio().isPlaying(SoundIds::Game_slide));
    EXPECT_TRUE(g.Audio().isPlaying(SoundIds::Game_run));
    EXPECT_FALSE(g.Audio().isPlaying(SoundIds::Game_speed_up));
    EXPECT_EQ(g.host.CallCount("internalHideAdsBanner"), 1);
    // No wall was passed during the pause, the countdown or the first frames after it.
    EXPECT_EQ(g.Manager().player->passedDoor, passed);
    EXPECT_TRUE(g.In(E_MenuType::GameMenu));
    g.Seconds(0.5f);
    EXPECT_EQ(RunGame::Top(), "none");
    EXPECT_GT(glm::distance(g.RunnerAt(), at), 1.0f) << "the run goes on";
}

TEST(DialogPause, TheBackKeyOrLeavingDuringTheCountdownComesBackToThePause) {
    using Event = engine::FocusTracker::Event;
    struct Case {
        const char* name;
        std::function<void(RunGame&)> interrupt;
    };
    // Four ways to interrupt the countdown, which must all end in the same state: the pause panel
    // is back and the run is still held.
    const std::vector<Case> cases = {
        {"back key", [](RunGame& g) { g.Back(); }},
        {"focus lost", [](RunGame& g) { g.game.AppEvent(Event::FocusLost); }},
        {"minimised", [](RunGame& g) { g.game.AppEvent(Event::Minimized); }},
        {"phone to the background", [](RunGame& g) { g.game.AppEvent(Event::WillEnterBackground); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunGame g;
        g.StartRun();
        g.Seconds(1.0f);
        g.Audio().PlaySound(SoundIds::Game_run);
        // Paused through the HUD and not through the shell, because the HUD's own pause flag and
        // its hidden root are part of what is checked below.
        RunGame::Hud().PauseAction();
        DialogPause* pause = TopPause();
        ASSERT_NE(pause, nullptr);
        g.Seconds(0.5f);
        RunGame::Click(*pause, "CloseAction");
        g.Seconds(1.5f);
        // At 1.5 s the countdown shows 2, so the interruption surely comes in the middle of it.
        ASSERT_EQ(pause->countdown->num, 2);
        c.interrupt(g);
        // The app events are checked without a tick after them. The pause has to be back at once,
        // as the game may get no more frames once it is in the background.
        EXPECT_TRUE(pause->panel->activeInHierarchy());
        EXPECT_FALSE(pause->countdown->gameObject().activeSelf());
        EXPECT_EQ(RunGame::Top(), "DialogPause(Clone)");
        // Held as a pause is, however long it stays.
        g.Seconds(4.0f);
        // The 4 s are longer than a whole countdown, so one that was merely hidden and kept
        // running would have finished by now and resumed the run.
        EXPECT_FALSE(pause->done());
        EXPECT_EQ(engine::Time::timeScale, DialogPause::kPausedTimeScale);
        EXPECT_TRUE(RunGame::Hud().isPause);
        EXPECT_FALSE(g.Audio().isPlaying(SoundIds::Game_run));
        // Coming back does not resume by itself; the resume counts from 3 again.
        g.game.AppEvent(Event::FocusGained);
        g.game.AppEvent(Event::Restored);
        g.game.AppEvent(Event::DidEnterForeground);
        RunGame::Click(*pause, "CloseAction");
        g.Seconds(0.5f);
        EXPECT_EQ(pause->countdown->labelCount->text, "3");
        // Together with the half second before, this is 3.5 s after the second click: the three
        // counts and the fade of the dialog.
        g.Seconds(3.0f);
        EXPECT_FALSE(RunGame::Hud().isPause);
        EXPECT_TRUE(RunGame::Hud().root->activeSelf());
        EXPECT_EQ(engine::Time::timeScale, 1.0f);
        EXPECT_TRUE(g.Audio().isPlaying(SoundIds::Game_run));
    }
}

TEST(DialogPause, ASnowLevelReadsCoinRush) {
    RunGame g(4);
    g.StartRun();
    // The resume action is left empty, since this test only reads the label and never resumes.
    g.Shell().ShowDialogPause({});
    auto* pause = BackKeyManager::Instance().PopFromStack()->_obj->GetComponent<DialogPause>();
    EXPECT_EQ(pause->labelLevel->text, "COIN RUSH");
}

TEST(DialogPause, QuittingAsksFirstThenLeavesTheLevelUnchanged) {
    RunGame g;
    g.StartRun();
    g.Seconds(1.0f);
    g.Audio().PlaySound(SoundIds::Bgm1);
    g.Shell().ShowDialogPause({});
    auto* pause = BackKeyManager::Instance().PopFromStack()->_obj->GetComponent<DialogPause>();
    // The question opens over the pause. Answering yes has to remove both, and this reference
    // shows whether the lower one went too.
    engine::Ref<engine::GameObject> pauseObj(&pause->gameObject());
    g.Seconds(0.5f);

    // The back key on the question closes the question only.
    RunGame::Click(*pause, "BackAction");
    EXPECT_EQ(RunGame::Top(), "DialogQuitGame(Clone)");
    g.Back();
    g.Seconds(0.5f);
    EXPECT_EQ(RunGame::Top(), "DialogPause(Clone)");
    // Closing the question must not undo what the pause beneath it holds, so the time scale is
    // still the paused one.
    EXPECT_EQ(engine::Time::timeScale, DialogPause::kPausedTimeScale);

    RunGame::Click(*pause, "BackAction");
    auto* question = BackKeyManager::Instance().PopFromStack()->_obj->GetComponent<DialogQuery>();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->type, E_QuertyType::QuitGame);
    g.Seconds(0.5f);
    RunGame::Click(*question, "YesAction");
    g.Seconds(1.0f);
    // Quitting has to undo the pause as well as leave the run: both dialogs gone, normal time
    // scale, the music off, and the level neither lost nor advanced.
    EXPECT_TRUE(g.In(E_MenuType::StartMenu));
    EXPECT_EQ(g.Manager().State(), GameManager::E_State::UI);
    EXPECT_FALSE(pauseObj);
    EXPECT_EQ(RunGame::Top(), "none");
    EXPECT_EQ(g.StoredLevel(), 2);
    EXPECT_FALSE(g.Audio().isPlaying(SoundIds::Bgm1));
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
}

int OpenPauses() {
    std::vector<DialogPause*> pauses;
    // Searches the popups with inactive ones included instead of reading the top of the stack, so
    // a second pause hidden under another dialog is counted too.
    ShellManager::Instance->popupsRoot->GetComponentsInChildren<DialogPause>(pauses, true);
    return static_cast<int>(pauses.size());
}

// A fall is decided a second before its dialog opens: the back key in every frame of that second
// opens no pause, and the lose dialog follows as it would have.
TEST(DialogPause, NoPauseBetweenAFallAndItsDialog) {
    RunGame g;
    g.StartRun();
    g.Seconds(0.5f);
    g.Manager().StartFail();  // what a hole does once the runner's feet are off the walkway
    // Back() ticks one frame, so the 90 rounds cover 1.5 s, longer than the second the dialog
    // takes. The loop ends as soon as a dialog is up, because one more back key would decline it.
    for (int frame = 0; frame < 90 && RunGame::Top() == "none"; ++frame) {
        g.Back();
        ASSERT_EQ(OpenPauses(), 0) << "frame " << frame << " after the fall";
    }
    EXPECT_NE(RunGame::Top().find("DialogLose"), std::string::npos) << RunGame::Top();
}

// Leaving a run for the start menu, by whichever route, drops the end dialogs still waiting to open.
TEST(DialogPause, LeavingARunDropsItsWaitingEndDialogs) {
    // Both end dialogs are started with their delay and the run is left before it is over. The 4 s
    // are there to outlast the delay, so a dialog that was not dropped would show up. The counter
    // also proves that the continue action handed over with the fall is never run.
    for (const bool win : {false, true}) {
        SCOPED_TRACE(win ? "win" : "fall");
        RunGame g;
        g.StartRun();
        int continued = 0;
        if (win) {
            g.Shell().ShowDialogWinDelay();
        } else {
            g.Shell().ShowDialogLoseDelay([&continued] { ++continued; });
        }
        g.Shell().SetActiveMenu(E_MenuType::StartMenu);
        g.Seconds(4.0f);
        EXPECT_EQ(RunGame::Top(), "none");
        EXPECT_TRUE(g.In(E_MenuType::StartMenu));
        EXPECT_EQ(continued, 0);
    }
}

TEST(LeavingTheGame, PausesARunAsTheBackKeyWouldAndNothingElse) {
    using Event = engine::FocusTracker::Event;
    struct Case {
        const char* name;
        std::function<void(RunGame&)> setUp;
        std::vector<Event> leave;  // the ways out, in order
        int pauses;                // pause dialogs open afterwards
    };
    // The table covers three things: a run that has to be paused, a way out that sends several
    // events and must still open one pause only, and moments where a pause has no place. Those are
    // the start menu, the time after the last wall, a hole, and the lose dialog.
    const std::vector<Case> cases = {
        {"focus lost in the run", [](RunGame& g) { g.StartRun(); }, {Event::FocusLost}, 1},
        {"focus lost, then minimised",
         [](RunGame& g) { g.StartRun(); },
         {Event::FocusLost, Event::Minimized},
         1},
        {"hidden twice", [](RunGame& g) { g.StartRun(); }, {Event::Hidden, Event::Hidden}, 1},
        {"the phone's background", [](RunGame& g) { g.StartRun(); }, {Event::WillEnterBackground}, 1},
        {"on the start menu", [](RunGame&) {}, {Event::FocusLost, Event::Minimized}, 0},
        {"after the last wall",
         [](RunGame& g) {
             g.StartRun();
             g.Manager().player->passedDoor = g.Manager().player->doorAllNum;
         },
         {Event::FocusLost},
         0},
        {"inside a hole",
         [](RunGame& g) {
             g.StartRun();
             g.Manager().isInHole = true;
         },
         {Event::FocusLost},
         0},
        {"over the lose dialog",
         [](RunGame& g) {
             g.StartRun();
             ShowLose(g);
         },
         {Event::FocusLost},
         0},
        {"already paused",
         [](RunGame& g) {
             g.StartRun();
             g.Back();
         },
         {Event::FocusLost},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunGame g;
        // Started before the case is set up, so that there is music to hold and bring back in
        // every case, also where no run is going.
        g.Audio().PlaySound(SoundIds::Bgm1);
        c.setUp(g);
        g.Seconds(0.5f);
        const int level = g.StoredLevel();
        const int money = LocalDataManager::GetLocalData(LocalDataType::Money, 0);
        // The events follow each other without a tick, as they may when a window loses the focus
        // and is minimised in one go. The pause must therefore already count as open when the
        // second event arrives.
        for (Event e : c.leave) {
            g.game.AppEvent(e);
        }
        EXPECT_EQ(OpenPauses(), c.pauses);
        // Whatever shows, nothing plays while the game is away, and it all plays on when it is back.
        EXPECT_TRUE(engine::AudioDevice::IsPaused());
        g.Seconds(2.0f);
        // Asked again after two seconds of frames, in case a pause opens late instead of during
        // the event.
        EXPECT_EQ(OpenPauses(), c.pauses);
        // All the events of coming back are sent, whichever way the case went out, so the sound
        // has to return and the pause has to stay open for each mix of them.
        g.game.AppEvent(Event::Restored);
        g.game.AppEvent(Event::FocusGained);
        g.game.AppEvent(Event::DidEnterForeground);
        EXPECT_FALSE(engine::AudioDevice::IsPaused());
        // The device is held, the sources are not stopped: the music still counts as playing once
        // the hold ends, with nothing having to start it again.
        EXPECT_TRUE(g.Audio().isPlaying(SoundIds::Bgm1));
        g.Seconds(0.5f);
        EXPECT_EQ(OpenPauses(), c.pauses) << "coming back leaves the pause open";
        EXPECT_EQ(g.StoredLevel(), level);
        EXPECT_EQ(LocalDataManager::GetLocalData(LocalDataType::Money, 0), money);
    }
}

TEST(LeavingTheGame, TheRunWaitsWhereItWasAndGoesOnAfterTheCountdown) {
    using Event = engine::FocusTracker::Event;
    RunGame g;
    g.StartRun();
    g.Seconds(2.0f);
    g.Audio().PlaySound(SoundIds::Game_run);
    g.Audio().PlaySound(SoundIds::Game_slide);
    const int passed = g.Manager().player->passedDoor;
    const glm::vec3 at = RunGame::RunnerAt();
    // Makes sure that the run has really begun. A runner still at the start would pass the checks
    // for standing still without showing anything.
    ASSERT_GT(g.Manager().player->follower->GetPercent(), 0.0) << "the runner is on its way";

    g.game.AppEvent(Event::FocusLost);
    g.game.AppEvent(Event::Minimized);
    DialogPause* pause = TopPause();
    ASSERT_NE(pause, nullptr);
    EXPECT_FALSE(RunGame::Hud().root->activeSelf());
    // The game is ticked all the while, so the run is held by the pause itself and not by missing
    // frames.
    g.Seconds(10.0f);  // away for a while
    g.game.AppEvent(Event::Restored);
    g.game.AppEvent(Event::FocusGained);
    g.Seconds(1.0f);
    // The same dialog as before, so coming back neither closed the pause nor replaced it with a
    // new one.
    EXPECT_EQ(TopPause(), pause);

    // The back key resumes from the pause as the button does, through the countdown.
    g.Back();
    ASSERT_TRUE(pause->countingDown());
    g.Seconds(2.5f);
    EXPECT_EQ(pause->countdown->labelCount->text, "1");
    EXPECT_EQ(g.Manager().player->passedDoor, passed);
    // 16.5 s held at the paused time scale are under 2 ms of the run.
    EXPECT_LT(glm::distance(RunGame::RunnerAt(), at), 0.05f);
    EXPECT_FALSE(g.Audio().isPlaying(SoundIds::Game_run));
    // 3.05 s after the back key and its own tick: the last count is just over and the run is
    // released.
    g.Seconds(0.55f);
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
    EXPECT_TRUE(g.Audio().isPlaying(SoundIds::Game_run));
    EXPECT_TRUE(g.Audio().isPlaying(SoundIds::Game_slide));
    EXPECT_TRUE(RunGame::Hud().root->activeSelf());
    g.Seconds(0.5f);
    EXPECT_GT(glm::distance(RunGame::RunnerAt(), at), 1.0f) << "the runner moves again";
    EXPECT_EQ(g.Manager().State(), GameManager::E_State::GAME);
}

TEST(DialogQuery, EachTypeAnswersYesAndNo) {
    struct Case {
        const char* name;
        std::function<void(ShellManager&)> open;
        const char* button;
        int ratings;      // store rating pages opened
        const char* top;  // the dialog left on top afterwards
        bool quits;
    };
    // Each row is one answer to one question. Closing the like question counts as a no and leads
    // to the thanks note, while a yes leads on to the rating question. Only the rating's yes
    // reaches the store, and only the exit question's yes asks to quit.
    const std::vector<Case> cases = {
        {"rate yes", [](ShellManager& s) { s.ShowDialogRate(); }, "YesAction", 1, "none", false},
        {"rate no", [](ShellManager& s) { s.ShowDialogRate(); }, "NoAction", 0, "none", false},
        {"like yes", [](ShellManager& s) { s.ShowDialogLikeGame(); }, "YesAction", 0, "DialogRate(Clone)",
         false},
        {"like no", [](ShellManager& s) { s.ShowDialogLikeGame(); }, "NoAction", 0, "DialogThanks(Clone)",
         false},
        {"like close", [](ShellManager& s) { s.ShowDialogLikeGame(); }, "CloseAction", 0,
         "DialogThanks(Clone)", false},
        {"exit yes", [](ShellManager& s) { s.ShowDialogExit(); }, "YesAction", 0, "none", true},
        {"exit no", [](ShellManager& s) { s.ShowDialogExit(); }, "NoAction", 0, "none", false},
        {"thanks ok", [](ShellManager& s) { s.ShowDialogThanks(); }, "CloseAction", 0, "none", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunGame g;
        // Clears any earlier quit request, so that the check below sees only what this answer
        // asked for.
        engine::Lifecycle::Reset();
        c.open(g.Shell());
        auto* query = BackKeyManager::Instance().PopFromStack()->_obj->GetComponent<DialogQuery>();
        ASSERT_NE(query, nullptr);
        g.Seconds(0.5f);
        RunGame::Click(*query, c.button);
        // Follows the first click without a tick, so the dialog object still exists. If it were
        // answered again, the rating page would be opened twice or a second follow-up dialog would
        // come up.
        RunGame::Click(*query, c.button);  // a second tap during the dismiss answers nothing more
        g.Seconds(0.5f);
        EXPECT_EQ(g.host.CallCount("internalRating"), c.ratings);
        EXPECT_EQ(RunGame::Top(), c.top);
        EXPECT_EQ(engine::Lifecycle::quitRequested(), c.quits);
        EXPECT_TRUE(g.In(E_MenuType::StartMenu));
    }
}

TEST(DialogQuery, BackOnTheLikeQuestionOpensTheThanksNote) {
    RunGame g;
    g.Shell().ShowDialogLikeGame();
    g.Seconds(0.5f);
    g.Back();
    g.Seconds(0.5f);
    EXPECT_EQ(RunGame::Top(), "DialogThanks(Clone)");
    // The note's own back key just closes it. It must not lead to the like question again, so the
    // stack ends up empty.
    g.Back();
    g.Seconds(0.5f);
    EXPECT_EQ(RunGame::Top(), "none");
}

TEST(DialogQuery, TheQuitQuestionRunsItsActionBeforeClosing) {
    RunGame g;
    int yes = 0;
    g.Shell().ShowDialogQuitGame([&yes] { ++yes; });
    auto* query = BackKeyManager::Instance().PopFromStack()->_obj->GetComponent<DialogQuery>();
    g.Seconds(0.5f);
    RunGame::Click(*query, "NoAction");
    g.Seconds(0.5f);
    EXPECT_EQ(yes, 0);
    // The first question is gone after its no, so a new one is opened and the pointer is read
    // again from the stack.
    g.Shell().ShowDialogQuitGame([&yes] { ++yes; });
    query = BackKeyManager::Instance().PopFromStack()->_obj->GetComponent<DialogQuery>();
    g.Seconds(0.5f);
    RunGame::Click(*query, "YesAction");
    // Checked before any further tick: the action runs within the click itself and does not wait
    // for the dialog to fade out.
    EXPECT_EQ(yes, 1);
}

// The key that confirms (Enter, the controller's A) lands on the dialog's primary action, and the one
// that leaves the player where they are wherever yes would take them away.
TEST(DialogKeys, EachDialogFocusesItsDefaultButton) {
    struct Case {
        const char* name;
        std::function<void(ShellManager&)> open;
        bool video;
        float seconds;  // until its buttons are offered
        const char* focused;
    };
    // Exit and quitting the level start on no, so a hasty confirm keeps the player in the game.
    // Where a video is on offer, the lose and result dialogs start on it, otherwise on their close
    // button. The result gets 2 s before the check, the others half a second.
    const std::vector<Case> cases = {
        {"pause", [](ShellManager& s) { s.ShowDialogPause({}); }, false, 0.5f, "CloseAction"},
        {"exit", [](ShellManager& s) { s.ShowDialogExit(); }, false, 0.5f, "NoAction"},
        {"quit the level", [](ShellManager& s) { s.ShowDialogQuitGame({}); }, false, 0.5f, "NoAction"},
        {"like", [](ShellManager& s) { s.ShowDialogLikeGame(); }, false, 0.5f, "YesAction"},
        {"rate", [](ShellManager& s) { s.ShowDialogRate(); }, false, 0.5f, "YesAction"},
        {"thanks", [](ShellManager& s) { s.ShowDialogThanks(); }, false, 0.5f, "CloseAction"},
        {"lose", [](ShellManager& s) { s.ShowDialogLose(); }, false, 0.5f, "CloseAction"},
        {"lose with a video", [](ShellManager& s) { s.ShowDialogLose(); }, true, 0.5f, "RetryAction"},
        {"result", [](ShellManager& s) { s.ShowDialogResult(false); }, false, 2.0f, "CloseAction"},
        {"result with a video", [](ShellManager& s) { s.ShowDialogResult(false); }, true, 2.0f,
         "DoubleAction"},
        {"gift", [](ShellManager& s) { s.ShowDialogReward(); }, true, 0.5f, "AdAction"},
        {"cards", [](ShellManager& s) { s.ShowDialogOpenCard(); }, false, 0.5f, "Show"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunGame g;
        LocalDataManager::SetRate();  // no like-game question over a result
        // Has to come before the dialog is opened, because the video decides which buttons there
        // are to focus.
        g.VideoReady(c.video);
        c.open(g.Shell());
        g.Seconds(c.seconds);
        EXPECT_EQ(RunGame::Focused(), c.focused);
    }
}

TEST(DialogKeys, TheCardsTakeTheFocusFaceDownFirstThenTheWayOn) {
    RunGame g;
    g.Shell().ShowDialogOpenCard();
    auto* cards = BackKeyManager::Instance().PopFromStack()->_obj->GetComponent<DialogOpenCard>();
    g.Seconds(0.5f);
    // Finds the card the focused button belongs to. When the focus is nowhere or on a button
    // outside the cards, it gives -1, which matches no expected card.
    const auto index = [&] {
        const engine::UIBoxCollider* button = cards->focus->focused();
        const CardItem* item =
            button != nullptr ? button->gameObject().GetComponentInParent<CardItem>() : nullptr;
        return item != nullptr ? item->_index : -1;
    };
    // The top row first, left to right: cards 6, 7, 8.
    for (const int expected : {6, 7, 8}) {
        EXPECT_EQ(index(), expected);
        // Confirming turns the focused card over, and the focus then has to move by itself to the
        // next one that is still face down. No arrow key is sent in between.
        g.Key(engine::NavKey::Submit);
        g.Seconds(0.5f);
    }
    g.Seconds(2.0f);  // the last coins counted in
    EXPECT_EQ(RunGame::Focused(), "CloseAction");  // no picks left: the way on
}

TEST(DialogKeys, EnterGoesThroughTheClickThrottleAndKeepsTheGameOnTheExitQuestion) {
    RunGame g;
    engine::Lifecycle::Reset();
    g.Back();  // the start menu asks to quit
    g.Seconds(0.5f);
    ASSERT_EQ(RunGame::Top(), "DialogExit(Clone)");
    // The throttle accepts this click and starts its waiting time from here. The Enter that
    // follows comes too soon and must be skipped like any other fast click.
    ASSERT_TRUE(g.Shell().ProposeClick(nullptr));  // a click a moment ago, elsewhere
    g.Key(engine::NavKey::Submit);
    EXPECT_TRUE(g.Logged("This click was too fast, skipping..."));
    EXPECT_EQ(RunGame::Top(), "DialogExit(Clone)");
    // Long enough for the throttle to let the next key through. The focus is still on the no
    // button, so confirming closes the question without quitting.
    g.Seconds(0.3f);
    g.Key(engine::NavKey::Submit);  // stay
    g.Seconds(0.5f);
    EXPECT_EQ(RunGame::Top(), "none");
    EXPECT_FALSE(engine::Lifecycle::quitRequested());
    EXPECT_TRUE(g.In(E_MenuType::StartMenu));
}

TEST(DialogKeys, ThePauseMovesItsFocusWithTheArrowsAndEnterResumes) {
    RunGame g;
    g.StartRun();
    g.Seconds(1.0f);
    g.Key(engine::NavKey::Start);  // the controller's start pauses a run
    g.Seconds(0.5f);
    ASSERT_EQ(RunGame::Top(), "DialogPause(Clone)");
    EXPECT_EQ(RunGame::Focused(), "CloseAction");
    // The runner's shape at the moment of the pause. It serves twice: it must be unchanged after
    // the arrow key in the dialog and clearly larger after steering in the run.
    const float ratio = g.Manager().player->animatorController->ratio;
    // The right arrow as the platform layer feeds it: a navigation key and the held steering.
    engine::Input::SetSteer(1.0f);
    // One press is fed in two ways at once, so the dialog and the runner could both take it. With
    // a dialog open only the focus may move, from the resume button to the quit button.
    g.Key(engine::NavKey::Right);
    g.Seconds(0.5f);
    engine::Input::SetSteer(0.0f);
    EXPECT_EQ(RunGame::Focused(), "BackAction");
    EXPECT_EQ(g.Manager().player->animatorController->ratio, ratio);  // it did not steer
    // The quit button is the last one, so going on from it wraps round to the resume button.
    g.Key(engine::NavKey::Next);
    EXPECT_EQ(RunGame::Focused(), "CloseAction");
    g.Key(engine::NavKey::Submit);
    // Half a second after Enter the countdown is still going, so the time scale has not been
    // restored yet. 3.5 s after Enter the dialog is gone and the run is on.
    g.Seconds(0.5f);
    EXPECT_EQ(engine::Time::timeScale, DialogPause::kPausedTimeScale);  // the countdown before the run
    g.Seconds(3.0f);
    EXPECT_EQ(RunGame::Top(), "none");
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
    EXPECT_EQ(g.Manager().State(), GameManager::E_State::GAME);
    // Without a dialog the held steering shapes the runner.
    engine::Input::SetSteer(1.0f);
    g.Seconds(0.5f);
    engine::Input::SetSteer(0.0f);
    g.Seconds(0.1f);
    // Read 0.1 s after the steering was let go, so the margin of 0.1 has to hold even if the shape
    // has started to change back.
    EXPECT_GT(g.Manager().player->animatorController->ratio, ratio + 0.1f);
}

TEST(DialogKeys, TheConfirmKeysOnTheMenus) {
    struct Case {
        const char* name;
        engine::NavKey key;
        bool barOpen;
        bool inRun;  // the key is pressed during a run
        E_MenuType menu;
        const char* top;
    };
    // The same key does different things by state: Enter starts a run from the bare start menu,
    // only folds the bar when that is open, and is ignored in a run, where Start opens the pause.
    const std::vector<Case> cases = {
        {"enter starts the run", engine::NavKey::Submit, false, false, E_MenuType::GameMenu, "none"},
        {"start starts the run", engine::NavKey::Start, false, false, E_MenuType::GameMenu, "none"},
        {"enter folds the settings bar", engine::NavKey::Submit, true, false, E_MenuType::StartMenu, "none"},
        {"start pauses the run", engine::NavKey::Start, false, true, E_MenuType::GameMenu,
         "DialogPause(Clone)"},
        {"enter in the run changes nothing", engine::NavKey::Submit, false, true, E_MenuType::GameMenu,
         "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunGame g;
        auto* start = g.Shell().GetMenu<StartMenu>(E_MenuType::StartMenu);
        if (c.barOpen) {
            start->SettingAction();
            g.Seconds(0.5f);
            // Without this check, the case could pass with a bar that never opened.
            ASSERT_TRUE(start->isOpen);
        }
        if (c.inRun) {
            g.StartRun();
            g.Seconds(0.5f);
        }
        g.Key(c.key);
        g.Seconds(0.5f);
        EXPECT_TRUE(g.In(c.menu));
        EXPECT_EQ(RunGame::Top(), c.top);
        // Holds for all the cases: the bar is either never opened, or opened and then folded by
        // the key.
        EXPECT_FALSE(start->isOpen);
    }
}

// While the settings bar is open, it takes the back key and the tap for itself. Only with the bar
// folded does the back key go on to the exit question, which the last step shows.
TEST(DialogKeys, TheBackKeyAndAFreeTapFoldTheSettingsBarFirst) {
    RunGame g;
    auto* start = g.Shell().GetMenu<StartMenu>(E_MenuType::StartMenu);
    start->SettingAction();
    g.Seconds(0.5f);
    g.Back();
    g.Seconds(0.5f);
    EXPECT_FALSE(start->isOpen);
    EXPECT_EQ(RunGame::Top(), "none");

    start->SettingAction();
    g.Seconds(0.5f);
    // The very call that starts a run on the bare start menu. Here it must stop at folding the
    // bar, so the menu and the manager's state are both checked for no run having begun.
    g.Shell().OnPressDe(g.Shell().box.Get(), true);  // a tap on the free screen
    g.Seconds(0.5f);
    EXPECT_FALSE(start->isOpen);
    EXPECT_TRUE(g.In(E_MenuType::StartMenu));
    EXPECT_EQ(g.Manager().State(), GameManager::E_State::UI);

    g.Back();  // the bare start menu asks to quit
    g.Seconds(0.5f);
    EXPECT_EQ(RunGame::Top(), "DialogExit(Clone)");
}

TEST(DialogKeys, TheResultShortcutIsTheEditorsOnly) {
    for (const bool editor : {false, true}) {
        SCOPED_TRACE(editor ? "editor" : "player");
        RunGame g;
        Platform::isEditor = editor;
        engine::Input::LetterKeyDown('A');
        g.game.Tick(1);
        engine::Input::BeginFrame();
        // The flag is static, so it is put back right after the one tick that needs it. Otherwise
        // later tests would run as if in the editor.
        Platform::isEditor = false;
        // With the flag set, the letter key brings up the result and the like question comes over
        // it, so that question is the one found on top. Without the flag, the same key opens
        // nothing.
        EXPECT_EQ(RunGame::Top(), editor ? "DialogLikeGame(Clone)" : "none");  // over the first result
    }
}

}  // namespace
