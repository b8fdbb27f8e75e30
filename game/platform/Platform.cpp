/*
 * Passes the game's requests to a host activity and turns its answers and callbacks into game
 * state. Host calls go through CallHost, which gives an empty value when there is no host or the
 * call throws, so the typed queries fall back to their defaults. One scene component acts as the
 * bridge: its Awake points the host's callbacks at its scene, OnMessage handles them and Detach
 * cuts them off. Host and bridge may appear in either order. The timers, the pending reward and
 * the daily bonus are static state, and the saved bonus is loaded when the bridge awakes.
 */
#include "game/platform/Platform.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <exception>

#include <fmt/format.h>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/ImageFile.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/SystemInfo.h"
#include "engine/core/Time.h"
#include "game/platform/FlurryTitle.h"
#include "game/progress/LocalDataManager.h"

engine::Ref<Platform> Platform::_instance;
engine::Host* Platform::jc = nullptr;
engine::Host* Platform::currentActivity = nullptr;
// Both times are on RealNow's clock, in seconds. Zero lets the first coin vibration through at
// once, while Awake moves adTime forward.
float Platform::vibrateTime = 0.0f;
float Platform::adTime = 0.0f;
std::function<void()> Platform::_action;
// Placeholders until InitDailyBonus loads the save; a player who never collected then gets -1, not
// this 0.
int Platform::bonusCount = 0;
std::string Platform::bonusTime = "0";

