// The desktop test host: its ad schedule on an injected clock, the callbacks it sends when a play ends,
// the analytics file, and the kinds of its answers.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/host/DevHost.h"
#include "tests/engine/host/MessageRecorder.h"
#include "tests/support/TestPaths.h"

namespace {

using engine::DevAdKind;
using engine::DevHost;
using engine::DevHostDef;
using engine::HostArg;
using engine::HostValue;

// A scene with the bridge's object and a host on a clock the test moves.
class DevHostTest : public ::testing::Test {
protected:
    // The recorder has to sit on an object named "Platform", since that is where the host's
    // callbacks are addressed. It is in place before a test builds a host, so even a callback due
    // at time 0 finds its receiver.
    void SetUp() override {
        receiver = scene.CreateObject("Platform")->AddComponent<test::MessageRecorder>();
    }

    // Builds the host from def with two things settled here: the clock is replaced by the test's
    // now, whatever def holds, and an empty dataDir becomes the temporary folder, so that events
    // are not written elsewhere. A wallClock in def passes through. The returned reference is good
    // until the next MakeHost or the end of the fixture.
    DevHost& MakeHost(DevHostDef def = {}) {
        // Captures this rather than a number, so each reading of the clock sees the latest value
        // of now.
        def.clock = [this] { return now; };
        if (def.dataDir.empty()) {
            def.dataDir = dir.path();
        }
        host = std::make_unique<DevHost>(std::move(def));
        host->SetCallbackTarget(&scene);
        return *host;
    }
    // Moves the clock, ticks the host, then runs a frame so that its callbacks are delivered.
    std::vector<std::string> At(double t) {
        // The clock moves before Tick because the host works out its schedule from it. Clearing
        // after Tick loses nothing: callbacks wait in the scene until the scene's own Tick
        // delivers them. The result is exactly this frame's messages, including those an earlier
        // Call queued and no frame has delivered yet.
        now = t;
        host->Tick();
        receiver->received.clear();
        scene.Tick(1.0f / 60.0f);
        return receiver->received;
    }
    // Asks a yes/no question without arguments. An answer of another kind fails the test and
    // counts as false, so std::get is not reached with the wrong type and cannot throw.
    bool Ask(std::string_view method) {
        const HostValue answer = host->Call(method, {});
        EXPECT_TRUE(std::holds_alternative<bool>(answer)) << method;
        return std::holds_alternative<bool>(answer) && std::get<bool>(answer);
    }

    // Declared first, so it is built before the host and outlives it, and can catch what the host
    // logs meanwhile.
    engine::LogCapture log;
    test::TempDir dir;
    engine::Scene scene;
    test::MessageRecorder* receiver = nullptr;
    // Seconds on the host's clock. Changing it does nothing by itself; the host notices at its
    // next Tick or Call.
    double now = 0.0;
    std::unique_ptr<DevHost> host;  // after the scene: detached before the scene goes

