// The field encodings: strict numbers, "$" lists, "|" list lists, "none" as the only empty list.
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "game/data/ParseUtil.h"

namespace {

using IntRows = std::vector<std::vector<int>>;

// The whole field must be one number; a space, a second sign or trailing letters give an empty
// optional, not a partial value. Both ends of int are covered, with 2147483648 as the first value
// past the top.
TEST(ParseUtilTest, IntsAreWholeFieldsWithOptionalSign) {
    struct Case {
        std::string text;
        std::optional<int> value;
    };
    // Empty braces stand for no value. The lowest int is written as a subtraction because
    // 2147483648 does not fit an int literal.
    const Case cases[] = {
        {"0", 0},
        {"42", 42},
        {"-7", -7},
        {"+5", 5},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", {}},
        {"", {}},
        {"+", {}},
        {"-", {}},
        {"+-1", {}},
        {" 1", {}},
        {"1 ", {}},
        {"1.0", {}},
        {"0x10", {}},
        {"12abc", {}},
        {"none", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseUtil::ParseInt(c.text), c.value) << '"' << c.text << '"';
    }
}

TEST(ParseUtilTest, FloatsTakeDecimalsAndSignButNoExponentOrSpecials) {
    struct Case {
        std::string text;
        std::optional<float> value;
    };
    // These values are exact in binary, so comparing with == needs no tolerance.
    const Case cases[] = {
        {"1.5", 1.5f}, {"-0.25", -0.25f}, {"+2", 2.0f}, {".5", 0.5f}, {"3.", 3.0f},
        {"7", 7.0f},   {"", {}},          {".", {}},    {"1e3", {}},  {"inf", {}},
        {"nan", {}},   {"1,5", {}},       {"1.5 ", {}}, {"--1", {}},  {"1.2.3", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseUtil::ParseFloat(c.text), c.value) << '"' << c.text << '"';
    }
}

// Past a float's range either way is an error, not an infinity or a silent zero; the smallest subnormal
// and a written zero still read.
TEST(ParseUtilTest, FloatsOutsideTheFloatRangeAreRefused) {
    // 50 zeros after the point and then a 1 make 1e-51, far below the smallest subnormal of about
    // 1.4e-45.
    const std::string tiny = "0." + std::string(50, '0') + "1";
    // A 1 with 39 zeros is 1e39, above the largest float of about 3.4e38.
    const std::string huge = "1" + std::string(39, '0');
    // 44 zeros and then 14 make 1.4e-45, which rounds to the smallest subnormal.
    const std::string smallest = "0." + std::string(44, '0') + "14";
    for (const std::string& bad : {tiny, "-" + tiny, huge, "-" + huge}) {
        EXPECT_FALSE(ParseUtil::ParseFloat(bad).has_value()) << bad;
    }
    EXPECT_EQ(ParseUtil::ParseFloat(smallest), std::numeric_limits<float>::denorm_min());
    // Negative and positive zero compare equal, so the sign of the result is not checked.
    EXPECT_EQ(ParseUtil::ParseFloat("-0.000"), 0.0f);
    EXPECT_EQ(ParseUtil::ParseFloat("340282346638528859811704183484516925440"),
              std::numeric_limits<float>::max());
}

TEST(ParseUtilTest, ListsSplitAtDollarAndOnlyNoneIsEmpty) {
    EXPECT_EQ(ParseUtil::ParseInt2("none"), std::vector<int>{});
    EXPECT_EQ(ParseUtil::ParseInt2("7"), std::vector<int>{7});
    EXPECT_EQ(ParseUtil::ParseInt2("1$-2$+3"), (std::vector<int>{1, -2, 3}));
    EXPECT_EQ(ParseUtil::ParseFloat2("0.5$2"), (std::vector<float>{0.5f, 2.0f}));
    EXPECT_EQ(ParseUtil::ParseFloat2("none"), std::vector<float>{});
    // An empty part between, before or after "$" spoils the whole list, and "none" counts only
    // when it is the entire text in lower case.
    for (const char* bad : {"", "$", "1$", "$1", "1$$2", "None", "none$1", "1|2", "1 $2"}) {
        EXPECT_FALSE(ParseUtil::ParseInt2(bad).has_value()) << '"' << bad << '"';
        EXPECT_FALSE(ParseUtil::ParseFloat2(bad).has_value()) << '"' << bad << '"';
    }
}

// The text is split at "|" first, and each part is then read as a "$" list. "none" alone has no
// rows, while "none|none" has two empty ones.
TEST(ParseUtilTest, ListListsSplitAtBarEachPartAList) {
    EXPECT_EQ(ParseUtil::ParseInt3("1$2|none|3"), (IntRows{{1, 2}, {}, {3}}));
    EXPECT_EQ(ParseUtil::ParseInt3("none"), IntRows{});
    EXPECT_EQ(ParseUtil::ParseInt3("none|none"), (IntRows{{}, {}}));
    EXPECT_EQ(ParseUtil::ParseInt3("0$16$32|1$2"), (IntRows{{0, 16, 32}, {1, 2}}));
    EXPECT_EQ(ParseUtil::ParseFloat3("0.5|none|1$2.5"),
              (std::vector<std::vector<float>>{{0.5f}, {}, {1, 2.5f}}));
    // One bad part refuses the whole field: "1$x|2" does not yield its good second row.
    for (const char* bad : {"", "|", "1||2", "1$2|", "|3", "1$x|2"}) {
        EXPECT_FALSE(ParseUtil::ParseInt3(bad).has_value()) << '"' << bad << '"';
    }
}

}  // namespace
