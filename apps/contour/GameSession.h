// GameSession: one run of the game from start-up to exit.
#pragma once

#include "apps/contour/GameOptions.h"

// Returns the process exit status: 0 after a normal exit, 1 when the environment fails (save, window),
// 2 when the game data is missing (the message lists the folders searched) or damaged (the message names
// the table file and line).
int RunGame(const GameOptions& options);
