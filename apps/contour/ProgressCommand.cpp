/*
 * Applies KEY=VALUE edits to the save and prints everything stored as one JSON object. The work
 * goes in two passes: the assignments are parsed and checked before the save is even opened, then
 * written in the order given. With no assignments it only prints.
 */
#include "apps/contour/ProgressCommand.h"

#include <charconv>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string_view>
#include <variant>

#include "apps/common/GameBoot.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/progress/LocalDataType.h"

namespace {

// Succeeds only if the whole text is one int: -5 passes, while 12a, +5 and a number too large for
// int fail.
bool ParseInt(std::string_view text, int& out) {
    if (text.empty()) {
        return false;
    }
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc{} && end == text.data() + text.size();
}

}  // namespace

bool IsSettableProgressKey(const std::string& key) {
    if (key.starts_with("RoleFlag")) {
        int id = 0;
        // 8 is the length of RoleFlag: RoleFlag7 leaves 7 and passes, while RoleFlag alone and
        // RoleFlag0 are refused.
        return ParseInt(std::string_view(key).substr(8), id) && id > 0;
    }
    if (key == "BonusCount") {
        return true;
    }
    const auto type = LocalDataTypeFromName(key);
    if (!type) {
        return false;
    }
    switch (*type) {
        case LocalDataType::Music:      // not used by the game
        case LocalDataType::Exp:        // not used by the game
        case LocalDataType::LevelData:  // a stored layout, not an int
        case LocalDataType::RoleFlag:   // stored per role as RoleFlag<id>
            return false;
        default:
            return true;
    }
}

int RunProgressCommand(const ProgressOptions& options) {
    std::string error;
    // Check every assignment before writing any, so a typo changes nothing.
    std::vector<std::pair<std::string, int>> writes;
    for (const std::string& assignment : options.assignments) {
        const size_t eq = assignment.find('=');
        // Without an equals sign, substr takes the whole text, so the message below can still
        // quote it.
        const std::string key = assignment.substr(0, eq);
        int value = 0;
        if (eq == std::string::npos || !IsSettableProgressKey(key)) {
            std::fprintf(stderr, "contour progress: \"%s\" is not a key the game stores an int under\n",
                         key.c_str());
            return 2;
        }
        // KEY= leaves an empty value, which ParseInt refuses.
        if (!ParseInt(std::string_view(assignment).substr(eq + 1), value)) {
            std::fprintf(stderr, "contour progress: the value of %s must be a whole number\n", key.c_str());
            return 2;
        }
        writes.emplace_back(key, value);
    }
    auto store = OpenSave(options.dataDir, nullptr, &error);
    if (!store) {
        std::fprintf(stderr, "contour progress: %s\n", error.c_str());
        return 1;
    }
    for (const auto& [key, value] : writes) {
        store->SetInt(key, value);
    }
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const auto& [key, value] : store->All()) {
        // The visit stores each value under its own JSON type. The capture renames key because
        // some compilers reject capturing a structured binding directly.
        std::visit([&out, &k = key](const auto& v) { out[k] = v; }, value);
    }
    std::printf("%s\n", out.dump().c_str());
    return 0;
}
