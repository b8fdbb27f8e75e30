/*
 * Plays the part of a phone's activity on a desktop: calls made by method name are answered from
 * settings, flags and a schedule of simulated ads. Advance is where a play ends and where a video
 * is announced; Tick and Call both run it first, so Start and the readiness tests judge by
 * m_LastNow, the latest time seen. Start opens a play, and a later Advance closes it, begins that
 * kind's cooldown and queues the callback for the attached scene. Analytics take a separate path
 * into a file of JSON lines that is opened at the first event.
 */
#include "engine/host/DevHost.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <initializer_list>
#include <system_error>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"

namespace engine {
namespace {

// The kinds of HostArg, in the variant's order.
enum DevArgKind : size_t { kBool = 0, kInt = 1, kText = 2 };

const char* KindName(size_t kind) {
    switch (kind) {
        case kBool:
            return "bool";
        case kInt:
            return "int";
        default:
            return "text";
    }
}

// True when the arguments have exactly these kinds; otherwise logs what was expected.
bool ArgsAre(std::string_view method, const std::vector<HostArg>& args, std::initializer_list<size_t> kinds) {
    // The size test comes first so that indexing `kinds` stays inside the list; the loop stops at
    // the first mismatch.
    bool ok = args.size() == kinds.size();
    for (size_t i = 0; ok && i < args.size(); ++i) {
        ok = args[i].index() == kinds.begin()[i];
    }
    if (!ok) {
        std::string expected;
        for (size_t kind : kinds) {
            expected += expected.empty() ? "" : ", ";
            expected += KindName(kind);
        }
        // Only the number of arguments received is logged, so a wrong kind with the right count
        // shows as, say, "expects (text, text, int) and got 3 argument(s)".
        Log::Error("dev host: {} expects ({}) and got {} argument(s); ignored", method, expected,
                   args.size());
    }
    return ok;
}

// std::get throws when the argument holds another kind, so callers check with ArgsAre first.
const std::string& Text(const HostArg& arg) {
    return std::get<std::string>(arg);
}

int64_t MachineMemoryMb() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    // sysconf answers -1 when it cannot tell; a fixed figure then stands in for the product.
    if (pages <= 0 || pageSize <= 0) {
        return 400;
    }
    // Widened before multiplying, since long may be 32 bits. Example: 2097152 pages of 4096 bytes
    // give 8192.
    return static_cast<int64_t>(pages) * static_cast<int64_t>(pageSize) / (1024 * 1024);
}

// "2024-05-01T12:34:56.789Z"
std::string IsoTime(std::chrono::system_clock::time_point t) {
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(t.time_since_epoch()).count();
    // Integer division truncates toward zero, so times before 1970 need one second less to round
    // down. Example: -1500 ms gives second -2 and, on the next line, 500 ms, which together are
    // -1.5 s again.
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000 - (ms % 1000 < 0 ? 1 : 0));
    const int64_t milli = ((ms % 1000) + 1000) % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", utc.tm_year + 1900, utc.tm_mon + 1,
                       utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, milli);
}

}  // namespace

// m_Epoch is set in the initializer list because the body already calls Now(), which measures from
// it when no clock is given.
DevHost::DevHost(DevHostDef def) : m_Def(std::move(def)), m_Epoch(std::chrono::steady_clock::now()) {
    // Filled in here so that later code can call wallClock without testing it.
    if (!m_Def.wallClock) {
        m_Def.wallClock = [] { return std::chrono::system_clock::now(); };
    }
    if (!m_Def.dataDir.empty()) {
        m_AnalyticsPath = m_Def.dataDir / kAnalyticsFile;
    }
    // The schedule counts from the clock's reading at construction, so a supplied clock may start
    // anywhere: at 100 with firstVideoAt 2, the first video is ready at 102.
    m_StartedAt = Now();
    m_LastNow = m_StartedAt;
    m_VideoReadyAt = m_StartedAt + m_Def.firstVideoAt;
    m_InterstitialReadyAt = m_StartedAt + m_Def.firstInterstitialAt;
}

