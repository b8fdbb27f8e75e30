// FuzzCheck: what the fuzz targets share. A broken property aborts, which libFuzzer reports as a finding
// (and saves the input) and which fails the replay test in the ordinary build.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace fuzz {

// Runs before the abort: a target that made files on disk removes them (exit handlers do not run).
inline void (*g_BeforeAbort)() = nullptr;

[[noreturn]] inline void Fail(std::string_view what) {
    std::fprintf(stderr, "fuzz property broken: %.*s\n", static_cast<int>(what.size()), what.data());
    if (g_BeforeAbort != nullptr) {
        g_BeforeAbort();
    }
    std::abort();
}

inline void Check(bool holds, std::string_view what) {
    if (!holds) {
        Fail(what);
    }
}

// libFuzzer's bytes as text (the loaders take text; any byte may appear in it).
inline std::string_view AsText(const uint8_t* data, size_t size) {
    return size == 0 ? std::string_view() : std::string_view(reinterpret_cast<const char*>(data), size);
}

}  // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
