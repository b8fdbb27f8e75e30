// The host bridge: defaults without a host, the exact host calls, ad and vibration gaps, rewarded video
// callbacks, the bridge object's rules, the alarm, the daily bonus and the screenshot routine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/SystemInfo.h"
#include "engine/core/Time.h"
#include "engine/host/ScriptedHost.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/platform/Platform.h"
#include "game/progress/LocalDataManager.h"
#include "tests/support/TestPaths.h"

namespace engine {
// Readable failure messages for call records.
void PrintTo(const HostCall& call, std::ostream* os) {
    *os << call.method << "(";
    for (size_t i = 0; i < call.args.size(); ++i) {
        *os << (i ? ", " : "");
        // The generic lambda is instantiated for each kind an argument can hold, so every kind
        // needs a stream operator or this stops compiling. A bool prints as 1 or 0.
        std::visit([os](const auto& v) { *os << v; }, call.args[i]);
    }
    *os << ")";
}
}  // namespace engine

namespace {

using engine::HostArg;
using engine::HostCall;
using engine::HostValue;

// One frame is 10 ms, fine enough to land on either side of the 50 ms vibration gap: 3 frames stay
// inside it and 6 pass it.
constexpr float kPlatformDt = 0.01f;

// Platform, Time, LocalDataManager and Log keep process-wide state, so the fixture resets them
// before and after each test. Some table tests also call TearDown and SetUp between cases to get a
// fresh bridge. The store, the host and the log capture are members and live through that, so such
// tests clear by hand whichever of them matters.
class PlatformTest : public ::testing::Test {
protected:
    // The clock and the bridge's statics are reset before the scene exists, so a bridge started
    // later measures its gaps from zero. The Debug level lets the tests see the bridge's debug
    // lines in the log capture.
    void SetUp() override {
        engine::Time::Reset();
        Platform::ResetForTests();
        LocalDataManager::Bind(&store);
        engine::Log::SetMinLevel(engine::LogLevel::Debug);
        scene = std::make_unique<engine::Scene>();
    }
    // The scene goes first, so a live bridge is destroyed while the store is still bound and its
    // statics are intact. The store is then unbound, because LocalDataManager was given a pointer
    // to a fixture member that is about to die.
    void TearDown() override {
        scene.reset();
        Platform::ResetForTests();
        LocalDataManager::Bind(nullptr);
        engine::Log::SetMinLevel(engine::LogLevel::Info);
        engine::Time::Reset();
    }

    // The host is attached before the component is added, because the bridge questions it while
    // starting. The start work is done when AddComponent returns; tests read its results without a
    // tick. The object must be named "Platform", since messages and host callbacks address it by
    // that name.
    Platform* StartBridge(bool withHost = true) {
        if (withHost) {
            Platform::SetHost(&host);
        }
        return scene->CreateObject("Platform")->AddComponent<Platform>();
    }
    void Tick(int frames = 1, float dt = kPlatformDt) {
        for (int i = 0; i < frames; ++i) {
            scene->Tick(dt);
        }
    }
    // Ticks until real time reaches `seconds`.
    void AdvanceTo(double seconds) {
        // Steps are at most 0.25 s and the last one is cut to fit, so going from 0 to 31 s takes
        // 124 ticks. The small tolerance ends the loop when rounding to float leaves the clock a
        // hair short of the target. A time already passed means no tick at all.
        while (engine::Time::realtimeSinceStartup() + 1e-6 < seconds) {
            scene->Tick(static_cast<float>(std::min(0.25, seconds - engine::Time::realtimeSinceStartup())));
        }
    }

