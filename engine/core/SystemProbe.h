// SystemProbe: the device's memory and processors as the operating system reports them, read from the
// proc and sys files of Linux (the desktop and Android alike), with sysconf where a file is missing.
// The readers take the folder that stands for "/", so a test can lay out a machine of its own.
#pragma once

#include <filesystem>
#include <string_view>

#include "engine/core/SystemInfo.h"

namespace engine::SystemProbe {

// "MemTotal:" of /proc/meminfo, in MB; 0 when the text has no such line.
int MemTotalMb(std::string_view meminfo);
// The highest "cpu MHz" of /proc/cpuinfo, truncated; 0 when none (ARM kernels do not print it).
int CpuInfoMhz(std::string_view cpuinfo);
// The processors in a list such as "0-3,6,8-9" (/sys/devices/system/cpu/online); 0 when it does not read.
int CpuListCount(std::string_view list);
// The highest cpufreq/cpuinfo_max_freq of the processors under `cpuFolder` (/sys/devices/system/cpu),
// in MHz; 0 when no processor has one.
int CpuMaxFrequencyMhz(const std::filesystem::path& cpuFolder);

// Fills system memory, processor count and frequency from the files under `root`; a figure whose file
// is missing comes from sysconf when `root` is the real "/", and is otherwise left as it was.
void FillFromSystem(SystemInfo& info, const std::filesystem::path& root = "/");

}  // namespace engine::SystemProbe
