// TrimSchedule: two counters read per frame; the trim itself runs a handful of times per level.
#include "apps/contour/TrimSchedule.h"

#include <chrono>

#include "engine/app/Heap.h"
#include "engine/core/Log.h"
#include "game/flow/GameManager.h"
#include "game/track/WorldGenerator.h"

void TrimSchedule::AfterFrame() {
    const GameManager* game = GameManager::Instance;
    if (game == nullptr || game->isFirstLogin) {
        return;  // still starting up: the start-up track is part of it
    }
    const int builds = game->worldGenerator != nullptr ? game->worldGenerator->buildCount : 0;
    if (!m_StartupDone) {
        m_StartupDone = true;
        m_Builds = builds;
        Trim("start-up");
    } else if (builds != m_Builds) {
        m_Builds = builds;
        Trim("track build");
    }
}

void TrimSchedule::Trim(const char* moment) {
    const auto start = std::chrono::steady_clock::now();
    const bool released = engine::Heap::Trim();
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    ++m_Trims;
    engine::Log::Debug("heap trimmed after {}: {} in {:.2f} ms", moment,
                       released ? "memory given back" : "nothing to give back", took.count());
}
