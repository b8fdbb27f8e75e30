/*
 * Gathers statistics over comma-separated lines and writes them to the log. Analyse does the work
 * without side effects, turning a text into report lines, and Start feeds it text1 and logs the
 * result line by line. The report holds the field lengths of each line starting with A or B, then
 * the count of accepted lines, the count per first character, and last the share of chosen lengths
 * among the A and B lines.
 */
#include "game/diagnostics/Test.h"

#include <array>
#include <utility>

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace {

constexpr size_t kSkippedLines = 5;
constexpr size_t kLengthSlots = 100;

// The parts are views into the text, which must outlive them. There is always at least one part:
// an empty text gives one empty part.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    size_t from = 0;
    while (true) {
        const size_t at = text.find(separator, from);
        if (at == std::string_view::npos) {
            parts.push_back(text.substr(from));
            return parts;
        }
        parts.push_back(text.substr(from, at - from));
        from = at + 1;
    }
}

void CountLength(std::array<int, kLengthSlots>& table, size_t length) {
    if (length < kLengthSlots) {  // longer fields have no counter
        ++table[length];
    }
}

}  // namespace

std::vector<std::string> Test::Analyse(std::string_view text) {
    std::vector<std::string> out;
    std::vector<std::pair<char, int>> firsts;  // in order of first appearance
    std::array<int, kLengthSlots> lengths2{};
    std::array<int, kLengthSlots> lengths3{};
    std::array<int, kLengthSlots> sums{};
    int counted = 0;
    const std::vector<std::string_view> lines = Split(text, '\n');
    for (size_t i = kSkippedLines; i < lines.size(); ++i) {
        const std::vector<std::string_view> fields = Split(lines[i], ',');
        // Only lines with exactly four fields and a non-empty first one count. This also drops
        // blank lines, and it makes front() below valid.
        if (fields.size() != 4 || fields[0].empty()) {
            continue;
        }
        ++counted;
        const char first = fields[0].front();
        auto it = firsts.begin();
        // A linear search keeps the characters in order of first appearance, which is the order
        // they are reported in.
        while (it != firsts.end() && it->first != first) {
            ++it;
        }
        if (it == firsts.end()) {
            firsts.emplace_back(first, 1);
        } else {
            ++it->second;
        }
        if (first == 'A' || first == 'B') {
            const size_t l2 = fields[1].size();
            const size_t l3 = fields[2].size();
            CountLength(lengths2, l2);
            CountLength(lengths3, l3);
            // A line "A1,abcdef,wxyz,q" has lengths 6 and 4, raises slot 10 here and reports "6 4
            // 10".
            CountLength(sums, l2 + l3);
            out.push_back(fmt::format("{} {} {}", l2, l3, l2 + l3));
        }
    }
    out.push_back(fmt::format("all:{}", counted));
    // The divisor of all shares: every accepted A or B line, including those whose lengths fall
    // outside the printed ranges, so a block of shares can add up to less than 1.
    int x = 0;
    for (const auto& [c, n] : firsts) {
        out.push_back(fmt::format("{} {}", c, n));
        if (c == 'A' || c == 'B') {
            x += n;
        }
    }
    // With no "A" or "B" line the shares are not finite, as the log then shows.
    auto shares = [&](const std::array<int, kLengthSlots>& table, size_t from, size_t to) {
        // Both bounds are inclusive and must stay below kLengthSlots. With 5 A and B lines, 2 of
        // them of length 6, the line reads "6 0.4".
        for (size_t length = from; length <= to; ++length) {
            out.push_back(
                fmt::format("{} {}", length, static_cast<float>(table[length]) / static_cast<float>(x)));
        }
    };
    shares(lengths2, 6, 9);
    shares(lengths3, 4, 7);
    shares(sums, 10, 16);
    return out;
}

void Test::Start() {
    for (const std::string& line : Analyse(text1)) {
        engine::Log::Info("{}", line);
    }
}
