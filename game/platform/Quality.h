// Quality: the device's rendering tier. Its names are the texts analytics receives.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

enum class Quality : int32_t { Worst = 0, Low = 1, Medium = 2, High = 3 };

inline const char* QualityName(Quality quality) {
    switch (quality) {
        case Quality::Worst:
            return "Worst";
        case Quality::Low:
            return "Low";
        case Quality::Medium:
            return "Medium";
        case Quality::High:
            return "High";
    }
    return "Unknown";
}

// The tier with that name, ignoring ASCII case ("high" from the command line); none for other texts.
inline std::optional<Quality> QualityFromName(std::string_view name) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    for (Quality q : {Quality::Worst, Quality::Low, Quality::Medium, Quality::High}) {
        const std::string_view candidate = QualityName(q);
        if (candidate.size() == name.size()) {
            bool same = true;
            for (size_t i = 0; i < name.size() && same; ++i) {
                same = lower(candidate[i]) == lower(name[i]);
            }
            if (same) {
                return q;
            }
        }
    }
    return std::nullopt;
}