namespace {

constexpr const char* kBonusCountKey = "BonusCount";
constexpr const char* kBonusTimeKey = "BonusTime";
constexpr int kEveningHour = 19;
// Real seconds, counted from the bridge's Awake and again from each interstitial that
// ShowAdsInterstitialCustom shows.
constexpr float kInterstitialGap = 30.0f;
// Limits a burst of coins to about 20 vibrations a second.
constexpr float kCoinVibrationGap = 0.05f;

// A static inside the function is built on first use, so it is ready even if other static
// initialisers call in early. The accessors below work the same way.
std::function<int()>& HourSource() {
    static std::function<int()> source;
    return source;
}

// The game's own toast, and the one asked for before it was registered.
Platform::ToastFn& OwnToast() {
    static Platform::ToastFn show = nullptr;
    return show;
}

// A single slot: a second toast asked for while one waits replaces its text and duration.
struct PendingToast {
    bool waiting = false;
    std::string text;
    float seconds = 0.0f;
};

PendingToast& Pending() {
    static PendingToast pending;
    return pending;
}

std::function<void(bool)>& NotificationListener() {
    static std::function<void(bool)> listener;
    return listener;
}

// A host answer that is a positive count of the kind the host method gives; 0 otherwise.
template <class T>
int PositiveAnswer(const engine::HostValue& answer) {
    // The type must match exactly: an int32_t answer read as int64_t gives a null pointer here and
    // counts as no answer.
    const T* value = std::get_if<T>(&answer);
    if (value == nullptr || *value <= 0) {
        return 0;
    }
    // Clamped before narrowing: 5,000,000,000 becomes 2,147,483,647 instead of wrapping to some
    // other number.
    return static_cast<int>(std::min<int64_t>(static_cast<int64_t>(*value), INT32_MAX));
}

// A registered source replaces the clock entirely, and its value is passed on without a range
// check.
int LocalHour() {
    if (const auto& source = HourSource()) {
        return source();
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_hour;
}

float RealNow() {
    return static_cast<float>(engine::Time::realtimeSinceStartup());
}

// 100-nanosecond intervals since 1601-01-01 UTC.
int64_t FileTimeNow() {
    using namespace std::chrono;
    // 134,774 days of 86,400 seconds, with 10,000,000 units in each second.
    constexpr int64_t kEpochDelta = 116444736000000000LL;  // 1601 → 1970 in 100 ns units
    const int64_t ticks = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count() / 100;
    return ticks + kEpochDelta;
}

// Reads back the screen and writes it as PNG; the file's path, or empty when that failed.
std::string CaptureScreenToPng() {
    std::vector<uint8_t> rgb;
    int width = 0;
    int height = 0;
    // Expects three bytes per pixel, so 1080 x 1920 needs at least 6,220,800. The sizes are
    // widened before multiplying so that the product cannot overflow an int.
    if (!engine::Screen::Capture(rgb, width, height) || width <= 0 || height <= 0 ||
        rgb.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 3) {
        engine::Log::Error("TakeScreenshot: the screen could not be read back");
        return {};
    }
    const std::string& folder = engine::SystemInfo::Current().persistentDataPath;
    if (folder.empty()) {
        engine::Log::Error("TakeScreenshot: no persistent data folder is set");
        return {};
    }
    // The time stamp serves as the file name, so later captures get new names as long as the clock
    // moves forward.
    std::string path = folder + "/" + std::to_string(FileTimeNow()) + ".png";
    std::string error;
    if (!engine::ImageFile::WritePng(path, width, height, rgb, &error)) {
        engine::Log::Error("TakeScreenshot: {}", error);
        return {};
    }
    return path;
}

// Does nothing until both sides exist. SetHost and Awake each call it, so whichever comes second
// makes the connection.
void AttachCallbacks(engine::Host* host, Platform* bridge) {
    if (host != nullptr && bridge != nullptr) {
        host->SetCallbackTarget(&bridge->gameObject().scene());
    }
}

}  // namespace

// ---- host attachment and the bridge object ----

void Platform::SetHost(engine::Host* host) {
    Platform* bridge = _instance.Get();
    // The old host is released only if it still calls into this bridge's scene; a target set by
    // someone else is left alone.
    if (jc != nullptr && jc != host && bridge != nullptr &&
        jc->callbackTarget() == &bridge->gameObject().scene()) {
        jc->SetCallbackTarget(nullptr);
    }
    jc = host;
    currentActivity = host;
    AttachCallbacks(host, bridge);
}

void Platform::SetLocalHourSource(std::function<int()> source) {
    HourSource() = std::move(source);
}

void Platform::ResetForTests() {
    // The host and the old scene may already be gone: forget them without touching them.
    _instance.Reset();
    jc = nullptr;
    currentActivity = nullptr;
    vibrateTime = 0.0f;
    adTime = 0.0f;
    _action = nullptr;
    bonusCount = 0;
    bonusTime = "0";
    HourSource() = nullptr;
    OwnToast() = nullptr;
    Pending() = PendingToast{};
    NotificationListener() = nullptr;
}

// Looks in three steps: the cached bridge, then one already placed under a root of the active
// scene, then a new object. The search comes before creation so that a bridge in the scene does
// not get a duplicate.
Platform* Platform::Instance() {
    if (Platform* bridge = _instance.Get()) {
        return bridge;
    }
    engine::Scene* scene = engine::Scene::Active();
    if (scene == nullptr) {
        return nullptr;
    }
    for (size_t i = 0; i < scene->rootCount(); ++i) {
        engine::GameObject* root = scene->GetRoot(i);
        // A root being destroyed would take its bridge with it, so caching that one would soon
        // leave no instance.
        if (root->IsDestroying()) {
            continue;
        }
        if (Platform* found = root->GetComponentInChildren<Platform>(true)) {
            _instance = found;
            return found;
        }
    }
    // Our scenes are never unloaded, so the new object persists as long as the game runs.
    scene->CreateObject("Platform")->AddComponent<Platform>();
    // The new component is not assigned here: its Awake must already have run inside AddComponent
    // and set _instance.
    return _instance.Get();
}

void Platform::MakeSureInstance() {
    if (!_instance) {
        Instance();
    }
}

void Platform::Awake() {
    // The first bridge wins. A later one destroys its whole game object and returns before it can
    // touch the callbacks, the bonus or the ad timer.
    if (Platform* existing = _instance.Get(); existing != nullptr && existing != this) {
        engine::Log::Warning("There is already an instance created ({}). Destroying new one.",
                             existing->gameObject().name());
        engine::Destroy(&gameObject());
        return;
    }
    // The order matters: Init settles currentActivity, which AttachCallbacks then uses, and
    // UpdateSafeArea already needs the host.
    _instance = this;
    Init();
    AttachCallbacks(currentActivity, this);
    UpdateSafeArea();
    InitDailyBonus();
    // Holds back the first interstitial for 30 seconds after the bridge starts.
    adTime = RealNow() + kInterstitialGap;
}

void Platform::OnDestroy() {
    // A rejected duplicate is destroyed too, and must not cut off the callbacks of the live
    // bridge.
    if (_instance.Get() == this) {
        Detach();
    }
}

void Platform::Detach() {
    // Clears the target only while it is still this scene, so a connection made since by another
    // scene survives.
    if (currentActivity != nullptr && currentActivity->callbackTarget() == &gameObject().scene()) {
        currentActivity->SetCallbackTarget(nullptr);
    }
    _instance.Reset();
}

// Keeps currentActivity in step with jc: null without a host, and filled from jc only when it is
// not set yet.
void Platform::Init() {
    if (jc == nullptr) {
        currentActivity = nullptr;  // development build: no host
        return;
    }
    if (currentActivity == nullptr) {
        currentActivity = jc;
    }
}

void Platform::OnApplicationFocus(bool hasFocus) {
    // Losing focus may be the last event before the player leaves, so the reminder is refreshed
    // here as well as on quit.
    if (!hasFocus && _instance.Get() == this) {
        SetNotificationAlarm();
    }
}

void Platform::OnApplicationQuit() {
    if (_instance.Get() != this) {
        return;
    }
    SetNotificationAlarm();
    Detach();  // now, not at the end of the frame: nothing may reach the bridge while the app quits
    // Detach has already emptied _instance, so the OnDestroy that follows fails its check and does
    // not detach a second time.
    engine::Destroy(&gameObject());
}

// Returns true for the callback names it knows, even when there is nothing to do, and false for
// others.
bool Platform::OnMessage(std::string_view method, std::string_view argument) {
    if (method == "VideoAdsClosedCallBack") {
        if (_action) {
            // Cleared before it runs, so a reward that starts another video keeps the new one.
            std::function<void()> reward = std::move(_action);
            // A moved-from std::function has an unspecified state, so it is emptied explicitly. A
            // second close report then finds no reward and cannot pay twice.
            _action = nullptr;
            reward();
        }
        return true;
    }
    if (method == "NotificationPermissionCallBack") {
        NotificationPermissionAnswered(argument);
        return true;
    }
    if (method == "SafeAreaChangedCallBack") {
        ApplySafeArea(argument);
        return true;
    }
    // These two are recognised but need no action.
    return method == "VideoAdsReadyCallBack" || method == "OnInterstitialAdClosed";
}

// ---- host calls ----

engine::HostValue Platform::CallHost(std::string_view method, const std::vector<engine::HostArg>& args) {
    if (currentActivity == nullptr) {
        return {};
    }
    // Host exceptions stop here: they are logged and become an empty answer, so callers need no
    // handling of their own.
    try {
        return currentActivity->Call(method, args);
    } catch (const std::exception& e) {
        engine::Log::Error("host call {} failed: {}", method, e.what());
        return {};
    }
}

bool Platform::QueryBool(std::string_view method, bool fallback) {
    // The fallback covers a missing host, a failed call and an answer of another type alike; the
    // caller cannot tell them apart.
    const engine::HostValue answer = CallHost(method);
    const bool* value = std::get_if<bool>(&answer);
    return value != nullptr ? *value : fallback;
}

int64_t Platform::QueryInt64(std::string_view method, int64_t fallback) {
    const engine::HostValue answer = CallHost(method);
    const int64_t* value = std::get_if<int64_t>(&answer);
    return value != nullptr ? *value : fallback;
}

void Platform::VibrateCoin() {
    const float now = RealNow();
    // The gap starts only when a vibration is really sent, so calls made while the setting is off
    // do not delay the next one.
    if (vibrateTime < now && LocalDataManager::isVibrating()) {
        vibrateTime = now + kCoinVibrationGap;
        VibrateSmall();
    }
}

void Platform::VibrateSmall() {
    CallHost("internalVibrateSmall");
}
void Platform::VibrateBig() {
    CallHost("internalVibrateBig");
}
void Platform::ShowAdsBanner() {
    CallHost("internalShowAdsBanner");
}
void Platform::HideAdsBanner() {
    CallHost("internalHideAdsBanner");
}

// The "show" event counts each attempt after the gap, "success" only those with an ad ready. When
// none is ready adTime stays put, so the next call may try again at once. An ad shown at 100 s
// blocks further ones until the clock is past 130 s.
bool Platform::ShowAdsInterstitialCustom() {
    const float now = RealNow();
    if (adTime < now) {
        FlurryLogEventMap("AdCount", "adsInterstitial", "show");
        if (IsAdsInterstitialReady()) {
            adTime = now + kInterstitialGap;
            ShowAdsInterstitial();
            FlurryLogEventMap("AdCount", "adsInterstitial", "success");
            return true;
        }
    }
    return false;
}

// Neither checks nor moves adTime; callers that must respect the gap use
// ShowAdsInterstitialCustom.
void Platform::ShowAdsInterstitial() {
    CallHost("internalShowAdsInterstitial");
}
bool Platform::IsAdsInterstitialReady() {
    return QueryBool("internalIsAdsInterstitialReady", false);
}

void Platform::ShowVideoAds(std::function<void()> action) {
    // Stored before the host is called, so a close report that arrives during the call already
    // finds its reward.
    _action = std::move(action);
    CallHost("internalShowVideoAds");
}

bool Platform::IsVideoAdsReady() {
    return QueryBool("internalIsVideoAdsReady", false);
}
// -1 stands for no answer from the host.
int64_t Platform::GetTimeLeft() {
    return QueryInt64("internalGetTimeLeft", -1);
}
void Platform::HideFakeLoading() {
    CallHost("internalHideFakeLoading");
}

void Platform::Rating() {
    engine::Log::Debug("Platform Rating >_<");
    MakeSureInstance();
    CallHost("internalRating");
}

void Platform::FlurryLogEventMap(std::string_view title, std::string_view name, std::string_view value) {
    engine::Log::Info("analytics: {} {} {}", title, name, value);
    if (currentActivity != nullptr) {
        // Kept between events, its strings keeping their room: a crash in a run logs without the heap.
        static std::vector<engine::HostArg> args(3, engine::HostArg(std::string()));
        // std::get throws on another alternative, so the shared arguments must stay strings. They
        // are overwritten by each event, so two events must not be built at the same time.
        std::get<std::string>(args[0]).assign(title);
        std::get<std::string>(args[1]).assign(name);
        std::get<std::string>(args[2]).assign(value);
        CallHost("flurryLogEventMap", args);
    }
}

void Platform::FlurryLogLevelEvent(std::string_view name, int level) {
    // Groups levels by fifty with integer division: level 120 gives the name plus "2" with value
    // "120", and 499 gives "9".
    if (level <= 499) {
        FlurryLogEventMap(FlurryTitle::Level, fmt::format("{}{}", name, level / 50), std::to_string(level));
    }
}

void Platform::FlurryLogEvent(std::string_view eventName) {
    CallHost("flurryLogEvent", {std::string(eventName)});
}
void Platform::ToastShort(std::string_view text) {
    Toast("showToastShort", text, kToastShortSeconds);
}
void Platform::ToastLong(std::string_view text) {
    Toast("showToastLong", text, kToastLongSeconds);
}
bool Platform::HostShowsToasts() {
    return currentActivity != nullptr && currentActivity->ShowsToasts();
}
// Delivers a waiting toast at registration, with its full duration from then on. The flag is
// cleared first so that the toast is delivered once; passing null leaves it waiting.
void Platform::SetOwnToast(ToastFn show) {
    OwnToast() = show;
    PendingToast& pending = Pending();
    if (show != nullptr && pending.waiting) {
        pending.waiting = false;
        show(pending.text, pending.seconds);
    }
}
// Tells the host first in every case, then picks one display: the host's own, the registered
// function, or the waiting slot.
void Platform::Toast(std::string_view method, std::string_view text, float seconds) {
    CallHost(method, {std::string(text)});
    if (HostShowsToasts()) {
        return;
    }
    if (ToastFn show = OwnToast()) {
        show(text, seconds);
        return;
    }
    PendingToast& pending = Pending();
    pending.waiting = true;
    pending.text.assign(text);
    pending.seconds = seconds;
}
void Platform::SetNotificationStatus(bool on) {
    CallHost("setNotificationStatus", {on});
    if (on) {
        // True: notifications may be posted already (or nothing needs asking); false: the player is being
        // asked, and the answer comes back as NotificationPermissionCallBack.
        QueryBool("requestNotificationPermission", true);
    }
}
void Platform::SetNotificationListener(std::function<void(bool on)> listener) {
    NotificationListener() = std::move(listener);
}
// Only "granted" keeps the reminder on; anything else, even an unknown word, switches it off at
// the host and then tells the listener.
void Platform::NotificationPermissionAnswered(std::string_view answer) {
    if (answer == "granted") {
        return;  // the switch stays on
    }
    if (answer != "denied") {
        engine::Log::Warning("notification permission: unknown answer '{}' taken as a refusal", answer);
    }
    CallHost("setNotificationStatus", {false});
    if (const auto& listener = NotificationListener()) {
        listener(false);
    }
}
bool Platform::IsNotificationOn() {
    return QueryBool("isNotificationOn", true);
}
// Sends true from 19:00 to midnight and false otherwise: 18:59 gives false. The hour is read at
// each call, so the answer is only as fresh as the last one.
void Platform::SetNotificationAlarm() {
    CallHost("setNotificationAlarm", {LocalHour() >= kEveningHour});
}
int64_t Platform::GetServerTime() {
    return QueryInt64("internalGetServerTime", -1);
}

// Without an answer the network counts as available.
bool Platform::CheckNetworkAccess() {
    engine::Log::Debug("platform CheckNetworkAccess");
    return QueryBool("CheckNetworkAccess", true);
}

std::string Platform::GetPhoneModel() {
    // Not const, so that the text can be moved out instead of copied.
    engine::HostValue answer = CallHost("getModel");
    std::string* model = std::get_if<std::string>(&answer);
    return model != nullptr ? std::move(*model) : std::string();
}

int64_t Platform::GetPhoneMemory() {
    return QueryInt64("getPhoneMemory", 400);
}

int Platform::GetAPILevel() {
    // Read as int32_t, which QueryInt64 would not accept; 20 is the default when no such answer
    // comes.
    const engine::HostValue answer = CallHost("getAPILevel");
    const int32_t* level = std::get_if<int32_t>(&answer);
    return level != nullptr ? *level : 20;
}

// Each figure is replaced only by a positive answer, so a host that knows some of them leaves the
// others as they were.
void Platform::ReadDeviceFigures(engine::SystemInfo& info) {
    if (currentActivity == nullptr) {
        return;
    }
    if (const int mb = PositiveAnswer<int64_t>(CallHost("getPhoneMemory")); mb > 0) {
        info.systemMemorySize = mb;
    }
    // A size that is already known wins; the host is asked only to fill a gap, and the source is
    // then marked as "host".
    if (info.graphicsMemorySize <= 0) {
        if (const int mb = PositiveAnswer<int64_t>(CallHost("getGraphicsMemory")); mb > 0) {
            info.graphicsMemorySize = mb;
            info.graphicsMemorySource = "host";
        }
    }
    if (const int count = PositiveAnswer<int32_t>(CallHost("getProcessorCount")); count > 0) {
        info.processorCount = count;
    }
    if (const int mhz = PositiveAnswer<int32_t>(CallHost("getProcessorFrequency")); mhz > 0) {
        info.processorFrequency = mhz;
    }
}

bool Platform::UpdateSafeArea() {
    engine::HostValue answer = CallHost("getSafeAreaInsets");
    // The answer must outlive this pointer and the view passed on, so it is kept in a local. An
    // answer that is not text returns false without a log entry.
    const std::string* text = std::get_if<std::string>(&answer);
    return text != nullptr && ApplySafeArea(*text);
}

// Both the reply to UpdateSafeArea and the change callback end here. The text must parse and then
// suit the current screen size; if either fails, the insets in use stay untouched.
bool Platform::ApplySafeArea(std::string_view text) {
    const std::optional<engine::SafeInsets> insets = engine::ParseSafeInsets(text);
    if (!insets) {
        engine::Log::Warning("platform: safe-area insets '{}' are not TOP,RIGHT,BOTTOM,LEFT; kept {}", text,
                             engine::FormatSafeInsets(engine::Screen::safeInsets()));
        return false;
    }
    if (!engine::UsableInsets(*insets, engine::Screen::width(), engine::Screen::height())) {
        engine::Log::Warning(
            "platform: safe-area insets {} leave less than half of the {}x{} screen; kept {}", text,
            engine::Screen::width(), engine::Screen::height(),
            engine::FormatSafeInsets(engine::Screen::safeInsets()));
        return false;
    }
    engine::Screen::SetSafeInsets(*insets);
    return true;
}

void Platform::ShareImage(std::string_view imagePath, std::string_view text, int extraData) {
    CallHost("shareImage", {std::string(imagePath), std::string(text), int32_t{extraData}});
}

// ---- screenshot ----

void Platform::TakeScreenshot(std::function<void()> onStart,
                              std::function<void(const std::string&)> onFinish) {
    // Creates the bridge if needed, as the routine has to run on a component. Without a scene
    // onFinish still gets its empty path, but onStart is not called.
    Platform* bridge = Instance();
    if (bridge == nullptr) {
        engine::Log::Error("TakeScreenshot: no scene to run on");
        if (onFinish) {
            onFinish(std::string());
        }
        return;
    }
    bridge->StartRoutine(ScreenshotRoutine(std::move(onStart), std::move(onFinish)));
}

// Takes the callbacks by value so that they live in the coroutine's own frame; references could
// dangle after the first wait.
engine::Routine Platform::ScreenshotRoutine(std::function<void()> onStart,
                                            std::function<void(const std::string&)> onFinish) {
    if (onStart) {
        onStart();
    }
    // onStart runs before this wait, so the caller can prepare the screen first; the pixels are
    // read only once the frame has ended.
    co_await engine::EndOfFrame{};
    ToastLong("Wait a moment, we are taking a photo..");
    const std::string path = CaptureScreenToPng();
    if (onFinish) {
        onFinish(path);
    }
}

// ---- daily bonus ----

void Platform::InitDailyBonus() {
    // A missing count loads as -1, which marks a player who has never collected.
    bonusCount = LocalDataManager::GetLocalData(std::string_view(kBonusCountKey), -1);
    bonusTime = LocalDataManager::GetLocalData(std::string_view(kBonusTimeKey), std::string("0"));
}

int Platform::GetBonusAlreadyGot() {
    return bonusCount;
}

// The whole text must be a number: "0" gives 0, while an empty text or "12x" gives the fallback.
int64_t Platform::ParsedBonusTime(int64_t fallback) {
    int64_t last = 0;
    const char* begin = bonusTime.data();
    const char* end = begin + bonusTime.size();
    const auto [next, error] = std::from_chars(begin, end, last);
    return (error == std::errc() && next == end) ? last : fallback;
}

int Platform::GetBonusCount() {
    const int64_t t = GetServerTime();
    if (t <= 0) {
        return -1;
    }
    const int64_t last = ParsedBonusTime(t);
    // Compares day numbers, not elapsed hours: 172,799 is in day 1 and 172,800 in day 2, so one
    // second apart already counts as a new day.
    const int64_t days = t / XDAY - last / XDAY;
    engine::Log::Debug("days: {}  {}  {}   {}", last, t, days, bonusCount);
    if (bonusCount == -1) {
        return 0;
    }
    // Missed days neither reset the count nor add to it: after one day or five, the next bonus is
    // bonusCount + 1.
    return days > 0 ? bonusCount + 1 : -1;
}

// Asks for the server time again and repeats the day check itself, so a second call on the same
// day changes nothing. Without a server time nothing is recorded.
void Platform::SetBonusCount() {
    const int64_t t = GetServerTime();
    if (t <= 0) {
        return;
    }
    const int64_t last = ParsedBonusTime(t);
    // The first collection stores 0, not 1, matching the 0 that GetBonusCount offers for it.
    if (bonusCount == -1) {
        bonusCount = 0;
    } else if (t / XDAY <= last / XDAY) {
        return;  // already collected today
    } else {
        ++bonusCount;
    }
    // Count and time are updated and saved together, since the next day check relies on both.
    bonusTime = std::to_string(t);
    LocalDataManager::SetLocalData(std::string_view(kBonusCountKey), bonusCount);
    LocalDataManager::SetLocalData(std::string_view(kBonusTimeKey), bonusTime);
}
