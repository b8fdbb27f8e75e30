// SplineFollower: arc-length stepping along the path, so the object's world speed is uniform.
#include "engine/spline/SplineFollower.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {

double ClampPercent(double percent) {
    // NaN is caught first because std::clamp would hand it back unchanged.
    return std::isnan(percent) ? 0.0 : std::clamp(percent, 0.0, 1.0);
}

}  // namespace

SplineComputer* SplineFollower::Path() const {
    SplineComputer* path = spline.Get();
    return path != nullptr && !path->IsDestroying() ? path : nullptr;
}

void SplineFollower::SetPercent(double percent) {
    // Stored before the path is looked up, so without a spline the fraction still serves as the
    // start for a later Update.
    result.percent = ClampPercent(percent);
    if (SplineComputer* path = Path()) {
        ApplyPose(*path);
    }
}

bool SplineFollower::IsAtEnd() const {
    return direction == Direction::Forward ? result.percent >= 1.0 : result.percent <= 0.0;
}

void SplineFollower::Update() {
    SplineComputer* path = Path();
    if (!follow || path == nullptr) {
        return;
    }
    const double sign = direction == Direction::Forward ? 1.0 : -1.0;
    const double distance = sign * static_cast<double>(followSpeed) * static_cast<double>(Time::deltaTime());
    // Clamped again because result is public and may have been written from outside. On a path 50
    // units long, speed 5 over 0.1 seconds adds 0.5 / 50 = 0.01.
    result.percent = path->Travel(ClampPercent(result.percent), distance);
    ApplyPose(*path);
}

void SplineFollower::ApplyPose(const SplineComputer& path) {
    const SplineSample sample = path.Evaluate(result.percent);
    result.percent = sample.percent;
    result.position = sample.position;
    result.forward = sample.forward;
    // Up and forward are perpendicular unit vectors, so right is one too: +y cross +z gives +x.
    const glm::vec3 right = glm::cross(sample.up, sample.forward);
    // Only the transform gets the offset; result.position stays on the curve.
    transform().SetPosition(sample.position + right * motionOffset.x + sample.up * motionOffset.y);
    if (applyRotation) {
        transform().SetRotation(sample.rotation());
    }
}

}  // namespace engine
