/*
 * Turns kernel text files into three figures of a SystemInfo. The parsers work on text alone and
 * answer 0 for what they cannot use, so the filling step at the end accepts only a positive
 * result; otherwise it tries the next source and, when none answers, leaves the field untouched.
 * Figures stay in 64 bits while they are parsed and divided, and are narrowed to int last.
 */
#include "engine/core/SystemProbe.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <system_error>

namespace engine::SystemProbe {
namespace {

// The whole of a small text file; empty when it cannot be read. Proc files report a size of 0, so the
// file is read to its end rather than by its size.
std::string ReadSmallFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return {};
    }
    std::ostringstream text;
    // An empty file makes this insertion set the stream's failbit; str() still gives the empty
    // text.
    text << in.rdbuf();
    return text.str();
}

std::string_view TrimSpaces(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    // Without this check, text of spaces alone would pass npos to substr, which throws.
    if (first == std::string_view::npos) {
        return {};
    }
    const size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// The unsigned decimal at the start of `text` (after spaces); false when there is none.
bool LeadingNumber(std::string_view text, uint64_t& value) {
    text = TrimSpaces(text);
    // from_chars skips no spaces and stops at the first non-digit, so " 16384000 kB" gives
    // 16384000 only after the trim. A number beyond 64 bits counts as none.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end != text.data();
}

// Caps instead of wrapping: 3000000000 becomes 2147483647.
int ClampToInt(uint64_t value) {
    return static_cast<int>(
        std::min<uint64_t>(value, static_cast<uint64_t>(std::numeric_limits<int>::max())));
}

// Calls `line(key, value)` for each "key: value" line of a proc file.
template <class Fn>
void ForEachField(std::string_view text, Fn&& line) {
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view current = text.substr(0, end);
        // The last line may lack a newline; the rest then becomes empty and ends the loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        const size_t colon = current.find(':');
        if (colon != std::string_view::npos) {
            // Splits at the first colon only. The value is passed untrimmed because LeadingNumber
            // trims it.
            line(TrimSpaces(current.substr(0, colon)), current.substr(colon + 1));
        }
    }
}

}  // namespace

int MemTotalMb(std::string_view meminfo) {
    int mb = 0;
    ForEachField(meminfo, [&mb](std::string_view key, std::string_view value) {
        uint64_t kb = 0;
        if (key == "MemTotal" && LeadingNumber(value, kb)) {
            // The file counts in kB: 16384000 / 1024 gives 16000.
            mb = ClampToInt(kb / 1024);
        }
    });
    return mb;
}

int CpuInfoMhz(std::string_view cpuinfo) {
    int best = 0;
    ForEachField(cpuinfo, [&best](std::string_view key, std::string_view value) {
        uint64_t mhz = 0;  // the whole part of "2445.406"
        if (key == "cpu MHz" && LeadingNumber(value, mhz)) {
            best = std::max(best, ClampToInt(mhz));
        }
    });
    return best;
}

// Adds up the sizes of the ranges: "0-3,6,8-9" gives 4 + 1 + 2 = 7. One malformed item rejects the
// whole list, so a partial count is never returned.
int CpuListCount(std::string_view list) {
    // A trailing newline would otherwise fail the check that an item is consumed to its end.
    list = TrimSpaces(list);
    if (list.empty()) {
        return 0;
    }
    uint64_t count = 0;
    while (!list.empty()) {
        const size_t comma = list.find(',');
        const std::string_view range = list.substr(0, comma);
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
        const size_t dash = range.find('-');
        uint64_t first = 0;
        uint64_t last = 0;
        const auto [firstEnd, firstError] = std::from_chars(range.data(), range.data() + range.size(), first);
        if (firstError != std::errc()) {
            return 0;
        }
        if (dash == std::string_view::npos) {
            if (firstEnd != range.data() + range.size()) {
                return 0;
            }
            last = first;
        } else {
            const std::string_view tail = range.substr(dash + 1);
            const auto [lastEnd, lastError] = std::from_chars(tail.data(), tail.data() + tail.size(), last);
            // The first number must end exactly at the dash and the second at the item's end. A
            // reversed range such as "3-0" is refused because the unsigned subtraction below would
            // wrap.
            if (firstEnd != range.data() + dash || lastError != std::errc() ||
                lastEnd != tail.data() + tail.size() || last < first) {
                return 0;
            }
        }
        count += last - first + 1;
    }
    return ClampToInt(count);
}

int CpuMaxFrequencyMhz(const std::filesystem::path& cpuFolder) {
    std::error_code ec;
    int best = 0;
    // The error_code forms do not throw on file errors: a missing folder gives 0, and an error
    // midway ends the loop with the best figure so far.
    for (std::filesystem::directory_iterator it(cpuFolder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // The length test keeps a bare "cpu" out, since all_of is true for an empty range.
        if (name.size() < 4 || name.compare(0, 3, "cpu") != 0 ||
            !std::all_of(name.begin() + 3, name.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            continue;  // cpufreq, cpuidle, online, ...
        }
        uint64_t khz = 0;
        if (LeadingNumber(ReadSmallFile(it->path() / "cpufreq" / "cpuinfo_max_freq"), khz)) {
            // cpufreq reports kHz: 2803200 becomes 2803.
            best = std::max(best, ClampToInt(khz / 1000));
        }
    }
    return best;
}

void FillFromSystem(SystemInfo& info, const std::filesystem::path& root) {
    // Under any other root sysconf is not asked, as it would mix the running machine's figures
    // into the laid-out one.
    const bool realRoot = root == std::filesystem::path("/");
    if (const int mb = MemTotalMb(ReadSmallFile(root / "proc/meminfo")); mb > 0) {
        info.systemMemorySize = mb;
    } else if (realRoot) {
        const long pages = sysconf(_SC_PHYS_PAGES);
        const long pageSize = sysconf(_SC_PAGESIZE);
        if (pages > 0 && pageSize > 0) {
            // Widened before multiplying, because long may have 32 bits: 4194304 pages of 4096
            // bytes make 16384 MB.
            info.systemMemorySize =
                ClampToInt(static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize) / (1024 * 1024));
        }
    }
    const std::filesystem::path cpus = root / "sys/devices/system/cpu";
    if (const int count = CpuListCount(ReadSmallFile(cpus / "online")); count > 0) {
        info.processorCount = count;
    } else if (realRoot) {
        if (const long online = sysconf(_SC_NPROCESSORS_ONLN); online > 0) {
            info.processorCount = ClampToInt(static_cast<uint64_t>(online));
        }
    }
    if (const int mhz = CpuMaxFrequencyMhz(cpus); mhz > 0) {
        // Unlike the two figures above, frequency has no sysconf fallback; its second source is
        // another file under the same root.
        info.processorFrequency = mhz;
    } else if (const int listed = CpuInfoMhz(ReadSmallFile(root / "proc/cpuinfo")); listed > 0) {
        info.processorFrequency = listed;
    }
}

}  // namespace engine::SystemProbe
