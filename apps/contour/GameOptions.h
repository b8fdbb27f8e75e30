// GameOptions: the command line of a game session.
#pragma once

#include <CLI/CLI.hpp>

#include <cstdint>
#include <string>

struct GameOptions {
    std::string dataDir;
    std::string contentDir;
    bool headless = false;
    uint32_t seed = 0;
    bool seedGiven = false;
    float fixedDt = 0.0f;
    int64_t frames = 0;
    std::string quality;
};

void AddGameOptions(CLI::App& cli, GameOptions& options);