    // Detaches the host while both it and the scene are still alive. The pointer is null in tests
    // that build their own DevHost instead of using MakeHost.
    void TearDown() override {
        if (host) {
            host->SetCallbackTarget(nullptr);
        }
    }
};

// The timeline is ready at 2.0, shown at 2.5, closed at 2.5 + 3 = 5.5 and ready again at 5.5 + 5 =
// 10.5. Each edge is probed 0.1 s early and then exactly on time, so a moment counts as reached
// when the clock equals it.
TEST_F(DevHostTest, VideoBecomesReadyPlaysClosesWithItsCallbackAndWaitsForTheNextSlot) {
    DevHost& dev = MakeHost();  // defaults: ready 2 s after start, plays 3 s, ready again 5 s after closing

    EXPECT_TRUE(At(1.9).empty());
    EXPECT_FALSE(Ask("internalIsVideoAdsReady"));
    dev.Call("internalShowVideoAds", {});
    EXPECT_EQ(dev.playing(), DevAdKind::None) << "a video that is not ready is not shown";

    EXPECT_EQ(At(2.0), std::vector<std::string>{"VideoAdsReadyCallBack:rewardedVideo"});
    EXPECT_TRUE(Ask("internalIsVideoAdsReady"));
    EXPECT_TRUE(At(2.5).empty()) << "ready is announced once per slot";

    dev.Call("internalShowVideoAds", {});
    EXPECT_EQ(dev.playing(), DevAdKind::Video);
    // The clock still stands at 2.5, where the show was called, so the full play time is left.
    EXPECT_DOUBLE_EQ(dev.secondsLeft(), 3.0);
    EXPECT_FALSE(Ask("internalIsVideoAdsReady")) << "nothing is ready while a video plays";
    EXPECT_FALSE(Ask("internalIsAdsInterstitialReady"));
    dev.Call("internalShowVideoAds", {});  // a second show while playing changes nothing

    EXPECT_TRUE(At(5.4).empty());
    EXPECT_EQ(dev.playing(), DevAdKind::Video);
    EXPECT_EQ(At(5.5), std::vector<std::string>{"VideoAdsClosedCallBack:rewardedVideo"});
    EXPECT_EQ(dev.playing(), DevAdKind::None);
    EXPECT_DOUBLE_EQ(dev.secondsLeft(), 0.0);

    // The wait runs from the close, not from the show: counted from 2.5 the video would have been
    // ready at 7.5 already.
    EXPECT_TRUE(At(10.4).empty());
    EXPECT_FALSE(Ask("internalIsVideoAdsReady"));
    EXPECT_EQ(At(10.5), std::vector<std::string>{"VideoAdsReadyCallBack:rewardedVideo"});
    EXPECT_TRUE(Ask("internalIsVideoAdsReady"));
}

// No host Tick is called here, so each step of the schedule has to happen inside Call. The show at
// 0 finds the video ready, and the question at 1.0 first ends the one-second play and then
// answers.
TEST_F(DevHostTest, CallsCatchUpWithTheClockBetweenTicks) {
    DevHost& dev = MakeHost({.firstVideoAt = 0.0, .videoSeconds = 1.0});
    dev.Call("internalShowVideoAds", {});
    now = 1.0;
    EXPECT_FALSE(Ask("internalIsVideoAdsReady")) << "the play ended, the cool-down began";
    EXPECT_EQ(dev.playing(), DevAdKind::None);
    // Both callbacks are still queued in the scene, so emptying the recorder does not drop them.
    // They arrive in one frame, in the order they were sent.
    receiver->received.clear();
    scene.Tick(1.0f / 60.0f);
    const std::vector<std::string> expected{"VideoAdsReadyCallBack:rewardedVideo",
                                            "VideoAdsClosedCallBack:rewardedVideo"};
    EXPECT_EQ(receiver->received, expected);
}

// The interstitial is ready at 1.0, plays until 1 + 2 = 3.0 and is ready again at 3 + 4 = 7.0. The
// video is ready from 0 throughout, which shows that neither the play nor the cool-down of one
// kind uses up the other's slot.
TEST_F(DevHostTest, InterstitialsKeepTheirOwnSchedule) {
    DevHost& dev = MakeHost({.firstVideoAt = 0.0,
                             .firstInterstitialAt = 1.0,
                             .interstitialCooldown = 4.0,
                             .interstitialSeconds = 2.0});
    At(0.5);
    EXPECT_FALSE(Ask("internalIsAdsInterstitialReady"));
    EXPECT_TRUE(Ask("internalIsVideoAdsReady"));

    At(1.0);
    EXPECT_TRUE(Ask("internalIsAdsInterstitialReady"));
    dev.Call("internalShowAdsInterstitial", {});
    EXPECT_EQ(dev.playing(), DevAdKind::Interstitial);
    dev.Call("internalShowVideoAds", {});
    EXPECT_EQ(dev.playing(), DevAdKind::Interstitial) << "a video does not cut an interstitial short";

    // The exact match also shows that the video, held back during the play, is not announced as
    // ready a second time.
    EXPECT_EQ(At(3.0), std::vector<std::string>{"OnInterstitialAdClosed:"});
    EXPECT_TRUE(Ask("internalIsVideoAdsReady")) << "the video's slot is untouched";
    At(6.9);
    EXPECT_FALSE(Ask("internalIsAdsInterstitialReady"));
    At(7.0);
    EXPECT_TRUE(Ask("internalIsAdsInterstitialReady"));
}

// The play from 0 to 3 must end although nobody can be told. At 10.0 the host is back to playing
// nothing, and the lost callback leaves its name in the log.
TEST_F(DevHostTest, ACloseWithNoSceneAttachedIsDroppedWithAWarning) {
    DevHost& dev = MakeHost({.firstVideoAt = 0.0});
    dev.SetCallbackTarget(nullptr);
    dev.Call("internalShowVideoAds", {});
    now = 10.0;
    dev.Tick();
    EXPECT_EQ(dev.playing(), DevAdKind::None);
    EXPECT_TRUE(log.Contains("VideoAdsClosedCallBack dropped"));
}

// Parses each line as a JSON value of its own. A file that cannot be opened gives an empty list,
// so callers check the size before indexing.
std::vector<nlohmann::json> ReadLines(const std::filesystem::path& file) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(nlohmann::json::parse(line));  // throws (fails the test) on a damaged line
    }
    return lines;
}

