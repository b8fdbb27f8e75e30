// FlurryTitle: the titles of analytics events.
#pragma once

// Titles that group analytics events; Platform::FlurryLogLevelEvent sends its events under Level.
struct FlurryTitle {
    static constexpr const char* Level = "Level";
    // Platform::ShowAdsInterstitialCustom spells this text out itself; keep the two equal.
    static constexpr const char* AD = "AdCount";
    static constexpr const char* Device = "Device";
    static constexpr const char* Count_hit = "Count_hit";
    static constexpr const char* Count_drop = "Count_drop";
    static constexpr const char* UI = "UI";
    static constexpr const char* Role = "Role";
    static constexpr const char* Card = "Card";
};
