// LocalDataManager: the static facade over the preference store. Every read names its default; every
// write goes to the store at once; nothing is cached.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/prefs/PreferenceStore.h"
#include "game/progress/LocalDataType.h"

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
