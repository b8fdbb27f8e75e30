/*
 * Reads a track section's layout from JSON text into lists of road and door markers, checking
 * everything before a layout is handed out. Load fetches the text and passes it to Parse, which
 * reads both lists through one shared marker reader. The first problem found stops the work and is
 * described in an error string that travels back up to Load. Load logs it and returns an empty
 * layout, so its callers get no exception or error code for unreadable or damaged text.
 */
#include "content/track/ParagraphLayout.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace content {
namespace {

using nlohmann::json;

constexpr std::string_view kRandomPart = "RandomPart";
// The limit applies to positive and negative values alike, and to rotations as well as positions,
// since both go through ReadVec3.
constexpr float kMaxCoordinate = 100000.0f;

// The six-character cap keeps the later std::stoi in range, as the largest accepted value is
// 999999. An empty string fails, so a prefix with no number after it is not taken as numbered.
bool AllDigits(std::string_view s) {
    return !s.empty() && s.size() <= 6 && std::all_of(s.begin(), s.end(), [](char c) {
        // The cast matters: std::isdigit has undefined behaviour for a negative char, which bytes
        // of non-ASCII text can be.
        return std::isdigit(static_cast<unsigned char>(c)) != 0;
    });
}

bool IsElementName(std::string_view s) {
    return !s.empty() && s.size() <= 64 && std::all_of(s.begin(), s.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
    });
}

// On failure `out` may already hold some of the components, so callers must drop it. The range is
// checked on the double, before narrowing to float.
bool ReadVec3(const json& value, glm::vec3& out) {
    if (!value.is_array() || value.size() != 3) {
        return false;
    }
    for (size_t i = 0; i < 3; ++i) {
        if (!value[i].is_number()) {
            return false;
        }
        const double v = value[i].get<double>();
        if (!std::isfinite(v) || std::abs(v) > kMaxCoordinate) {
            return false;
        }
        out[static_cast<glm::length_t>(i)] = static_cast<float>(v);
    }
    return true;
}

// Reads one list of markers; `isDoor` restricts names to walls.
bool ReadMarkers(const json& doc, const char* key, bool isDoor, std::vector<ParagraphLayout::Marker>& out,
                 std::string& error) {
    const auto it = doc.find(key);
    // The key is required, but an empty array passes here; Parse decides which list may be empty.
    if (it == doc.end() || !it->is_array()) {
        error = fmt::format("\"{}\" must be an array of markers", key);
        return false;
    }
    for (size_t i = 0; i < it->size(); ++i) {
        const json& m = (*it)[i];
        const std::string where = fmt::format("{}[{}]", key, i);
        if (!m.is_object()) {
            error = where + " must be an object";
            return false;
        }
        // Unknown fields are errors because "rot" is optional: a misspelt "rotation" would
        // otherwise be ignored and the marker would silently keep its default angles.
        for (const auto& [field, value] : m.items()) {
            if (field != "name" && field != "pos" && field != "rot") {
                error = fmt::format("{} has an unknown field \"{}\"", where, field);
                return false;
            }
        }
        ParagraphLayout::Marker marker;
        const auto name = m.find("name");
        if (name == m.end() || !name->is_string()) {
            error = where + ".name must be a text";
            return false;
        }
        marker.name = name->get<std::string>();
        // A door must be a numbered "Door", such as "Door7", or a random group; plain "Door" is
        // refused. A road marker takes any element name, so "RandomPart" without digits passes
        // there as an ordinary name. Whether a part of that name exists is not checked here.
        const bool random = ParagraphLayout::RandomGroup(marker.name) >= 0;
        const bool valid = isDoor ? random || (marker.name.starts_with("Door") &&
                                               AllDigits(std::string_view(marker.name).substr(4)))
                                  : random || IsElementName(marker.name);
        if (!valid) {
            error = fmt::format("{}.name \"{}\" names no {}", where, marker.name,
                                isDoor ? "wall" : "track element");
            return false;
        }
        const auto pos = m.find("pos");
        if (pos == m.end() || !ReadVec3(*pos, marker.pos)) {
            error = where + ".pos must be three finite numbers";
            return false;
        }
        // A missing rotation keeps the marker's default, while one that is present but malformed
        // rejects the whole layout.
        if (const auto rot = m.find("rot"); rot != m.end() && !ReadVec3(*rot, marker.rot)) {
            error = where + ".rot must be three finite numbers (degrees)";
            return false;
        }
        out.push_back(std::move(marker));
    }
    return true;
}

}  // namespace

// Returns the group number, or -1 when the name is not the prefix followed by one to six digits.
// "RandomPart12" gives 12, "RandomPart007" gives 7, and "RandomPart1x" gives -1.
int ParagraphLayout::RandomGroup(std::string_view name) {
    if (!name.starts_with(kRandomPart)) {
        return -1;
    }
    const std::string_view digits = name.substr(kRandomPart.size());
    return AllDigits(digits) ? std::stoi(std::string(digits)) : -1;
}

std::optional<ParagraphLayout> ParagraphLayout::Parse(std::string_view text, std::string& error) {
    // The last argument turns exceptions off, so bad syntax comes back as a discarded value that
    // must be tested before any other use.
    const json doc = json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded()) {
        error = "not valid JSON";
        return std::nullopt;
    }
    if (!doc.is_object()) {
        error = "the layout must be a JSON object";
        return std::nullopt;
    }
    for (const auto& [field, value] : doc.items()) {
        if (field != "road" && field != "door") {
            error = fmt::format("unknown field \"{}\"", field);
            return std::nullopt;
        }
    }
    ParagraphLayout layout;
    // The doors are read only if the roads were accepted, so the error describes the first
    // failure. Both keys must be present.
    if (!ReadMarkers(doc, "road", false, layout.road, error) ||
        !ReadMarkers(doc, "door", true, layout.door, error)) {
        return std::nullopt;
    }
    // A successful parse therefore has at least one road marker, which lets a caller of Load
    // recognise a failure by its empty road list.
    if (layout.road.empty()) {
        error = "\"road\" holds no marker";
        return std::nullopt;
    }
    return layout;
}

ParagraphLayout ParagraphLayout::Load(std::string_view resourceName) {
    const std::string path = "layouts/" + std::string(resourceName);
    // Used only in the log messages, which fall back to the resource path when the location is
    // empty.
    const std::string location = engine::Resources::TextLocation(path);
    const std::optional<std::string> text = engine::Resources::LoadText(path);
    if (!text) {
        engine::Log::Error("Paragraph layout {} cannot be read ({}): building an empty section", resourceName,
                           location.empty() ? path : location);
        return {};
    }
    std::string error;
    std::optional<ParagraphLayout> layout = Parse(*text, error);
    if (!layout) {
        engine::Log::Error("Paragraph layout {} is damaged ({}): {}; building an empty section", resourceName,
                           location.empty() ? path : location, error);
        return {};
    }
    // The explicit move is needed to avoid copying both marker lists, since the dereferenced
    // optional is not moved from automatically.
    return std::move(*layout);
}

}  // namespace content