    // The store, host and log are declared before the scene, so they outlive it even if it is
    // still set when the fixture is destroyed.
    engine::PreferenceStore store = engine::PreferenceStore::OpenInMemory();
    engine::ScriptedHost host;
    engine::LogCapture log;
    std::unique_ptr<engine::Scene> scene;
};

// ---- queries: defaults without a host, with a silent or confused host, and real answers ----

struct QueryCase {
    // This is also the key under which the scripted host looks up its answer, so it must match the
    // name the bridge calls, letter for letter.
    const char* method;
    // Wrapping the result in a HostValue lets one loop compare bools, integers and strings alike.
    std::function<HostValue()> query;
    HostValue noHostDefault;
    HostValue wrongType;  // an answer of another kind, which must read as the default
    HostValue answer;     // a real answer, passed through
};

// Each real answer differs from its default, so a passed-through value can't be mistaken for a
// fallback. Several wrong answers are near misses: getPhoneMemory given 3072 as int32_t must still
// read 400, while the same number as int64_t is accepted. Keep both properties when adding a row.
std::vector<QueryCase> QueryCases() {
    return {
        {"internalIsAdsInterstitialReady", [] { return HostValue(Platform::IsAdsInterstitialReady()); },
         false, int32_t{1}, true},
        {"internalIsVideoAdsReady", [] { return HostValue(Platform::IsVideoAdsReady()); }, false,
         std::string("true"), true},
        {"internalGetTimeLeft", [] { return HostValue(Platform::GetTimeLeft()); }, int64_t{-1}, int32_t{5},
         int64_t{0}},
        {"internalGetServerTime", [] { return HostValue(Platform::GetServerTime()); }, int64_t{-1}, true,
         int64_t{1700000000}},
        {"CheckNetworkAccess", [] { return HostValue(Platform::CheckNetworkAccess()); }, true, int64_t{0},
         false},
        {"getModel", [] { return HostValue(Platform::GetPhoneModel()); }, std::string(), int32_t{7},
         std::string("TestPhone 3")},
        {"getPhoneMemory", [] { return HostValue(Platform::GetPhoneMemory()); }, int64_t{400}, int32_t{3072},
         int64_t{3072}},
        {"getAPILevel", [] { return HostValue(int32_t{Platform::GetAPILevel()}); }, int32_t{20}, int64_t{33},
         int32_t{33}},
        {"isNotificationOn", [] { return HostValue(Platform::IsNotificationOn()); }, true, std::string("no"),
         false},
    };
}

TEST_F(PlatformTest, QueriesWithoutAHostAnswerTheirDefaults) {
    StartBridge(/*withHost=*/false);
    // A bridge without a host still starts, and it leaves the activity pointer null.
    EXPECT_EQ(Platform::currentActivity, nullptr);
    for (const QueryCase& c : QueryCases()) {
        EXPECT_EQ(c.query(), c.noHostDefault) << c.method;
    }
    EXPECT_EQ(Platform::GetABVersion(), 1);
    EXPECT_EQ(Platform::GetABVersion16(), 1);
    // The fixture's host exists but was never attached, so a recorded call here would mean the
    // bridge reached it by some other way.
    EXPECT_TRUE(host.Calls().empty());
}

TEST_F(PlatformTest, HostAnswersPassThroughAndMissingOrWrongAnswersGiveTheDefault) {
    StartBridge();
    for (const QueryCase& c : QueryCases()) {
        // The order matters, because a scripted result stays set once given: the unanswered state
        // has to be checked first. For getAPILevel the three steps read 20 with no answer, 20 for
        // int64_t 33, and 33 for int32_t 33. They also show that a query asks again each time and
        // does not keep its first answer.
        EXPECT_EQ(c.query(), c.noHostDefault) << c.method << " unanswered";
        host.SetResult(c.method, c.wrongType);
        EXPECT_EQ(c.query(), c.noHostDefault) << c.method << " with a wrongly typed answer";
        host.SetResult(c.method, c.answer);
        EXPECT_EQ(c.query(), c.answer) << c.method;
    }
}

TEST_F(PlatformTest, OperationsWithoutAHostDoNothing) {
    StartBridge(/*withHost=*/false);
    bool rewarded = false;
    // The reward is stored even though no host can play the video, which is why the close message
    // further down still pays it.
    Platform::ShowVideoAds([&] { rewarded = true; });
    Platform::VibrateSmall();
    Platform::Rating();
    Platform::SetNotificationAlarm();
    // At 40 s the opening 30 s gap has passed, so the refusal below comes from readiness and not
    // from the time gate.
    AdvanceTo(40.0);
    EXPECT_FALSE(Platform::ShowAdsInterstitialCustom()) << "no interstitial is ever ready without a host";
    scene->SendMessage("Platform", "VideoAdsClosedCallBack", "");
    EXPECT_TRUE(rewarded) << "a close message still pays a pending reward";
    EXPECT_TRUE(host.Calls().empty());
}

// ---- the screen's safe area ----

// The bridge asks the host for the insets when it starts and puts a usable answer on the screen;
// without a host, without an answer or with one it cannot use, the screen keeps what it had (the
// command line's insets on the desktop), and an answer it refuses is logged.
TEST_F(PlatformTest, TheHostsSafeAreaReachesTheScreenWhenTheBridgeStarts) {
    // A missing answer and one of the wrong kind are ignored without a required log line, while a
    // string that parses badly or takes too much room must be logged. In the last row 700 at the
    // top and 700 at the bottom add up to 1400, more than the 1280 height.
    struct Case {
        bool withHost;
        HostValue answer;
        engine::SafeInsets after;
        const char* logged;  // null: nothing refused
    };
    // Distinct non-zero values, so keeping the old insets can be told apart from resetting them to
    // zero.
    const engine::SafeInsets given{10, 0, 20, 0};
    const Case cases[] = {
        {false, {}, given, nullptr},
        {true, {}, given, nullptr},
        {true, int32_t{132}, given, nullptr},
        {true, std::string("132,0,96,0"), {132, 0, 96, 0}, nullptr},
        {true, std::string("132;0;96;0"), given, "are not TOP,RIGHT,BOTTOM,LEFT; kept 10,0,20,0"},
        {true, std::string("700,0,700,0"), given,
         "leave less than half of the 720x1280 screen; kept 10,0,20,0"},
    };
    // The insets are global and the fixture does not reset them, so this test puts the earlier
    // ones back at the end.
    const engine::SafeInsets saved = engine::Screen::safeInsets();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.withHost ? "host" : "no host");
        // A bridge from the previous case would make the next one destroy itself, so each case
        // needs a new scene and fresh statics.
        TearDown();
        SetUp();
        log.Clear();
        engine::Screen::SetSafeInsets(given);
        // The insets and the answer both have to be in place before StartBridge, as the bridge
        // asks while it starts.
        host.SetResult("getSafeAreaInsets", c.answer);
        StartBridge(c.withHost);
        EXPECT_EQ(engine::Screen::safeInsets(), c.after);
        if (c.logged != nullptr) {
            EXPECT_TRUE(log.Contains(c.logged)) << c.logged;
        }
    }
    engine::Screen::SetSafeInsets(saved);
}

