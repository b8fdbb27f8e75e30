// The keys' focus: buttons in reading order and by direction, Submit and Start pressing through the
// tap's path, a lost focus falling back to the default, only the group on top taking the keys and
// showing its ring, and the ring only while the keys are in use.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/ui/UIBoxCollider.h"
#include "engine/ui/UIFocusGroup.h"
#include "engine/ui/UIInput.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UISprite.h"
#include "tests/engine/ui/UIFixture.h"

namespace {

using engine::Input;
using engine::NavKey;
using engine::UIBoxCollider;
using engine::UIFocusGroup;

struct Dialogs : uitest::UIWorld {
    engine::UIInput input{scene};
    std::vector<std::string> events;

    // A dialog: a panel at `depth` with a focus group.
    UIFocusGroup* Group(const std::string& name, int depth) {
        engine::GameObject* obj = rootObject->CreateChild(name);
        obj->AddComponent<engine::UIPanel>()->depth = depth;
        return obj->AddComponent<UIFocusGroup>();
    }
    UIBoxCollider* Button(UIFocusGroup& group, const std::string& name, glm::vec2 at, bool focusable = true,
                          engine::GameObject* parent = nullptr) {
        auto* sprite = Add<engine::UISprite>(name, at, parent != nullptr ? parent : &group.gameObject());
        sprite->SetSprite("rounded");
        sprite->SetSize(120, 80);
        sprite->depth = 3;
        auto* button = sprite->gameObject().AddComponent<UIBoxCollider>();
        button->focusable = focusable;
        button->onPress.push_back([this](engine::GameObject* o, bool down) {
            events.push_back(o->name() + (down ? " down" : " up"));
        });
        button->onClick.push_back([this](engine::GameObject* o) { events.push_back(o->name() + " click"); });
        return button;
    }
    void Key(NavKey key) {
        Input::NavKeyDown(key);
        Frame();
    }
    static std::string Name(const UIBoxCollider* button) {
        return button != nullptr ? button->gameObject().name() : "none";
    }
};

// A 2 x 2 grid, and what the keys must pass over: a hidden button and a blocker that takes touches only.
struct Grid : Dialogs {
    UIFocusGroup* group = Group("dialog", 10);
    std::map<std::string, UIBoxCollider*> at;

    Grid() {
        at["TL"] = Button(*group, "TL", {-150, 100});
        at["TR"] = Button(*group, "TR", {150, 110});  // a little off the row: still the same row
        at["BL"] = Button(*group, "BL", {-150, -100});
        at["BR"] = Button(*group, "BR", {150, -100});
        Button(*group, "hidden", {0, 0})->gameObject().SetActive(false);
        Button(*group, "blocker", {0, 300}, false);
        Frame();
    }
};

TEST(UIFocusGroupTest, TheKeysGoThroughTheButtonsInReadingOrderAndByDirection) {
    struct Case {
        const char* from;
        NavKey key;
        const char* to;
    };
    const Case cases[] = {
        {"TL", NavKey::Next, "TR"},     {"TR", NavKey::Next, "BL"},     {"BR", NavKey::Next, "TL"},
        {"TL", NavKey::Previous, "BR"}, {"BL", NavKey::Previous, "TR"}, {"TL", NavKey::Right, "TR"},
        {"TL", NavKey::Down, "BL"},     {"BR", NavKey::Up, "TR"},       {"TR", NavKey::Left, "TL"},
        {"TR", NavKey::Down, "BR"},   // straight down, never across
        {"TR", NavKey::Right, "BL"},  // nothing that way: the reading order
        {"TL", NavKey::Up, "BR"},     // nothing above: back round the reading order
    };
    Grid g;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        ASSERT_TRUE(g.group->Focus(g.at[c.from]));
        g.Key(c.key);
        EXPECT_EQ(Dialogs::Name(g.group->focused()), c.to);
    }
    EXPECT_TRUE(g.events.empty());  // moving presses nothing

    // The buttons of a group nested inside belong to that group.
    engine::GameObject* inner = g.group->gameObject().CreateChild("inner");
    g.Button(*inner->AddComponent<UIFocusGroup>(), "nested", {0, -300}, true, inner);
    std::vector<UIBoxCollider*> order;
    g.group->Buttons(order);
    std::vector<std::string> names;
    for (const UIBoxCollider* b : order) {
        names.push_back(Dialogs::Name(b));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"TL", "TR", "BL", "BR"}));
}

TEST(UIFocusGroupTest, SubmitPressesTheFocusedButtonAndStartTheDefaultAsATapWould) {
    Grid g;
    g.group->defaultButton = [&g] { return g.at["BR"]; };
    g.group->Focus(nullptr);  // as a dialog opens: no focus yet
    g.Frame();
    EXPECT_EQ(Dialogs::Name(g.group->focused()), "BR");  // the default, before any key
    g.Key(NavKey::Up);
    g.Key(NavKey::Submit);
    EXPECT_EQ(g.events, (std::vector<std::string>{"TR down", "TR up", "TR click"}));
    g.events.clear();
    g.Key(NavKey::Start);
    EXPECT_EQ(g.events, (std::vector<std::string>{"BR down", "BR up", "BR click"}));
    EXPECT_EQ(Dialogs::Name(g.group->focused()), "TR");  // start leaves the focus where it is
    // A group takes its keys: nothing is left for what lies behind it.
    Input::NavKeyDown(NavKey::Submit);
    g.scene.Tick(1.0f / 60.0f);
    EXPECT_FALSE(Input::GetNavKeyDown(NavKey::Submit));
    // The keys refuse buttons that cannot take the focus.
    EXPECT_FALSE(g.group->Focus(g.group->gameObject().FindChild("blocker")->GetComponent<UIBoxCollider>()));
}

