// HitEdge: which edge of an opening a crashing pose hit. A pose taller than the opening's window hits
// its top, a wider one its sides.
#pragma once

#include <cstdint>

enum class HitEdge : uint8_t { Top, Side };
