// GameOptions: the command line of a game session.
#pragma once

#include <cstdint>
#include <string>

namespace CLI {
class App;
}

struct GameOptions {
    std::string dataDir;
    std::string contentDir;
    bool headless = false;
    uint32_t seed = 0;
    bool seedGiven = false;
    float fixedDt = 0.0f;
    bool framesGiven = false;
    int64_t frames = 0;  // with framesGiven: run this many frames (0: none); else until the end
    std::string quality;
    bool fullscreen = false;
    bool mute = false;
    std::string size;      // "WxH"
    std::string safeArea;  // "TOP,RIGHT,BOTTOM,LEFT" in pixels: a phone's safe-area insets to try
    std::string screenshotDir;
    float screenshotEvery = 0.0f;
    std::string autoplay;       // "perfect", "idle", "random" or "human": a bot plays; empty: the player does
    float reaction = 0.25f;     // the human bot's reaction time, seconds
    float poseError = 0.04f;    // the human bot's aiming error, pose ratio either way
    int levels = 0;             // with a bot: play this many levels, then exit (0: until the frame limit)
    int64_t monkey = 0;         // random input events to feed, checking the game's invariants (0: none)
    std::string script;         // a scenario file to play, then exit with its verdict
    std::string host = "none";  // "none": no host activity; "dev": the desktop test host (DevHost)
    bool editor = false;        // the game behaves as in the desktop editor (Platform::isEditor)
    std::string stats;          // a file for one JSON line of frame statistics per second of game time
    bool fpsProbe = false;      // show the frame-rate probe over the game
};

// The window (or headless surface) size: --size, else 450 x 800 windowed and 720 x 1280 headless.
bool ParseSize(const std::string& text, int& width, int& height);
// The screen the session opens: --size, else the default of a window or a headless run.
void ScreenSize(const GameOptions& options, bool headless, int& width, int& height);
// Empty when --safe-area (if given) leaves a usable area on the screen the session opens, else what
// is wrong with it.
std::string CheckSafeArea(const GameOptions& options);

void AddGameOptions(CLI::App& cli, GameOptions& options);