// ---- every operation reaches the host with its exact method name and arguments ----

TEST_F(PlatformTest, EachOperationCallsItsHostMethodWithArgumentsInOrder) {
    StartBridge();
    int hour = 10;
    // A fixed morning hour makes the alarm row's argument false whatever the machine's clock says.
    Platform::SetLocalHourSource([&] { return hour; });
    struct Case {
        const char* label;
        std::function<void()> op;
        HostCall expected;
    };
    const std::vector<Case> cases{
        {"VibrateSmall", [] { Platform::VibrateSmall(); }, {"internalVibrateSmall", {}}},
        {"VibrateBig", [] { Platform::VibrateBig(); }, {"internalVibrateBig", {}}},
        {"ShowAdsBanner", [] { Platform::ShowAdsBanner(); }, {"internalShowAdsBanner", {}}},
        {"HideAdsBanner", [] { Platform::HideAdsBanner(); }, {"internalHideAdsBanner", {}}},
        {"ShowAdsInterstitial", [] { Platform::ShowAdsInterstitial(); }, {"internalShowAdsInterstitial", {}}},
        {"IsAdsInterstitialReady",
         [] { Platform::IsAdsInterstitialReady(); },
         {"internalIsAdsInterstitialReady", {}}},
        {"ShowVideoAds", [] { Platform::ShowVideoAds([] {}); }, {"internalShowVideoAds", {}}},
        {"IsVideoAdsReady", [] { Platform::IsVideoAdsReady(); }, {"internalIsVideoAdsReady", {}}},
        {"GetTimeLeft", [] { Platform::GetTimeLeft(); }, {"internalGetTimeLeft", {}}},
        {"HideFakeLoading", [] { Platform::HideFakeLoading(); }, {"internalHideFakeLoading", {}}},
        {"GetServerTime", [] { Platform::GetServerTime(); }, {"internalGetServerTime", {}}},
        {"Rating", [] { Platform::Rating(); }, {"internalRating", {}}},
        {"CheckNetworkAccess", [] { Platform::CheckNetworkAccess(); }, {"CheckNetworkAccess", {}}},
        {"FlurryLogEvent",
         [] { Platform::FlurryLogEvent("launch"); },
         {"flurryLogEvent", {std::string("launch")}}},
        {"FlurryLogEventMap",
         [] { Platform::FlurryLogEventMap("Level", "level_win0", "7"); },
         {"flurryLogEventMap", {std::string("Level"), std::string("level_win0"), std::string("7")}}},
        {"GetPhoneModel", [] { Platform::GetPhoneModel(); }, {"getModel", {}}},
        {"ShareImage",
         [] { Platform::ShareImage("/tmp/a.png", "look", 3); },
         {"shareImage", {std::string("/tmp/a.png"), std::string("look"), int32_t{3}}}},
        {"ToastLong", [] { Platform::ToastLong("long"); }, {"showToastLong", {std::string("long")}}},
        {"ToastShort", [] { Platform::ToastShort("short"); }, {"showToastShort", {std::string("short")}}},
        {"GetPhoneMemory", [] { Platform::GetPhoneMemory(); }, {"getPhoneMemory", {}}},
        {"GetAPILevel", [] { Platform::GetAPILevel(); }, {"getAPILevel", {}}},
        {"SetNotificationStatus off",
         [] { Platform::SetNotificationStatus(false); },
         {"setNotificationStatus", {false}}},
        {"IsNotificationOn", [] { Platform::IsNotificationOn(); }, {"isNotificationOn", {}}},
        {"SetNotificationAlarm", [] { Platform::SetNotificationAlarm(); }, {"setNotificationAlarm", {false}}},
    };
    for (const Case& c : cases) {
        // Drops the questions asked at start-up and the calls of the previous row, so the list
        // compared below belongs to this operation alone.
        host.Clear();
        c.op();
        // Comparing the complete list means an additional host call fails the row just as a wrong
        // name or argument does.
        EXPECT_EQ(host.Calls(), std::vector<HostCall>{c.expected}) << c.label;
    }
    // Switching reminders on also asks for the permission to post them.
    host.Clear();
    // The status is stored with the host first and the permission is requested second. Switching
    // off makes the single call in the table above.
    Platform::SetNotificationStatus(true);
    EXPECT_EQ(host.Calls(), (std::vector<HostCall>{{"setNotificationStatus", {true}},
                                                   {"requestNotificationPermission", {}}}));
}

