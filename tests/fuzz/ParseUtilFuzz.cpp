// ParseUtilFuzz: any text through the table field encodings. Each result is held against a plain
// reading of the grammar: an int is an optional sign and digits within 32 bits, a list is "none" or
// values joined by "$", a list list is "none" or lists joined by "|".
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "game/data/ParseUtil.h"
#include "tests/fuzz/FuzzCheck.h"

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The int the grammar reads from `text`, or nothing.
std::optional<int> ReferenceInt(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    int64_t value = 0;
    for (const char c : text) {
        if (!IsDigit(c)) {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
        if (value > int64_t{INT32_MAX} + 1) {
            return std::nullopt;
        }
    }
    value = negative ? -value : value;
    if (value > INT32_MAX || value < INT32_MIN) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

// Whether `text` has the shape of a float field: optional sign, digits with at most one ".", at least
// one digit. (Whether a value of that shape is in range is left to the parser.)
bool FloatShaped(std::string_view text) {
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        text.remove_prefix(1);
    }
    int digits = 0;
    int points = 0;
    for (const char c : text) {
        if (IsDigit(c)) {
            ++digits;
        } else if (c == '.') {
            ++points;
        } else {
            return false;
        }
    }
    return digits > 0 && points <= 1;
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    size_t from = 0;
    for (;;) {
        const size_t cut = text.find(separator, from);
        parts.push_back(text.substr(from, cut == std::string_view::npos ? cut : cut - from));
        if (cut == std::string_view::npos) {
            return parts;
        }
        from = cut + 1;
    }
}

std::optional<std::vector<int>> ReferenceIntList(std::string_view text) {
    std::vector<int> out;
    if (text == "none") {
        return out;
    }
    for (const std::string_view part : Split(text, '$')) {
        const std::optional<int> value = ReferenceInt(part);
        if (!value) {
            return std::nullopt;
        }
        out.push_back(*value);
    }
    return out;
}

std::optional<std::vector<std::vector<int>>> ReferenceIntListList(std::string_view text) {
    std::vector<std::vector<int>> out;
    if (text == "none") {
        return out;
    }
    for (const std::string_view part : Split(text, '|')) {
        std::optional<std::vector<int>> row = ReferenceIntList(part);
        if (!row) {
            return std::nullopt;
        }
        out.push_back(std::move(*row));
    }
    return out;
}

// A parsed float list: the parts are float-shaped and each value finite; and where the text is also
// an int list, the floats are those ints (every 32-bit int rounds to one float, the same both ways).
void CheckFloatList(std::string_view text, const std::optional<std::vector<float>>& floats) {
    const std::optional<std::vector<int>> ints = ReferenceIntList(text);
    if (ints) {
        fuzz::Check(floats.has_value(), "an int list is not read as a float list");
        fuzz::Check(floats->size() == ints->size(), "float list of another length than the int list");
        for (size_t i = 0; i < ints->size(); ++i) {
            fuzz::Check((*floats)[i] == static_cast<float>((*ints)[i]), "float list differs from int list");
        }
    }
    if (!floats) {
        return;
    }
    if (text == "none") {
        fuzz::Check(floats->empty(), "\"none\" is not the empty float list");
        return;
    }
    const std::vector<std::string_view> parts = Split(text, '$');
    fuzz::Check(floats->size() == parts.size(), "float list length is not the number of parts");
    for (size_t i = 0; i < parts.size(); ++i) {
        fuzz::Check(FloatShaped(parts[i]), "a float list part that is not a number was accepted");
        fuzz::Check(std::isfinite((*floats)[i]), "a float list value is not finite");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::AsText(data, size);

    fuzz::Check(ParseUtil::ParseInt(text) == ReferenceInt(text), "ParseInt disagrees with the grammar");
    const std::optional<float> number = ParseUtil::ParseFloat(text);
    if (number) {
        fuzz::Check(FloatShaped(text) && std::isfinite(*number), "ParseFloat accepted a non-number");
    }
    if (const std::optional<int> whole = ReferenceInt(text)) {
        fuzz::Check(number && *number == static_cast<float>(*whole), "ParseFloat rejects or misreads an int");
    }

    fuzz::Check(ParseUtil::ParseInt2(text) == ReferenceIntList(text), "ParseInt2 disagrees with the grammar");
    fuzz::Check(ParseUtil::ParseInt3(text) == ReferenceIntListList(text),
                "ParseInt3 disagrees with the grammar");

    CheckFloatList(text, ParseUtil::ParseFloat2(text));
    const std::optional<std::vector<std::vector<float>>> rows = ParseUtil::ParseFloat3(text);
    if (rows && text != "none") {
        const std::vector<std::string_view> parts = Split(text, '|');
        fuzz::Check(rows->size() == parts.size(), "ParseFloat3 row count is not the number of parts");
        for (size_t i = 0; i < parts.size(); ++i) {
            CheckFloatList(parts[i], (*rows)[i]);
        }
    } else if (rows) {
        fuzz::Check(rows->empty(), "\"none\" is not the empty float list list");
    } else {
        fuzz::Check(!ReferenceIntListList(text), "an int list list is not read as a float list list");
    }
    return 0;
}