DevHost::~DevHost() = default;

double DevHost::Now() const {
    if (m_Def.clock) {
        return m_Def.clock();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_Epoch).count();
}

// Reads the clock directly, unlike the readiness tests, so it can reach 0 while playing() still
// names the ad until the next Advance.
double DevHost::secondsLeft() const {
    return m_Playing == DevAdKind::None ? 0.0 : std::max(0.0, m_PlayEndsAt - Now());
}

// Judged by m_LastNow, so the answer changes with Advance and not between ticks. A play of either
// kind makes both kinds unready, even when their cooldowns are over.
bool DevHost::IsVideoReady() const {
    return m_Playing == DevAdKind::None && m_LastNow >= m_VideoReadyAt;
}

bool DevHost::IsInterstitialReady() const {
    return m_Playing == DevAdKind::None && m_LastNow >= m_InterstitialReadyAt;
}

void DevHost::Tick() {
    Advance(Now());
}

void DevHost::Advance(double now) {
    // A clock that steps back (a test, a suspended machine) must not rewind the schedule.
    m_LastNow = std::max(m_LastNow, now);
    if (m_Playing != DevAdKind::None && m_LastNow >= m_PlayEndsAt) {
        const DevAdKind ended = m_Playing;
        // Cleared before the announcement test below, which fails while anything plays. With a
        // cooldown of 0 the close and the next ready callback are therefore queued in the same
        // pass, in that order.
        m_Playing = DevAdKind::None;
        if (ended == DevAdKind::Video) {
            // The cooldown runs from the moment the end is noticed, not from m_PlayEndsAt: a play
            // due to end at 10 but noticed at 12, with a cooldown of 5, makes the next video ready
            // at 17.
            m_VideoReadyAt = m_LastNow + m_Def.videoCooldown;
            m_VideoAnnounced = false;
            Log::Info("dev host: rewarded video closed (completed)");
            SendCallback(m_Def.callbackObject, "VideoAdsClosedCallBack", kCompletedVideo);
        } else {
            m_InterstitialReadyAt = m_LastNow + m_Def.interstitialCooldown;
            Log::Info("dev host: interstitial closed");
            SendCallback(m_Def.callbackObject, "OnInterstitialAdClosed", "");
        }
    }
    // The flag is set only with a scene attached, so a video that came ready earlier is announced
    // on the first pass after attaching. Afterwards it stays quiet until a video closes and resets
    // the flag.
    if (!m_VideoAnnounced && IsVideoReady() && callbackTarget() != nullptr) {
        m_VideoAnnounced = true;
        SendCallback(m_Def.callbackObject, "VideoAdsReadyCallBack", kCompletedVideo);
    }
}

// Relies on Advance having run for the same `now`, as Call does; otherwise a play whose time is up
// would still block a new one. A refusal is only logged: no callback follows it.
void DevHost::Start(DevAdKind kind, double now) {
    const bool video = kind == DevAdKind::Video;
    const char* what = video ? "rewarded video" : "interstitial";
    if (m_Playing != DevAdKind::None) {
        Log::Info("dev host: {} not shown: another one is playing", what);
        return;
    }
    if (!(video ? IsVideoReady() : IsInterstitialReady())) {
        Log::Info("dev host: {} not shown: none is ready", what);
        return;
    }
    m_Playing = kind;
    m_PlayEndsAt = now + (video ? m_Def.videoSeconds : m_Def.interstitialSeconds);
    Log::Info("dev host: {} playing for {} s", what, video ? m_Def.videoSeconds : m_Def.interstitialSeconds);
}

