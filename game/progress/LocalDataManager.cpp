// LocalDataManager: saved progress through the bound preference store. Keys are LocalDataType names;
// without a store the game still runs, on defaults, and says so once.
#include "game/progress/LocalDataManager.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "game/platform/FlurryEvent.h"
#include "game/platform/FlurryTitle.h"
#include "game/platform/Platform.h"

namespace {

engine::PreferenceStore* g_Store = nullptr;
bool g_WarnedUnbound = false;
// The player has been told that progress cannot be saved (once a process).
bool g_ToldUnsaved = false;

// What a sound value under a key is. Ints lie in [min, max]; out of range they are clamped there (the
// nearest sound value). Flags are 1 or 0, with -1 the readers' "not set" marker; any other int reads
// as false, as it always did, and is repaired to 0. A value of the wrong kind is repaired to the
// number it spells (text "12", a float rounded) or, when it spells none, to `fallback`.
enum class SavedRuleKind { Int, Flag };
struct SavedKeyRule {
    std::string_view key;
    bool prefix;  // "RoleFlag" + id
    SavedRuleKind kind;
    int min;
    int max;
    int fallback;
};

constexpr SavedKeyRule kSavedRules[] = {
    {"Sound", false, SavedRuleKind::Flag, -1, 1, 1},
    {"Vibrating", false, SavedRuleKind::Flag, -1, 1, 1},
    {"Rate", false, SavedRuleKind::Flag, -1, 1, 0},
    {"IsFirst", false, SavedRuleKind::Flag, -1, 1, 1},  // a value was written: the first launch has run
    {"Money", false, SavedRuleKind::Int, 0, INT_MAX, 0},
    {"RoleId", false, SavedRuleKind::Int, 1, INT_MAX, 1},
    {"Level", false, SavedRuleKind::Int, 1, INT_MAX, 1},
    {"LevelDataNum", false, SavedRuleKind::Int, -1, INT_MAX, -1},
    {"LevelSlopeNum", false, SavedRuleKind::Int, -1, INT_MAX, 1},  // -1: the level has no slope
    {"LevelStart", false, SavedRuleKind::Int, -1, INT_MAX, -1},
    {"CardNum", false, SavedRuleKind::Int, 0, 3, 0},
    {"CardShow", false, SavedRuleKind::Int, 1, INT_MAX, 1},
    {"UnlockNum", false, SavedRuleKind::Int, 0, INT_MAX, 0},
    {"BonusCount", false, SavedRuleKind::Int, -1, INT_MAX - 1, -1},  // the bridge adds one a day
    {"RoleFlag", true, SavedRuleKind::Flag, -1, 1, 0},
};

const SavedKeyRule* SavedRuleOf(std::string_view key) {
    for (const SavedKeyRule& rule : kSavedRules) {
        if (rule.prefix ? key.size() > rule.key.size() && key.starts_with(rule.key) : key == rule.key) {
            return &rule;
        }
    }
    return nullptr;
}

bool SavedHolds(const SavedKeyRule& rule, int64_t value) {
    return value >= rule.min && value <= rule.max;
}

// The sound int nearest to `value` under `rule`.
int SavedNearest(const SavedKeyRule& rule, int64_t value) {
    if (rule.kind == SavedRuleKind::Flag) {
        return SavedHolds(rule, value) ? static_cast<int>(value) : 0;
    }
    return static_cast<int>(std::clamp<int64_t>(value, rule.min, rule.max));
}

// The whole text as a decimal int64, if it is one.
std::optional<int64_t> SavedSpelled(std::string_view text) {
    int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) {
        return std::nullopt;
    }
    return value;
}

std::string SavedDescribe(const engine::PreferenceStore::Value& value) {
    if (const auto* number = std::get_if<int64_t>(&value)) {
        return std::to_string(*number);
    }
    if (const auto* real = std::get_if<double>(&value)) {
        return fmt::format("the float {}", *real);
    }
    std::string text = std::get<std::string>(value).substr(0, 40);
    for (char& c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f) {
            c = '?';
        }
    }
    return fmt::format("the text \"{}\"", text);
}

// The sound int for a stored value of any kind under an int or flag rule.
int SavedRepairedInt(const SavedKeyRule& rule, const engine::PreferenceStore::Value& value) {
    if (const auto* number = std::get_if<int64_t>(&value)) {
        return SavedNearest(rule, *number);
    }
    if (const auto* real = std::get_if<double>(&value)) {
        if (std::isnan(*real)) {
            return rule.fallback;
        }
        // Clamped before the conversion, which an infinity or a huge float would overflow.
        return SavedNearest(rule, static_cast<int64_t>(std::round(std::clamp(*real, -4.0e9, 4.0e9))));
    }
    const std::optional<int64_t> spelled = SavedSpelled(std::get<std::string>(value));
    return spelled ? SavedNearest(rule, *spelled) : rule.fallback;
}

