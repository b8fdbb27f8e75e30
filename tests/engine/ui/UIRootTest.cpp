// The root's coordinate spaces at several window shapes, widget rectangles for every pivot, and how
// panels combine alpha and clip rectangles.
#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIWidget.h"
#include "tests/engine/ui/UIFixture.h"

namespace {

using engine::UIPivot;
using engine::UIRect;
using uitest::UIWorld;

// Checks the geometry of the UI tree with numbers worked out by hand: screen pixels to root units
// and back, a widget's rectangle from its pivot and its parents' transforms, and the alpha and
// clip rectangle inherited through panels. Root space has its origin at the centre and y pointing
// up, while screen pixels start at the top left with y pointing down. Each test builds its own
// UIWorld, which sets the global screen size and restores it at the end. Results are read straight
// after a change, without running a frame.
struct ScreenCase {
    int w, h, manualHeight;
    glm::vec2 screen;  // pixels, top left origin
    glm::vec2 ui;      // expected root units
};

TEST(UIRootTest, ScreenAndUiCoordinatesAgreeAtEveryWindowShape) {
    const ScreenCase cases[] = {
        {720, 1280, 1280, {360, 640}, {0, 0}},            // design frame: centre
        {720, 1280, 1280, {0, 0}, {-360, 640}},           // top left corner
        {720, 1280, 1280, {720, 1280}, {360, -640}},      // bottom right corner
        {1080, 1920, 1280, {0, 1920}, {-360, -640}},      // same aspect, more pixels
        {1080, 2340, 1560, {1080, 0}, {360, 780}},        // tall phone with a taller manual height
        {1536, 2048, 1280, {0, 1024}, {-480, 0}},         // tablet: wider frame, same height
        {1280, 720, 1280, {1280, 360}, {1137.7778f, 0}},  // landscape window
    };
    for (const ScreenCase& c : cases) {
        // Built anew for each row, as the window size is given to the constructor.
        UIWorld world(c.w, c.h);
        world.root->manualHeight = c.manualHeight;
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " at " << c.screen.x << "," << c.screen.y);
        // Units per pixel are the manual height over the window height. For the tall phone that is
        // 1560 / 2340 = 2/3, so the top right corner, 540 pixels right of and 1170 above the
        // centre, lands at (360, 780).
        const glm::vec2 ui = world.root->ScreenToUI(c.screen);
        EXPECT_NEAR(ui.x, c.ui.x, 1e-3f);
        EXPECT_NEAR(ui.y, c.ui.y, 1e-3f);
        // Starts from the computed point, not the table's, so this checks that the two conversions
        // undo each other.
        const glm::vec2 back = world.root->UIToScreen(ui);
        EXPECT_NEAR(back.x, c.screen.x, 1e-3f);
        EXPECT_NEAR(back.y, c.screen.y, 1e-3f);
        EXPECT_FLOAT_EQ(world.root->uiSize().y, static_cast<float>(c.manualHeight));
        // The height is fixed by the root and the width follows the window's aspect: 1280 * 1280 /
        // 720 is about 2275.6 units for the landscape window.
        EXPECT_NEAR(world.root->uiSize().x, static_cast<float>(c.w) * c.manualHeight / c.h, 1e-3f);
    }
}

// The safe area is the visible frame less the screen's insets in root units; an axis whose insets would
// leave less than half the screen (a window made small under a phone's insets) keeps its whole extent.
TEST(UIRootTest, TheSafeRectangleIsTheVisibleFrameLessTheInsets) {
    struct SafeCase {
        int w, h, manualHeight;
        engine::SafeInsets insets;
        UIRect safe;
    };
    const SafeCase cases[] = {
        {1080, 2400, 1600, {132, 0, 96, 0}, {-360, -736, 360, 712}},  // 1.5 pixels a unit
        {450, 800, 1280, {50, 0, 40, 0}, {-360, -576, 360, 560}},     // 1.6 units a pixel
        {720, 1280, 1280, {0, 30, 0, 20}, {-340, -640, 330, 640}},    // rounded corners at the sides
        {450, 800, 1280, {50, 200, 0, 40}, {-360, -640, 360, 560}},   // the sides' 240 of 450: kept whole
        {720, 1280, 1280, {640, 0, 0, 0}, {-360, -640, 360, 0}},      // exactly half is still usable
        {720, 1280, 1280, {641, 0, 0, 0}, {-360, -640, 360, 640}},
    };
    for (const SafeCase& c : cases) {
        UIWorld world(c.w, c.h);
        world.root->manualHeight = c.manualHeight;
        engine::Screen::SetSafeInsets(c.insets);
        SCOPED_TRACE(testing::Message()
                     << c.w << "x" << c.h << " insets " << engine::FormatSafeInsets(c.insets));
        const UIRect safe = world.root->safeRect();
        EXPECT_NEAR(safe.xMin, c.safe.xMin, 1e-3f);
        EXPECT_NEAR(safe.yMin, c.safe.yMin, 1e-3f);
        EXPECT_NEAR(safe.xMax, c.safe.xMax, 1e-3f);
        EXPECT_NEAR(safe.yMax, c.safe.yMax, 1e-3f);
        engine::Screen::SetSafeInsets({});
    }
    UIWorld plain(1080, 2400);
    EXPECT_EQ(plain.root->safeRect(), plain.root->visibleRect());  // no insets: the whole frame
}

TEST(UIRootTest, ABadManualHeightFallsBackToTheDesignHeight) {
    UIWorld world;
    world.root->manualHeight = 0;
    EXPECT_EQ(world.root->activeHeight(), 1280);
    // 1280 units over a window 1280 pixels high.
    EXPECT_FLOAT_EQ(world.root->pixelSizeAdjustment(), 1.0f);
}

