// The shared helpers: numbers in names, the turn test, and the active-only child search.
#include <gtest/gtest.h>

#include <glm/vec3.hpp>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/data/HelpUtil.h"

namespace {

// Pins down three helpers: reading a number out of an object name, telling whether one direction
// lies to the right of another, and finding an active object by name. The first two are plain
// functions run over case tables; the search runs on a small scene. Failure is a value in both
// lookups: 0 with a logged warning for a number, null for an object.
TEST(HelpUtilTest, GetStrNumJoinsAllDigitsOfAName) {
    struct Case {
        std::string text;
        int value;
        bool warns;
    };
    // Digits are joined across gaps, so a1b2 gives 12, and a minus is skipped, so Para-08 gives 8.
    // The long run of nines does not fit an int and falls back to 0 like a name without digits.
    const Case cases[] = {
        {"Door3(Clone)", 3, false},
        {"RandomPart12", 12, false},
        {"a1b2", 12, false},
        {"007", 7, false},
        {"Para-08", 8, false},
        {"2147483647", 2147483647, false},
        {"", 0, true},
        {"Coin(Clone)", 0, true},
        {"Road99999999999", 0, true},
    };
    for (const Case& c : cases) {
        engine::LogCapture log;
        EXPECT_EQ(HelpUtil::GetStrNum(c.text), c.value) << c.text;
        EXPECT_EQ(log.Contains("; using 0"), c.warns) << c.text;
    }
}

TEST(HelpUtilTest, IsRightByTheVerticalOfTheCrossProduct) {
    struct Case {
        glm::vec3 a;
        glm::vec3 b;
        bool right;
    };
    // The vertical part is a.z * b.x - a.x * b.z and must be above 0: {0,0,1} with {1,0,0} gives
    // 1, while parallel or opposite directions give 0 and count as not right. Heights play no
    // part.
    const Case cases[] = {
        {{0, 0, 1}, {1, 0, 0}, true},        {{0, 0, 1}, {-1, 0, 0}, false}, {{1, 0, 0}, {0, 0, -1}, true},
        {{0, 0, 1}, {0, 0, 1}, false},       {{0, 0, 1}, {0, 0, -1}, false}, {{0, 5, 1}, {1, -3, 0.5f}, true},
        {{0.2f, 0, 1}, {0.1f, 0, 1}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HelpUtil::isRight(c.a, c.b), c.right)
            << c.a.x << "," << c.a.z << " vs " << c.b.x << "," << c.b.z;
    }
}

TEST(HelpUtilTest, FindActiveChildSearchesDepthFirstAndSkipsInactiveSubtrees) {
    engine::Scene scene;
    engine::GameObject* root = scene.CreateObject("Root");
    // Hidden is the first child, so its Toe would win the search if inactive subtrees were not
    // skipped.
    engine::GameObject* hidden = scene.CreateObject("Hidden", root);
    engine::GameObject* hiddenToe = scene.CreateObject("Toe", hidden);
    engine::GameObject* leg = scene.CreateObject("Leg", root);
    engine::GameObject* knee = scene.CreateObject("Knee", leg);
    engine::GameObject* deepToe = scene.CreateObject("Toe", knee);
    engine::GameObject* shallowToe = scene.CreateObject("Toe", root);
    hidden->SetActive(false);

    // Depth first: the toe under Leg/Knee comes before the later direct child; never the hidden one.
    EXPECT_EQ(HelpUtil::FindActiveChild(root, "Toe"), deepToe);
    EXPECT_EQ(HelpUtil::FindActiveChild(root, "Root"), root);
    EXPECT_EQ(HelpUtil::FindActiveChild(leg, "Knee"), knee);
    EXPECT_EQ(HelpUtil::FindActiveChild(root, "Hidden"), nullptr);
    EXPECT_EQ(HelpUtil::FindActiveChild(root, "Nope"), nullptr);
    EXPECT_EQ(HelpUtil::FindActiveChild(hidden, "Toe"), nullptr);
    EXPECT_EQ(HelpUtil::FindActiveChild(nullptr, "Toe"), nullptr);

    knee->SetActive(false);
    EXPECT_EQ(HelpUtil::FindActiveChild(root, "Toe"), shallowToe);
    // A parent under an inactive ancestor is inactive too.
    EXPECT_EQ(HelpUtil::FindActiveChild(deepToe, "Toe"), nullptr);
    hidden->SetActive(true);
    EXPECT_EQ(HelpUtil::FindActiveChild(root, "Toe"), hiddenToe);
}

}  // namespace
