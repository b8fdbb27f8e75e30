// LocalDataType: the keys of saved progress. A value is stored under the enumerator's own name.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

enum class LocalDataType : int32_t {
    Music = 0,
    Sound = 1,
    Vibrating = 2,
    Rate = 3,
    IsFirst = 4,
    Exp = 5,
    Money = 6,
    RoleId = 7,
    Level = 8,
    LevelData = 9,
    LevelDataNum = 10,
    LevelSlopeNum = 11,
    LevelStart = 12,
    CardNum = 13,
    CardShow = 14,
    RoleFlag = 15,
    UnlockNum = 16,
};

// The store key of a value: its enumerator name ("Level" for LocalDataType::Level).
std::string_view LocalDataTypeName(LocalDataType type);
// The value whose name is `name`, if any.
std::optional<LocalDataType> LocalDataTypeFromName(std::string_view name);
