// Pointer dispatch: the deepest surface under the pointer takes the press and keeps the touch (drags,
// release) to its end; other scenes' surfaces and dead listeners are never called. The held steering is
// a touch of its own on the free screen, which a focus group switches off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/ui/UIBoxCollider.h"
#include "engine/ui/UIEventListener.h"
#include "engine/ui/UIFocusGroup.h"
#include "engine/ui/UIInput.h"

namespace {

using engine::Input;
using engine::UIEventListener;

// A listener on the left half of a 100-pixel-wide screen.
class LeftHalf : public UIEventListener {
public:
    bool HitTest(glm::vec2 p) const override { return p.x < 50.0f; }
};

struct Touches {
    engine::Scene scene;
    engine::UIInput input{scene};
    std::vector<std::string> events;

    template <class T = UIEventListener>
    T* Surface(const std::string& name, int depth) {
        auto* listener = scene.CreateObject(name)->AddComponent<T>();
        listener->depth = depth;
        listener->onPress.push_back([this](engine::GameObject* o, bool down) {
            events.push_back(o->name() + (down ? " down" : " up"));
        });
        listener->onDrag.push_back([this](engine::GameObject* o, glm::vec2 d) {
            events.push_back(o->name() + " drag " + std::to_string(static_cast<int>(d.x)) + "," +
                             std::to_string(static_cast<int>(d.y)));
        });
        return listener;
    }
    void Frame() {
        scene.Tick(1.0f / 60.0f);
        Input::BeginFrame();
    }
    ~Touches() { Input::Reset(); }
};

TEST(UIInputTest, TheDeepestSurfaceUnderThePointerKeepsTheWholeTouch) {
    Touches t;
    t.Surface("box", 0);
    t.Surface<LeftHalf>("button", 5);
    Input::Reset();

    Input::PointerDown({20, 10});  // on the button
    t.Frame();
    Input::PointerMove({80, 14});  // off the button: the drag still belongs to it
    t.Frame();
    t.Frame();  // no movement: no drag event
    Input::PointerUp({80, 14});
    t.Frame();
    Input::PointerDown({70, 10});  // only the box is there
    t.Frame();
    Input::PointerUp({70, 10});
    t.Frame();

    const std::vector<std::string> expected = {"button down", "button drag 60,4", "button up", "box down",
                                               "box up"};
    EXPECT_EQ(t.events, expected);
}

TEST(UIInputTest, OtherScenesAndDeadListenersAreNeverCalled) {
    Touches t;
    engine::Scene other;
    auto* foreign = other.CreateObject("foreign")->AddComponent<UIEventListener>();
    foreign->depth = 100;
    bool foreignCalled = false;
    foreign->onPress.push_back([&](engine::GameObject*, bool) { foreignCalled = true; });
    UIEventListener* box = t.Surface("box", 0);
    Input::Reset();

    Input::PointerDown({10, 10});
    t.Frame();
    EXPECT_EQ(t.input.pressed(), box);
    // The surface goes away mid-touch: the rest of the touch goes nowhere.
    t.scene.Destroy(&box->gameObject());
    t.Frame();  // gone at the end of this frame
    Input::PointerMove({30, 10});
    t.Frame();
    Input::PointerUp({30, 10});
    t.Frame();
    EXPECT_EQ(t.events, std::vector<std::string>{"box down"});
    EXPECT_FALSE(foreignCalled);
    EXPECT_EQ(t.input.pressed(), nullptr);

    // A disabled surface takes nothing.
    UIEventListener* off = t.Surface("off", 9);
    off->SetEnabled(false);
    EXPECT_EQ(t.input.Pick({1, 1}), nullptr);
}

// Full deflection slides a third of the 720-pixel screen a second: 4 pixels a frame at 60 frames.
TEST(UIInputTest, HeldSteeringDragsTheFreeScreenUntilAFocusGroupTakesTheKeys) {
    engine::Screen::SetSize(720, 1280);
    Touches t;
    t.Surface("box", 0);
    Input::Reset();
    Input::SetSteer(1.0f);
    t.Frame();  // the thumb goes down
    t.Frame();
    Input::SetSteer(-0.5f);
    t.Frame();
    Input::SetSteer(0.0f);
    t.Frame();
    EXPECT_EQ(t.events, (std::vector<std::string>{"box down", "box drag 4,0", "box drag -2,0", "box up"}));

    // A dialog's focus takes the keys: no steering while it lives, and a held one is lifted.
    t.events.clear();
    Input::SetSteer(1.0f);
    t.Frame();
    t.Frame();
    auto* dialog = t.scene.CreateObject("dialog")->AddComponent<engine::UIFocusGroup>();
    t.Frame();
    t.Frame();
    EXPECT_EQ(t.events, (std::vector<std::string>{"box down", "box drag 4,0", "box up"}));
    EXPECT_FALSE(t.input.steering());
    t.scene.Destroy(&dialog->gameObject());
    t.Frame();
    t.events.clear();
    t.Frame();
    EXPECT_EQ(t.events, (std::vector<std::string>{"box down"}));  // it steers again
    Input::SetSteer(0.0f);
    t.Frame();
}

TEST(UIInputTest, SteeringOverAButtonNeitherSteersNorClicks) {
    engine::Screen::SetSize(720, 1280);
    Touches t;
    t.Surface("box", 0);
    auto* button = t.Surface<engine::UIBoxCollider>("button", 5);  // no widget: a box at the origin
    button->size = glm::vec2(10000.0f);
    bool clicked = false;
    button->onClick.push_back([&](engine::GameObject*) { clicked = true; });
    Input::Reset();
    Input::SetSteer(1.0f);
    t.Frame();
    Input::SetSteer(0.0f);
    t.Frame();
    EXPECT_TRUE(t.events.empty());
    EXPECT_FALSE(clicked);
}

}  // namespace
