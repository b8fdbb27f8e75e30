// ParagraphLayout: a hand-made track section as data, read from "layouts/<resourceName>" (a JSON file):
//   { "road": [ {"name": "Road16_A", "pos": [x, y, z], "rot": [x, y, z]}, ... ],
//     "door": [ {"name": "Door2", "pos": [...], "rot": [...]}, ... ] }
// Road markers are named after an element ("Road16_A", "Corner01", "Coin") or "RandomPart<group>";
// door markers "Door<N>" or "RandomPart<group>". Positions are local to the section, rotations are Euler
// angles in degrees ("rot" may be left out). Both lists are in running order.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace content {

class ParagraphLayout {
public:
    struct Marker {
        std::string name;
        glm::vec3 pos{0.0f};
        glm::vec3 rot{0.0f};
    };

    std::vector<Marker> road;
    std::vector<Marker> door;

    // The layout, or nothing with `error` saying what is wrong and where in the document.
    static std::optional<ParagraphLayout> Parse(std::string_view text, std::string& error);
    // Reads and checks the layout of a section; a missing or damaged file is logged with its location
    // and gives an empty layout.
    static ParagraphLayout Load(std::string_view resourceName);
    // The group of a "RandomPart<group>" name, or -1 for any other name.
    static int RandomGroup(std::string_view name);
};

}  // namespace content
