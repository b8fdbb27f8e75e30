// Fitting the 720 x 1280 design frame to screens from 9:21 to 3:4, and the proximity scale of list items.
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Screen.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UIWidget.h"
#include "game/ui/helpers/FitScaleBg.h"
#include "game/ui/helpers/UIContainer.h"
#include "game/ui/helpers/UIProximityScale.h"
#include "game/ui/helpers/UIRootExtend.h"
#include "tests/game/ui/UiTestScene.h"

namespace {

using uitest::UiTestScene;

// Holds the global screen size for one scope and restores the previous one on exit, so a size set
// by one test doesn't carry into the next. Declared before the scene in each loop, it is destroyed
// after it, so the scene is torn down under the size it was built with.
class ScreenSize {
public:
    // The initializers read the old size before the body replaces it.
    ScreenSize(int w, int h) : m_W(engine::Screen::width()), m_H(engine::Screen::height()) {
        engine::Screen::SetSize(w, h);
    }
    ~ScreenSize() { engine::Screen::SetSize(m_W, m_H); }

private:
    int m_W, m_H;
};

// One screen with the results expected for it; the three tests that loop over kShapes each check
// their own columns.
struct Shape {
    int width, height;      // screen pixels
    int uiWidth, uiHeight;  // the visible frame: UIContainer's widget
    float bgX, bgY;         // FitScaleBg from a scale of (1, 1)
};

// Taller than 9:16, the width stays 720 and the height grows: 1080 x 2400 gives 720 / 1080 x 2400
// = 1600, and 1600 / 1280 = 1.25 for bgY. Wider, the height stays 1280: 1536 x 2048 gives 1280 x
// 1536 / 2048 = 960, and 960 / 720 = 1.3333 for bgX.
const std::vector<Shape> kShapes = {
    {720, 1280, 720, 1280, 1.0f, 1.0f},         // exactly 9:16
    {1080, 1920, 720, 1280, 1.0f, 1.0f},        // 9:16 at another density
    {1080, 2340, 720, 1560, 1.0f, 1.21875f},    // 9:19.5
    {1080, 2400, 720, 1600, 1.0f, 1.25f},       // 9:20
    {1080, 2520, 720, 1680, 1.0f, 1.3125f},     // 9:21
    {1536, 2048, 960, 1280, 1.3333334f, 1.0f},  // 3:4
    {1200, 1920, 800, 1280, 1.1111112f, 1.0f},  // 10:16
    {1125, 2436, 719, 1559, 1.0f, 1.218f},      // 1559.04 rounds down; 1125 x 1559 / 2436 truncates to 719
};

TEST(UIContainer, SizesItsWidgetToTheVisibleFrame) {
    for (const Shape& s : kShapes) {
        SCOPED_TRACE(::testing::Message() << s.width << " x " << s.height);
        ScreenSize screen(s.width, s.height);
        UiTestScene scene;
        // No Tick follows, so the widget must have its size by the time AddComponent returns.
        auto* container = scene.scene->CreateObject("Bg")->AddComponent<UIContainer>();
        ASSERT_TRUE(container->widget);  // added when missing
        EXPECT_EQ(container->widget->width, s.uiWidth);
        EXPECT_EQ(container->widget->height, s.uiHeight);
    }
}

TEST(UIContainer, HeightRoundsHalvesToEven) {
    // 720 / 1440 x 2561 = 1280.5 and 720 / 1440 x 2563 = 1281.5.
    EXPECT_EQ(UIContainer::FitHeight(1440, 2561), 1280);
    // Both cases are needed: rounding halves up would turn 1280.5 into 1281, and truncating would
    // turn 1281.5 into 1281.
    EXPECT_EQ(UIContainer::FitHeight(1440, 2563), 1282);
    EXPECT_EQ(UIContainer::FitHeight(0, 0), 1280);  // no screen yet
}

TEST(UIRootExtend, SetsTheRootsReferenceHeight) {
    for (const Shape& s : kShapes) {
        SCOPED_TRACE(::testing::Message() << s.width << " x " << s.height);
        ScreenSize screen(s.width, s.height);
        UiTestScene scene;
        engine::GameObject* obj = scene.scene->CreateObject("UIRoot");
        auto* root = obj->AddComponent<engine::UIRoot>();
        // No row expects 1, so the check passes only if UIRootExtend writes the height.
        root->manualHeight = 1;
        obj->AddComponent<UIRootExtend>();
        EXPECT_EQ(root->manualHeight, s.uiHeight);
    }
}

TEST(UIRootExtend, DoesNothingWithoutARoot) {
    UiTestScene scene;
    auto* extend = scene.scene->CreateObject("Plain")->AddComponent<UIRootExtend>();
    EXPECT_FALSE(extend->_UIRoot);
}

TEST(FitScaleBg, StretchesTheBackgroundToCoverTheScreen) {
    for (const Shape& s : kShapes) {
        SCOPED_TRACE(::testing::Message() << s.width << " x " << s.height);
        ScreenSize screen(s.width, s.height);
        UiTestScene scene;
        engine::GameObject* obj = scene.scene->CreateObject("Bg");
        // Unequal to 1 on every axis, to show that x and y multiply the starting scale (2 x 1.25 =
        // 2.5 at 9:20) while z is replaced by 1.
        obj->transform().localScale = glm::vec3(2.0f, 2.0f, 5.0f);
        obj->AddComponent<FitScaleBg>();
        const glm::vec3 scale = obj->transform().localScale;
        EXPECT_NEAR(scale.x, 2.0f * s.bgX, 1e-3f);
        EXPECT_NEAR(scale.y, 2.0f * s.bgY, 1e-3f);
        EXPECT_FLOAT_EQ(scale.z, 1.0f);
    }
}

TEST(UIProximityScale, ScalesByDistanceAlongItsAxis) {
    struct Case {
        UIProximityScale::ProximityAxis axis;
        glm::vec3 offset;  // of the item from the reference
        float expected;    // uniform scale; max 2 at 0, min 1 from 100 on
    };
    using A = UIProximityScale::ProximityAxis;
    // Halfway to the limit gives the middle scale: 50 of 100 is 1.5, and 25 is 1.75. Negative
    // offsets count by size, and distances past 100 stay at 1. The 300 on the other axis must be
    // ignored, or those cases would drop to 1.
    for (const Case c :
         {Case{A::Y, {0, 0, 0}, 2.0f}, Case{A::Y, {0, 50, 0}, 1.5f}, Case{A::Y, {0, -50, 0}, 1.5f},
          Case{A::Y, {0, 100, 0}, 1.0f}, Case{A::Y, {0, 300, 0}, 1.0f}, Case{A::Y, {300, 25, 0}, 1.75f},
          Case{A::X, {25, 300, 0}, 1.75f}, Case{A::X, {-150, 0, 0}, 1.0f}}) {
        SCOPED_TRACE(::testing::Message() << c.offset.x << ", " << c.offset.y);
        UiTestScene scene;
        engine::GameObject* centre = scene.scene->CreateObject("Centre");
        // Off the origin, so that measuring from the origin instead of the reference would fail:
        // at zero offset, y = 20 would give 1.8, not 2.
        centre->transform().localPosition = glm::vec3(10.0f, 20.0f, 0.0f);
        engine::GameObject* item = scene.scene->CreateObject("Item");
        item->transform().localPosition = centre->transform().localPosition + c.offset;
        auto* proximity = item->AddComponent<UIProximityScale>();
        proximity->maxScale = glm::vec3(2.0f);
        proximity->minScale = glm::vec3(1.0f);
        proximity->minScaleDistance = 100.0f;
        proximity->proximityAxis = c.axis;
        proximity->proximityObject = centre;
        // The fields are set after AddComponent, so the scale is checked only once a frame has run
        // with them.
        scene.Tick(1);
        // The test never sets targetObject; it must end up as the component's own object.
        EXPECT_EQ(proximity->targetObject.Get(), item);
        EXPECT_NEAR(item->transform().localScale.x, c.expected, 1e-5f);
        EXPECT_NEAR(item->transform().localScale.y, c.expected, 1e-5f);
    }
}

}  // namespace
