// The safe-area insets as the host and the command line write them, and what leaves a usable screen.
#include <optional>
#include <string_view>

#include <gtest/gtest.h>

#include "engine/core/SafeInsets.h"

namespace {

using engine::SafeInsets;

TEST(SafeInsets, ParsesFourWholeCountsAndNothingElse) {
    struct Case {
        std::string_view text;
        std::optional<SafeInsets> insets;
    };
    const Case cases[] = {
        {"132,0,96,0", SafeInsets{132, 0, 96, 0}},
        {"0,0,0,0", SafeInsets{}},
        {"007,1,2,3", SafeInsets{7, 1, 2, 3}},
        {"100000,0,0,0", SafeInsets{100000, 0, 0, 0}},
        {"100001,0,0,0", std::nullopt},  // no screen is that deep
        {"99999999999,0,0,0", std::nullopt},
        {"132,0,96", std::nullopt},
        {"132,0,96,0,", std::nullopt},
        {"132,0,96,0,5", std::nullopt},
        {"-1,0,0,0", std::nullopt},
        {"+1,0,0,0", std::nullopt},
        {"1.5,0,0,0", std::nullopt},
        {"1e2,0,0,0", std::nullopt},
        {"132, 0,96,0", std::nullopt},
        {"132,,96,0", std::nullopt},
        {"", std::nullopt},
        {"top,right,bottom,left", std::nullopt},
    };
    for (const Case& c : cases) {
        // Comparing optionals keeps a refused text apart from four zeros, which are a valid
        // answer.
        EXPECT_EQ(engine::ParseSafeInsets(c.text), c.insets) << c.text;
    }
    EXPECT_EQ(engine::FormatSafeInsets({132, 0, 96, 7}), "132,0,96,7");
}

TEST(SafeInsets, UsableWhileHalfTheScreenIsLeftEachWay) {
    // The order is top, right, bottom, left: 132 + 96 takes 228 of 2400, well under half.
    EXPECT_TRUE(engine::UsableInsets({132, 0, 96, 0}, 1080, 2400));
    EXPECT_TRUE(engine::UsableInsets({400, 0, 400, 0}, 450, 1600));  // exactly half
    // 801 of 1600 are taken, one more than half.
    EXPECT_FALSE(engine::UsableInsets({401, 0, 400, 0}, 450, 1600));
    // 100 + 125 leaves exactly 225 of 450; one more on the left, as below, is too much.
    EXPECT_TRUE(engine::UsableInsets({0, 100, 0, 125}, 450, 800));
    EXPECT_FALSE(engine::UsableInsets({0, 100, 0, 126}, 450, 800));
    // A negative inset is refused even though the sum would leave enough room.
    EXPECT_FALSE(engine::UsableInsets({0, -1, 0, 0}, 450, 800));
    // Together the insets are far larger than the screen, so what is left is negative and must not
    // count as usable.
    EXPECT_FALSE(engine::UsableInsets({100000, 0, 100000, 0}, 450, 800));
}

}  // namespace
