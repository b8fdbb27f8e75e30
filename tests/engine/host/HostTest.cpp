// The host seam: scripted answers and call records, and callbacks that arrive as scene messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/host/NullHost.h"
#include "engine/host/ScriptedHost.h"
#include "tests/engine/host/MessageRecorder.h"

namespace {

using engine::HostArg;
using engine::HostCall;
using engine::HostValue;

// The empty answer is std::monostate, which is also what a default HostValue holds. Arguments make
// no difference to it.
TEST(NullHostTest, AnswersNothingToEveryCall) {
    engine::NullHost host;
    EXPECT_TRUE(std::holds_alternative<std::monostate>(host.Call("internalIsVideoAdsReady", {})));
    EXPECT_TRUE(
        std::holds_alternative<std::monostate>(host.Call("shareImage", {std::string("a"), int32_t{1}})));
}

// Answers are looked up by method name, and a call is recorded whether or not it has a scripted
// answer, together with its arguments.
TEST(ScriptedHostTest, RecordsCallsInOrderAndAnswersFromItsTable) {
    engine::ScriptedHost host;
    host.SetResult("getAPILevel", int32_t{33});
    host.SetResult("getModel", std::string("first"));
    host.SetResult("getModel", std::string("second"));  // a later script replaces the earlier answer

    EXPECT_EQ(host.Call("getAPILevel", {}), HostValue(int32_t{33}));
    EXPECT_EQ(host.Call("getModel", {}), HostValue(std::string("second")));
    EXPECT_EQ(host.Call("unscripted", {true}), HostValue());
    // The same method again with three arguments instead of none, so that LastCall below can be
    // told from the first call by its argument count.
    host.Call("getAPILevel", {std::string("x"), int32_t{2}, false});

    const std::vector<HostCall> expected{
        {"getAPILevel", {}},
        {"getModel", {}},
        {"unscripted", {true}},
        {"getAPILevel", {std::string("x"), int32_t{2}, false}},
    };
    EXPECT_EQ(host.Calls(), expected);
    EXPECT_EQ(host.CallCount("getAPILevel"), 2);
    EXPECT_EQ(host.CallCount("never"), 0);
    // Stops the test on null, because the next line dereferences the result.
    ASSERT_NE(host.LastCall("getAPILevel"), nullptr);
    EXPECT_EQ(host.LastCall("getAPILevel")->args.size(), 3u);
    EXPECT_EQ(host.LastCall("never"), nullptr);

    host.Clear();
    EXPECT_TRUE(host.Calls().empty());
    EXPECT_EQ(host.Call("getAPILevel", {}), HostValue(int32_t{33})) << "Clear forgets calls, not the script";
    host.ClearResults();
    EXPECT_EQ(host.Call("getAPILevel", {}), HostValue());
}

// FireCallback returns true once the scene has taken the message, which is before anyone receives
// it. The first Tick delivers it and the second finds nothing left.
TEST(ScriptedHostTest, CallbacksArriveAsMessagesInTheNextFrame) {
    engine::Scene scene;
    auto* receiver = scene.CreateObject("Platform")->AddComponent<test::MessageRecorder>();
    engine::ScriptedHost host;
    host.SetCallbackTarget(&scene);
    EXPECT_EQ(host.callbackTarget(), &scene);

    EXPECT_TRUE(host.FireCallback("Platform", "VideoAdsClosedCallBack", "rewarded"));
    EXPECT_TRUE(receiver->received.empty()) << "delivered in the frame, not inside the host's call";
    scene.Tick(0.016f);
    EXPECT_EQ(receiver->received, std::vector<std::string>{"VideoAdsClosedCallBack:rewarded"});
    scene.Tick(0.016f);
    EXPECT_EQ(receiver->received.size(), 1u) << "a callback is delivered once";
}

// Covers both ways to have no scene: none attached yet, and one attached and then removed.
// FireCallback reports false in each case.
TEST(ScriptedHostTest, CallbackWithoutSceneIsDroppedWithAWarning) {
    engine::LogCapture log;
    engine::ScriptedHost host;
    EXPECT_FALSE(host.FireCallback("Platform", "VideoAdsClosedCallBack", ""));
    EXPECT_TRUE(log.Contains("VideoAdsClosedCallBack"));

    engine::Scene scene;
    host.SetCallbackTarget(&scene);
    // The scene is declared after the host and so is destroyed first; detaching here also keeps
    // the host from holding a pointer to a scene that is gone.
    host.SetCallbackTarget(nullptr);
    EXPECT_FALSE(host.FireCallback("Platform", "VideoAdsClosedCallBack", ""));
}

}  // namespace
