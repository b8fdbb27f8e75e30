// SoundIds: every sound the game makes. AudioManager binds each value to one prepared source; content
// names a sound's object after its value.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

enum class SoundIds : int32_t {
    Game_hit = 0,
    Game_drop = 1,
    Game_speed_up = 2,
    Game_win = 3,
    Game_crack = 4,
    Game_slide = 5,
    Game_pass0 = 6,
    Game_pass1 = 7,
    Game_pass2 = 8,
    Game_pass3 = 9,
    Game_pass4 = 10,
    Game_fly = 11,
    Game_triple = 12,
    Game_dropdown = 13,
    Game_run = 14,
    UI_continue = 15,
    Bgm0 = 16,
    Bgm1 = 17,
    Game_finish = 18,
    Ui_click = 19,
    Ui_open = 20,
    Ui_close = 21,
    Bgm_ui = 22,
    Game_pass0a = 23,
    Game_pass1a = 24,
    Game_pass2a = 25,
    Game_pass3a = 26,
    Game_pass4a = 27,
    Game_jiasu1 = 28,
    Game_openGift = 29,
    Game_coinsDrop = 30,
    Game_opencard = 31,
    Game_getcard = 32,
    Game_collect = 33,
};

// The values run without gaps from 0 to kSoundIdsCount - 1.
inline constexpr int32_t kSoundIdsCount = 34;

inline constexpr std::array<std::string_view, kSoundIdsCount> kSoundIdsNames{
    "Game_hit",       "Game_drop",     "Game_speed_up", "Game_win",     "Game_crack",  "Game_slide",
    "Game_pass0",     "Game_pass1",    "Game_pass2",    "Game_pass3",   "Game_pass4",  "Game_fly",
    "Game_triple",    "Game_dropdown", "Game_run",      "UI_continue",  "Bgm0",        "Bgm1",
    "Game_finish",    "Ui_click",      "Ui_open",       "Ui_close",     "Bgm_ui",      "Game_pass0a",
    "Game_pass1a",    "Game_pass2a",   "Game_pass3a",   "Game_pass4a",  "Game_jiasu1", "Game_openGift",
    "Game_coinsDrop", "Game_opencard", "Game_getcard",  "Game_collect",
};

// The value's own name ("Game_hit"); empty for a number outside the enumeration.
constexpr std::string_view SoundIdsName(SoundIds id) {
    const auto index = static_cast<int32_t>(id);
    return index >= 0 && index < kSoundIdsCount ? kSoundIdsNames[static_cast<size_t>(index)]
                                                : std::string_view{};
}
