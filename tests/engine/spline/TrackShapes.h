// Control-point layouts shaped like the runner's track: straights sampled every few units, 90-degree
// corners of a few points, slopes. Shared by the spline tests.
#pragma once

#include <cmath>
#include <vector>

#include <glm/glm.hpp>

namespace test {

class TrackShape {
public:
    // Starts at the origin heading +z, with the origin as the first point.
    TrackShape() { points.push_back(position); }

    // A straight of `length`, a point every `step` units, ending exactly at its end.
    TrackShape& Straight(float length, float step) {
        const int count = static_cast<int>(std::ceil(length / step - 1e-4f));
        const glm::vec3 start = position;
        for (int i = 1; i <= count; ++i) {
            points.push_back(start + heading * (length * static_cast<float>(i) / static_cast<float>(count)));
        }
        position = start + heading * length;
        return *this;
    }
    // A quarter turn of `radius` about +y (side +1 towards +x when heading +z, -1 towards -x), drawn
    // by `chords` equal chords on the arc.
    TrackShape& Turn(int side, float radius, int chords) {
        const glm::vec3 right(heading.z, 0.0f, -heading.x);  // +x when heading +z
        const glm::vec3 centre = position + right * (radius * static_cast<float>(side));
        const glm::vec3 fromCentre = position - centre;
        for (int i = 1; i <= chords; ++i) {
            const float a =
                static_cast<float>(side) * 1.5707963f * static_cast<float>(i) / static_cast<float>(chords);
            // Rotation about +y by a: towards +x for a > 0.
            const float c = std::cos(a), s = std::sin(a);
            points.push_back(centre + glm::vec3(c * fromCentre.x + s * fromCentre.z, fromCentre.y,
                                                -s * fromCentre.x + c * fromCentre.z));
        }
        position = points.back();
        heading = right * static_cast<float>(side);
        return *this;
    }
    // A right-angle turn at a single apex point: the straight simply changes direction there.
    TrackShape& SharpTurn(int side) {
        const glm::vec3 right(heading.z, 0.0f, -heading.x);
        heading = right * static_cast<float>(side);
        return *this;
    }
    // A straight that rises by `rise` over its length, a point every `step` units.
    TrackShape& Slope(float length, float rise, float step) {
        const int count = static_cast<int>(std::ceil(length / step - 1e-4f));
        const glm::vec3 start = position;
        for (int i = 1; i <= count; ++i) {
            const float f = static_cast<float>(i) / static_cast<float>(count);
            points.push_back(start + heading * (length * f) + glm::vec3(0.0f, rise * f, 0.0f));
        }
        position = points.back();
        return *this;
    }

    std::vector<glm::vec3> points;
    glm::vec3 position{0.0f};
    glm::vec3 heading{0.0f, 0.0f, 1.0f};
};

// A curve of about 150 points: the track of a long level.
inline std::vector<glm::vec3> LongTrack() {
    TrackShape t;
    for (int i = 0; i < 6; ++i) {
        t.Straight(40.0f, 4.0f)
            .Turn(i % 2 == 0 ? 1 : -1, 3.0f, 4)
            .Straight(16.0f, 4.0f)
            .Slope(10.0f, 1.0f, 5.0f);
        t.Straight(20.0f, 10.0f).Turn(i % 2 == 0 ? -1 : 1, 3.0f, 4);
    }
    return t.points;
}

}  // namespace test
