// TweenEase: the easing shapes shared by tween components and tween sequences. Each maps a linear
// progress in [0, 1] to an eased one that starts at 0 and ends at 1.
#pragma once

namespace engine {

enum class TweenEase { Linear, EaseIn, EaseOut, EaseInOut, BounceIn, BounceOut };

// The eased value of t; t is clamped to [0, 1] first (a t that is not a number reads 0).
float EvaluateEase(TweenEase ease, float t);

}  // namespace engine
