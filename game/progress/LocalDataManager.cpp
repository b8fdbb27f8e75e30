// LocalDataManager: saved progress through the bound preference store. Keys are LocalDataType names;
// without a store the game still runs, on defaults, and says so once.
#include "game/progress/LocalDataManager.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "engine/core/Log.h"
#include "game/platform/FlurryEvent.h"
#include "game/platform/FlurryTitle.h"
#include "game/platform/Platform.h"

namespace {

engine::PreferenceStore* g_Store = nullptr;
// Stays true once set, even after a later Bind, so the missing store is reported at most once.
bool g_WarnedUnbound = false;

// The bound store, or null after one warning per process.
engine::PreferenceStore* Bound() {
    if (g_Store == nullptr && !g_WarnedUnbound) {
        g_WarnedUnbound = true;
        engine::Log::Warning(
            "LocalDataManager: no preference store is bound; reads give defaults, writes are dropped");
    }
    return g_Store;
}

// Unlike the store warning, this one repeats on each bad value. Callers must test for an empty key
// before they touch the store.
std::string_view KeyOf(LocalDataType name) {
    std::string_view key = LocalDataTypeName(name);
    if (key.empty()) {
        engine::Log::Warning("LocalDataManager: {} is not a LocalDataType value; ignored",
                             static_cast<int32_t>(name));
    }
    return key;
}

// Gives each role its own key, the enumerator name followed by the id: role 3 is kept under
// "RoleFlag3".
std::string RoleFlagKey(int id) {
    return std::string(LocalDataTypeName(LocalDataType::RoleFlag)) + std::to_string(id);
}

// Reads "3|0|7"; any piece that is not a decimal int makes the whole text unreadable.
bool ParseIntArray(std::string_view text, std::vector<int>* values) {
    // For "3|0|7" start moves 0, 2, 4 and end moves 1, 3, 5; the last end equals the text size,
    // which finishes the list.
    size_t start = 0;
    while (true) {
        const size_t end = std::min(text.find('|', start), text.size());
        const char* first = text.data() + start;
        const char* last = text.data() + end;
        int value = 0;
        const auto [ptr, ec] = std::from_chars(first, last, value);
        // An empty piece fails too, so "", "3|" and "3||7" are all unreadable, as is a number too
        // large for int. Pieces parsed before the bad one stay in the list, and the caller has to
        // clear them.
        if (first == last || ec != std::errc() || ptr != last) {
            return false;
        }
        values->push_back(value);
        if (end == text.size()) {
            return true;
        }
        start = end + 1;
    }
}

}  // namespace

// Only the pointer is kept and nothing here deletes it, so the store must outlive its binding.
// Binding null puts reads back on their defaults.
void LocalDataManager::Bind(engine::PreferenceStore* store) {
    g_Store = store;
}

engine::PreferenceStore* LocalDataManager::Store() {
    return g_Store;
}

std::string LocalDataManager::StoreNotice() {
    // No store gives no notice here; Bound reports that case at the first read or write. Of the
    // states below only the first that holds is told, with read-only ahead of the two kinds of
    // damage.
    if (g_Store == nullptr) {
        return {};
    }
    if (g_Store->readOnly()) {
        return "Progress cannot be saved here: the save folder is read-only.";
    }
    if (g_Store->restoredFromBackup()) {
        return "Your saved progress was damaged; the last good copy was restored.";
    }
    if (g_Store->resetAfterDamage()) {
        return "Your saved progress was damaged and could not be restored; starting anew.";
    }
    return {};
}

void LocalDataManager::TellStoreNotice() {
    const std::string notice = StoreNotice();
    if (notice.empty()) {
        return;
    }
    engine::Log::Warning("LocalDataManager: {}", notice);
    Platform::ToastLong(notice);
}

void LocalDataManager::SetLocalData(LocalDataType name, int value) {
    if (std::string_view key = KeyOf(name); !key.empty()) {
        SetLocalData(key, value);
    }
}

int LocalDataManager::GetLocalData(LocalDataType name, int defaultValue) {
    // A bad enum value returns the default before Bound is called, so it does not use up the one
    // warning about a missing store.
    std::string_view key = KeyOf(name);
    return key.empty() ? defaultValue : GetLocalData(key, defaultValue);
}

// Flags are stored as the ints 1 and 0, which both bool readers expect. Pass text as a
// std::string: a bare string literal would convert to bool and land in this overload.
void LocalDataManager::SetLocalData(LocalDataType name, bool ok) {
    SetLocalData(name, ok ? 1 : 0);
}

bool LocalDataManager::GetLocalData(LocalDataType name) {
    return GetLocalData(name, 1) == 1;
}

bool LocalDataManager::GetLocalData(LocalDataType name, bool defaultValue) {
    // The flag setter writes only 0 and 1, which leaves -1 free to mean "no value". Another stored
    // number, such as 2, reads as false whatever the default is.
    const int value = GetLocalData(name, -1);
    return value == -1 ? defaultValue : value == 1;
}

void LocalDataManager::SetLocalData(LocalDataType name, float value) {
    if (std::string_view key = KeyOf(name); !key.empty()) {
        SetLocalData(key, value);
    }
}