// The game's own toast takes what no host shows; one asked for before the game can show any (the save's
// notice at start-up, before the scene) waits and comes as soon as the game registers its toast.
std::vector<std::pair<std::string, float>> g_OwnToasts;

void RecordOwnToast(std::string_view text, float seconds) {
    // The text is copied into a string, because the view need not stay valid after the call.
    g_OwnToasts.emplace_back(std::string(text), seconds);
}

TEST_F(PlatformTest, ToastsNoHostShowsAreTheGamesOwn) {
    g_OwnToasts.clear();
    Platform::ToastLong("restored");  // no host, nothing registered yet
    EXPECT_TRUE(g_OwnToasts.empty());
    Platform::SetOwnToast(&RecordOwnToast);
    using Toasts = std::vector<std::pair<std::string, float>>;
    // The waiting toast is delivered inside SetOwnToast, with the long duration it was asked for
    // and not a default one.
    EXPECT_EQ(g_OwnToasts, (Toasts{{"restored", Platform::kToastLongSeconds}}));
    Platform::ToastShort("short");
    EXPECT_EQ(g_OwnToasts.back(), std::make_pair(std::string("short"), Platform::kToastShortSeconds));

    StartBridge();  // a host that shows no toasts: it is told, and the game shows its own too
    Platform::ToastShort("told");
    EXPECT_EQ(host.CallCount("showToastShort"), 1);
    EXPECT_EQ(g_OwnToasts.back().first, "told");
    host.showsToasts = true;  // one that shows them: the game leaves them to it
    Platform::ToastShort("phone");
    EXPECT_EQ(host.CallCount("showToastShort"), 2);
    EXPECT_EQ(g_OwnToasts.back().first, "told");
    // The three are "restored", "short" and "told"; "phone" was left to the host.
    EXPECT_EQ(g_OwnToasts.size(), 3u);
}

TEST_F(PlatformTest, AnalyticsEventsAreLoggedWithOrWithoutAHost) {
    // No bridge and no host exist yet, so the line comes from the static call itself.
    Platform::FlurryLogEventMap("Level", "level_start0", "1");
    EXPECT_EQ(log.Count("analytics: Level level_start0 1"), 1);
    StartBridge();
    Platform::FlurryLogEventMap("AdCount", "videoAdsSum", "show");
    // A count of exactly one shows that forwarding the event to the host does not log it a second
    // time.
    EXPECT_EQ(log.Count("analytics: AdCount videoAdsSum show"), 1);
    EXPECT_EQ(host.CallCount("flurryLogEventMap"), 1);
}

TEST_F(PlatformTest, RatingAndNetworkCheckWriteTheirDebugLines) {
    // The host is attached without starting a bridge, so the instance found below can only have
    // been created by Rating.
    Platform::SetHost(&host);
    Platform::Rating();
    EXPECT_TRUE(log.Contains("Platform Rating >_<"));
    EXPECT_NE(Platform::_instance.Get(), nullptr) << "Rating makes sure the bridge exists";
    Platform::CheckNetworkAccess();
    EXPECT_TRUE(log.Contains("platform CheckNetworkAccess"));
}

