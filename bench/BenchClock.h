// The fixed frame the benchmarks tick the game with: a 60 Hz display's.
#pragma once

namespace bench {

inline constexpr float kFrameDt = 1.0f / 60.0f;

}  // namespace bench