HostValue DevHost::Call(std::string_view method, const std::vector<HostArg>& args) {
    // One reading serves the whole call, so the catch-up, the end time of a new play and the
    // loading cover's time left agree.
    const double now = Now();
    Advance(now);

    // The methods that take no argument; one given to them is a caller's mistake.
    static constexpr std::string_view kNoArgs[] = {
        "internalVibrateSmall",
        "internalVibrateBig",
        "internalShowAdsBanner",
        "internalHideAdsBanner",
        "internalShowAdsInterstitial",
        "internalIsAdsInterstitialReady",
        "internalShowVideoAds",
        "internalIsVideoAdsReady",
        "internalGetTimeLeft",
        "internalHideFakeLoading",
        "internalGetServerTime",
        "internalRating",
        "CheckNetworkAccess",
        "getModel",
        "getPhoneMemory",
        "getAPILevel",
        "isNotificationOn",
        "getGraphicsMemory",
        "getProcessorCount",
        "getProcessorFrequency",
        "requestNotificationPermission",
        "getSafeAreaInsets",
    };
    // Rejected before any branch runs, so a faulty call changes no state beyond the catch-up.
    // ArgsAre is used here for its log line, since a non-empty list cannot match the empty one.
    if (!args.empty() && std::find(std::begin(kNoArgs), std::end(kNoArgs), method) != std::end(kNoArgs)) {
        ArgsAre(method, args, {});
        return {};
    }
    auto plain = [method](std::string_view name) { return method == name; };

    if (plain("internalVibrateSmall")) {
        Log::Info("dev host: vibrate (small)");
    } else if (plain("internalVibrateBig")) {
        Log::Info("dev host: vibrate (big)");
    } else if (plain("internalShowAdsBanner")) {
        m_BannerShown = true;
        Log::Info("dev host: banner shown");
    } else if (plain("internalHideAdsBanner")) {
        m_BannerShown = false;
        Log::Info("dev host: banner hidden");
    } else if (plain("internalShowAdsInterstitial")) {
        // The caller gets the empty answer whether or not the play starts; asking for readiness
        // beforehand or waiting for the close callback tells the difference.
        Start(DevAdKind::Interstitial, now);
    } else if (plain("internalIsAdsInterstitialReady")) {
        return IsInterstitialReady();
    } else if (plain("internalShowVideoAds")) {
        Start(DevAdKind::Video, now);
    } else if (plain("internalIsVideoAdsReady")) {
        return IsVideoReady();
    } else if (plain("internalGetTimeLeft")) {
        const double left =
            m_CoverHidden ? 0.0 : std::max(0.0, m_StartedAt + m_Def.loadingCoverSeconds - now);
        // Rounded up so that 0 means the time has really run out: 0.2504 s left answers 251. The
        // cast picks the int64_t alternative of HostValue.
        return static_cast<int64_t>(std::ceil(left * 1000.0));
    } else if (plain("internalHideFakeLoading")) {
        // Nothing sets this back, so internalGetTimeLeft answers 0 from here on.
        m_CoverHidden = true;
        Log::Info("dev host: loading cover hidden");
    } else if (plain("internalGetServerTime")) {
        return static_cast<int64_t>(
            std::chrono::duration_cast<std::chrono::seconds>(m_Def.wallClock().time_since_epoch()).count());
    } else if (plain("internalRating")) {
        Log::Info("dev host: rating prompt shown");
    } else if (plain("CheckNetworkAccess")) {
        return true;
    } else if (plain("getModel")) {
        return m_Def.model;
    } else if (plain("getPhoneMemory")) {
        return m_Def.phoneMemoryMb > 0 ? m_Def.phoneMemoryMb : MachineMemoryMb();
    } else if (plain("getAPILevel")) {
        return m_Def.apiLevel;
    } else if (plain("isNotificationOn")) {
        return m_NotificationsOn;
    } else if (plain("getGraphicsMemory") || plain("getProcessorCount") || plain("getProcessorFrequency")) {
        return {};  // the desktop's own figures, read from its system and GL driver, stand
    } else if (plain("requestNotificationPermission")) {
        return true;  // a desktop posts nothing and asks nobody
    } else if (plain("getSafeAreaInsets")) {
        // The desktop's screen has no cutout: the insets it has are the command line's (--safe-area).
        return FormatSafeInsets(Screen::safeInsets());
    } else if (method == "flurryLogEvent") {
        // On a mismatch ArgsAre has already logged the reason, and the call ends with the empty
        // answer; the branches below work the same way.
        if (ArgsAre(method, args, {kText})) {
            AppendAnalytics(nullptr, Text(args[0]), nullptr);
        }
    } else if (method == "flurryLogEventMap") {
        // The order is title, event, value. The C strings passed on point into `args`, which
        // outlives the call.
        if (ArgsAre(method, args, {kText, kText, kText})) {
            const std::string& title = Text(args[0]);
            const std::string& value = Text(args[2]);
            AppendAnalytics(title.c_str(), Text(args[1]), value.c_str());
        }
    } else if (method == "shareImage") {
        if (ArgsAre(method, args, {kText, kText, kInt})) {
            Log::Info("dev host: share image {} \"{}\" ({})", Text(args[0]), Text(args[1]),
                      std::get<int32_t>(args[2]));
        }
    } else if (method == "showToastLong" || method == "showToastShort") {
        if (ArgsAre(method, args, {kText})) {
            Log::Info("dev host: toast ({}): {}", method == "showToastLong" ? "long" : "short",
                      Text(args[0]));
        }
    } else if (method == "setNotificationStatus") {
        if (ArgsAre(method, args, {kBool})) {
            m_NotificationsOn = std::get<bool>(args[0]);
            Log::Info("dev host: notifications {}", m_NotificationsOn ? "on" : "off");
        }
    } else if (method == "setNotificationAlarm") {
        if (ArgsAre(method, args, {kBool})) {
            Log::Info("dev host: notification alarm set (evening: {})", std::get<bool>(args[0]));
        }
    } else {
        Log::Warning("dev host: unknown method {}; no answer", method);
    }
    return {};
}

