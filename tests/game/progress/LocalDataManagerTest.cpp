// LocalDataManager over a real store: keys, the two bool readers, int arrays, role flags and their
// analytics, and a game that runs with no store bound.
#include "game/progress/LocalDataManager.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/host/ScriptedHost.h"
#include "game/platform/Platform.h"

namespace {

using LDM = LocalDataManager;

class LocalDataManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SetRoleFlag reports through Platform, so its static host must not carry over from one
        // test to the next.
        Platform::ResetForTests();
        LDM::Bind(&m_Store);
    }
    void TearDown() override {
        // The store is a member and is destroyed after TearDown, so the manager has to drop its
        // pointer first.
        LDM::Bind(nullptr);
        Platform::ResetForTests();
    }

    engine::PreferenceStore m_Store = engine::PreferenceStore::OpenInMemory();
};

TEST(LocalDataTypeTest, NamesAreTheEnumeratorNamesBothWays) {
    EXPECT_EQ(LocalDataTypeName(LocalDataType::Level), "Level");
    EXPECT_EQ(LocalDataTypeName(LocalDataType::LevelDataNum), "LevelDataNum");
    // The valid values run from 0 to 16 without a gap, and each name must lead back to its value.
    // These names are also the storage keys, so renaming an enumerator would cut players off from
    // their saved data.
    for (int32_t v = 0; v <= 16; ++v) {
        const auto type = static_cast<LocalDataType>(v);
        const std::string_view name = LocalDataTypeName(type);
        ASSERT_FALSE(name.empty()) << v;
        EXPECT_EQ(LocalDataTypeFromName(name), type) << name;
    }
    // 17 is the first value past the end and has no name. The reverse lookup signals failure with
    // an empty optional, and it is case sensitive: "level" is not "Level".
    EXPECT_EQ(LocalDataTypeName(static_cast<LocalDataType>(17)), "");
    EXPECT_EQ(LocalDataTypeFromName("level"), std::nullopt);
    EXPECT_EQ(LocalDataTypeFromName(""), std::nullopt);
}

TEST_F(LocalDataManagerTest, FreshStoreReadsTheGameDefaults) {
    // With nothing stored, the default given by the caller is returned.
    EXPECT_EQ(LDM::GetLocalData(LocalDataType::Level, 1), 1);
    EXPECT_TRUE(LDM::isSound());
    EXPECT_TRUE(LDM::isVibrating());
    EXPECT_FALSE(LDM::IsHaveRole(1));
    EXPECT_TRUE(LDM::IsFirstLogin());
    EXPECT_FALSE(LDM::IsHaveRate());
    EXPECT_TRUE(LDM::GetIntArray(LocalDataType::LevelData).empty());
    EXPECT_TRUE(m_Store.All().empty());  // reads write nothing
}

TEST_F(LocalDataManagerTest, ValuesLiveUnderTheEnumeratorName) {
    LDM::SetLocalData(LocalDataType::Money, 340);
    LDM::SetLocalData(LocalDataType::Sound, false);
    LDM::SetLocalData(LocalDataType::Exp, 0.5f);
    LDM::SetLocalData(LocalDataType::Music, std::string("on"));
    LDM::SetLogin();
    LDM::SetRate();
    EXPECT_EQ(m_Store.GetInt("Money", 0), 340);
    // A bool is stored as the integer 0 or 1. The fallback of -1 shows that a 0 was really
    // written.
    EXPECT_EQ(m_Store.GetInt("Sound", -1), 0);
    // 0.5 has an exact binary form, so plain equality is fine here.
    EXPECT_EQ(m_Store.GetFloat("Exp", 0.0f), 0.5f);
    EXPECT_EQ(m_Store.GetString("Music", ""), "on");
    // The sense is inverted: a stored 1 under "IsFirst" means that a login has already happened,
    // so IsFirstLogin then answers false.
    EXPECT_EQ(m_Store.GetInt("IsFirst", 0), 1);
    EXPECT_EQ(m_Store.GetInt("Rate", 0), 1);
    EXPECT_FALSE(LDM::isSound());
    EXPECT_FALSE(LDM::IsFirstLogin());
    EXPECT_TRUE(LDM::IsHaveRate());
    // The caller-given keys reach the same store, unchanged.
    LDM::SetLocalData(std::string_view("BonusTime"), std::string("1700000000"));
    EXPECT_EQ(LDM::GetLocalData(std::string_view("BonusTime"), std::string()), "1700000000");
    // Written through the enumerator and read through the text key, which shows that both
    // overloads share one key space.
    EXPECT_EQ(LDM::GetLocalData(std::string_view("Money"), 0), 340);
}

