// FlurryEvent: the event names of analytics events.
#pragma once

// Fixed texts for analytics events, kept in one place so that callers spell each one alike. A name
// may go out with more text behind it: Platform::FlurryLogLevelEvent turns LevelWin at level 120
// into level_win2.
struct FlurryEvent {
    static constexpr const char* LevelStart = "level_start";
    static constexpr const char* LevelWin = "level_win";
    static constexpr const char* LevelFail = "level_fail";
    static constexpr const char* LevelRestart = "level_restart";
    static constexpr const char* LevelContinue = "level_continue";
    // Platform::ShowAdsInterstitialCustom writes this same text as a literal, so a change here has
    // to be made there too.
    static constexpr const char* AdsInterstitial = "adsInterstitial";
    static constexpr const char* VideoAds0 = "videoAdsRetry";
    static constexpr const char* VideoAds1 = "videoRewardCoin+";
    static constexpr const char* VideoAds2 = "videoRewardCard";
    static constexpr const char* VideoAds3 = "videoRewardGift";
    static constexpr const char* VideoAds4 = "videoRewardCoinX5";
    static constexpr const char* VideoSum = "videoAdsSum";
    static constexpr const char* Device = "device";
    static constexpr const char* Door = "door";
    static constexpr const char* Hole = "hole";
    static constexpr const char* ButtonClick = "Button_Click";
    static constexpr const char* RoleId = "RoleId";
    static constexpr const char* CardNum = "cardNum_";
    static constexpr const char* CardSum = "cardSum";
};