// ---- interstitial gate ----

TEST_F(PlatformTest, InterstitialsAreThirtySecondsApartAndNoneInTheFirstThirty) {
    // Started at 0 s, the bridge puts the gate at 30 s. A call before the gate ends at once, one
    // after it logs "show" and then asks the host, and a shown ad moves the gate to 30 s after the
    // current time. The stages below visit 10, 31, 41 and 61.5 s.
    StartBridge();
    host.SetResult("internalIsAdsInterstitialReady", true);
    auto shown = [&] { return host.CallCount("internalShowAdsInterstitial"); };

    AdvanceTo(10.0);
    EXPECT_FALSE(Platform::ShowAdsInterstitialCustom());
    EXPECT_FALSE(log.Contains("analytics:")) << "nothing is logged before the gap has passed";
    // The time gate is checked before readiness, so an early call doesn't even ask the host.
    EXPECT_EQ(host.CallCount("internalIsAdsInterstitialReady"), 0);

    AdvanceTo(31.0);
    host.SetResult("internalIsAdsInterstitialReady", false);
    EXPECT_FALSE(Platform::ShowAdsInterstitialCustom());
    // "show" counts attempts past the gate and "success" counts ads really shown, so an unready
    // host raises just the first.
    EXPECT_EQ(log.Count("analytics: AdCount adsInterstitial show"), 1);
    EXPECT_EQ(log.Count("analytics: AdCount adsInterstitial success"), 0);
    EXPECT_EQ(shown(), 0);

    host.SetResult("internalIsAdsInterstitialReady", true);
    EXPECT_TRUE(Platform::ShowAdsInterstitialCustom()) << "a miss does not move the gate";
    EXPECT_EQ(log.Count("analytics: AdCount adsInterstitial success"), 1);
    EXPECT_EQ(shown(), 1);
    // The ad was shown at 31 s, so the next one is allowed from 31 + 30 = 61 s.
    EXPECT_FLOAT_EQ(Platform::adTime, 61.0f);

    log.Clear();
    // 41 s is past the opening gap but before 61 s, so it is the moved gate that refuses here.
    AdvanceTo(41.0);
    EXPECT_FALSE(Platform::ShowAdsInterstitialCustom());
    EXPECT_FALSE(log.Contains("analytics:"));
    AdvanceTo(61.5);
    EXPECT_TRUE(Platform::ShowAdsInterstitialCustom());
    EXPECT_EQ(shown(), 2);
}

// ---- coin vibration ----

TEST_F(PlatformTest, CoinVibrationsAreAtLeastFiftyMillisecondsApart) {
    struct Case {
        int framesApart;  // of kPlatformDt each
        bool vibrationOn;
        int expected;
    };
    // Three frames put the calls 0.03 s apart, so the second is dropped; six put them 0.06 s
    // apart, so both pass. With vibration off neither reaches the host.
    for (const Case& c : {Case{3, true, 1}, Case{6, true, 2}, Case{6, false, 0}}) {
        SCOPED_TRACE(::testing::Message()
                     << c.framesApart * kPlatformDt << " s apart, vibration " << c.vibrationOn);
        // The time of the last vibration would otherwise carry over from the previous case, whose
        // clock had run further.
        TearDown();
        SetUp();
        store.DeleteAll();
        // The setting is written after the store is emptied, or it would be wiped again.
        LocalDataManager::SetLocalData(LocalDataType::Vibrating, c.vibrationOn);
        host.Clear();
        StartBridge();
        // The first vibration comes at 0.01 s and must still pass, so the gap runs from the
        // previous vibration and not from start-up.
        Tick();
        Platform::VibrateCoin();
        Tick(c.framesApart);
        Platform::VibrateCoin();
        EXPECT_EQ(host.CallCount("internalVibrateSmall"), c.expected);
    }
}

// ---- rewarded video ----

