// Timed routines and delayed calls: the timing contract game code is written against.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "tests/support/alloc/AllocationCounter.h"

using namespace engine;

namespace {

// Adds nothing to Component; the tests only need something that can start routines and delayed
// calls.
class Host : public Component {};

// The routine keeps only a reference to the vector, so the vector must outlive every resumption.
Routine Steps(std::vector<int>& out) {
    out.push_back(1);
    co_await NextFrame{};
    out.push_back(2);
    co_await Seconds{1.0f};
    out.push_back(3);
}

class RoutineTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        host = scene.CreateObject("host")->AddComponent<Host>();
    }
    void Run(int frames, float dt = 0.1f) {
        for (int i = 0; i < frames; ++i) {
            scene.Tick(dt);
        }
    }
    Scene scene;
    Host* host = nullptr;
};

TEST_F(RoutineTest, FirstStepRunsAtOnceAndLaterStepsWait) {
    std::vector<int> out;
    // StartRoutine runs the body up to its first co_await before it returns, so 1 is there without
    // a tick.
    host->StartRoutine(Steps(out));
    EXPECT_EQ(out, std::vector<int>{1});
    Run(1);
    EXPECT_EQ(out, (std::vector<int>{1, 2}));
    // The one-second wait began in the frame that pushed 2. Nine frames of 0.1 s are too few, and
    // the tenth completes it.
    Run(9);  // 0.9 s
    EXPECT_EQ(out.size(), 2u);
    Run(1);
    EXPECT_EQ(out, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(host->RunningRoutineCount(), 0);
}

TEST_F(RoutineTest, StoppingRoutinesLeavesDelayedCallsPendingAndTheReverse) {
    std::vector<int> out;
    bool called = false;
    host->StartRoutine(Steps(out));
    host->Invoke("StopCrash", 0.5f, [&] { called = true; });
    // Stops the routine waiting at NextFrame, while the delayed call stays queued and fires within
    // the 0.6 s below.
    host->StopAllRoutines();
    EXPECT_TRUE(host->IsInvoking("StopCrash"));
    Run(6);
    EXPECT_TRUE(called);
    EXPECT_EQ(out, std::vector<int>{1});

    out.clear();
    called = false;
    host->StartRoutine(Steps(out));
    host->Invoke("StopPerfect", 0.5f, [&] { called = true; });
    // The other way round: the delayed call is dropped, and the routine still reaches 3.
    host->CancelInvoke();
    Run(1);
    EXPECT_EQ(out, (std::vector<int>{1, 2}));
    Run(12);
    EXPECT_FALSE(called);
    EXPECT_EQ(out, (std::vector<int>{1, 2, 3}));
}

TEST_F(RoutineTest, DelaysFollowTheTimeScaleAndRealSecondsIgnoreIt) {
    struct Case {
        const char* what;
        bool real;
    };
    for (const Case c : {Case{"game time", false}, Case{"real time", true}}) {
        SCOPED_TRACE(c.what);
        Time::timeScale = 0.0001f;
        bool done = false;
        // The values come in as parameters because a coroutine frame copies its parameters but not
        // a lambda's captures, which stay in the lambda object.
        auto body = [](bool real, bool& flag) -> Routine {
            if (real) {
                co_await RealSeconds{0.5f};
            } else {
                co_await Seconds{0.5f};
            }
            flag = true;
        };
        host->StartRoutine(body(c.real, done));
        // Ten frames are 1 s of real time but only 0.0001 s of game time, so only the RealSeconds
        // wait can end.
        Run(10);
        EXPECT_EQ(done, c.real);
        // The scale is static, so it is put back here; another second at full speed then ends the
        // game-time wait too.
        Time::timeScale = 1.0f;
        Run(10);
        EXPECT_TRUE(done);
        host->StopAllRoutines();
    }
}

TEST_F(RoutineTest, DeactivatingTheObjectStopsItsRoutinesButNotItsDelayedCalls) {
    std::vector<int> out;
    bool called = false;
    host->StartRoutine(Steps(out));
    host->Invoke("ShowDialogWin", 0.2f, [&] { called = true; });
    host->gameObject().SetActive(false);
    EXPECT_EQ(host->RunningRoutineCount(), 0);
    // 0.3 s covers the 0.2 s delay although the object is inactive.
    Run(3);
    EXPECT_TRUE(called);
    EXPECT_EQ(out, std::vector<int>{1});
}

TEST_F(RoutineTest, RoutinesMayStopThemselvesOrDestroyTheirObject) {
    auto selfStop = [](Host* h, int& n) -> Routine {
        ++n;
        co_await NextFrame{};
        ++n;
        h->StopAllRoutines();  // the running frame is freed only after it suspends
        co_await NextFrame{};
        ++n;
    };
    int n = 0;
    host->StartRoutine(selfStop(host, n));
    Run(3);
    // The body ran on after StopAllRoutines to its next co_await and was never resumed, so the
    // third increment is not reached.
    EXPECT_EQ(n, 2);

    auto destroyer = [](Ref<Host> h) -> Routine {
        co_await NextFrame{};
        // Destruction waits for the end of the frame, so the routine can still suspend once more
        // on a living host. It must not be resumed after that.
        Destroy(&h->gameObject());
        co_await NextFrame{};
        ADD_FAILURE() << "a routine outlived its object";
    };
    Ref<Host> ref(host);
    host->StartRoutine(destroyer(ref));
    Run(3);
    EXPECT_FALSE(ref);
}

TEST_F(RoutineTest, EndOfFrameResumesAfterLateUpdate) {
    struct Late : Component {
        std::vector<std::string>* log = nullptr;
        void LateUpdate() override { log->push_back("late"); }
    };
    std::vector<std::string> log;
    host->gameObject().AddComponent<Late>()->log = &log;
    auto body = [](std::vector<std::string>& l) -> Routine {
        co_await EndOfFrame{};
        l.push_back("end");
    };
    // Logs one "late" before the routine starts. The second "late" and the "end" come from the
    // next frame, in that order.
    Run(1);
    host->StartRoutine(body(log));
    Run(1);
    EXPECT_EQ(log, (std::vector<std::string>{"late", "late", "end"}));
}

}  // namespace

namespace {

// Adds 1 when started and 1 when resumed, so a routine stopped in between counts 1 instead of 2.
Routine Pulse(int& count) {
    ++count;
    co_await NextFrame{};
    ++count;
}

}  // namespace

// A component that starts, ends and stops routines over and over reuses their frames and slots.
TEST_F(RoutineTest, StartingRoutinesAgainAllocatesNothing) {
    int count = 0;
    auto cycle = [&] {
        host->StartRoutine(Pulse(count));
        const Component::RoutineId stopped = host->StartRoutine(Pulse(count));
        host->StopRoutine(stopped);
        Run(2);
    };
    cycle();  // the first round grows the pools
    const int before = count;
    // Opened after the warm-up round, so only the fifty repeated cycles are counted.
    test::AllocationScope scope;
    for (int i = 0; i < 50; ++i) {
        cycle();
    }
    EXPECT_EQ(scope.Made(), 0u);
    // Each cycle adds 3: two from the routine that finishes and one from the stopped one, which
    // had already run its first step.
    EXPECT_EQ(count - before, 50 * 3);
}
