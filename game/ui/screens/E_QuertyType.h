// E_QuertyType: what the buttons of a yes/no question do; the question's template gives its texts.
#pragma once

#include <cstdint>

enum class E_QuertyType : int32_t { Rate = 0, Exit = 1, QuitGame = 2, LikeGame = 3, Thanks = 4 };
