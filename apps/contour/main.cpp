// contour: the game. Parses the command line, opens the save, mounts the tables, lays out the scene and
// runs the frame loop; `contour progress` prints (and, for testers, edits) the saved progress.
#include <SDL.h>
#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "apps/contour/GameOptions.h"
#include "apps/contour/GameSession.h"
#include "apps/contour/ProgressCommand.h"

int main(int argc, char** argv) {
    CLI::App cli{"Contour Run: drag to shape the runner's silhouette and burst through the walls."};
    cli.set_version_flag("--version", std::string("contour ") + CONTOUR_VERSION);
    GameOptions options;
    AddGameOptions(cli, options);

    ProgressOptions progress;
    CLI::App* progressCommand = cli.add_subcommand(
        "progress", "Print the saved progress as one JSON object (--data-dir before or after it: the same)");
    // The game's own options reach the game after the subcommand too, so `--data-dir X progress` and
    // `progress --data-dir X` name the same save.
    progressCommand->fallthrough();
    progressCommand->add_option("--set", progress.assignments,
                                "Write an int value first, KEY=VALUE (repeatable; keys the game uses only)");

    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return cli.exit(e);
    }
    if (progressCommand->parsed()) {
        // Only the save's folder means anything to the progress command; the rest would be ignored.
        for (const CLI::Option* option : cli.get_options()) {
            if (option->count() > 0 && option->get_name() != "--data-dir") {
                std::fprintf(stderr,
                             "contour progress: %s does nothing here (it takes --data-dir and --set)\n",
                             option->get_name().c_str());
                return 2;
            }
        }
        progress.dataDir = options.dataDir;
        return RunProgressCommand(progress);
    }
    if (options.framesGiven && options.frames == 0) {
        return 0;  // no frame to run: nothing is opened, read or written
    }
    return RunGame(options);
}