TEST_F(PlatformTest, OnlyTheLatestRewardRunsAndOnlyOnce) {
    StartBridge();
    std::vector<char> paid;
    Platform::ShowVideoAds([&] { paid.push_back('a'); });
    // The second request replaces the pending reward, so 'a' is never paid although the host was
    // asked to play two videos.
    Platform::ShowVideoAds([&] { paid.push_back('b'); });
    EXPECT_EQ(host.CallCount("internalShowVideoAds"), 2);

    ASSERT_TRUE(host.FireCallback("Platform", "VideoAdsReadyCallBack", "rewarded"));
    ASSERT_TRUE(host.FireCallback("Platform", "VideoAdsClosedCallBack", "rewarded"));
    EXPECT_TRUE(paid.empty()) << "callbacks wait for the frame's input phase";
    Tick();
    EXPECT_EQ(paid, std::vector<char>{'b'});

    // The reward was used up by the first close, so another close finds nothing pending and pays
    // nothing.
    ASSERT_TRUE(host.FireCallback("Platform", "VideoAdsClosedCallBack", "rewarded"));
    ASSERT_TRUE(host.FireCallback("Platform", "OnInterstitialAdClosed", ""));
    Tick();
    EXPECT_EQ(paid, std::vector<char>{'b'});
    EXPECT_FALSE(log.Contains("has no receiver")) << "all three callbacks are handled";
}

TEST_F(PlatformTest, ARewardMayStartTheNextVideo) {
    StartBridge();
    int paid = 0;
    // The reward captures itself by reference so that it can pass itself on, and must therefore
    // stay alive until the last close.
    std::function<void()> reward = [&] {
        if (++paid == 1) {
            Platform::ShowVideoAds(reward);
        }
    };
    Platform::ShowVideoAds(reward);
    // SendMessage delivers at once, unlike FireCallback, so no tick is needed. The first close
    // pays and stores the next reward, the second pays that one, and the third finds none, giving
    // 2. The pending slot has to be emptied before the reward runs; clearing it afterwards would
    // discard the new request.
    scene->SendMessage("Platform", "VideoAdsClosedCallBack", "");
    scene->SendMessage("Platform", "VideoAdsClosedCallBack", "");
    scene->SendMessage("Platform", "VideoAdsClosedCallBack", "");
    EXPECT_EQ(paid, 2);
}

// ---- the bridge object ----

TEST_F(PlatformTest, ASecondBridgeDestroysItself) {
    Platform* first = StartBridge();
    EXPECT_EQ(host.callbackTarget(), scene.get());
    engine::GameObject* second = scene->CreateObject("Bridge 2");
    // The newcomer finds the existing instance while it is being added and gives up its whole
    // object, not just the component.
    second->AddComponent<Platform>();
    EXPECT_TRUE(log.Contains("There is already an instance created (Platform). Destroying new one."));
    // The destroyed object is looked for after a frame, when its removal has been carried out.
    Tick();
    EXPECT_EQ(scene->Find("Bridge 2"), nullptr);
    EXPECT_EQ(Platform::Instance(), first);
}

TEST_F(PlatformTest, InstanceCreatesThePlatformObjectOnce) {
    EXPECT_EQ(scene->Find("Platform"), nullptr);
    // Creation needs a live scene but no earlier StartBridge. Later Instance calls return the same
    // component, so the root count stays at one.
    Platform::MakeSureInstance();
    Platform* bridge = Platform::Instance();
    ASSERT_NE(bridge, nullptr);
    EXPECT_EQ(&bridge->gameObject(), scene->Find("Platform"));
    EXPECT_EQ(Platform::Instance(), bridge);
    EXPECT_EQ(scene->rootCount(), 1u);
}

TEST_F(PlatformTest, StartTimesTheFirstInterstitialAndLoadsTheBonus) {
    // The saved values must be written first, because the bridge reads them once as it starts.
    store.SetInt("BonusCount", 4);
    store.SetString("BonusTime", "1234");
    AdvanceTo(5.0);
    StartBridge();
    // The first gate is relative to the start: 5 s on the clock plus the 30 s gap.
    EXPECT_FLOAT_EQ(Platform::adTime, 35.0f);
    EXPECT_EQ(Platform::GetBonusAlreadyGot(), 4);
    EXPECT_EQ(Platform::bonusTime, "1234");
}

TEST_F(PlatformTest, HostAttachedLaterServesTheBridge) {
    StartBridge(/*withHost=*/false);
    EXPECT_FALSE(Platform::IsVideoAdsReady());
    host.SetResult("internalIsVideoAdsReady", true);
    // Attaching a host to a running bridge also gives that host the scene as its callback target;
    // otherwise its video callbacks would have nowhere to go.
    Platform::SetHost(&host);
    EXPECT_TRUE(Platform::IsVideoAdsReady());
    EXPECT_EQ(host.callbackTarget(), scene.get());
    Platform::SetHost(nullptr);
    EXPECT_FALSE(Platform::IsVideoAdsReady());
    EXPECT_EQ(host.callbackTarget(), nullptr) << "a detached host no longer calls into the scene";
}

