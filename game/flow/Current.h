// The runner and the hand the game's singletons hold, for the many places that reach them: each null
// while its owner (GameManager, ShellManager) or the object itself is not there.
#pragma once

class HandItem;
class Player;

Player* CurrentRunner();
HandItem* CurrentHand();