TEST(UIRootTest, ThePivotPlacesTheRectangleAroundTheTransform) {
    struct PivotCase {
        UIPivot pivot;
        // In the order xMin, yMin, xMax, yMax, with y up. TopLeft puts the transform at the upper
        // left corner, so the rectangle runs right to 110 and down to -20.
        UIRect rect;  // for a 100 x 40 widget at (10, 20)
    };
    const PivotCase cases[] = {
        {UIPivot::TopLeft, {10, -20, 110, 20}},    {UIPivot::Top, {-40, -20, 60, 20}},
        {UIPivot::TopRight, {-90, -20, 10, 20}},   {UIPivot::Left, {10, 0, 110, 40}},
        {UIPivot::Center, {-40, 0, 60, 40}},       {UIPivot::Right, {-90, 0, 10, 40}},
        {UIPivot::BottomLeft, {10, 20, 110, 60}},  {UIPivot::Bottom, {-40, 20, 60, 60}},
        {UIPivot::BottomRight, {-90, 20, 10, 60}},
    };
    UIWorld world;
    auto* w = world.Add<engine::UIWidget>("w", {10, 20});
    w->SetSize(100, 40);
    for (const PivotCase& c : cases) {
        w->pivot = c.pivot;
        // Exact equality is fine, since half of 100 and half of 40 are whole numbers.
        EXPECT_EQ(w->rootRect(), c.rect) << static_cast<int>(c.pivot);
    }
}

TEST(UIRootTest, RectanglesFollowParentsScaleAndRotationIntoRootSpace) {
    UIWorld world;
    world.rootObject->transform().localPosition = glm::vec3(500, -200, 0);  // the root itself moved
    engine::GameObject* group = world.rootObject->CreateChild("group");
    group->transform().localPosition = glm::vec3(100, 0, 0);
    group->transform().localScale = glm::vec3(2.0f);
    auto* w = world.Add<engine::UIWidget>("w", {10, 0}, group);
    w->SetSize(20, 10);
    // The root's own offset drops out. The widget's centre is 100 + 2 * 10 = 120 and its doubled
    // size 40 x 20, giving x 100 to 140 and y -10 to 10.
    EXPECT_EQ(w->rootRect(), (UIRect{100, -10, 140, 10}));
    // The quarter turn moves the widget's scaled offset from (20, 0) to (0, 20) and swaps its
    // extents, so the box is 20 wide and 40 high around (100, 20).
    group->transform().SetLocalEulerAngles(glm::vec3(0, 0, 90));
    const UIRect r = w->rootRect();
    EXPECT_NEAR(r.xMin, 90.0f, 1e-3f);
    EXPECT_NEAR(r.xMax, 110.0f, 1e-3f);
    EXPECT_NEAR(r.yMin, 0.0f, 1e-3f);
    EXPECT_NEAR(r.yMax, 40.0f, 1e-3f);
}

TEST(UIRootTest, AlphaMultipliesThroughNestedPanels) {
    UIWorld world;
    auto* outer = world.rootObject->CreateChild("outer")->AddComponent<engine::UIPanel>();
    outer->alpha = 0.5f;
    auto* inner = outer->gameObject().CreateChild("inner")->AddComponent<engine::UIPanel>();
    inner->alpha = 0.5f;
    auto* w = world.Add<engine::UIWidget>("w", {}, &inner->gameObject());
    w->SetAlpha(0.8f);
    // 0.5 * 0.5 * 0.8: both panels count, not just the nearest one.
    EXPECT_FLOAT_EQ(w->finalAlpha(), 0.2f);
    EXPECT_EQ(w->panel(), inner);
    EXPECT_EQ(inner->parentPanel(), outer);
    auto* bare = world.Add<engine::UIWidget>("bare");
    bare->SetAlpha(0.3f);
    // No panel above this widget, so its own alpha is the whole product.
    EXPECT_FLOAT_EQ(bare->finalAlpha(), 0.3f);
}

TEST(UIRootTest, ClipRectanglesMoveWithTheOffsetAndIntersectWhenNested) {
    UIWorld world;
    auto* outer = world.rootObject->CreateChild("outer")->AddComponent<engine::UIPanel>();
    UIRect clip;
    EXPECT_FALSE(outer->RootClipRect(clip));  // not clipping
    outer->clipping = true;
    // Centre first, then size: 200 x 100 around the origin.
    outer->SetRect(0, 0, 200, 100);
    ASSERT_TRUE(outer->RootClipRect(clip));
    EXPECT_EQ(clip, (UIRect{-100, -50, 100, 50}));

    // A scroll: the panel moves down by 30 and its offset up by 30, so the clip stays on screen.
    outer->transform().localPosition = glm::vec3(0, -30, 0);
    outer->clipOffset = glm::vec2(0, 30);
    ASSERT_TRUE(outer->RootClipRect(clip));
    EXPECT_EQ(clip, (UIRect{-100, -50, 100, 50}));

    auto* inner = outer->gameObject().CreateChild("inner")->AddComponent<engine::UIPanel>();
    inner->clipping = true;
    inner->SetRect(80, 30, 100, 100);  // in inner space; inner sits at root y -30
    ASSERT_TRUE(inner->RootClipRect(clip));
    // Inner alone covers x 30 to 130 and, after the -30 shift, y -50 to 50; outer cuts the right
    // side at 100. Outer's clip offset must not move inner, or its lower edge would rise to -20.
    EXPECT_EQ(clip, (UIRect{30, -50, 100, 50}));
}

}  // namespace
