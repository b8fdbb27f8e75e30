// Tween sequences: steps in order with waits between them, callbacks at their points, joined steps,
// killing (plain and completing), targets destroyed on the way, and real time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TweenFixture.h"
#include "engine/core/Ref.h"
#include "engine/ui/UITweenSequence.h"

namespace {

using engine::GameObject;
using engine::Ref;
using engine::UITweenSequence;
using tweentest::TweenWorld;

// Plays tween sequences by ticking a scene in known time steps, then checks where the objects are
// and which callbacks have run. Flight is the shared set-up: a host carrying the sequence, a coin
// to move and a counter to scale, with callbacks writing to one log so that their order can be
// compared. Build appends the usual script, while some tests append their own steps. A sequence
// normally removes itself once it ends, so tests that look at it later hold a Ref or turn
// destroyWhenDone off.
struct Flight {
    // Has to stay the first member: the initialisers below create their objects in its scene, and
    // members are initialised in the order they are declared.
    TweenWorld w;
    GameObject* host = w.scene.CreateObject("host");
    GameObject* coin = w.scene.CreateObject("coin");
    GameObject* counter = w.scene.CreateObject("counter");
    std::vector<std::string> log;
    UITweenSequence* seq = host->AddComponent<UITweenSequence>();

    // Out 0.5 s, wait, home 0.5 s (world), arrive, then the counter pops over 0.25 s.
    void Build(float wait) {
        // The counter is placed before the steps are appended because its position is read right
        // then, as the argument of the second move.
        counter->transform().SetPosition(glm::vec3(0.0f, 8.0f, 0.0f));
        seq->AppendMove(*coin, glm::vec3(4.0f, 0.0f, 0.0f), 0.5f)
            .AppendInterval(wait)
            .AppendMove(*coin, counter->transform().position(), 0.5f, true)
            .AppendCallback([this] { log.push_back("arrive"); })
            .AppendScale(*counter, glm::vec3(0.5f), 0.25f);
        // The callbacks hold this, so a Flight must not be copied or moved after Build.
        seq->onComplete = [this] { log.push_back("complete"); };
    }
    glm::vec3 CoinAt() const { return coin->transform().localPosition; }
};

struct WaitCase {
    float wait;
    int framesToArrive;  // frames of 0.125 s until the arrival callback has run
};

TEST(TweenSequenceTest, StepsRunInOrderWithTheirIntervals) {
    // Arrival comes after 0.5 + wait + 0.5 seconds, so a wait of 0.125 gives 1.125 / 0.125 = 9
    // frames.
    const WaitCase cases[] = {{0.0f, 8}, {0.125f, 9}, {0.25f, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wait);
        Flight f;
        f.Build(c.wait);
        // Turns false once the component is gone, when the raw pointer in f.seq may no longer be
        // used.
        const Ref<UITweenSequence> ref = f.seq;
        EXPECT_FLOAT_EQ(f.seq->duration(), 1.25f + c.wait);
        f.w.Frames(2);
        EXPECT_FLOAT_EQ(f.CoinAt().x, 2.0f);  // half way out
        f.w.Frames(2);
        EXPECT_EQ(f.CoinAt(), glm::vec3(4.0f, 0.0f, 0.0f));
        // Four frames have run, so this stops one short of arrival. Without a wait that is 3 more,
        // 0.875 s in, with the coin three quarters of the way home.
        f.w.Frames(c.framesToArrive - 5);
        EXPECT_TRUE(f.log.empty());
        EXPECT_LT(f.CoinAt().y, 8.0f);
        f.w.Frames(1);
        EXPECT_EQ(f.log, std::vector<std::string>{"arrive"});
        EXPECT_EQ(f.CoinAt(), glm::vec3(0.0f, 8.0f, 0.0f));
        // Arrival falls exactly on the end of a frame, so no time is left over for the scale step
        // to begin.
        EXPECT_EQ(f.counter->transform().localScale, glm::vec3(1.0f));
        f.w.Frames(1);
        EXPECT_FLOAT_EQ(f.counter->transform().localScale.x, 0.75f);  // scale starts from its value then
        f.w.Frames(1);
        EXPECT_EQ(f.log, (std::vector<std::string>{"arrive", "complete"}));
        EXPECT_FALSE(ref);  // removed itself at the end of the frame it completed in
    }
}

TEST(TweenSequenceTest, ALongFrameRunsEveryStepItCoversInOrder) {
    Flight f;
    f.Build(0.0f);
    f.coin->transform().localPosition = glm::vec3(0.0f, 0.0f, 0.0f);
    // Five frames of 0.25 s reach the end at 1.25 s. The sixth shows that nothing is logged twice.
    for (int i = 0; i < 6; ++i) {
        f.w.Frames(1, 0.25f);
    }
    EXPECT_EQ(f.log, (std::vector<std::string>{"arrive", "complete"}));
    EXPECT_EQ(f.CoinAt(), glm::vec3(0.0f, 8.0f, 0.0f));
    EXPECT_EQ(f.counter->transform().localScale, glm::vec3(0.5f));
}

TEST(TweenSequenceTest, AJoinedStepRunsAlongsideThePreviousOne) {
    TweenWorld w;
    GameObject* coin = w.scene.CreateObject("coin");
    coin->transform().localScale = glm::vec3(0.0f);
    auto* seq = w.scene.CreateObject("host")->AddComponent<UITweenSequence>();
    std::vector<float> scaleAtCallback;
    seq->AppendMove(*coin, glm::vec3(8.0f, 0.0f, 0.0f), 1.0f)
        .Join()
        .AppendScale(*coin, glm::vec3(1.0f), 0.5f)
        .AppendCallback([&] { scaleAtCallback.push_back(coin->transform().localScale.x); });
    // The joined scale overlaps the move, so the length is the longer of the two, 1.0, and not
    // their sum of 1.5.
    EXPECT_FLOAT_EQ(seq->duration(), 1.0f);
    // After 0.25 s the one-second move is a quarter done and the half-second scale is half done.
    w.Frames(2);
    EXPECT_FLOAT_EQ(coin->transform().localPosition.x, 2.0f);
    EXPECT_FLOAT_EQ(coin->transform().localScale.x, 0.5f);
    w.Frames(6);
    // One entry of 1.0 shows both that the callback ran once and that the scale had finished by
    // then.
    EXPECT_EQ(scaleAtCallback, std::vector<float>{1.0f});
    EXPECT_FLOAT_EQ(coin->transform().localPosition.x, 8.0f);
}

TEST(TweenSequenceTest, KillStopsWhereItIsAndRemovesTheSequence) {
    Flight f;
    f.Build(0.0f);
    Ref<UITweenSequence> ref = f.seq;
    // Stops in the middle of the first move, 0.375 s into 0.5, so a jump to either end would be
    // noticed.
    f.w.Frames(3);
    const glm::vec3 at = f.CoinAt();
    f.seq->Kill();
    // The component can still be read straight after Kill; its removal is checked once frames have
    // run.
    EXPECT_FALSE(f.seq->isPlaying());
    // 2.5 s, twice the length of the whole script, so anything still running would have shown up.
    f.w.Frames(20);
    EXPECT_EQ(f.CoinAt(), at);
    EXPECT_TRUE(f.log.empty());  // neither the arrival nor onComplete
    EXPECT_FALSE(ref);
    EXPECT_EQ(f.host->GetComponent<UITweenSequence>(), nullptr);
}

TEST(TweenSequenceTest, KillWithCompleteJumpsToTheEndRunningWhatIsLeft) {
    Flight f;
    f.Build(0.5f);
    f.w.Frames(1);
    // No frame runs between this call and the checks, so Kill itself has to skip the wait, finish
    // the moves and run the callbacks before it returns.
    f.seq->Kill(true);
    EXPECT_EQ(f.log, (std::vector<std::string>{"arrive", "complete"}));
    EXPECT_EQ(f.CoinAt(), glm::vec3(0.0f, 8.0f, 0.0f));
    EXPECT_EQ(f.counter->transform().localScale, glm::vec3(0.5f));
    f.seq->Kill(true);  // already ended
    EXPECT_EQ(f.log.size(), 2u);
}

TEST(TweenSequenceTest, ACallbackMayKillOrCompleteItsOwnSequence) {
    for (bool complete : {false, true}) {
        SCOPED_TRACE(complete);
        Flight f;
        // Keeps the component alive so that it can still be queried after the frames below.
        f.seq->destroyWhenDone = false;
        f.seq->AppendInterval(0.25f)
            .AppendCallback([&f, complete] {
                // Logged before Kill because completing runs the remaining steps inside that call;
                // the other way round, "after" would come first.
                f.log.push_back("kill");
                f.seq->Kill(complete);
            })
            .AppendMove(*f.coin, glm::vec3(9.0f), 1.0f)
            .AppendCallback([&f] { f.log.push_back("after"); });
        f.seq->onComplete = [&f] { f.log.push_back("complete"); };
        // 1.5 s outlasts the 1.25 s script, so with a plain kill a missing "after" means the step
        // was dropped and not merely late.
        f.w.Frames(12);
        if (complete) {
            EXPECT_EQ(f.log, (std::vector<std::string>{"kill", "after", "complete"}));
            EXPECT_EQ(f.CoinAt(), glm::vec3(9.0f));
        } else {
            EXPECT_EQ(f.log, std::vector<std::string>{"kill"});
            EXPECT_EQ(f.CoinAt(), glm::vec3(0.0f));
        }
        EXPECT_FALSE(f.seq->isPlaying());
        EXPECT_NE(f.host->GetComponent<UITweenSequence>(), nullptr);  // kept: destroyWhenDone is off
    }
}

TEST(TweenSequenceTest, AStepWhoseObjectIsDestroyedPassesAndTheRestRuns) {
    Flight f;
    // The arrival destroys the coin, as a flying coin's does; the counter still pops after it.
    f.seq->AppendMove(*f.coin, glm::vec3(1.0f), 0.25f)
        .AppendCallback([&f] { engine::Destroy(f.coin); })
        .AppendMove(*f.coin, glm::vec3(2.0f), 0.25f)
        .AppendScale(*f.counter, glm::vec3(0.5f), 0.25f)
        .AppendCallback([&f] { f.log.push_back("done"); });
    // The steps add up to 0.75 s, or 6 frames, so 12 leave plenty of room for the scale after the
    // coin is gone.
    f.w.Frames(12);
    EXPECT_EQ(f.log, std::vector<std::string>{"done"});
    EXPECT_EQ(f.counter->transform().localScale, glm::vec3(0.5f));
}

TEST(TweenSequenceTest, RealTimeSequencesRunUnderANearZeroTimeScale) {
    for (bool realTime : {true, false}) {
        TweenWorld w;
        GameObject* o = w.scene.CreateObject("o");
        auto* seq = w.scene.CreateObject("host")->AddComponent<UITweenSequence>();
        seq->ignoreTimeScale = realTime;
        bool done = false;
        seq->AppendMove(*o, glm::vec3(1.0f), 0.5f).AppendCallback([&] { done = true; });
        engine::Time::timeScale = 0.0001f;
        // Half a second of real time, exactly the length of the move, but only 0.00005 s of scaled
        // time, so the second pass must not finish.
        w.Frames(4);
        EXPECT_EQ(done, realTime);
    }
}

TEST(TweenSequenceTest, BadDurationsActAsZero) {
    TweenWorld w;
    GameObject* o = w.scene.CreateObject("o");
    auto* seq = w.scene.CreateObject("host")->AddComponent<UITweenSequence>();
    int calls = 0;
    seq->AppendInterval(-3.0f).AppendMove(*o, glm::vec3(2.0f), std::nanf("")).AppendCallback([&] {
        ++calls;
    });
    // A NaN added into the total would make it NaN and fail here, so the bad duration has to be
    // replaced, not just skipped while playing.
    EXPECT_FLOAT_EQ(seq->duration(), 0.0f);
    w.Frames(1);
    EXPECT_EQ(o->transform().localPosition, glm::vec3(2.0f));
    EXPECT_EQ(calls, 1);
    // Further frames must not run the callback again.
    w.Frames(3);
    EXPECT_EQ(calls, 1);
}

}  // namespace
