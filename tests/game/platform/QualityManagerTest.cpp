// Quality tiers: the device classification table, computing it once, forcing it, and what a tier sets.
#include <gtest/gtest.h>

#include "engine/core/SystemInfo.h"
#include "engine/host/ScriptedHost.h"
#include "engine/render/RenderSettings.h"
#include "game/platform/Platform.h"
#include "game/platform/QualityManager.h"

namespace {

// The tier depends on state shared by the whole process: the device figures, the global shadow
// distance, QualityManager's stored tier and Platform's host. Each test starts with no tier
// chosen, and TearDown puts the figures back, so the order in which tests run does not change a
// result.
class QualityManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // This has to be a copy, because SetDevice writes through the same reference that
        // Current() returns.
        saved = engine::SystemInfo::Current();
        savedShadow = engine::RenderSettings::shadowDistance;
        QualityManager::Reset();
    }
    void TearDown() override {
        engine::SystemInfo::Current() = saved;
        engine::RenderSettings::shadowDistance = savedShadow;
        // A tier computed or forced by one test would otherwise still be held when the next user
        // of QualityManager asks for it.
        QualityManager::Reset();
        Platform::ResetForTests();
    }
    // Writes only the four figures named here; others, such as processorCount, keep their values.
    // It does not drop a tier already computed, so a test has to call Reset or DetectQuality
    // afterwards to see the new figures take effect.
    static void SetDevice(int mem, int shader, int gmem, int width) {
        engine::SystemInfo& info = engine::SystemInfo::Current();
        info.systemMemorySize = mem;
        info.graphicsShaderLevel = shader;
        info.graphicsMemorySize = gmem;
        info.screenWidth = width;
    }
    engine::SystemInfo saved;
    float savedShadow = 0.0f;
};

TEST_F(QualityManagerTest, ClassifiesDevices) {
    struct Case {
        int mem, shader, gmem, width;
        Quality expected;
    };
    // Many rows sit on either side of an edge. With 1024 MB, a width of 481 gives Low and 480
    // gives Worst; 850 MB gives Low and 849 MB Worst; at shader 47 with 1501 MB of graphics
    // memory, 2800 MB gives High and 2799 MB Medium. Enough memory outweighs the rest: 4000 MB is
    // Medium even with shader 30, no graphics memory and a 480-pixel width.
    const Case cases[] = {
        {4096, 45, 2048, 1080, Quality::Medium},
        {4096, 46, 2048, 1080, Quality::High},
        {4096, 46, 1500, 1080, Quality::Medium},
        {4000, 30, 0, 480, Quality::Medium},
        {4000, 46, 1501, 720, Quality::High},  // every figure on its mark
        {3999, 47, 1501, 720, Quality::High},
        {3999, 46, 4000, 720, Quality::Medium},
        {2799, 47, 1501, 1080, Quality::Medium},
        {2000, 40, 5000, 1080, Quality::Low},
        {1024, 45, 512, 481, Quality::Low},
        {849, 45, 512, 720, Quality::Worst},
        {3000, 47, 1501, 1080, Quality::High},
        {2700, 47, 1501, 1080, Quality::Medium},
        {2800, 47, 1501, 1080, Quality::High},
        {3000, 46, 1501, 1080, Quality::Medium},
        {3000, 40, 1000, 1080, Quality::Low},
        {2000, 41, 1000, 1080, Quality::Medium},
        {1999, 50, 4000, 1080, Quality::Low},
        {1024, 45, 512, 480, Quality::Worst},
        {1024, 45, 512, 720, Quality::Low},
        {850, 45, 512, 720, Quality::Low},
        {800, 45, 512, 720, Quality::Worst},
        {0, 0, 0, 0, Quality::Worst},  // a device that reports nothing
    };
    for (const Case& c : cases) {
        SetDevice(c.mem, c.shader, c.gmem, c.width);
        // Detection is called directly because it classifies anew for each row, whereas
        // CurrentQuality would keep returning the tier of the first.
        QualityManager::DetectQuality();
        EXPECT_EQ(QualityManager::currentQuality, c.expected)
            << c.mem << " MB, shader " << c.shader << ", " << c.gmem << " MB graphics, " << c.width << " px";
    }
}