TEST(UIFocusGroupTest, AFocusThatGoesAwayFallsBackToTheDefaultOrWaitsForIt) {
    Grid g;
    UIBoxCollider* offer = nullptr;  // what the dialog offers as its primary action
    g.group->defaultButton = [&offer] { return offer; };
    g.group->Focus(nullptr);
    g.Frame();
    EXPECT_EQ(g.group->focused(), nullptr);  // nothing offered yet: no focus, Submit does nothing
    g.Key(NavKey::Submit);
    EXPECT_TRUE(g.events.empty());
    g.Key(NavKey::Previous);  // but the keys reach the buttons all the same
    EXPECT_EQ(Dialogs::Name(g.group->focused()), "BR");
    g.group->Focus(nullptr);
    offer = g.at["BL"];
    g.Frame();
    EXPECT_EQ(Dialogs::Name(g.group->focused()), "BL");
    g.Key(NavKey::Right);
    ASSERT_EQ(Dialogs::Name(g.group->focused()), "BR");
    g.at["BR"]->gameObject().SetActive(false);  // the focused button is taken away
    g.Frame();
    EXPECT_EQ(Dialogs::Name(g.group->focused()), "BL");
    g.at["BL"]->focusable = false;  // spent, and the default
    offer = nullptr;
    g.group->defaultButton = nullptr;  // no default at all: the first in reading order
    g.Frame();
    EXPECT_EQ(Dialogs::Name(g.group->focused()), "TL");
}

TEST(UIFocusGroupTest, TheGroupDrawnOnTopTakesTheKeysAndShowsTheRing) {
    Dialogs d;
    UIFocusGroup* question = d.Group("question", 12);  // drawn over the older, lower one
    d.Button(*question, "yes", {0, 0});
    UIFocusGroup* pause = d.Group("pause", 10);
    d.Button(*pause, "resume", {0, 0});
    d.Frame();
    EXPECT_EQ(UIFocusGroup::Top(d.scene), question);
    d.Key(NavKey::Submit);
    EXPECT_EQ(d.events, (std::vector<std::string>{"yes down", "yes up", "yes click"}));
    EXPECT_TRUE(question->ringShown());
    EXPECT_FALSE(pause->ringShown());

    UIFocusGroup* note = d.Group("note", 12);  // as high, newer
    d.Button(*note, "ok", {0, 0});
    d.Frame();
    EXPECT_EQ(UIFocusGroup::Top(d.scene), note);
    EXPECT_FALSE(question->ringShown());
    note->gameObject().SetActive(false);
    question->gameObject().SetActive(false);
    EXPECT_EQ(UIFocusGroup::Top(d.scene), pause);
    pause->gameObject().SetActive(false);
    EXPECT_EQ(UIFocusGroup::Top(d.scene), nullptr);
    // With no group live the keys are left for the game.
    Input::NavKeyDown(NavKey::Submit);
    d.scene.Tick(1.0f / 60.0f);
    EXPECT_TRUE(Input::GetNavKeyDown(NavKey::Submit));
}

TEST(UIFocusGroupTest, TheRingAndTheGrowthShowOnlyWhileTheKeysAreInUse) {
    Grid g;
    const auto ring = [&g](const char* name) {
        const engine::GameObject* r = g.at[name]->gameObject().FindChild("focusRing");
        return r != nullptr && r->activeInHierarchy();
    };
    const auto scale = [&g](const char* name) { return g.at[name]->transform().localScale.x; };
    g.Frame();
    ASSERT_EQ(Dialogs::Name(g.group->focused()), "TL");
    EXPECT_FALSE(g.group->ringShown());  // a touch player never sees it
    EXPECT_FALSE(ring("TL"));
    EXPECT_EQ(scale("TL"), 1.0f);

    g.Key(NavKey::Next);
    EXPECT_TRUE(ring("TR"));
    EXPECT_FALSE(ring("TL"));
    EXPECT_FLOAT_EQ(scale("TR"), g.group->focusScale);
    EXPECT_EQ(scale("TL"), 1.0f);
    const auto* sprite = g.at["TR"]->gameObject().FindChild("focusRing")->GetComponent<engine::UISprite>();
    EXPECT_LT(sprite->depth, 3);  // under the button and what it carries

    Input::PointerDown({10, 10});  // the pointer again
    g.Frame();
    EXPECT_FALSE(ring("TR"));
    EXPECT_EQ(scale("TR"), 1.0f);
}

}  // namespace