void DevHost::OpenAnalytics() {
    // Set before anything can fail, so that each early return below also counts as the one
    // attempt.
    m_AnalyticsOpened = true;
    if (m_AnalyticsPath.empty()) {
        return;
    }
    std::error_code ec;
    // The error_code overload reports failure without throwing, and a folder that already exists
    // is no error.
    std::filesystem::create_directories(m_Def.dataDir, ec);
    if (ec) {
        Log::Error("dev host: cannot make {}: {}; analytics go to the log only", m_Def.dataDir.string(),
                   ec.message());
        return;
    }
    // Appending keeps the lines of earlier sessions.
    m_Analytics.open(m_AnalyticsPath, std::ios::out | std::ios::app | std::ios::binary);
    if (!m_Analytics) {
        Log::Error("dev host: cannot open {} for appending; analytics go to the log only",
                   m_AnalyticsPath.string());
    }
}

void DevHost::AppendAnalytics(const char* title, std::string_view event, const char* value) {
    if (!m_AnalyticsOpened) {
        OpenAnalytics();
    }
    // Covers an empty data folder setting, a failed opening and a file closed after a failed
    // write.
    if (!m_Analytics.is_open()) {
        return;
    }
    // The ordered variant writes the keys in the order given here. A null title or value becomes
    // JSON null, which keeps it distinct from empty text.
    nlohmann::ordered_json line = {
        {"time", IsoTime(m_Def.wallClock())},
        {"title", title != nullptr ? nlohmann::ordered_json(title) : nlohmann::ordered_json()},
        {"event", std::string(event)},
        {"value", value != nullptr ? nlohmann::ordered_json(value) : nlohmann::ordered_json()},
    };
    // Text that is not UTF-8 is written with replacement characters rather than failing.
    m_Analytics << line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
    m_Analytics.flush();  // each event is on disk at once: a killed session keeps what it logged
    if (!m_Analytics) {
        Log::Error("dev host: writing {} failed; analytics go to the log only", m_AnalyticsPath.string());
        // Closing makes later events return early, so the failure is logged once;
        // m_AnalyticsOpened stays true, so the file is not reopened.
        m_Analytics.close();
    }
}

}  // namespace engine