// ---- notification alarm ----

TEST_F(PlatformTest, AlarmTellsTheHostWhetherItIsEvening) {
    StartBridge();
    int hour = 0;
    Platform::SetLocalHourSource([&] { return hour; });
    // 18 and 19 pin the boundary: evening starts at 19 and lasts through 23, while midnight counts
    // as not evening. The hour is changed between calls, so the source has to be asked anew for
    // each alarm.
    for (auto [h, evening] : {std::pair{0, false}, {18, false}, {19, true}, {23, true}}) {
        hour = h;
        host.Clear();
        Platform::SetNotificationAlarm();
        EXPECT_EQ(host.Calls(), (std::vector<HostCall>{{"setNotificationAlarm", {evening}}})) << "hour " << h;
    }
}

TEST_F(PlatformTest, AlarmRunsOnFocusLossAndOnQuitThenTheBridgeGoes) {
    StartBridge();
    Platform::SetLocalHourSource([] { return 19; });
    // Gaining focus must not set an alarm; only losing it does.
    scene->BroadcastApplicationFocus(true);
    EXPECT_EQ(host.CallCount("setNotificationAlarm"), 0);
    scene->BroadcastApplicationFocus(false);
    EXPECT_EQ(host.CallCount("setNotificationAlarm"), 1);

    // The alarm is sent before the bridge lets go of the host, otherwise the second call would be
    // lost. The instance and the callback target are cleared at once, while the object is checked
    // for after the next tick.
    scene->BroadcastApplicationQuit();
    EXPECT_EQ(host.CallCount("setNotificationAlarm"), 2);
    EXPECT_EQ(Platform::_instance.Get(), nullptr);
    EXPECT_EQ(host.callbackTarget(), nullptr);
    Tick();
    EXPECT_EQ(scene->Find("Platform"), nullptr);
}

// ---- daily bonus ----

constexpr int64_t kDay = Platform::XDAY;
// Starting an hour into day 20000 separates calendar days from elapsed time: 20 hours later is
// 21:00 on the same day, but 23 hours later is already midnight of the next, though less than a
// full day has passed.
constexpr int64_t kLast = 20000 * kDay + 3600;  // a collection at 01:00 server time

TEST_F(PlatformTest, BonusCountFollowsTheServerDay) {
    // An expected value of -1 means there is nothing to collect now; otherwise it is the
    // zero-based number of the bonus on offer. A stored 2 thus offers 3, and so it does after five
    // days: missed days don't restart the count.
    struct Case {
        const char* label;
        // An empty optional leaves the key out of the store, which is not the same as storing zero
        // or an empty string.
        std::optional<int> storedCount;
        std::optional<std::string> storedTime;
        HostValue serverTime;
        int expected;
    };
    const std::vector<Case> cases{
        {"never collected", std::nullopt, std::nullopt, int64_t{kLast}, 0},
        {"same server day", 2, std::to_string(kLast), int64_t{kLast + 20 * 3600}, -1},
        {"next server day", 2, std::to_string(kLast), int64_t{kLast + 23 * 3600}, 3},
        {"days later", 2, std::to_string(kLast), int64_t{kLast + 5 * kDay}, 3},
        {"no server time", 2, std::to_string(kLast), HostValue(), -1},
        {"server time zero", std::nullopt, std::nullopt, int64_t{0}, -1},
        {"unreadable stored time counts as now", 2, std::string("soon"), int64_t{kLast + 5 * kDay}, -1},
    };
    for (const Case& c : cases) {
        store.DeleteAll();
        if (c.storedCount) {
            store.SetInt("BonusCount", *c.storedCount);
        }
        if (c.storedTime) {
            store.SetString("BonusTime", *c.storedTime);
        }
        Platform::SetHost(&host);
        host.SetResult("internalGetServerTime", c.serverTime);
        // Reads the stored pair again, since the bridge's statics still hold the previous case's
        // values. No bridge object is needed for this.
        Platform::InitDailyBonus();
        EXPECT_EQ(Platform::GetBonusCount(), c.expected) << c.label;
    }
}

