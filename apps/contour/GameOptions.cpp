#include "apps/contour/GameOptions.h"

void AddGameOptions(CLI::App& cli, GameOptions& options) {
    cli.add_option("--data-dir", options.dataDir, "Folder of the save (default: the user's data folder)");
    cli.add_option("--content-dir", options.contentDir,
                   "Folder of the ten tables to load instead of the shipped ones")
        ->check(CLI::ExistingDirectory);
    cli.add_flag("--headless", options.headless, "Run without a window (offscreen surface)");
    cli.add_option_function<uint32_t>(
           "--seed",
           [&options](const uint32_t& seed) {
               options.seed = seed;
               options.seedGiven = true;
           },
           "Seed of the game's random generator")
        ->type_name("N");
    cli.add_option("--fixed-dt", options.fixedDt, "Seconds per frame instead of real time")
        ->check(CLI::Range(0.0001f, 0.25f))
        ->type_name("S");
    cli.add_option("--frames", options.frames, "Run this many frames, then exit")
        ->check(CLI::NonNegativeNumber)
        ->type_name("N");
    cli.add_option("--quality", options.quality, "Force a quality tier instead of detecting the device's")
        ->check(CLI::IsMember({"Worst", "Low", "Medium", "High"}));
}
