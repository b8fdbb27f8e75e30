// FrameStats: the writer behind `contour --stats FILE`. It turns on the frame profiler and, once per
// second of game time, appends one JSON line to the file: the frames of that second, the median and
// 99th percentile of each phase's milliseconds, the largest frame's draw calls, triangles and heap
// allocations, the live objects and the memory: resident (anonymous and file-backed) and the heap's.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/core/FrameProfiler.h"

namespace engine {
class Renderer;
class Scene;
}  // namespace engine

class FrameStats {
public:
    // Frames of one second kept for the percentiles; later frames of a longer second (the paused game
    // runs at a ten-thousandth of real time) are counted but not sampled.
    static constexpr int kMaxSamples = 4096;

    // Opens (truncates) the file and starts profiling. `allocationCount` is the binary's count of
    // operator new calls, or null when it keeps none (allocsPerFrame is then written as null).
    static std::unique_ptr<FrameStats> Open(const std::string& path,
                                            engine::FrameProfiler::AllocationCount allocationCount,
                                            std::string* error);
    ~FrameStats();
    FrameStats(const FrameStats&) = delete;
    FrameStats& operator=(const FrameStats&) = delete;

    // Before each frame after the first: takes in the frame that just ended, and writes the line of a
    // second that is complete.
    void AfterFrame(const engine::Scene& scene, const engine::Renderer& renderer);
    // Writes what the last, incomplete second holds (at exit).
    void Finish();
    int linesWritten() const { return m_Lines; }

    // Operator new calls plus Bullet's allocations, as counted in this process.
    static uint64_t CountedAllocations();

private:
    FrameStats() = default;
    void WriteSecond(const engine::Scene& scene, double endTime);

    // The phases, the whole frame, then the part of render spent inside the driver's draw calls.
    static constexpr int kFrameSeries = engine::FrameProfiler::kPhaseCount;
    static constexpr int kDriverSeries = kFrameSeries + 1;
    static constexpr int kSeries = kDriverSeries + 1;
    std::FILE* m_File = nullptr;
    std::array<std::array<float, kMaxSamples>, kSeries> m_Samples{};
    std::array<float, kMaxSamples> m_Sort{};
    int m_Frames = 0;
    int m_MaxDrawCalls = 0;
    int m_MaxTriangles = 0;
    uint64_t m_MaxAllocations = 0;
    double m_SecondStart = 0.0;
    int m_Lines = 0;
    bool m_CountsNew = false;
    double m_StartupMs = -1.0;  // launch to the end of the first drawn frame, once known
};
