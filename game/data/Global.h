// Global: the one record of run-wide tuning (speeds, prices, rewards).
#pragma once

#include <vector>

struct Global {
    std::vector<float> speedDoor;   // speed steps of clean passes 1 to 4 of a streak
    float speedStart = 0.0f;        // cruise speed
    float speedMax = 0.0f;          // sprint speed
    std::vector<float> speedCurve;  // speed steps at corner ends: first corner, every later one
    float cameraDelay = 0.0f;       // seconds after a crash until the perfect state ends
    std::vector<int> unlockRandom;  // random role price by unlocks already made
    int giftCoin = 0;
    std::vector<int> cardCoin;   // small, medium, big card amounts
    std::vector<int> levelCoin;  // win pay by level class
    int videoCoin = 0;
    float speedUp = 0.0f;       // descent bonus
    float acceleration = 0.0f;  // speed lost per second on a climb
    int slopePro = 0;           // percent chance of a final slope on a new composed level
};
