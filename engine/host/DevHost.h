// DevHost: the desktop test host behind `contour --host dev`. It answers every host method the bridge
// calls: rewarded videos and interstitials come ready on a schedule of real time and "play" for a few
// seconds, analytics events are appended to analytics.jsonl in the data folder, and vibration, toasts,
// notifications and the rating prompt are written to the engine log with the prefix "dev host:". It
// shows no toast on the screen, so the game draws its own (ShowsToasts is false).
//
// Time: DevHost never blocks and owns no thread. It reads its clock on every call and in Tick(); Tick()
// (once per frame, before the scene's tick) ends a play whose time is up and sends its close callback,
// and announces a video that just came ready. A Call() also catches up first, so answers are current
// even between ticks.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/host/Host.h"

namespace engine {

// What the host is playing over the game.
enum class DevAdKind { None, Video, Interstitial };

struct DevHostDef {
    // analytics.jsonl is appended here (the folder is made when missing); empty: events go to the log only.
    std::filesystem::path dataDir{};

    // The schedule, in seconds of real time: the first video is ready this long after start-up, and
    // again this long after each one closes; interstitials likewise, on their own schedule.
    double firstVideoAt = 2.0;
    double videoCooldown = 5.0;
    double firstInterstitialAt = 2.0;
    double interstitialCooldown = 5.0;
    // How long a shown video or interstitial plays before it closes by itself.
    double videoSeconds = 3.0;
    double interstitialSeconds = 3.0;
    // How long the start-up loading cover reports time left (internalGetTimeLeft, in milliseconds).
    double loadingCoverSeconds = 0.5;

    // Seconds of real time, monotonic; null: a steady clock that reads 0 at construction.
    std::function<double()> clock{};
    // Wall-clock time for the server time and the analytics timestamps; null: the system clock.
    std::function<std::chrono::system_clock::time_point()> wallClock{};

    // The root object the callbacks are sent to (the bridge's object).
    std::string callbackObject = "Platform";
    // Device answers.
    std::string model = "DevHost desktop";
    int32_t apiLevel = 30;
    int64_t phoneMemoryMb = 0;  // 0: the machine's physical memory
};

class DevHost final : public Host {
public:
    // The argument of VideoAdsClosedCallBack: the ad type a phone host reports for a rewarded video
    // that was watched to the end (the dev host never skips one).
    static constexpr std::string_view kCompletedVideo = "rewardedVideo";
    static constexpr std::string_view kInterstitialType = "interstitial";
    static constexpr std::string_view kAnalyticsFile = "analytics.jsonl";

    explicit DevHost(DevHostDef def = {});
    ~DevHost() override;

    HostValue Call(std::string_view method, const std::vector<HostArg>& args) override;

    // Catches up with the clock: ends a finished play (sending its close callback) and announces a
    // video that came ready. Main thread, once per frame.
    void Tick();

    DevAdKind playing() const { return m_Playing; }
    // Seconds until the current play ends (0 when nothing plays).
    double secondsLeft() const;
    bool IsVideoReady() const;
    bool IsInterstitialReady() const;
    bool bannerShown() const { return m_BannerShown; }
    const std::filesystem::path& analyticsPath() const { return m_AnalyticsPath; }

private:
    double Now() const;
    void Advance(double now);
    void Start(DevAdKind kind, double now);
    void AppendAnalytics(const char* title, std::string_view event, const char* value);
    void OpenAnalytics();

    DevHostDef m_Def;
    std::chrono::steady_clock::time_point m_Epoch;
    std::filesystem::path m_AnalyticsPath;
    std::ofstream m_Analytics;
    bool m_AnalyticsOpened = false;  // tried once; failures are logged once

    double m_StartedAt = 0.0;
    double m_VideoReadyAt = 0.0;
    double m_InterstitialReadyAt = 0.0;
    bool m_VideoAnnounced = false;
    DevAdKind m_Playing = DevAdKind::None;
    double m_PlayEndsAt = 0.0;
    double m_LastNow = 0.0;

    bool m_BannerShown = false;
    bool m_CoverHidden = false;
    bool m_NotificationsOn = true;
};

}  // namespace engine