float LocalDataManager::GetLocalData(LocalDataType name, float defaultValue) {
    std::string_view key = KeyOf(name);
    return key.empty() ? defaultValue : GetLocalData(key, defaultValue);
}

void LocalDataManager::SetLocalData(LocalDataType name, const std::string& value) {
    if (std::string_view key = KeyOf(name); !key.empty()) {
        SetLocalData(key, value);
    }
}

std::string LocalDataManager::GetLocalData(LocalDataType name, const std::string& defaultValue) {
    std::string_view key = KeyOf(name);
    return key.empty() ? defaultValue : GetLocalData(key, defaultValue);
}

void LocalDataManager::SetLocalData(std::string_view key, int value) {
    if (engine::PreferenceStore* store = Bound()) {
        store->SetInt(key, value);
    }
}

int LocalDataManager::GetLocalData(std::string_view key, int defaultValue) {
    engine::PreferenceStore* store = Bound();
    return store != nullptr ? store->GetInt(key, defaultValue) : defaultValue;
}

void LocalDataManager::SetLocalData(std::string_view key, float value) {
    if (engine::PreferenceStore* store = Bound()) {
        store->SetFloat(key, value);
    }
}

float LocalDataManager::GetLocalData(std::string_view key, float defaultValue) {
    engine::PreferenceStore* store = Bound();
    return store != nullptr ? store->GetFloat(key, defaultValue) : defaultValue;
}

void LocalDataManager::SetLocalData(std::string_view key, const std::string& value) {
    if (engine::PreferenceStore* store = Bound()) {
        store->SetString(key, value);
    }
}

std::string LocalDataManager::GetLocalData(std::string_view key, const std::string& defaultValue) {
    engine::PreferenceStore* store = Bound();
    return store != nullptr ? store->GetString(key, defaultValue) : defaultValue;
}

void LocalDataManager::SetIntArray(LocalDataType name, const std::vector<int>& values) {
    std::string_view key = KeyOf(name);
    engine::PreferenceStore* store = Bound();
    if (key.empty() || store == nullptr) {
        return;
    }
    // An empty list is saved by removing its key, because ParseIntArray rejects empty text. The
    // missing key then reads back as an empty list without a warning.
    if (values.empty()) {
        store->DeleteKey(key);
        return;
    }
    std::string text;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0) {
            text += '|';
        }
        text += std::to_string(values[i]);
    }
    store->SetString(key, text);
}

std::vector<int> LocalDataManager::GetIntArray(LocalDataType name) {
    std::vector<int> values;
    GetIntArray(name, values);
    return values;
}

void LocalDataManager::GetIntArray(LocalDataType name, std::vector<int>& out) {
    // Cleared ahead of the early returns, so a bad name, a missing store or an unreadable value
    // leaves the caller an empty list and no old contents.
    out.clear();
    std::string_view key = KeyOf(name);
    engine::PreferenceStore* store = Bound();
    if (key.empty() || store == nullptr) {
        return;
    }
    // Reused between reads, so reading a stored layout allocates nothing once it has grown.
    static std::string text;
    if (!store->ReadString(key, text)) {
        // A missing key is an empty array; a value of another kind is damage.
        if (store->HasKey(key)) {
            engine::Log::Warning("LocalDataManager: stored '{}' is not a list of ints; read as empty", key);
        }
        return;
    }
    if (!ParseIntArray(text, &out)) {
        engine::Log::Warning("LocalDataManager: stored '{}' is not a list of ints; read as empty", key);
        // Drops the numbers read before the bad piece: "3|x|7" has already added 3 by the time it
        // fails.
        out.clear();
    }
}

void LocalDataManager::SetRate() {
    SetLocalData(LocalDataType::Rate, 1);
}

bool LocalDataManager::IsHaveRate() {
    return GetLocalData(LocalDataType::Rate, 0) == 1;
}

// Stays true until SetLogin stores 1; with no store bound it is true on every call.
bool LocalDataManager::IsFirstLogin() {
    return GetLocalData(LocalDataType::IsFirst, 0) == 0;
}

void LocalDataManager::SetLogin() {
    SetLocalData(LocalDataType::IsFirst, 1);
}

// Sound and vibration count as on until a value is saved, so a new player needs no stored
// settings.
bool LocalDataManager::isSound() {
    return GetLocalData(LocalDataType::Sound, true);
}

bool LocalDataManager::isVibrating() {
    return GetLocalData(LocalDataType::Vibrating, true);
}

void LocalDataManager::SetRoleFlag(int id) {
    // Role 1 is flagged without an unlock event. For the others the event goes out on each call,
    // whether or not the flag was already set.
    if (id != 1) {
        Platform::FlurryLogEventMap(FlurryTitle::Role, FlurryEvent::RoleId, "Unlock");
    }
    SetLocalData(RoleFlagKey(id), 1);
}

// Role 1 gets no special treatment here: it too reads as not owned until SetRoleFlag(1) has run.
bool LocalDataManager::IsHaveRole(int id) {
    return GetLocalData(RoleFlagKey(id), 0) == 1;
}