// Two hosts write to one folder in turn. The test does not create "save" itself, so the first host
// has to, and the inner scope destroys that host before the second starts.
TEST_F(DevHostTest, AnalyticsAppendOneJsonObjectPerEventAcrossHosts) {
    const auto wall = [] { return std::chrono::system_clock::time_point(std::chrono::milliseconds(1500)); };
    {
        DevHost first({.dataDir = dir.path() / "save", .wallClock = wall});
        first.Call("flurryLogEventMap",
                   {std::string("Level"), std::string("level_start0"), std::string("1")});
        first.Call("flurryLogEvent", {std::string("device")});
        EXPECT_EQ(first.analyticsPath(), dir.path() / "save" / "analytics.jsonl");
    }
    DevHost second({.dataDir = dir.path() / "save", .wallClock = wall});
    // The byte 0xff is not valid UTF-8, which the JSON library refuses by default both when
    // writing and when parsing. The line must still come out readable, with its other fields
    // intact; the event text itself is not compared.
    second.Call("flurryLogEventMap", {std::string("AdCount"), std::string("bad\xff"), std::string("show")});

    const std::vector<nlohmann::json> lines = ReadLines(dir.path() / "save" / "analytics.jsonl");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], nlohmann::json({{"time", "1970-01-01T00:00:01.500Z"},
                                        {"title", "Level"},
                                        {"event", "level_start0"},
                                        {"value", "1"}}));
    // The list is const, so looking up a key cannot insert it: the host has to write title and
    // value as explicit nulls for an event that has neither.
    EXPECT_TRUE(lines[1]["title"].is_null());
    EXPECT_EQ(lines[1]["event"], "device");
    EXPECT_TRUE(lines[1]["value"].is_null());
    EXPECT_EQ(lines[2]["title"], "AdCount") << "the second host appends after the first one's lines";
    EXPECT_EQ(lines[2]["value"], "show");
}

// A regular file stands where the data folder should be, so nothing can be created beneath it.
// Logging an event still answers as usual, and three events give one warning, not three.
TEST_F(DevHostTest, AnAnalyticsFileThatCannotBeOpenedIsReportedOnce) {
    const std::filesystem::path blocker = dir.path() / "file";
    std::ofstream(blocker) << "not a folder";
    DevHost dev({.dataDir = blocker});
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(dev.Call("flurryLogEvent", {std::string("x")}), HostValue());
    }
    EXPECT_EQ(log.Count("analytics go to the log only"), 1);
}