TEST_F(LocalDataManagerTest, TheTwoBoolReadersDisagreeOnlyWhereDocumented) {
    struct Case {
        // Serves as the trace label and marks an absent key; the integer actually written comes
        // from value.
        const char* stored;  // the int in the store, or null for a missing key
        int value;
        bool oneArg;             // GetLocalData(name)
        bool twoArgDefaultTrue;  // GetLocalData(name, true)
        bool twoArgDefaultFalse;
    };
    // The reader without a default accepts an absent key or 1. The reader with a default accepts
    // 1, and gives the default back for an absent key and also for -1. So a stored -1 reads as
    // false, true and false across the three columns, while 2 is false in all of them.
    const Case cases[] = {
        {nullptr, 0, true, true, false}, {"1", 1, true, true, true},     {"0", 0, false, false, false},
        {"2", 2, false, false, false},   {"-1", -1, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored != nullptr ? c.stored : "missing");
        m_Store.DeleteAll();
        if (c.stored != nullptr) {
            m_Store.SetInt("Vibrating", c.value);
        }
        EXPECT_EQ(LDM::GetLocalData(LocalDataType::Vibrating), c.oneArg);
        EXPECT_EQ(LDM::GetLocalData(LocalDataType::Vibrating, true), c.twoArgDefaultTrue);
        EXPECT_EQ(LDM::GetLocalData(LocalDataType::Vibrating, false), c.twoArgDefaultFalse);
        // isVibrating follows the reader with a default of true, so a stored -1 still counts as
        // on.
        EXPECT_EQ(LDM::isVibrating(), c.twoArgDefaultTrue);
    }
}

TEST_F(LocalDataManagerTest, IntArraysAreStoredAsPipeJoinedText) {
    struct Case {
        std::vector<int> values;
        const char* stored;  // null: the key is gone
    };
    // The last value of the fourth row is a negated wider constant, because 2147483648 does not
    // fit an int. Braces accept it since the result does fit.
    const Case cases[] = {
        {{5}, "5"},           {{1, 2, 3}, "1|2|3"},
        {{3, 0, 7}, "3|0|7"}, {{-4, 2147483647, -2147483648}, "-4|2147483647|-2147483648"},
        {{}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored != nullptr ? c.stored : "empty");
        // Puts old text under the key first, so the empty array has to remove the key and not
        // merely skip the write.
        m_Store.SetString("LevelData", "stale");
        LDM::SetIntArray(LocalDataType::LevelData, c.values);
        if (c.stored != nullptr) {
            EXPECT_EQ(m_Store.GetString("LevelData", ""), c.stored);
        } else {
            EXPECT_FALSE(m_Store.HasKey("LevelData"));
        }
        // The empty array also survives the round trip, because an absent key reads as an empty
        // array.
        EXPECT_EQ(LDM::GetIntArray(LocalDataType::LevelData), c.values);
    }
}

TEST_F(LocalDataManagerTest, DamagedArrayTextReadsAsEmptyWithAWarning) {
    // The reader is strict: empty parts, blanks, a plus sign, hex, decimals and a lone minus are
    // all refused. 2147483648 is one above the largest int. One bad part discards the whole array,
    // so "1|x|3" does not yield 1 and 3.
    const char* damaged[] = {"",   "1||2", "1|2|", "|1",         "1|x|3", "1.5",
                             " 1", "1 ",   "+3",   "2147483648", "0x10",  "-"};
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        // A new capture for each text, so the count below is the number of warnings for this one
        // read.
        engine::LogCapture log;
        m_Store.SetString("LevelData", text);
        EXPECT_TRUE(LDM::GetIntArray(LocalDataType::LevelData).empty());
        EXPECT_EQ(log.Count("LevelData"), 1);
        EXPECT_EQ(m_Store.GetString("LevelData", ""), text);  // reading never rewrites the player's data
    }
    // A value of another kind under the key is just as unreadable as an array.
    engine::LogCapture log;
    // Even though 7 would be a valid array as text, an integer entry is not converted.
    m_Store.SetInt("LevelData", 7);
    EXPECT_TRUE(LDM::GetIntArray(LocalDataType::LevelData).empty());
    EXPECT_EQ(log.Count("LevelData"), 1);
}

