// LocalDataManager: the static facade over the preference store. Every read names its default; every
// write goes to the store at once; nothing is cached. Each key of the game has its range: a stored
// value out of it, or of the wrong kind, is repaired on read to the nearest sound value (written back,
// with one warning). A write the disk refuses is kept by the store and retried; the player is told once.
#pragma once

#include <climits>
#include <string>
#include <string_view>
#include <vector>

#include "engine/prefs/PreferenceStore.h"
#include "game/progress/LocalDataType.h"

// a + b, held at INT_MIN or INT_MAX instead of overflowing: every sum on money, level and the other
// counters of the save goes through these.
constexpr int SaturatingAdd(int a, int b) {
    int sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) {
        return b > 0 ? INT_MAX : INT_MIN;
    }
    return sum;
}
constexpr int SaturatingSub(int a, int b) {
    int difference = 0;
    if (__builtin_sub_overflow(a, b, &difference)) {
        return b < 0 ? INT_MAX : INT_MIN;
    }
    return difference;
}

class LocalDataManager {
public:
    // The store the game reads and writes; set by the app at start-up (tests bind an in-memory one).
    static void Bind(engine::PreferenceStore* store);
    static engine::PreferenceStore* Store();
    // What the player is told about the bound store's state at open (restored from its copy, started
    // anew after damage, or not writable); empty when all is well.
    static std::string StoreNotice();
    // Logs that notice and shows it as a long toast; the app calls it once at start-up.
    static void TellStoreNotice();
    // What the player is told when progress does not reach the disk ("Progress can't be saved: the
    // device is full"); said once a process, through the toast, at the first write that fails.
    static std::string UnsavedNotice(engine::PreferenceStore::WriteProblem problem);
    // Makes the bound store's file hold every value and be on the disk (PreferenceStore::Commit); the
    // game does it whenever it leaves the screen. False when something could not be saved; true when
    // no store is bound.
    static bool Commit();

    static void SetLocalData(LocalDataType name, int value);
    static int GetLocalData(LocalDataType name, int defaultValue);
    static void SetLocalData(LocalDataType name, bool ok);
    // True when the stored int is 1; a missing key reads as 1.
    static bool GetLocalData(LocalDataType name);
    // -1 (or missing) gives the default; otherwise true exactly when the value is 1.
    static bool GetLocalData(LocalDataType name, bool defaultValue);
    static void SetLocalData(LocalDataType name, float value);
    static float GetLocalData(LocalDataType name, float defaultValue);
    static void SetLocalData(LocalDataType name, const std::string& value);
    static std::string GetLocalData(LocalDataType name, const std::string& defaultValue);

    static void SetLocalData(std::string_view key, int value);
    static int GetLocalData(std::string_view key, int defaultValue);
    static void SetLocalData(std::string_view key, float value);
    static float GetLocalData(std::string_view key, float defaultValue);
    static void SetLocalData(std::string_view key, const std::string& value);
    static std::string GetLocalData(std::string_view key, const std::string& defaultValue);

    // Adds `delta` to the int under `name` (read with `defaultValue`, so repaired), saturating; stores
    // and returns the sum.
    static int AddLocalData(LocalDataType name, int delta, int defaultValue);

    static void SetIntArray(LocalDataType name, const std::vector<int>& values);
    static std::vector<int> GetIntArray(LocalDataType name);
    // The same into `out` (cleared first), reusing its capacity: a level rebuild reads it every run.
    static void GetIntArray(LocalDataType name, std::vector<int>& out);

    static void SetRate();
    static bool IsHaveRate();
    static bool IsFirstLogin();
    static void SetLogin();
    static bool isSound();
    static bool isVibrating();
    static void SetRoleFlag(int id);
    static bool IsHaveRole(int id);
};