TEST_F(DevHostTest, AnswersEveryBridgeMethodWithTheKindTheBridgeReads) {
    DevHost& dev = MakeHost({.wallClock = [] {
        return std::chrono::system_clock::time_point(std::chrono::seconds(86400 * 3 + 7));
    }});
    // The values are positions in the HostValue variant, from the empty answer at 0 to text at 4,
    // and are compared with index() below. The order must follow the variant's alternatives.
    enum Kind { kNone, kBool, kInt32, kInt64, kText };
    struct Case {
        const char* method;
        std::vector<HostArg> args;
        Kind kind;
    };
    // The rows run in order on one host and leave state behind: the loading cover is hidden and
    // the notification status is set to true, and the checks after the loop build on that.
    const std::vector<Case> cases = {
        {"internalVibrateSmall", {}, kNone},
        {"internalVibrateBig", {}, kNone},
        {"internalShowAdsBanner", {}, kNone},
        {"internalHideAdsBanner", {}, kNone},
        {"internalShowAdsInterstitial", {}, kNone},
        {"internalIsAdsInterstitialReady", {}, kBool},
        {"internalShowVideoAds", {}, kNone},
        {"internalIsVideoAdsReady", {}, kBool},
        {"internalGetTimeLeft", {}, kInt64},
        {"internalHideFakeLoading", {}, kNone},
        {"internalGetServerTime", {}, kInt64},
        {"internalRating", {}, kNone},
        {"CheckNetworkAccess", {}, kBool},
        {"flurryLogEvent", {std::string("e")}, kNone},
        {"flurryLogEventMap", {std::string("t"), std::string("e"), std::string("v")}, kNone},
        {"getModel", {}, kText},
        {"shareImage", {std::string("/tmp/a.png"), std::string("look"), int32_t{2}}, kNone},
        {"showToastLong", {std::string("long")}, kNone},
        {"showToastShort", {std::string("short")}, kNone},
        {"getPhoneMemory", {}, kInt64},
        {"getAPILevel", {}, kInt32},
        {"setNotificationStatus", {true}, kNone},
        {"isNotificationOn", {}, kBool},
        {"setNotificationAlarm", {false}, kNone},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dev.Call(c.method, c.args).index(), static_cast<size_t>(c.kind)) << c.method;
    }
    // An unknown method or a wrong argument also gives the empty answer, so the kNone rows would
    // pass on a misspelt name. The log tells the two apart.
    EXPECT_FALSE(log.Contains("unknown method")) << "every bridge method is known";
    EXPECT_FALSE(log.Contains("expects")) << "every call above had the right arguments";

    EXPECT_EQ(dev.Call("internalGetServerTime", {}), HostValue(int64_t{86400 * 3 + 7}));
    EXPECT_EQ(dev.Call("getAPILevel", {}), HostValue(int32_t{30}));
    EXPECT_EQ(dev.Call("getModel", {}), HostValue(std::string("DevHost desktop")));
    // The amount depends on the machine, so it is checked for being positive only.
    EXPECT_GT(std::get<int64_t>(dev.Call("getPhoneMemory", {})), 0);
    EXPECT_EQ(dev.Call("internalGetTimeLeft", {}), HostValue(int64_t{0})) << "the cover was hidden above";
    dev.Call("setNotificationStatus", {false});
    EXPECT_EQ(dev.Call("isNotificationOn", {}), HostValue(false));
    EXPECT_TRUE(log.Contains("dev host: toast (long): long"));
    EXPECT_TRUE(log.Contains("dev host: vibrate (small)"));
    EXPECT_TRUE(log.Contains("dev host: rating prompt"));
}

// The time left is in milliseconds while the clock is in seconds: 1.0 - 0.25 gives 750. At 2.0 the
// cover is one second overdue and the answer stays at 0 instead of going negative.
TEST_F(DevHostTest, TheLoadingCoverCountsDownUntilHidden) {
    DevHost& dev = MakeHost({.loadingCoverSeconds = 1.0});
    EXPECT_EQ(dev.Call("internalGetTimeLeft", {}), HostValue(int64_t{1000}));
    now = 0.25;
    EXPECT_EQ(dev.Call("internalGetTimeLeft", {}), HostValue(int64_t{750}));
    now = 2.0;
    EXPECT_EQ(dev.Call("internalGetTimeLeft", {}), HostValue(int64_t{0}));
}

// Two rows name no known method, the made-up one and the empty string. The others name real
// methods with too many, too few or wrongly typed arguments. Each gets the same empty answer and
// must have no effect.
TEST_F(DevHostTest, UnknownMethodsAndWrongArgumentsAnswerNothing) {
    DevHost& dev = MakeHost({.firstVideoAt = 0.0});
    const std::vector<std::pair<std::string, std::vector<HostArg>>> calls = {
        {"noSuchMethod", {}},
        {"internalIsVideoAdsReady", {true}},
        {"getAPILevel", {int32_t{1}}},
        {"flurryLogEventMap", {std::string("only"), std::string("two")}},
        {"flurryLogEvent", {int32_t{3}}},
        {"shareImage", {std::string("a"), std::string("b"), std::string("not an int")}},
        {"setNotificationStatus", {std::string("yes")}},
        {"", {}},
    };
    for (const auto& [method, args] : calls) {
        EXPECT_EQ(dev.Call(method, args), HostValue()) << method;
    }
    EXPECT_EQ(log.Count("unknown method"), 2);
    EXPECT_EQ(dev.Call("isNotificationOn", {}), HostValue(true)) << "a bad status call changed nothing";
    // The analytics file is created by the first accepted event, not by building the host, so its
    // absence proves that the malformed events were rejected before writing.
    EXPECT_FALSE(std::filesystem::exists(dev.analyticsPath())) << "no event was written";
}

}  // namespace