TEST_F(LocalDataManagerTest, RoleFlagsUseOneKeyPerRoleAndLogUnlocksOfOtherRoles) {
    engine::ScriptedHost host;
    Platform::SetHost(&host);
    engine::LogCapture log;

    // Role 1 is stored like the others but reported neither to the log nor to the host.
    LDM::SetRoleFlag(1);
    EXPECT_EQ(log.Count("analytics:"), 0);
    EXPECT_EQ(host.CallCount("flurryLogEventMap"), 0);
    EXPECT_EQ(m_Store.GetInt("RoleFlag1", 0), 1);
    EXPECT_TRUE(LDM::IsHaveRole(1));

    LDM::SetRoleFlag(4);
    EXPECT_EQ(log.Count("analytics: Role RoleId Unlock"), 1);
    ASSERT_EQ(host.CallCount("flurryLogEventMap"), 1);
    // The three arguments are fixed words; the id of the unlocked role is not among them.
    EXPECT_EQ(
        host.LastCall("flurryLogEventMap")->args,
        (std::vector<engine::HostArg>{std::string("Role"), std::string("RoleId"), std::string("Unlock")}));
    EXPECT_EQ(m_Store.GetInt("RoleFlag4", 0), 1);
    EXPECT_TRUE(LDM::IsHaveRole(4));

    LDM::SetRoleFlag(12);
    EXPECT_TRUE(m_Store.HasKey("RoleFlag12"));
    // Role 12 is set but role 2 is not: the id is part of the key as a whole, so similar ids do
    // not mix.
    EXPECT_FALSE(LDM::IsHaveRole(2));
    // Only a stored 1 means owned.
    m_Store.SetInt("RoleFlag5", 2);
    EXPECT_FALSE(LDM::IsHaveRole(5));
}

// With no store bound, reads give their defaults and writes are dropped. The child process packs
// all checks into its exit code, since a failed expectation inside it would not reach the parent.
TEST(LocalDataManagerUnboundTest, DefaultsAndDroppedWritesWithOneWarning) {
    // The threadsafe style starts the test binary anew for the child. A plain fork would inherit
    // the memory of this process, including a warning already given by an earlier test.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A fresh process, so the once-per-process warning is this test's own.
    EXPECT_EXIT(
        {
            engine::LogCapture log;
            LocalDataManager::Bind(nullptr);
            LocalDataManager::SetLocalData(LocalDataType::Level, 9);
            LocalDataManager::SetIntArray(LocalDataType::LevelData, {1, 2});
            LocalDataManager::SetRoleFlag(1);
            const bool ok = LocalDataManager::GetLocalData(LocalDataType::Level, 1) == 1 &&
                            LocalDataManager::isSound() && LocalDataManager::IsFirstLogin() &&
                            LocalDataManager::GetIntArray(LocalDataType::LevelData).empty() &&
                            !LocalDataManager::IsHaveRole(1) &&
                            LocalDataManager::GetLocalData(std::string_view("k"), std::string("d")) == "d";
            const bool oneWarning = log.Count("no preference store is bound") == 1;
            std::exit(ok && oneWarning ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(LocalDataManagerTest, UnknownTypeValueIsIgnoredWithAWarning) {
    engine::LogCapture log;
    // Far outside the valid range of 0 to 16, so there is no name that could serve as a key.
    const auto bogus = static_cast<LocalDataType>(99);
    LDM::SetLocalData(bogus, 5);
    EXPECT_EQ(LDM::GetLocalData(bogus, 3), 3);
    EXPECT_TRUE(m_Store.All().empty());
    // One warning comes from the write and one from the read, and each names the bad value.
    EXPECT_EQ(log.Count("99"), 2);
}

}  // namespace
