// Touching widgets: the hit area is the widget on the screen at any window shape, the widget drawn on
// top takes the touch, clipped parts do not count, and a click is a press and release without a drag.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/ui/UIBoxCollider.h"
#include "engine/ui/UIInput.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UISprite.h"
#include "tests/engine/ui/UIFixture.h"

namespace {

using engine::Input;
using engine::UIBoxCollider;
using engine::UISprite;

struct Buttons : uitest::UIWorld {
    engine::UIInput input{scene};
    std::vector<std::string> clicks;

    explicit Buttons(int w = 720, int h = 1280) : UIWorld(w, h) {}

    UIBoxCollider* Button(const std::string& name, glm::vec2 at, glm::ivec2 size, int depth,
                          engine::GameObject* parent = nullptr) {
        auto* s = Add<UISprite>(name, at, parent);
        s->SetSize(size.x, size.y);
        s->depth = depth;
        auto* c = s->gameObject().AddComponent<UIBoxCollider>();
        c->onClick.push_back([this](engine::GameObject* o) { clicks.push_back(o->name()); });
        return c;
    }
    void Tap(glm::vec2 screen, glm::vec2 move = glm::vec2(0.0f)) {
        Input::PointerDown(screen);
        Frame();
        if (move != glm::vec2(0.0f)) {
            Input::PointerMove(screen + move);
            Frame();
        }
        Input::PointerUp(screen + move);
        Frame();
    }
};

TEST(UIBoxColliderTest, HitAreasFollowTheWidgetAtEveryWindowShape) {
    struct Case {
        int w, h, manualHeight;
        glm::vec2 inside, outside;  // screen pixels
    };
    // A 100 x 100 button centred at UI (100, 200).
    const Case cases[] = {
        {720, 1280, 1280, {460, 440}, {520, 440}},
        {1080, 1920, 1280, {690, 660}, {690, 580}},    // 1.5 pixels per unit: y 585..735
        {1080, 2340, 1560, {700, 800}, {700, 790}},    // tall phone, taller frame: y 795..945
        {1536, 2048, 1280, {1000, 760}, {1010, 760}},  // 1.6 pixels per unit: x 848..1008
    };
    for (const Case& c : cases) {
        Buttons b(c.w, c.h);
        b.root->manualHeight = c.manualHeight;
        UIBoxCollider* button = b.Button("b", {100, 200}, {100, 100}, 0);
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        EXPECT_TRUE(button->HitTest(c.inside));
        EXPECT_FALSE(button->HitTest(c.outside));
        EXPECT_TRUE(button->HitTest(b.root->UIToScreen({51, 151})));
        EXPECT_FALSE(button->HitTest(b.root->UIToScreen({49, 151})));
    }
}

TEST(UIBoxColliderTest, TheWidgetOnTopTakesTheTouchAndClippedPartsDoNotCount) {
    Buttons b;
    UIBoxCollider* low = b.Button("low", {0, 0}, {300, 300}, 1);
    UIBoxCollider* high = b.Button("high", {0, 0}, {100, 100}, 2);
    b.Frame();
    EXPECT_EQ(b.input.Pick({360, 640}), high);
    EXPECT_EQ(b.input.Pick({360 + 100, 640}), low);

    // A panel of higher depth wins over any widget depth of a lower panel.
    auto* popup = b.rootObject->CreateChild("popup")->AddComponent<engine::UIPanel>();
    popup->depth = 1;
    UIBoxCollider* dialog = b.Button("dialog", {0, 0}, {200, 200}, 0, &popup->gameObject());
    high->GetComponent<UISprite>()->depth = 500;
    b.Frame();
    EXPECT_GT(dialog->depth, high->depth);
    EXPECT_EQ(b.input.Pick({360, 640}), dialog);

    // The dialog's panel clips to its upper half: below it, the touch goes through.
    popup->clipping = true;
    popup->SetRect(0, 50, 400, 100);
    EXPECT_EQ(b.input.Pick({360, 640 - 60}), dialog);
    EXPECT_EQ(b.input.Pick({360, 640 + 60}), low);

    // Hidden buttons take nothing.
    low->gameObject().SetActive(false);
    EXPECT_EQ(b.input.Pick({360 + 120, 640}), nullptr);
}

TEST(UIBoxColliderTest, AClickIsAPressAndReleaseWithoutADrag) {
    struct Case {
        glm::vec2 move;
        bool clicks;
    };
    const Case cases[] = {
        {{0, 0}, true},    {{3, 4}, true},  // 5 pixels of jitter
        {{8, 0}, true},                     // at the threshold
        {{9, 0}, false},                    // beyond it
        {{0, -40}, false},
    };
    for (const Case& c : cases) {
        Buttons b;
        b.Button("ok", {0, 0}, {200, 200}, 0);
        int drags = 0;
        b.rootObject->FindChild("ok")->GetComponent<UIBoxCollider>()->onDrag.push_back(
            [&](engine::GameObject*, glm::vec2) { ++drags; });
        b.Tap({360, 640}, c.move);
        EXPECT_EQ(b.clicks.size(), c.clicks ? 1u : 0u) << c.move.x << "," << c.move.y;
        EXPECT_EQ(drags, c.move != glm::vec2(0.0f) ? 1 : 0);
    }

    // Away and back again is a drag, not a click.
    Buttons b;
    b.Button("ok", {0, 0}, {200, 200}, 0);
    Input::PointerDown({360, 640});
    b.Frame();
    Input::PointerMove({360, 600});
    b.Frame();
    Input::PointerMove({360, 640});
    b.Frame();
    Input::PointerUp({360, 640});
    b.Frame();
    EXPECT_TRUE(b.clicks.empty());
    // A press that starts elsewhere and is released on the button is no click either.
    Input::PointerDown({20, 20});
    b.Frame();
    Input::PointerMove({360, 640});
    b.Frame();
    Input::PointerUp({360, 640});
    b.Frame();
    EXPECT_TRUE(b.clicks.empty());
}

TEST(UIBoxColliderTest, AClickHandlerMayDestroyItsButton) {
    Buttons b;
    UIBoxCollider* button = b.Button("close", {0, 0}, {200, 200}, 0);
    button->onClick.push_back([&](engine::GameObject* o) { b.scene.Destroy(o); });
    button->onClick.push_back([&](engine::GameObject* o) { b.clicks.push_back(o->name() + " again"); });
    b.Tap({360, 640});
    EXPECT_EQ(b.clicks, (std::vector<std::string>{"close", "close again"}));
    EXPECT_EQ(b.rootObject->FindChild("close"), nullptr);
    b.Tap({360, 640});
    EXPECT_EQ(b.clicks.size(), 2u);
}

TEST(UIBoxColliderTest, WithoutAWidgetTheColliderUsesItsOwnBox) {
    Buttons b;
    engine::GameObject* o = b.rootObject->CreateChild("area");
    o->transform().localPosition = glm::vec3(0, 100, 0);
    auto* c = o->AddComponent<UIBoxCollider>();
    EXPECT_FALSE(c->HitTest({360, 540}));  // an empty box
    c->size = glm::vec2(50, 50);
    EXPECT_TRUE(c->HitTest({360, 540}));
    EXPECT_FALSE(c->HitTest({400, 540}));
}

}  // namespace
