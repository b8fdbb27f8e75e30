// The app's focus: the platform's ways of leaving and coming back make one leave and one return, which
// hold the audio output and reach the components once; and SDL's own events take that path.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "engine/app/FocusTracker.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "tests/support/HeadlessApp.h"

namespace {

using engine::FocusTracker;
using Event = FocusTracker::Event;

// Keeps each callback's value in the order it came, so comparing the whole list catches a repeated
// notice as well as a missing or misplaced one.
class FocusRecorder : public engine::Component {
public:
    void OnApplicationFocus(bool hasFocus) override { heard.push_back(hasFocus); }
    std::vector<bool> heard;
};

class FocusTrackerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Time::Reset();
        // The tests read and set the pause state through static AudioDevice calls, so the device
        // is brought up before each test and shut down after it.
        engine::AudioDevice::InitSilent();
        recorder = scene.CreateObject("Recorder")->AddComponent<FocusRecorder>();
    }
    void TearDown() override { engine::AudioDevice::Shutdown(); }

    engine::Scene scene;
    FocusRecorder* recorder = nullptr;
};

TEST_F(FocusTrackerTest, OverlappingWaysOutAreOneLeaveAndOneReturn) {
    // One sequence of platform events with the net result expected. For focus lost, minimised,
    // focus gained, the list is {false} and away stays true, because regaining focus does not undo
    // the minimising. Shown, by contrast, ends both Minimized and Hidden.
    struct Case {
        const char* name;
        std::vector<Event> events;
        std::vector<bool> heard;  // what the components hear, in order
        bool away;                // at the end
    };
    const std::vector<Case> cases = {
        {"focus lost and gained", {Event::FocusLost, Event::FocusGained}, {false, true}, false},
        {"focus lost, minimised, restored, focus back",
         {Event::FocusLost, Event::Minimized, Event::Restored, Event::FocusGained},
         {false, true},
         false},
        {"back in the other order",
         {Event::Minimized, Event::FocusLost, Event::FocusGained, Event::Restored},
         {false, true},
         false},
        {"the same way twice",
         {Event::FocusLost, Event::FocusLost, Event::FocusGained},
         {false, true},
         false},
        {"minimised, then shown", {Event::Minimized, Event::Hidden, Event::Shown}, {false, true}, false},
        {"focus back but still minimised",
         {Event::FocusLost, Event::Minimized, Event::FocusGained},
         {false},
         true},
        {"the phone's background",
         {Event::WillEnterBackground, Event::FocusLost, Event::DidEnterForeground},
         {false},
         true},
        {"a return from nowhere",
         {Event::Restored, Event::FocusGained, Event::DidEnterForeground},
         {},
         false},
        {"away twice",
         {Event::FocusLost, Event::FocusGained, Event::Hidden, Event::Shown},
         {false, true, false, true},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new tracker starts each case as not away, while the recorder is shared by all cases
        // and has to be emptied by hand.
        FocusTracker tracker;
        recorder->heard.clear();
        for (Event e : c.events) {
            tracker.Handle(e, scene);
            // Checked after each event and not just at the end, so the audio must also follow the
            // tracker through the steps in between.
            EXPECT_EQ(engine::AudioDevice::IsPaused(), tracker.away());
        }
        EXPECT_EQ(recorder->heard, c.heard);
        EXPECT_EQ(tracker.away(), c.away);
        // Two cases end while still away and leave the audio paused. Without this, "a return from
        // nowhere", which follows one of them, would find the device paused while its own tracker
        // says not away.
        engine::AudioDevice::SetPaused(false);
    }
}

// SDL's window and phone events, pushed into the app's queue and read by its loop for one frame.
TEST_F(FocusTrackerTest, SdlEventsReachTheTrackerThroughTheAppLoop) {
    auto& app = test::HeadlessApp();
    if (!app) {
        GTEST_SKIP() << "no SDL video";
    }
    auto frame = [&app, this](std::vector<SDL_Event> events) {
        for (SDL_Event& e : events) {
            // A failed push ends only this lambda, before the loop runs; the calling test carries
            // on.
            ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        }
        app->Run(scene, [](int64_t) { engine::Lifecycle::Quit(); });
        // Clears the quit request that ended Run, so that it does not carry over into the next
        // call.
        engine::Lifecycle::Reset();
    };
    // Window events share one type and differ in window.event, whereas the phone events below are
    // told apart by type alone. The remaining fields stay zero.
    auto window = [](Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        return e;
    };
    auto phone = [](Uint32 type) {
        SDL_Event e{};
        e.type = type;
        return e;
    };
    frame({});  // whatever the window said when it opened
    recorder->heard.clear();

    struct Case {
        const char* name;
        std::vector<SDL_Event> out;
        std::vector<SDL_Event> back;
    };
    // The app lives on from case to case, so each way back must fully undo its way out; otherwise
    // the next case would begin away and hear no new false.
    const std::vector<Case> cases = {
        {"focus", {window(SDL_WINDOWEVENT_FOCUS_LOST)}, {window(SDL_WINDOWEVENT_FOCUS_GAINED)}},
        {"minimised and restored", {window(SDL_WINDOWEVENT_MINIMIZED)}, {window(SDL_WINDOWEVENT_RESTORED)}},
        {"minimised and maximised", {window(SDL_WINDOWEVENT_MINIMIZED)}, {window(SDL_WINDOWEVENT_MAXIMIZED)}},
        {"hidden and shown", {window(SDL_WINDOWEVENT_HIDDEN)}, {window(SDL_WINDOWEVENT_SHOWN)}},
        {"focus lost and minimised",
         {window(SDL_WINDOWEVENT_FOCUS_LOST), window(SDL_WINDOWEVENT_MINIMIZED)},
         {window(SDL_WINDOWEVENT_RESTORED), window(SDL_WINDOWEVENT_FOCUS_GAINED)}},
        {"the phone", {phone(SDL_APP_WILLENTERBACKGROUND)}, {phone(SDL_APP_DIDENTERFOREGROUND)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder->heard.clear();
        frame(c.out);
        EXPECT_EQ(recorder->heard, std::vector<bool>{false});
        EXPECT_TRUE(engine::AudioDevice::IsPaused());
        // The recorder is not cleared between the two frames, so the list afterwards holds the
        // leave and the return together.
        frame(c.back);
        // The parentheses keep the macro from splitting its arguments at the comma inside the
        // braces.
        EXPECT_EQ(recorder->heard, (std::vector<bool>{false, true}));
        EXPECT_FALSE(engine::AudioDevice::IsPaused());
    }
}

}  // namespace