// A phone's activity knows the figures the system files do not (its GPU's share of the memory): what it
// answers goes into the device's figures before the tier is chosen; the driver's own graphics figure,
// where it gave one, stands; answers of the wrong kind or not above 0 are passed over.
TEST_F(QualityManagerTest, TheHostsFiguresChooseThePhonesTier) {
    struct Case {
        const char* name;
        int mem, shader, gmem;  // read by the app from the system and the GL driver
        // The kind matters as much as the number: memory answers count only as int64_t and the
        // processor count only as int32_t. A default HostValue stands for no answer.
        engine::HostValue phoneMemory, graphicsMemory, processors, frequency;
        Quality expected;
        int gmemAfter;
    };
    const engine::HostValue none;
    // The two 3 GB rows differ in effect only by graphics memory: 1450 misses the 1501 that the
    // classification table needs for High, 1550 passes it, and both phones have over 2800 MB. In
    // the row where the driver reported 1000, the host's 3000 would have given High, so Medium
    // shows that the driver's figure was kept.
    const Case cases[] = {
        {"an 8 GB phone with GLES 3.2", 7500, 50, 0, int64_t{7680}, int64_t{3840}, int32_t{8}, int32_t{3187},
         Quality::High, 3840},
        {"a 3 GB phone, half of it short of the mark", 2800, 50, 0, int64_t{2900}, int64_t{1450}, int32_t{8},
         int32_t{2000}, Quality::Medium, 1450},
        {"a 3 GB phone with enough for its GPU", 2800, 50, 0, int64_t{3100}, int64_t{1550}, none, none,
         Quality::High, 1550},
        {"the driver's figure stands", 6000, 50, 1000, int64_t{6000}, int64_t{3000}, none, none,
         Quality::Medium, 1000},
        {"a host that answers nothing", 16000, 50, 0, none, none, none, none, Quality::Medium, 0},
        {"answers of the wrong kind", 1024, 45, 0, int32_t{8000}, int32_t{4000}, int64_t{8}, none,
         Quality::Low, 0},
        {"answers not above 0", 1024, 45, 0, int64_t{0}, int64_t{-1}, int32_t{0}, int32_t{-5}, Quality::Low,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new host for each row keeps one row's answers out of the next.
        engine::ScriptedHost host;
        host.SetResult("getPhoneMemory", c.phoneMemory);
        host.SetResult("getGraphicsMemory", c.graphicsMemory);
        host.SetResult("getProcessorCount", c.processors);
        host.SetResult("getProcessorFrequency", c.frequency);
        Platform::SetHost(&host);
        SetDevice(c.mem, c.shader, c.gmem, 1080);
        // A known starting count, different from the 8 that the hosts offer, so the check below
        // can tell an accepted answer from one passed over.
        engine::SystemInfo::Current().processorCount = 4;
        // Without this the second row would get the first row's tier, since CurrentQuality
        // computes it only once.
        QualityManager::Reset();
        EXPECT_EQ(QualityManager::CurrentQuality(), c.expected);
        const engine::SystemInfo& info = engine::SystemInfo::Current();
        EXPECT_EQ(info.graphicsMemorySize, c.gmemAfter);
        const int64_t* mem = std::get_if<int64_t>(&c.phoneMemory);
        // Repeats the acceptance rule: an int64_t above 0 replaces the figure, so 7500 becomes
        // 7680, while an int32_t 8000 or an int64_t 0 leaves 1024 in place.
        EXPECT_EQ(info.systemMemorySize, mem != nullptr && *mem > 0 ? *mem : c.mem);
        const int32_t* count = std::get_if<int32_t>(&c.processors);
        EXPECT_EQ(info.processorCount, count != nullptr && *count > 0 ? *count : 4);
        // The host is local to this pass of the loop, so Platform must let go of it before it is
        // destroyed.
        Platform::SetHost(nullptr);
    }
}

TEST_F(QualityManagerTest, TierIsComputedOnceOnFirstUse) {
    SetDevice(1024, 45, 512, 720);
    EXPECT_FALSE(QualityManager::hasInit);
    EXPECT_EQ(QualityManager::CurrentQuality(), Quality::Low);
    EXPECT_TRUE(QualityManager::hasInit);
    // By the classification table 1024 MB at 480 pixels is Worst, so a second detection would show
    // up as a changed tier.
    engine::SystemInfo::Current().screenWidth = 480;
    EXPECT_EQ(QualityManager::CurrentQuality(), Quality::Low);
}

TEST_F(QualityManagerTest, ForcedTierSkipsDetection) {
    // These figures are no better than those of the 800 MB row that the table calls Worst, so High
    // can come only from Force.
    SetDevice(800, 30, 0, 480);
    QualityManager::Force(Quality::High);
    EXPECT_EQ(QualityManager::CurrentQuality(), Quality::High);
    EXPECT_TRUE(QualityManager::isShowFx());
}

TEST_F(QualityManagerTest, TierSetsShadowDistanceAndEffects) {
    struct Case {
        Quality tier;
        float shadow;
        bool fx;
    };
    // Worst has no shadow distance of its own: it expects the 77 set beforehand, which shows that
    // SetShadowDistance leaves the global value alone on that tier. It is also the one tier
    // without effects.
    for (const Case& c : {Case{Quality::Worst, 77.0f, false}, Case{Quality::Low, 30.0f, true},
                          Case{Quality::Medium, 100.0f, true}, Case{Quality::High, 110.0f, true}}) {
        engine::RenderSettings::shadowDistance = 77.0f;
        QualityManager::Force(c.tier);
        QualityManager::SetShadowDistance();
        EXPECT_FLOAT_EQ(engine::RenderSettings::shadowDistance, c.shadow) << QualityName(c.tier);
        EXPECT_EQ(QualityManager::isShowFx(), c.fx) << QualityName(c.tier);
    }
}

TEST(QualityTest, NamesRoundTripAndUnknownNamesAreRejected) {
    for (Quality q : {Quality::Worst, Quality::Low, Quality::Medium, Quality::High}) {
        EXPECT_EQ(QualityFromName(QualityName(q)), q);
    }
    EXPECT_STREQ(QualityName(Quality::Worst), "Worst");
    EXPECT_STREQ(QualityName(Quality::High), "High");
    // Case is ignored when a name is read, though QualityName writes a capital first letter.
    EXPECT_EQ(QualityFromName("medium"), Quality::Medium);
    EXPECT_EQ(QualityFromName(""), std::nullopt);
    EXPECT_EQ(QualityFromName("Highest"), std::nullopt);
    // A digit is not taken as the number of a tier; only names are.
    EXPECT_EQ(QualityFromName("2"), std::nullopt);
}

}  // namespace
