// Platform: the game's only door to the host activity (ads, analytics, vibration, rating, toasts,
// notifications, the loading cover). Every operation is static; without a host each one does nothing
// and each query answers a fixed default, so the whole game runs on a desktop with no services.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/host/Host.h"

namespace engine {
struct SystemInfo;
}

class Platform : public engine::Component {
public:
    static constexpr int64_t XDAY = 86400;  // seconds per day

    // The bridge that owns the scene object; null until one exists.
    static engine::Ref<Platform> _instance;
    // The host the app registered (SetHost), through which the activity is found. Not owned.
    static engine::Host* jc;
    // The activity every host call goes to; null in a development build (no host registered).
    static engine::Host* currentActivity;
    // Earliest real time of the next coin vibration / interstitial.
    static float vibrateTime;
    static float adTime;
    // The reward of the pending rewarded video; empty when none is pending.
    static std::function<void()> _action;
    // Daily bonus: days collected so far (-1 never) and the server time of the last collection.
    static int bonusCount;
    static std::string bonusTime;

    // The game behaves as in the desktop editor (development: videos always offered and granted at
    // once where the screens allow it). Set by the app from its command line.
    static inline bool isEditor = false;

    // Registers the host (null: none). The app owns it and keeps it alive while it is registered.
    static void SetHost(engine::Host* host);
    // Where SetNotificationAlarm reads the local hour of day (0-23); null restores the clock.
    static void SetLocalHourSource(std::function<int()> source);
    // Back to the launch state: fields at their initial values, no host, the real clock.
    static void ResetForTests();

    // The bridge; finds one in the active scene or creates a "Platform" object when there is none.
    // Null only when there is no scene at all.
    static Platform* Instance();
    static void MakeSureInstance();

    static void VibrateCoin();
    static void VibrateSmall();
    static void VibrateBig();

    static void ShowAdsBanner();
    static void HideAdsBanner();
    // Shows an interstitial when the 30 s gap has passed and one is ready; true when shown.
    static bool ShowAdsInterstitialCustom();
    static void ShowAdsInterstitial();
    static bool IsAdsInterstitialReady();
    // Keeps `action` as the pending reward (replacing any earlier one) and starts the video; the reward
    // runs when the host reports the video closed.
    static void ShowVideoAds(std::function<void()> action);
    static bool IsVideoAdsReady();

    static int64_t GetTimeLeft();
    static void HideFakeLoading();
    static void Rating();

    // Sends the analytics event (title, name, value); also writes "analytics: <title> <name> <value>"
    // to the engine log, so runs without a host show their events.
    static void FlurryLogEventMap(std::string_view title, std::string_view name, std::string_view value);
    static void FlurryLogEvent(std::string_view eventName);
    // A level event: title "Level", the name followed by level / 50, the level as value; none from
    // level 500 on.
    static void FlurryLogLevelEvent(std::string_view name, int level);

    // A short (2 s) or long (3.5 s) toast: the host's own when it shows toasts (a phone), otherwise the
    // game's, drawn over the screen by its UI (no host, or the dev host, which only logs it). The host is
    // told either way.
    static void ToastShort(std::string_view text);
    static void ToastLong(std::string_view text);
    static constexpr float kToastShortSeconds = 2.0f;
    static constexpr float kToastLongSeconds = 3.5f;
    // Where the game's own toast goes: the text and the seconds it stays. The shell registers it when it
    // is created; a toast asked for while none is registered (the save's notice at start-up) waits and is
    // shown as soon as one is. Null unregisters.
    using ToastFn = void (*)(std::string_view text, float seconds);
    static void SetOwnToast(ToastFn show);
    // True when the registered host shows toasts itself.
    static bool HostShowsToasts();
    // Switches the evening reminder on or off. Switching it on asks the host for the permission to post
    // notifications (Android 13 and later ask the player); a refusal, which comes back later as the
    // callback NotificationPermissionCallBack("denied"), switches it off again and tells the listener.
    static void SetNotificationStatus(bool on);
    static bool IsNotificationOn();
    // Hears the reminder switch the game turned by itself (off after a refused permission); the start
    // menu shows it. One listener; an empty function removes it.
    static void SetNotificationListener(std::function<void(bool on)> listener);
    // Tells the host whether it is already evening (from 19:00 local time).
    static void SetNotificationAlarm();

    // The build's A/B variant numbers.
    static int GetABVersion() { return 1; }
    static int GetABVersion16() { return 1; }

    static int64_t GetServerTime();
    static bool CheckNetworkAccess();
    static std::string GetPhoneModel();
    static int64_t GetPhoneMemory();
    static int GetAPILevel();
    // The figures the quality tier reads, as the host knows them (a phone's activity: its memory, the
    // memory its GPU may use, its processors). Each figure the host answers replaces the one in `info`;
    // the graphics memory only when the GL driver gave none. Without a host nothing changes.
    static void ReadDeviceFigures(engine::SystemInfo& info);
    static void ShareImage(std::string_view imagePath, std::string_view text, int extraData);
    // The screen's safe-area insets: asks the host ("getSafeAreaInsets", text "TOP,RIGHT,BOTTOM,LEFT"
    // in pixels) and puts its answer on the screen, which the UI lays out in. Without a host, or with an
    // answer that is not usable insets (logged), the screen keeps the insets it has (none, or the
    // command line's). The bridge asks when it starts; the host reports later changes through the
    // callback SafeAreaChangedCallBack with the same text.
    static bool UpdateSafeArea();
    static bool ApplySafeArea(std::string_view text);

    // Captures the screen after this frame is drawn into a PNG in the persistent data folder, then
    // passes its path to onFinish (an empty path when nothing could be captured or written).
    static void TakeScreenshot(std::function<void()> onStart,
                               std::function<void(const std::string&)> onFinish);

    static void InitDailyBonus();
    static int GetBonusAlreadyGot();
    // 0 for a first bonus, bonusCount + 1 on a later server day, -1 on the same day or without a server time.
    static int GetBonusCount();
    static void SetBonusCount();

    // Component hooks.
    void Awake() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationQuit() override;
    bool OnMessage(std::string_view method, std::string_view argument) override;

private:
    static void Init();
    // Stops being the bridge: the host's callbacks no longer reach this scene.
    void Detach();
    static void Toast(std::string_view method, std::string_view text, float seconds);
    static engine::HostValue CallHost(std::string_view method, const std::vector<engine::HostArg>& args = {});
    static bool QueryBool(std::string_view method, bool fallback);
    static int64_t QueryInt64(std::string_view method, int64_t fallback);
    static void NotificationPermissionAnswered(std::string_view answer);
    static engine::Routine ScreenshotRoutine(std::function<void()> onStart,
                                             std::function<void(const std::string&)> onFinish);
    static int64_t ParsedBonusTime(int64_t fallback);
};
