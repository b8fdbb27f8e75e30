// The device's figures from the proc and sys files: the readers over the texts real kernels write (an
// x86 desktop, an ARM phone without "cpu MHz", odd and damaged lines), and a whole machine laid out in
// a folder, with the files a phone's kernel keeps from apps missing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/SystemProbe.h"
#include "tests/support/TestPaths.h"

namespace {

namespace probe = engine::SystemProbe;

void Lay(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    test::WriteBytes(file, text);
}

TEST(SystemProbe, ReadsTheProcTexts) {
    struct Case {
        const char* name;
        const char* text;
        int memMb;
        int cpuMhz;
    };
    const Case cases[] = {
        {"a desktop", "MemTotal:       24678064 kB\nMemFree:         9422692 kB\n", 24099, 0},
        {"MemTotal after other lines", "MemFree: 1 kB\nMemTotal: 3891208 kB\n", 3800, 0},
        {"MemTotalHuge is not MemTotal", "MemTotalHuge: 999999 kB\n", 0, 0},
        {"a damaged figure", "MemTotal: lots\n", 0, 0},
        {"x86 processors, the fastest counts",
         "processor\t: 0\ncpu MHz\t\t: 2445.406\n\nprocessor\t: 1\ncpu MHz\t\t: 3701.999\n", 0, 3701},
        {"an ARM phone's cpuinfo", "processor\t: 0\nBogoMIPS\t: 38.40\nFeatures\t: fp asimd\n", 0, 0},
        {"empty", "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(probe::MemTotalMb(c.text), c.memMb);
        EXPECT_EQ(probe::CpuInfoMhz(c.text), c.cpuMhz);
    }
}

TEST(SystemProbe, CountsTheOnlineProcessorList) {
    struct Case {
        const char* list;
        int count;
    };
    const Case cases[] = {
        {"0-14\n", 15}, {"0", 1},  {"0-3,6,8-9", 7}, {"0-3,5-7\n", 7}, {"", 0},
        {"3-1", 0},     {"0-", 0}, {"a-b", 0},       {"0,,1", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(probe::CpuListCount(c.list), c.count) << '"' << c.list << '"';
    }
}

TEST(SystemProbe, FillsFromAMachineLaidOutInAFolder) {
    test::TempDir root;
    const std::filesystem::path cpus = root.path() / "sys/devices/system/cpu";
    Lay(root.path() / "proc/meminfo", "MemTotal:        7823400 kB\n");
    Lay(root.path() / "proc/cpuinfo", "processor\t: 0\nBogoMIPS\t: 38.40\n");
    Lay(cpus / "online", "0-7\n");
    Lay(cpus / "cpu0/cpufreq/cpuinfo_max_freq", "1804800\n");
    Lay(cpus / "cpu7/cpufreq/cpuinfo_max_freq", "3187200\n");  // the big core
    Lay(cpus / "cpu3/cpufreq/cpuinfo_max_freq", "junk\n");
    std::filesystem::create_directories(cpus / "cpu5");           // offline: no cpufreq
    Lay(cpus / "cpufreq/policy7/cpuinfo_max_freq", "9999999\n");  // not a processor of its own

    engine::SystemInfo info;
    probe::FillFromSystem(info, root.path());
    EXPECT_EQ(info.systemMemorySize, 7640);
    EXPECT_EQ(info.processorCount, 8);
    EXPECT_EQ(info.processorFrequency, 3187);

    // No cpufreq at all (a virtual machine): the frequency comes from cpuinfo; a missing file leaves the
    // figure it would give as it was.
    test::TempDir bare;
    Lay(bare.path() / "proc/cpuinfo", "cpu MHz\t\t: 2445.406\n");
    engine::SystemInfo kept;
    kept.systemMemorySize = 1234;
    kept.processorCount = 3;
    probe::FillFromSystem(kept, bare.path());
    EXPECT_EQ(kept.systemMemorySize, 1234);
    EXPECT_EQ(kept.processorCount, 3);
    EXPECT_EQ(kept.processorFrequency, 2445);
}

TEST(SystemProbe, ThisMachineReportsItsFigures) {
    engine::SystemInfo info;
    probe::FillFromSystem(info);
    EXPECT_GT(info.systemMemorySize, 0);
    EXPECT_GT(info.processorCount, 0);
}

}  // namespace
