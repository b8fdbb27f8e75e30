/*
 * Measures frames and writes one JSON object per line for about every second of game time. Open
 * installs the process-wide counters and switches the profiler on; AfterFrame then adds each drawn
 * frame to fixed sample arrays and running maxima, and WriteSecond turns them into a line and
 * starts afresh. Finish writes the part of a second that is left, and has to be called while a
 * scene is still active, because the destructor only stops the profiler and closes the file.
 */
#include "apps/contour/FrameStats.h"

#include <LinearMath/btAlignedAllocator.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <typeinfo>

#include <fmt/format.h>

#include "engine/anim/Animator.h"
#include "engine/app/Heap.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMesh.h"
#include "engine/ui/TweenAlpha.h"
#include "engine/ui/TweenPosition.h"
#include "engine/ui/TweenRotation.h"
#include "engine/ui/TweenScale.h"
#include "engine/ui/UIAnchor.h"
#include "engine/ui/UIBoxCollider.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UITweenSequence.h"
#include "game/flow/GameManager.h"

namespace {

using Phase = engine::FrameProfiler::Phase;

// Taken while the process initialises its statics: the launch, as near as the program sees it.
const auto g_Launch = std::chrono::steady_clock::now();

// Both counters are globals because Bullet and the profiler take plain functions, which cannot
// carry an object. Relaxed order is enough: the number is only a count and guards no other data.
std::atomic<uint64_t> g_BulletAllocations{0};
engine::FrameProfiler::AllocationCount g_NewCount = nullptr;

void* BulletAlloc(size_t size) {
    g_BulletAllocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which a caller could take for running out of memory, so one byte
    // is requested instead.
    return std::malloc(size == 0 ? 1 : size);
}
void BulletFree(void* p) {
    std::free(p);
}

// Median and 99th percentile (nearest rank) of the first n values; reorders them.
std::pair<float, float> Percentiles(float* values, int n) {
    if (n <= 0) {
        return {0.0f, 0.0f};
    }
    const auto at = [&](double q) {
        // With 60 values the median is rank 29 counted from 0, and the 99th percentile is
        // ceil(59.4) - 1 = 59, the largest. The clamp keeps the rank inside the array.
        const int rank = std::clamp(static_cast<int>(std::ceil(q * n)) - 1, 0, n - 1);
        // nth_element puts only the wanted rank in its sorted place, which is cheaper than a full
        // sort. The second call works on the array as the first left it, and that does no harm.
        std::nth_element(values, values + rank, values + n);
        return values[rank];
    };
    const float median = at(0.5);
    const float p99 = at(0.99);
    return {median, p99};
}

const char* SeriesName(int series) {
    // The order is part of the output: AfterFrame stores phase p in series p, so the first names
    // must follow the profiler's phases, with frame and driver at their own indices. A new phase
    // needs a name here.
    static constexpr std::array<const char*, 8> kNames = {"updateMs", "physicsMs", "animMs",  "uiMs",
                                                          "renderMs", "presentMs", "frameMs", "driverMs"};
    return kNames[static_cast<size_t>(series)];
}

}  // namespace

uint64_t FrameStats::CountedAllocations() {
    // The sum of the caller's count, when there is one, and Bullet's, which goes through malloc
    // and is counted separately.
    return (g_NewCount != nullptr ? g_NewCount() : 0) + g_BulletAllocations.load(std::memory_order_relaxed);
}

