// Saved values of the right shape but the wrong meaning: each key has its range, and a value out of it
// or of the wrong kind is repaired on read to the nearest sound value, written back, with one warning.
// Sums on money and level saturate. A write the disk refuses is told to the player once, by the toast
// the game uses for its other short notices.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "engine/core/Log.h"
#include "engine/host/ScriptedHost.h"
#include "game/platform/Platform.h"
#include "game/progress/LocalDataManager.h"
#include "tests/engine/prefs/FaultyVfs.h"
#include "tests/support/TestPaths.h"

namespace {

// GoogleTest builds a new fixture for each test, so every test gets its own empty in-memory store.
// LocalDataManager is used through static calls and works on whichever store was bound last, which
// lets the tests plant raw values through the store and read them back through the manager.
class SavedValueRepair : public ::testing::Test {
protected:
    void SetUp() override {
        Platform::ResetForTests();
        LocalDataManager::Bind(&store);
    }
    void TearDown() override {
        // Members are destroyed after TearDown, so the manager gives up its pointer while the
        // store still exists.
        LocalDataManager::Bind(nullptr);
        Platform::ResetForTests();
    }
    engine::PreferenceStore store = engine::PreferenceStore::OpenInMemory();
};

TEST_F(SavedValueRepair, OutOfRangeIntsAreClampedOnceAndWrittenBack) {
    struct Case {
        LocalDataType type;
        int stored;
        int defaultValue;
        int expected;
    };
    // A value below its range goes to the nearest end of that range, not to the caller's default:
    // LevelSlopeNum holds -3, its default is 1, and the result is -1. CardNum is the row with an
    // upper end, where 9 becomes 3. Flags are the exception to nearest-end repair, so 7 becomes 0
    // rather than 1.
    const Case cases[] = {
        {LocalDataType::Level, -5, 1, 1},
        {LocalDataType::Level, 0, 1, 1},
        {LocalDataType::Level, INT_MIN, 1, 1},
        {LocalDataType::Level, INT_MAX, 1, INT_MAX},  // sound: the sums saturate there
        {LocalDataType::Money, -1, 0, 0},
        {LocalDataType::Money, INT_MIN, 0, 0},
        {LocalDataType::Money, INT_MAX, 0, INT_MAX},
        {LocalDataType::CardNum, 9, 0, 3},
        {LocalDataType::CardNum, -2, 0, 0},
        {LocalDataType::RoleId, 0, 1, 1},
        {LocalDataType::RoleId, INT_MIN, 1, 1},
        {LocalDataType::CardShow, -7, 1, 1},
        {LocalDataType::UnlockNum, -1, 0, 0},
        {LocalDataType::LevelDataNum, -9, -1, -1},
        {LocalDataType::LevelStart, -2, -1, -1},
        {LocalDataType::LevelSlopeNum, -3, 1, -1},
        // Flags: 1 or 0 (and -1, the readers' "not set"); any other int reads as false, as it always did.
        {LocalDataType::Sound, 7, 1, 0},
        {LocalDataType::Vibrating, -4, 1, 0},
        {LocalDataType::Sound, -1, 1, -1},
    };
    for (const Case& c : cases) {
        const std::string key(LocalDataTypeName(c.type));
        SCOPED_TRACE(key + " " + std::to_string(c.stored));
        store.SetInt(key, c.stored);
        // Capturing anew for each row makes the counts below belong to this key and value alone.
        engine::LogCapture log;
        EXPECT_EQ(LocalDataManager::GetLocalData(c.type, c.defaultValue), c.expected);
        // The second read finds the value already repaired, which is why the count below stays at
        // one and not two.
        EXPECT_EQ(LocalDataManager::GetLocalData(c.type, c.defaultValue), c.expected);
        // Rows whose stored value is already sound, such as Level at INT_MAX or Sound at -1, must
        // pass without any warning.
        const bool repaired = c.expected != c.stored;
        EXPECT_EQ(log.Count("repaired to"), repaired ? 1 : 0);
        if (repaired) {
            EXPECT_EQ(log.Count(key), 1);
        }
        // No row expects 12345, so getting it would mean that the key is missing or is not held as
        // an int.
        EXPECT_EQ(store.GetInt(key, 12345), c.expected);  // the sound value is what the save holds now
    }
}

TEST_F(SavedValueRepair, ValuesOfTheWrongKindBecomeTheNumberTheySpellOrTheKeysDefault) {
    struct Case {
        const char* key;
        engine::PreferenceStore::Value stored;
        int defaultValue;
        int expected;
    };
    // The value is first turned into a number and then put through the key's range: "-5" spells
    // -5, which Level lifts to 1, and "99999999999" is held at INT_MAX. Fractions round, so 3.7
    // becomes 4. Text must be a number from its first character: " 2" would be in range for
    // CardNum, but the leading space sends it to the default 0.
    const Case cases[] = {
        {"Level", std::string("12"), 1, 12},
        {"Level", std::string("-5"), 1, 1},
        {"Level", std::string("99999999999"), 1, INT_MAX},
        {"Level", std::string("twelve"), 1, 1},
        {"Level", std::string(""), 1, 1},
        {"Money", 3.7, 0, 4},
        {"Money", -1e300, 0, 0},
        {"Money", 1e300, 0, INT_MAX},
        {"CardNum", std::string(" 2"), 0, 0},
        {"RoleId", std::string("x"), 1, 1},
        {"Sound", std::string("on"), 1, 1},
        {"IsFirst", 1.0, 0, 1},
        {"RoleFlag4", std::string("1"), 0, 1},
        {"RoleFlag4", std::string("yes"), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Text and numbers go in through different setters, so that the store really holds the
        // wrong kind when the manager reads the key as an int.
        if (const auto* text = std::get_if<std::string>(&c.stored)) {
            store.SetString(c.key, *text);
        } else {
            store.SetFloat(c.key, static_cast<float>(std::get<double>(c.stored)));
        }
        engine::LogCapture log;
        EXPECT_EQ(LocalDataManager::GetLocalData(std::string_view(c.key), c.defaultValue), c.expected);
        EXPECT_EQ(LocalDataManager::GetLocalData(std::string_view(c.key), c.defaultValue), c.expected);
        // Every row warns here, even where the number itself was fine, as with IsFirst at 1.0: the
        // kind was wrong, so the value is rewritten as an int.
        EXPECT_EQ(log.Count("repaired to"), 1);
        EXPECT_EQ(store.GetInt(c.key, 12345), c.expected);
    }
}

TEST_F(SavedValueRepair, SoundAndMissingValuesAndKeysWithoutARuleAreLeftAlone) {
    engine::LogCapture log;
    EXPECT_EQ(LocalDataManager::GetLocalData(LocalDataType::Level, 1), 1);
    // A stored RoleId of 0 is lifted to 1, yet the caller's -1 comes back untouched. The range
    // applies to what is stored, not to the default, so a caller can still use an impossible
    // default to learn that the key is absent.
    EXPECT_EQ(LocalDataManager::GetLocalData(LocalDataType::RoleId, -1), -1);  // the first-launch probe
    EXPECT_TRUE(store.All().empty());  // a read of nothing writes nothing
    store.SetInt("Level", 46);
    store.SetInt("Money", 0);
    store.SetString("Exp", "any text");
    // A key without a rule keeps even a negative value, since there is no range to hold it to.
    store.SetInt("SomeoneElsesKey", -99);
    EXPECT_EQ(LocalDataManager::GetLocalData(LocalDataType::Level, 1), 46);
    EXPECT_EQ(LocalDataManager::GetLocalData(LocalDataType::Money, 0), 0);
    EXPECT_EQ(LocalDataManager::GetLocalData(LocalDataType::Exp, std::string()), "any text");
    EXPECT_EQ(LocalDataManager::GetLocalData(std::string_view("SomeoneElsesKey"), 0), -99);
    // The capture began before the first read, so this covers the missing keys as well as the
    // stored ones.
    EXPECT_TRUE(log.Lines().empty());
}

TEST(SaturatingSums, HoldAtTheIntLimits) {
    EXPECT_EQ(SaturatingAdd(INT_MAX, 1), INT_MAX);
    EXPECT_EQ(SaturatingAdd(INT_MAX - 5, 80), INT_MAX);
    EXPECT_EQ(SaturatingAdd(INT_MIN, -1), INT_MIN);
    EXPECT_EQ(SaturatingAdd(40, 2), 42);
    EXPECT_EQ(SaturatingAdd(-40, 2), -38);
    EXPECT_EQ(SaturatingSub(INT_MIN, 1), INT_MIN);
    // The exact answer is INT_MAX + 1, which no int can hold. INT_MIN cannot be negated either, so
    // subtraction cannot simply be an addition of the negated operand.
    EXPECT_EQ(SaturatingSub(0, INT_MIN), INT_MAX);
    EXPECT_EQ(SaturatingSub(10, 3), 7);
}

TEST_F(SavedValueRepair, AddLocalDataSaturatesWithinTheKeysRange) {
    store.SetInt("Level", INT_MAX);
    // The second argument is the amount to add and the third is the default for a missing key.
    EXPECT_EQ(LocalDataManager::AddLocalData(LocalDataType::Level, 1, 1), INT_MAX);
    EXPECT_EQ(store.GetInt("Level", 0), INT_MAX);
    store.SetInt("UnlockNum", -3);  // repaired to 0 first, then one more
    // Adding 1 to the raw -3 would give -2, which would then be lifted to 0; the result 1 shows
    // that the repair comes before the sum.
    EXPECT_EQ(LocalDataManager::AddLocalData(LocalDataType::UnlockNum, 1, 0), 1);
}

// A disk that refuses the writes: the game plays on its values, the player hears of it once through the
// game's short toast (the one "Not Enough Money!" uses), and everything lands when space returns.
TEST(UnsavedProgress, IsToldOnceThroughTheToastAndLandsWhenSpaceReturns) {
    // Declared ahead of the stores, so it is in place before either one opens its file and is
    // destroyed only after both have closed.
    test::FaultyVfs vfs;
    test::TempDir dir;
    const std::filesystem::path file = dir.path() / "progress.db";
    Platform::ResetForTests();
    engine::ScriptedHost host;
    Platform::SetHost(&host);
    {
        std::optional<engine::PreferenceStore> store = engine::PreferenceStore::Open(file);
        ASSERT_TRUE(store.has_value());
        LocalDataManager::Bind(&*store);
        // This write is made while the disk still accepts writes; the fault starts on the next
        // line.
        LocalDataManager::SetLocalData(LocalDataType::Level, 2);
        test::FaultyVfs::Set(test::FaultyVfs::Mode::Full);
        engine::LogCapture log;
        // 38 levels with three writes each make 114 calls against a full disk, and together they
        // may produce just one toast and one log line.
        for (int level = 3; level <= 40; ++level) {
            LocalDataManager::SetIntArray(LocalDataType::LevelData, std::vector<int>(120, level));
            LocalDataManager::SetLocalData(LocalDataType::Money, level * 10);
            LocalDataManager::SetLocalData(LocalDataType::Level, level);
        }
        EXPECT_GT(store->unsavedWrites(), 0u);
        // Reads are answered with the newest value although the disk has not taken it, so play
        // goes on undisturbed.
        EXPECT_EQ(LocalDataManager::GetLocalData(LocalDataType::Level, 1), 40);
        EXPECT_EQ(host.CallCount("showToastShort"), 1);
        // LastCall gives a null pointer if there was no such call, so the test stops here rather
        // than dereference it below.
        ASSERT_NE(host.LastCall("showToastShort"), nullptr);
        EXPECT_EQ(host.LastCall("showToastShort")->args,
                  std::vector<engine::HostArg>{std::string("Progress can't be saved: the device is full")});
        EXPECT_EQ(log.Count("Progress can't be saved: the device is full"), 1);

        test::FaultyVfs::Set(test::FaultyVfs::Mode::Off);
        // One ordinary write is enough to bring the whole backlog down to zero; there is no
        // separate call to retry.
        LocalDataManager::SetLocalData(LocalDataType::Level, 41);
        EXPECT_EQ(store->unsavedWrites(), 0u);
        EXPECT_EQ(host.CallCount("showToastShort"), 1);
        // The store is destroyed at the closing brace, so the manager has to be unbound first.
        LocalDataManager::Bind(nullptr);
    }
    // The first store is closed by now, so these values come from the file and not from its
    // memory.
    std::optional<engine::PreferenceStore> again = engine::PreferenceStore::Open(file);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->GetInt("Level", 1), 41);
    // 400 is 40 * 10, the last amount set while the disk was full. Money was not set again
    // afterwards, so it can be here only if the waiting writes landed.
    EXPECT_EQ(again->GetInt("Money", 0), 400);
    Platform::ResetForTests();
}

TEST(UnsavedProgress, TheNoticeNamesWhatStopsTheSave) {
    using Problem = engine::PreferenceStore::WriteProblem;
    EXPECT_EQ(LocalDataManager::UnsavedNotice(Problem::DeviceFull),
              "Progress can't be saved: the device is full");
    EXPECT_EQ(LocalDataManager::UnsavedNotice(Problem::Failing),
              "Progress can't be saved: the device fails to write");
    EXPECT_EQ(LocalDataManager::UnsavedNotice(Problem::Refused),
              "Progress can't be saved: the save folder is read-only");
    // With no problem there is no text at all, rather than a general message.
    EXPECT_EQ(LocalDataManager::UnsavedNotice(Problem::None), "");
}

}  // namespace