// Tells the player once that progress is not reaching the disk, through the game's toast.
void TellIfUnsavedOnce(const engine::PreferenceStore& store) {
    if (g_ToldUnsaved || store.writeProblem() == engine::PreferenceStore::WriteProblem::None) {
        return;
    }
    g_ToldUnsaved = true;
    const std::string notice = LocalDataManager::UnsavedNotice(store.writeProblem());
    engine::Log::Warning("LocalDataManager: {}", notice);
    Platform::ToastShort(notice);
}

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

void LocalDataManager::Bind(engine::PreferenceStore* store) {
    g_Store = store;
    g_ToldUnsaved = false;
}

std::string LocalDataManager::UnsavedNotice(engine::PreferenceStore::WriteProblem problem) {
    using Problem = engine::PreferenceStore::WriteProblem;
    switch (problem) {
        case Problem::None:
            return {};
        case Problem::DeviceFull:
            return "Progress can't be saved: the device is full";
        case Problem::Refused:
            return "Progress can't be saved: the save folder is read-only";
        case Problem::Failing:
            break;
    }
    return "Progress can't be saved: the device fails to write";
}

engine::PreferenceStore* LocalDataManager::Store() {
    return g_Store;
}

bool LocalDataManager::Commit() {
    return g_Store == nullptr || g_Store->Commit();  // no save bound: nothing to keep
}

std::string LocalDataManager::StoreNotice() {
    if (g_Store == nullptr) {
        return {};
    }
    if (g_Store->readOnly()) {
        // In memory: said with what was found, since this session's progress will not be kept.
        std::string notice = UnsavedNotice(g_Store->readOnlyCause()) + ".";
        if (g_Store->restoredFromBackup()) {
            notice.insert(0, "Your saved progress was damaged; the last good copy is played. ");
        } else if (g_Store->resetAfterDamage()) {
            notice.insert(0, "Your saved progress was damaged and could not be restored. ");
        }
        return notice;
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
        TellIfUnsavedOnce(*store);
    }
}

int LocalDataManager::GetLocalData(std::string_view key, int defaultValue) {
    engine::PreferenceStore* store = Bound();
    if (store == nullptr) {
        return defaultValue;
    }
    const SavedKeyRule* rule = SavedRuleOf(key);
    if (rule == nullptr) {
        return store->GetInt(key, defaultValue);
    }
    int64_t number = 0;
    if (store->ReadInt(key, &number) && SavedHolds(*rule, number)) {
        return static_cast<int>(number);
    }
    const std::optional<engine::PreferenceStore::Value> stored = store->Get(key);
    if (!stored) {
        return defaultValue;  // a missing key is no damage
    }
    // Repaired once: the sound value is written back, so the next read is quiet.
    const int repaired = SavedRepairedInt(*rule, *stored);
    engine::Log::Warning("LocalDataManager: stored '{}' holds {}, not a value from {} to {}; repaired to {}",
                         key, SavedDescribe(*stored), rule->min, rule->max, repaired);
    store->SetInt(key, repaired);
    TellIfUnsavedOnce(*store);
    return repaired;
}

void LocalDataManager::SetLocalData(std::string_view key, float value) {
    if (engine::PreferenceStore* store = Bound()) {
        store->SetFloat(key, value);
        TellIfUnsavedOnce(*store);
    }
}

float LocalDataManager::GetLocalData(std::string_view key, float defaultValue) {
    engine::PreferenceStore* store = Bound();
    return store != nullptr ? store->GetFloat(key, defaultValue) : defaultValue;
}

void LocalDataManager::SetLocalData(std::string_view key, const std::string& value) {
    if (engine::PreferenceStore* store = Bound()) {
        store->SetString(key, value);
        TellIfUnsavedOnce(*store);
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
    if (values.empty()) {
        store->DeleteKey(key);
        TellIfUnsavedOnce(*store);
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
    TellIfUnsavedOnce(*store);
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

int LocalDataManager::AddLocalData(LocalDataType name, int delta, int defaultValue) {
    const int value = SaturatingAdd(GetLocalData(name, defaultValue), delta);
    SetLocalData(name, value);
    return value;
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
