// GlobalCsv: the global tuning record in use and the coin pay of a won level.
#pragma once

#include "game/data/Csv.h"

class GlobalCsv {
public:
    GlobalCsv() = delete;

    // Takes the first Global record. Throws TableError (keeping the previous record) when there is
    // none or a list the game indexes is too short.
    static void Load(Csv* csv1);
    // Back to an empty record with no tables.
    static void Reset();
    // The record in use; an all-empty record before Load.
    static const Global& Get() { return data; }
    // levelCoin[0] for levels 1 mod 4, [1] for 2 mod 4, [2] otherwise.
    static int GetMoneyByLevel(int level);

private:
    static const Csv* csv;
    static Global data;
};
