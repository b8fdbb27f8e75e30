// Anchors follow their container's sides as the container takes the screen's shape.
#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/ui/UIAnchor.h"
#include "engine/ui/UIWidget.h"
#include "tests/engine/ui/UIFixture.h"

namespace {

using engine::UIPivot;

struct AnchorCase {
    glm::ivec2 container;  // the visible frame in UI units
    UIPivot side;
    glm::vec2 offset;
    glm::vec2 expected;  // local position
};

TEST(UIAnchorTest, KeepsItsObjectAtTheContainersSideAtEveryShape) {
    const AnchorCase cases[] = {
        {{720, 1280}, UIPivot::TopLeft, {80, -100}, {-280, 540}},
        {{720, 1600}, UIPivot::TopLeft, {80, -100}, {-280, 700}},   // 9:20 phone: taller frame
        {{960, 1280}, UIPivot::TopRight, {-80, -100}, {400, 540}},  // 3:4 tablet: wider frame
        {{720, 1560}, UIPivot::Bottom, {0, 120}, {0, -660}},
        {{720, 1280}, UIPivot::Center, {10, 20}, {10, 20}},
    };
    for (const AnchorCase& c : cases) {
        uitest::UIWorld world;
        auto* frame = world.Add<engine::UIWidget>("rootObj");
        frame->SetSize(c.container.x, c.container.y);
        engine::GameObject* button = frame->gameObject().CreateChild("button");
        auto* anchor = button->AddComponent<engine::UIAnchor>();
        anchor->side = c.side;
        anchor->offset = c.offset;
        world.Frame();
        const glm::vec3 p = button->transform().localPosition;
        EXPECT_FLOAT_EQ(p.x, c.expected.x) << c.container.x << "x" << c.container.y;
        EXPECT_FLOAT_EQ(p.y, c.expected.y) << c.container.x << "x" << c.container.y;

        // The frame changes with the window: the anchor follows on the next frame.
        frame->SetSize(c.container.x, c.container.y + 200);
        world.Frame();
        EXPECT_FLOAT_EQ(button->transform().localPosition.y,
                        c.expected.y + 100.0f * engine::UIWidget::PivotOffset(c.side).y * 2.0f - 100.0f);
    }
}

// A container that is not the parent (a dialog's safe-area frame beside its panel): the side's point is
// carried into the parent's space, wherever the two sit.
TEST(UIAnchorTest, FollowsAContainerThatIsNotItsParent) {
    uitest::UIWorld world;
    auto* safe = world.Add<engine::UIWidget>("safeArea", {0.0f, -12.0f});
    safe->SetSize(720, 1448);
    engine::GameObject* dialog = world.rootObject->CreateChild("dialog");
    dialog->transform().localPosition = glm::vec3(30.0f, 40.0f, 0.0f);
    engine::GameObject* counter = dialog->CreateChild("counter");
    auto* anchor = counter->AddComponent<engine::UIAnchor>();
    anchor->side = UIPivot::Top;
    anchor->offset = {0.0f, -52.0f};
    anchor->container = safe;
    world.Frame();
    // The safe frame's top is at -12 + 724 = 712 in the root; the dialog sits at (30, 40).
    EXPECT_FLOAT_EQ(counter->transform().localPosition.x, -30.0f);
    EXPECT_FLOAT_EQ(counter->transform().localPosition.y, 712.0f - 40.0f - 52.0f);

    safe->transform().localPosition.y = -40.0f;  // new insets move the frame
    world.Frame();
    EXPECT_FLOAT_EQ(counter->transform().localPosition.y, 684.0f - 40.0f - 52.0f);
}

}  // namespace
