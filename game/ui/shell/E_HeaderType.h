// E_HeaderType: the header bars a menu may show above it; this game has none, Max counts them.
#pragma once

enum class E_HeaderType : int { None = 0, Max = 1 };
