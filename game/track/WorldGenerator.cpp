#include "game/track/WorldGenerator.h"

#include "engine/core/Log.h"

// The composition and building of the track arrive with the track subsystem; for now a build records
// which level it was asked for, so the flow around it is exercised end to end.
void WorldGenerator::Generate(int level) {
    builtLevel = level;
    ++buildCount;
    engine::Log::Debug("track: build level {}", level);
}
