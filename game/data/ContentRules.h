// ContentRules: what the game's rules need of the loaded tables beyond their format, checked once at
// start-up so that damaged content stops the game with FILE:LINE instead of playing outside the rules
// (a negative price, a speed that never ends a level, a level without walls, a runner without a model).
#pragma once

#include <functional>
#include <string>
#include <string_view>

class Csv;

class ContentRules {
public:
    ContentRules() = delete;

    // The bounds. Coin amounts and prices are whole coins; speeds are units per second.
    static constexpr int kMaxCoins = 100000;   // one payment: a level, a card, a gift, a video
    static constexpr int kMaxPrice = 1000000;  // one random role unlock
    static constexpr float kMinSpeed = 1.0f;   // speedStart and speedMax
    static constexpr float kMaxSpeed = 40.0f;
    static constexpr float kMaxSpeedStep = 10.0f;  // speedDoor, speedCurve, speedUp
    static constexpr float kMaxDelay = 10.0f;      // cameraDelay, seconds
    static constexpr float kLongestClimb = 16.0f;  // the longest rising slope (Slope_Up16)
    static constexpr float kMaxBoxSize = 10.0f;    // a pose box's height and width
    static constexpr float kMaxBurstHeight = 10.0f;
    static constexpr int kMaxWeight = 1000000;  // an Element's pro, a Probability weight
    static constexpr size_t kMaxListEntries = 64;
    static constexpr size_t kMaxParagraphs = 64;  // in one designed level
    static constexpr size_t kMaxRoles = 100;      // every role's model is made for the preview stage
    static constexpr size_t kMaxRecords = 10000;  // in any other table

    // Every required table has records (and one with lines but no records says why), the rows the game
    // asks for by id are there (the designed levels, the walls, corners and coin, role 1), references
    // between tables resolve, and every value is within the bounds above. Throws TableError naming the
    // file and the line to fix at the first broken rule.
    static void Check(const Csv& tables);

    // Every role has a model ("Actor/" + resource), role 1 (the fallback of a lost role) first, and every
    // paragraph its track section ("NewPara/" + resourceName). `hasTemplate` tells whether a template
    // path is registered. Throws TableError at the record whose template is missing.
    static void CheckTemplates(const Csv& tables, const std::function<bool(const std::string&)>& hasTemplate);
};
