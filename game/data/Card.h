// Card: the role offered as the grand prize of the id-th card dialog. Not the card pickup on the track.
#pragma once

struct Card {
    int id = 0;
    int unlockRole = 0;
};
