// The UI font: baking DejaVu Sans from its bytes (atlas, metrics and the kerning of the atlas's glyphs)
// with the bytes it keeps afterwards, and the kerning lookups a label's layout makes per character pair.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>

#include "engine/ui/UIFont.h"

namespace {

std::vector<unsigned char> FontBenchBytes() {
    std::ifstream in(std::filesystem::path(engine::UIFont::kDesktopDirectory) / "DejaVuSans.ttf",
                     std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void BM_FontBake(benchmark::State& state) {
    const std::vector<unsigned char> ttf = FontBenchBytes();
    size_t held = 0;
    for (auto _ : state) {
        const auto font = engine::UIFont::FromBytes(ttf, engine::UIFont::kBakeHeight, "DejaVuSans.ttf");
        if (!font) {
            state.SkipWithError("DejaVuSans.ttf is missing or damaged (fonts-dejavu-core)");
            return;
        }
        held = font->heldBytes();
        benchmark::DoNotOptimize(font);
    }
    state.counters["file_bytes"] = static_cast<double>(ttf.size());
    state.counters["held_bytes"] = static_cast<double>(held);
}
BENCHMARK(BM_FontBake)->Unit(benchmark::kMillisecond);

void BM_FontKerning(benchmark::State& state) {
    const auto font =
        engine::UIFont::FromBytes(FontBenchBytes(), engine::UIFont::kBakeHeight, "DejaVuSans.ttf");
    if (!font) {
        state.SkipWithError("DejaVuSans.ttf is missing or damaged (fonts-dejavu-core)");
        return;
    }
    // A mix of kerned and plain pairs, with Latin-1 letters as the result and shop texts have.
    constexpr std::u32string_view kText = U"AVATAR Toy, LEVEL 27 Wow! Café, Ünter « Déjà vu » …";
    for (auto _ : state) {
        float sum = 0.0f;
        for (size_t i = 0; i + 1 < kText.size(); ++i) {
            sum += font->Kerning(kText[i], kText[i + 1]);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kText.size() - 1));
}
BENCHMARK(BM_FontKerning);

}  // namespace