TEST_F(PlatformTest, CollectingABonusStoresOncePerServerDay) {
    StartBridge();
    // Sets the server's clock and collects in one step, so each stage below differs only in its
    // time.
    auto collectAt = [&](HostValue t) {
        host.SetResult("internalGetServerTime", t);
        Platform::SetBonusCount();
    };
    collectAt(int64_t{0});
    EXPECT_FALSE(store.HasKey("BonusCount")) << "no server time, nothing stored";

    collectAt(int64_t{kLast});
    // The first collection stores 0. The fallback of -9 is a value the bonus code does not produce
    // here, so a missing key can't pass for a stored one.
    EXPECT_EQ(store.GetInt("BonusCount", -9), 0);
    EXPECT_EQ(store.GetString("BonusTime", ""), std::to_string(kLast));

    // 02:00 on the same server day: neither the count nor the time may move, or repeated taps
    // would raise the count.
    collectAt(int64_t{kLast + 3600});
    EXPECT_EQ(store.GetInt("BonusCount", -9), 0);
    EXPECT_EQ(store.GetString("BonusTime", ""), std::to_string(kLast)) << "same day: unchanged";

    collectAt(int64_t{kLast + kDay});
    EXPECT_EQ(Platform::GetBonusAlreadyGot(), 1);
    EXPECT_EQ(store.GetInt("BonusCount", -9), 1);
    EXPECT_EQ(store.GetString("BonusTime", ""), std::to_string(kLast + kDay));
    // Right after collecting, the stored time falls on the current server day, so nothing more is
    // on offer.
    EXPECT_EQ(Platform::GetBonusCount(), -1);
}

// ---- screenshot ----

class ScreenshotTest : public PlatformTest {
protected:
    // The data path is global, so it is saved and pointed at a temporary folder to keep
    // screenshots out of the real one.
    void SetUp() override {
        PlatformTest::SetUp();
        savedPath = engine::SystemInfo::Current().persistentDataPath;
        engine::SystemInfo::Current().persistentDataPath = dir.path().string();
    }
    // The capture handler and the path are undone here, before the base tears down; the temporary
    // folder is a member and is removed later still.
    void TearDown() override {
        engine::Screen::SetCaptureHandler(nullptr);
        engine::SystemInfo::Current().persistentDataPath = savedPath;
        PlatformTest::TearDown();
    }
    test::TempDir dir;
    std::string savedPath;
};

TEST_F(ScreenshotTest, WritesAPngAfterTheFrameAndReportsItsPath) {
    StartBridge();
    host.Clear();  // the bridge's start-up questions
    // Stands in for the screen with a 3 by 2 image of 3 bytes per pixel, 18 bytes in all, and
    // reports success by returning true.
    engine::Screen::SetCaptureHandler([](std::vector<uint8_t>& rgb, int& w, int& h) {
        w = 3;
        h = 2;
        rgb.assign(static_cast<size_t>(w * h * 3), 200);
        return true;
    });
    bool started = false;
    std::optional<std::string> finished;
    // The first callback runs inside this call; the second runs during a later tick and gets the
    // file's path.
    Platform::TakeScreenshot([&] { started = true; }, [&](const std::string& path) { finished = path; });
    EXPECT_TRUE(started);
    EXPECT_FALSE(finished) << "the capture waits for the end of the frame";
    Tick();
    ASSERT_TRUE(finished);
    const std::filesystem::path path(*finished);
    EXPECT_EQ(path.parent_path(), dir.path());
    EXPECT_EQ(path.extension(), ".png");
    // A file time of today is an 18-digit count of 100 ns since 1601.
    EXPECT_EQ(path.stem().string().size(), 18u);
    std::ifstream file(path, std::ios::binary);
    char signature[8] = {};
    file.read(signature, 8);
    // A PNG file starts with one non-text byte followed by the letters PNG, so the check skips the
    // first byte.
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
    // The wait notice is the only thing the host hears; the finished path goes to the callback
    // alone.
    EXPECT_EQ(
        host.Calls(),
        (std::vector<HostCall>{{"showToastLong", {std::string("Wait a moment, we are taking a photo..")}}}));
}

TEST_F(ScreenshotTest, AFailedCaptureReportsAnEmptyPath) {
    StartBridge();
    std::optional<std::string> finished;
    // No capture handler is installed, so reading the screen back fails. A null start callback is
    // accepted.
    Platform::TakeScreenshot(nullptr, [&](const std::string& path) { finished = path; });
    Tick();
    // The second callback runs on failure too, so a caller waiting for it isn't left hanging; the
    // empty path is what tells it the capture failed.
    ASSERT_TRUE(finished);
    EXPECT_TRUE(finished->empty());
    EXPECT_TRUE(log.Contains("TakeScreenshot: the screen could not be read back"));
    // A failed capture must leave no empty or partial file behind.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace
