// Cost of the sound bank: synthesising every clip of the game into PCM (start-up renders most of it).
#include <benchmark/benchmark.h>

#include "content/audio/SoundBank.h"

namespace {

void BM_SoundBankSynthesise(benchmark::State& state) {
    size_t samples = 0;
    for (auto _ : state) {
        const content::SoundBank::Clips clips = content::SoundBank::Synthesise();
        samples = 0;
        for (const auto& clip : clips) {
            samples += clip->sampleCount();  // renders the clip
        }
        benchmark::DoNotOptimize(samples);
    }
    state.counters["samples"] = static_cast<double>(samples);
    state.counters["seconds_of_sound"] = static_cast<double>(samples) / engine::AudioClip::kSampleRate;
}
BENCHMARK(BM_SoundBankSynthesise)->Unit(benchmark::kMillisecond);

}  // namespace
