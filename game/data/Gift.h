// Gift: the role offered by the gift after level id.
#pragma once

struct Gift {
    int id = 0;
    int unlockRole = 0;
};
