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
    CLI::App* progressCommand = cli.add_subcommand("progress", "Print the saved progress as one JSON object");
    progressCommand->add_option("--data-dir", progress.dataDir,
                                "Folder of the save (default: the user's data folder)");
    progressCommand->add_option("--set", progress.assignments,
                                "Write an int value first, KEY=VALUE (repeatable; keys the game uses only)");

    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return cli.exit(e);
    }
    if (progressCommand->parsed()) {
        return RunProgressCommand(progress);
    }
    return RunGame(options);
}