std::unique_ptr<FrameStats> FrameStats::Open(const std::string& path,
                                             engine::FrameProfiler::AllocationCount allocationCount,
                                             std::string* error) {
    // Mode "w" empties an existing file. Nothing is installed until the file is open, so a failure
    // leaves the profiler and Bullet as they were.
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr) {
        if (error != nullptr) {
            *error = fmt::format("cannot write the stats file {}", path);
        }
        return nullptr;
    }
    static_assert(kSeries == 8, "a name per series");
    std::unique_ptr<FrameStats> stats(new FrameStats());
    stats->m_File = file;
    stats->m_CountsNew = allocationCount != nullptr;
    stats->m_SecondStart = engine::Time::time();
    // Set before the profiler is given CountedAllocations, which reads it.
    g_NewCount = allocationCount;
    // Bullet's allocations go through malloc and free either way; counting them is safe at any time.
    btAlignedAllocSetCustom(BulletAlloc, BulletFree);
    engine::FrameProfiler::SetAllocationCount(&FrameStats::CountedAllocations);

    using engine::FrameProfiler;
    // Component types are assigned to a phase by their type, so that their time appears under
    // animMs or uiMs.
    FrameProfiler::Attribute(typeid(engine::Animator), Phase::Anim);
    FrameProfiler::Attribute(typeid(engine::SkinnedMesh), Phase::Anim);
    for (const std::type_info* ui :
         {&typeid(engine::UIRoot), &typeid(engine::UILabel), &typeid(engine::UIAnchor),
          &typeid(engine::UIBoxCollider), &typeid(engine::UITweenSequence), &typeid(engine::TweenAlpha),
          &typeid(engine::TweenPosition), &typeid(engine::TweenRotation), &typeid(engine::TweenScale)}) {
        FrameProfiler::Attribute(*ui, Phase::UI);
    }
    FrameProfiler::SetEnabled(true);
    return stats;
}

FrameStats::~FrameStats() {
    // The profiler lets go of the counter here. Bullet keeps the two hooks, which stay valid
    // without this object because they use only malloc, free and a global.
    engine::FrameProfiler::SetEnabled(false);
    engine::FrameProfiler::SetAllocationCount(nullptr);
    if (m_File != nullptr) {
        std::fclose(m_File);
    }
}

// Expects one call per frame, after the drawing, since it reads the profiler's and the renderer's
// figures for the last frame.
void FrameStats::AfterFrame(const engine::Scene& scene, const engine::Renderer& renderer) {
    using engine::FrameProfiler;
    // A negative value means not measured yet, so the launch time is taken on the first frame
    // only.
    if (m_StartupMs < 0.0) {
        m_StartupMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - g_Launch).count();
        engine::Log::Info("stats: first frame drawn {:.1f} ms after launch", m_StartupMs);
    }
    // Past kMaxSamples a frame's times are dropped, but it still counts in m_Frames and the
    // maxima. The frame count of a line can therefore be higher than the number of samples behind
    // its percentiles.
    if (m_Frames < kMaxSamples) {
        float frame = 0.0f;
        for (int p = 0; p < FrameProfiler::kPhaseCount; ++p) {
            const auto ms = static_cast<float>(FrameProfiler::LastMilliseconds(static_cast<Phase>(p)));
            m_Samples[static_cast<size_t>(p)][static_cast<size_t>(m_Frames)] = ms;
            frame += ms;
        }
        // The frame's own work: the scene's tick and the present, not the loop's probes and bots.
        m_Samples[kFrameSeries][static_cast<size_t>(m_Frames)] = frame;
        // The driver time is a series of its own and is not added to the frame's sum.
        m_Samples[kDriverSeries][static_cast<size_t>(m_Frames)] =
            static_cast<float>(FrameProfiler::LastDriverMilliseconds());
    }
    ++m_Frames;
    const engine::RenderStats& drawn = renderer.LastStats();
    m_MaxDrawCalls = std::max(m_MaxDrawCalls, drawn.drawCalls);
    m_MaxTriangles = std::max(m_MaxTriangles, drawn.triangles);
    m_MaxAllocations = std::max(m_MaxAllocations, FrameProfiler::LastAllocations());
    // At 60 frames a second the slack is 0.0083 s, so a line is due from 0.9917 s on. The sixtieth
    // frame then closes the second even if the sum stops just short of 1.
    const double now = engine::Time::time();
    // Half a frame of slack: the game clock sums float steps.
    if (now + 0.5 * static_cast<double>(engine::Time::deltaTime()) >= m_SecondStart + 1.0) {
        WriteSecond(scene, now);
    }
}

