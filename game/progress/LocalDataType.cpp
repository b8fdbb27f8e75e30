// LocalDataType names: the text of each enumerator is the key its value is stored under.
#include "game/progress/LocalDataType.h"

#include <array>
#include <utility>

namespace {

// A new enumerator needs a row here and a larger size. A size above the row count would leave rows
// of value 0 with an empty name, and the lookup by name would then match empty text. Changing a
// text cuts players off from what they saved under the old one.
constexpr std::array<std::pair<LocalDataType, std::string_view>, 17> kNames{{
    {LocalDataType::Music, "Music"},
    {LocalDataType::Sound, "Sound"},
    {LocalDataType::Vibrating, "Vibrating"},
    {LocalDataType::Rate, "Rate"},
    {LocalDataType::IsFirst, "IsFirst"},
    {LocalDataType::Exp, "Exp"},
    {LocalDataType::Money, "Money"},
    {LocalDataType::RoleId, "RoleId"},
    {LocalDataType::Level, "Level"},
    {LocalDataType::LevelData, "LevelData"},
    {LocalDataType::LevelDataNum, "LevelDataNum"},
    {LocalDataType::LevelSlopeNum, "LevelSlopeNum"},
    {LocalDataType::LevelStart, "LevelStart"},
    {LocalDataType::CardNum, "CardNum"},
    {LocalDataType::CardShow, "CardShow"},
    {LocalDataType::RoleFlag, "RoleFlag"},
    {LocalDataType::UnlockNum, "UnlockNum"},
}};

}  // namespace

std::string_view LocalDataTypeName(LocalDataType type) {
    for (const auto& [value, name] : kNames) {
        if (value == type) {
            return name;
        }
    }
    return {};
}

// The match is exact, case included: "Level" is found, "level" is not.
std::optional<LocalDataType> LocalDataTypeFromName(std::string_view name) {
    for (const auto& [value, text] : kNames) {
        if (text == name) {
            return value;
        }
    }
    return std::nullopt;
}
