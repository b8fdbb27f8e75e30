// AudioDevice on a real mixer (SDL's dummy driver needs no hardware) and its fall-back to silence.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"

namespace {

using engine::AudioClip;
using engine::AudioDevice;

// TearDown also runs after a failed ASSERT, so neither the static device nor the driver variable
// leaks into the next test. Shutdown must accept a second call, because the first test has already
// called it.
class AudioDeviceTest : public ::testing::Test {
protected:
    void TearDown() override {
        AudioDevice::Shutdown();
        unsetenv("SDL_AUDIODRIVER");
    }
};

TEST_F(AudioDeviceTest, MixerPlaysStopsAndEndsClipsOnTheDummyDriver) {
    // The variable must be set before Init, since SDL reads it when it opens its audio subsystem.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine::LogCapture log;
    AudioDevice::Init(true);
    // Everything below needs the real mixer, so the test stops here if Init fell back and prints
    // the first logged line as the reason.
    ASSERT_FALSE(AudioDevice::IsSilent()) << (log.Lines().empty() ? "" : log.Lines().front().text);
    EXPECT_FALSE(log.Contains("no device"));

    auto& backend = AudioDevice::Backend();
    const auto tone = std::make_shared<const AudioClip>("tone", std::vector<int16_t>(4410, 1000));  // 0.1 s
    const engine::AudioVoice loop = backend.Play(tone, 0.5f, true);
    ASSERT_TRUE(loop);
    EXPECT_TRUE(backend.IsPlaying(loop));
    backend.SetVolume(loop, 0.2f);
    backend.Stop(loop);
    EXPECT_FALSE(backend.IsPlaying(loop));

    // A one-shot ends by itself; the wait is a generous bound, not a timing check.
    const engine::AudioVoice shot = backend.Play(tone, 1.0f, false);
    ASSERT_TRUE(shot);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (backend.IsPlaying(shot) && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(backend.IsPlaying(shot));

    // The freed channel is taken again; the old handle stays stale.
    const engine::AudioVoice next = backend.Play(tone, 1.0f, true);
    // The checks below only mean something if the new voice took the same channel, hence the
    // ASSERT.
    ASSERT_EQ(next.channel, shot.channel);
    EXPECT_FALSE(backend.IsPlaying(shot));
    // Stopping through the stale handle must leave the new voice on that channel alone.
    backend.Stop(shot);
    EXPECT_TRUE(backend.IsPlaying(next));
    // Shut down here rather than in TearDown, so that SDL can be asked afterwards whether its
    // audio subsystem is closed.
    AudioDevice::Shutdown();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

TEST_F(AudioDeviceTest, AHeldMixerKeepsItsVoicesUntilReleased) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    AudioDevice::Init(true);
    ASSERT_FALSE(AudioDevice::IsSilent());
    auto& backend = AudioDevice::Backend();
    const auto tone = std::make_shared<const AudioClip>("tone", std::vector<int16_t>(4410, 1000));  // 0.1 s
    const engine::AudioVoice before = backend.Play(tone, 1.0f, false);
    // One voice starts before the hold and one during it, as the mixer must hold both.
    AudioDevice::SetPaused(true);
    EXPECT_TRUE(AudioDevice::IsPaused());
    const engine::AudioVoice during = backend.Play(tone, 1.0f, false);
    ASSERT_TRUE(before);
    ASSERT_TRUE(during);
    // Four clips' length: neither one-shot may have moved on to its end.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_TRUE(backend.IsPlaying(before));
    EXPECT_TRUE(backend.IsPlaying(during));
    AudioDevice::SetPaused(false);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Leaves as soon as both have ended; after five seconds it gives up, so a stuck voice fails
    // the checks below instead of hanging the run.
    while ((backend.IsPlaying(before) || backend.IsPlaying(during)) &&
           std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(backend.IsPlaying(before));
    EXPECT_FALSE(backend.IsPlaying(during));
}

TEST_F(AudioDeviceTest, WithoutADeviceLogsOneLineAndStaysSilent) {
    // SDL has no driver of this name, so opening audio fails even on a machine with sound
    // hardware.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    engine::LogCapture log;
    AudioDevice::Init(true);
    EXPECT_TRUE(AudioDevice::IsSilent());
    // An ASSERT, because front() below needs at least one line.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines().front().level, engine::LogLevel::Info);
    EXPECT_TRUE(log.Contains("audio: no device (")) << log.Lines().front().text;
    EXPECT_TRUE(log.Contains("sound is silent"));

    const auto tone = std::make_shared<const AudioClip>("tone", std::vector<int16_t>(4410, 1000));
    // The fall-back still hands out voices that count as playing, so a caller gets the same
    // answers as with a device.
    EXPECT_TRUE(AudioDevice::Backend().IsPlaying(AudioDevice::Backend().Play(tone, 1.0f, true)));
}

TEST_F(AudioDeviceTest, HeadlessInitNeedsNoDeviceAndLogsNothing) {
    engine::LogCapture log;
    AudioDevice::Init(false);
    EXPECT_TRUE(AudioDevice::IsSilent());
    // The empty log tells this chosen silence from a failed device, which logs one line.
    EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