void FrameStats::Finish() {
    // With no frames since the last line there is nothing to write, so a second call adds no empty
    // line.
    if (m_Frames > 0 && m_File != nullptr && engine::Scene::Active() != nullptr) {
        WriteSecond(*engine::Scene::Active(), engine::Time::time());
    }
}

// Builds the whole line in memory, writes it and resets the per-second state. The time and the
// scene come from the caller, so a full and a partial second share this path.
void FrameStats::WriteSecond(const engine::Scene& scene, double endTime) {
    const int sampled = std::min(m_Frames, kMaxSamples);
    fmt::memory_buffer line;
    // Doubled braces are fmt's way of printing a single one; the object opened here is closed in
    // the last format call.
    fmt::format_to(std::back_inserter(line), "{{\"t\":{:.2f},\"frames\":{}", endTime, m_Frames);
    // Only the first line carries the launch time.
    if (m_Lines == 0) {
        fmt::format_to(std::back_inserter(line), ",\"startupMs\":{:.1f}", m_StartupMs);
    }
    const GameManager* manager = GameManager::Instance;
    // Without a GameManager the state reads "UI", as it does for every state other than GAME.
    fmt::format_to(std::back_inserter(line), ",\"state\":\"{}\"",
                   manager != nullptr && manager->State() == GameManager::E_State::GAME ? "GAME" : "UI");
    for (int s = 0; s < kSeries; ++s) {
        // Percentiles reorders its input, so it works on the copy in m_Sort and the samples stay
        // in frame order.
        std::copy_n(m_Samples[static_cast<size_t>(s)].begin(), sampled, m_Sort.begin());
        const auto [median, p99] = Percentiles(m_Sort.data(), sampled);
        fmt::format_to(std::back_inserter(line), ",\"{}\":{{\"median\":{:.3f},\"p99\":{:.3f}}}",
                       SeriesName(s), median, p99);
    }
    fmt::format_to(std::back_inserter(line), ",\"drawCalls\":{},\"triangles\":{}", m_MaxDrawCalls,
                   m_MaxTriangles);
    // Without a counter from the caller the total would hold Bullet's share alone, so null is
    // written instead of a misleadingly low number. Otherwise the figure is the highest of any
    // frame in the second, not an average.
    if (m_CountsNew) {
        fmt::format_to(std::back_inserter(line), ",\"allocsPerFrame\":{}", m_MaxAllocations);
    } else {
        fmt::format_to(std::back_inserter(line), ",\"allocsPerFrame\":null");
    }
    const engine::Heap::Usage memory = engine::Heap::Read();
    fmt::format_to(std::back_inserter(line),
                   ",\"liveObjects\":{},\"rssMB\":{:.1f},\"rssAnonMB\":{:.1f},\"rssFileMB\":{:.1f},"
                   "\"heapMB\":{:.1f},\"heapFreeMB\":{:.1f}}}\n",
                   scene.objectCount(), memory.rssMB, memory.rssAnonMB, memory.rssFileMB, memory.heapMB,
                   memory.heapFreeMB);
    std::fwrite(line.data(), 1, line.size(), m_File);
    // Flushed after each line, so finished seconds are already out of the process's buffer if it
    // ends abruptly.
    std::fflush(m_File);
    ++m_Lines;
    m_Frames = 0;
    m_MaxDrawCalls = 0;
    m_MaxTriangles = 0;
    m_MaxAllocations = 0;
    // The next second runs from the frame that closed this one, not from a fixed grid. After a
    // stall that ends at 1.7 s, the next line is due around 2.7 s and no empty lines are made up
    // for the gap.
    m_SecondStart = endTime;
}
