// The silent backend keeps a real device's state on the real-time clock; voice handles go stale safely.
#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/SilentBackend.h"
#include "engine/core/Time.h"

namespace {

using engine::AudioClip;
using engine::AudioVoice;
using engine::SilentBackend;
using engine::Time;

// The sample count is cut to a whole number, so 0 seconds gives a clip without samples.
std::shared_ptr<const AudioClip> ClipOf(float seconds) {
    return std::make_shared<const AudioClip>(
        "clip", std::vector<int16_t>(static_cast<size_t>(seconds * AudioClip::kSampleRate), 100));
}

// Moves the clock on in frames of at most 0.1 s: 0.25 becomes 0.1, 0.1 and 0.05. The small bound
// in the loop keeps the rounding left by repeated subtraction from adding one more tiny frame.
void Advance(float seconds) {
    // Frames are capped at Time::maximumDeltaTime, so step in small frames.
    for (float left = seconds; left > 1e-6f; left -= 0.1f) {
        Time::BeginFrame(left < 0.1f ? left : 0.1f);
    }
}

class SilentBackendTest : public ::testing::Test {
protected:
    // The clock is static, so it is reset on both sides: each test starts from the same time and
    // leaves none behind.
    void SetUp() override { Time::Reset(); }
    void TearDown() override { Time::Reset(); }
    SilentBackend backend;
};

TEST_F(SilentBackendTest, PlaysForTheClipsLengthThenStops) {
    const AudioVoice voice = backend.Play(ClipOf(0.5f), 0.8f, false);
    ASSERT_TRUE(voice);
    EXPECT_TRUE(backend.IsPlaying(voice));
    EXPECT_FLOAT_EQ(backend.VolumeOf(voice), 0.8f);
    Advance(0.4f);
    EXPECT_TRUE(backend.IsPlaying(voice));
    // 0.6 s in all, past the clip's 0.5 s; the 0.1 s margin on either side keeps float rounding
    // out of the result.
    Advance(0.2f);
    EXPECT_FALSE(backend.IsPlaying(voice));
    // A voice that has ended reads as volume 0, not as the 0.8 it was started with.
    EXPECT_FLOAT_EQ(backend.VolumeOf(voice), 0.0f);
}

TEST_F(SilentBackendTest, LoopPlaysUntilStopped) {
    const AudioVoice voice = backend.Play(ClipOf(0.1f), 1.0f, true);
    // Fifty times the clip's length, so only looping can keep it playing.
    Advance(5.0f);
    EXPECT_TRUE(backend.IsPlaying(voice));
    backend.SetVolume(voice, 0.25f);
    EXPECT_FLOAT_EQ(backend.VolumeOf(voice), 0.25f);
    backend.Stop(voice);
    EXPECT_FALSE(backend.IsPlaying(voice));
}

TEST_F(SilentBackendTest, StaleHandleReadsNotPlayingAndCannotStopTheNewVoice) {
    const AudioVoice first = backend.Play(ClipOf(0.1f), 1.0f, false);
    Advance(0.2f);
    const AudioVoice second = backend.Play(ClipOf(1.0f), 1.0f, false);
    ASSERT_EQ(second.channel, first.channel) << "the freed channel is reused";
    EXPECT_FALSE(backend.IsPlaying(first));
    // Both calls go through the ended voice's handle; the second voice must keep playing at its
    // own volume.
    backend.Stop(first);
    backend.SetVolume(first, 0.0f);
    EXPECT_TRUE(backend.IsPlaying(second));
    EXPECT_FLOAT_EQ(backend.VolumeOf(second), 1.0f);
}

TEST_F(SilentBackendTest, NoVoiceForMissingClipsOrWhenEveryChannelIsBusy) {
    EXPECT_FALSE(backend.Play(nullptr, 1.0f, false));
    EXPECT_FALSE(backend.Play(ClipOf(0.0f), 1.0f, false));
    EXPECT_FALSE(backend.IsPlaying(AudioVoice{}));
    // No voice has been started yet, so this made-up handle matches nothing.
    EXPECT_FALSE(backend.IsPlaying(AudioVoice{1000, 1}));

    const auto clip = ClipOf(0.1f);
    // Loops do not end by themselves, so every channel stays taken until StopAll.
    for (int i = 0; i < SilentBackend::kChannelCount; ++i) {
        ASSERT_TRUE(backend.Play(clip, 1.0f, true)) << i;
    }
    EXPECT_FALSE(backend.Play(clip, 1.0f, false));
    backend.StopAll();
    EXPECT_TRUE(backend.Play(clip, 1.0f, false));
}

TEST_F(SilentBackendTest, HeldOutputStopsTheClockOfEveryVoice) {
    // A voice half played, one started while held and a loop: the held stretch counts for none of them.
    const AudioVoice half = backend.Play(ClipOf(1.0f), 1.0f, false);
    const AudioVoice loop = backend.Play(ClipOf(0.1f), 1.0f, true);
    // Leaves the first voice with 0.5 s still to play.
    Advance(0.5f);
    backend.SetPaused(true);
    backend.SetPaused(true);  // a second hold changes nothing
    EXPECT_TRUE(backend.IsPaused());
    const AudioVoice late = backend.Play(ClipOf(0.4f), 1.0f, false);
    ASSERT_TRUE(late);
    // Longer than either one-shot, so both would have ended if the held time counted.
    Advance(3.0f);
    for (AudioVoice v : {half, loop, late}) {
        EXPECT_TRUE(backend.IsPlaying(v)) << "held voices still play, where they were";
    }
    backend.SetPaused(false);
    // 0.3 s after the release the first voice stands at 0.8 of 1.0 s and the late one at 0.3 of
    // 0.4 s.
    Advance(0.3f);
    EXPECT_TRUE(backend.IsPlaying(half));
    EXPECT_TRUE(backend.IsPlaying(late));
    // Now 0.45 s after the release: the late voice is past its 0.4 s, the first stands at 0.95 s.
    Advance(0.15f);
    EXPECT_FALSE(backend.IsPlaying(late)) << "0.4 s after the release";
    EXPECT_TRUE(backend.IsPlaying(half));
    // 0.55 s after the release brings the first voice to 1.05 s, past its end.
    Advance(0.1f);
    EXPECT_FALSE(backend.IsPlaying(half)) << "its other half after the release";
    EXPECT_TRUE(backend.IsPlaying(loop));
}

TEST_F(SilentBackendTest, HandleFromAnEarlierDeviceNeverMatchesTheNextOne) {
    engine::AudioDevice::InitSilent();
    const AudioVoice old = engine::AudioDevice::Backend().Play(ClipOf(0.1f), 1.0f, true);
    engine::AudioDevice::Shutdown();
    engine::AudioDevice::InitSilent();
    const AudioVoice fresh = engine::AudioDevice::Backend().Play(ClipOf(0.1f), 1.0f, true);
    // Both devices gave out the same channel, so the channel number alone cannot tell the two
    // handles apart.
    ASSERT_EQ(fresh.channel, old.channel);
    EXPECT_FALSE(engine::AudioDevice::Backend().IsPlaying(old));
    engine::AudioDevice::Backend().Stop(old);
    EXPECT_TRUE(engine::AudioDevice::Backend().IsPlaying(fresh));
    // This fixture's TearDown resets only the clock, so the static device has to be closed here.
    engine::AudioDevice::Shutdown();
}

}  // namespace
