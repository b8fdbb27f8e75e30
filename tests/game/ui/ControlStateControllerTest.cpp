// The controller's transitions: which operations act in which state, when the tweens' end completes a
// transition, and that each completion runs its callback once.
#include <functional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/ui/UIEventListener.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIWidget.h"
#include "tests/game/ui/UiTestScene.h"

namespace {

using State = ControlStateController::ControlState;
using uitest::UiTestScene;

// Counts completed transitions. The handlers hold a pointer to the recorder, so no transition may
// complete once it is gone.
struct Recorder {
    int bringIn = 0;
    int dismiss = 0;
    void Attach(ControlStateController& c) {
        c.OnBringInComplete.Add([this](ControlStateController*) { ++bringIn; });
        c.OnDismissComplete.Add([this](ControlStateController*) { ++dismiss; });
    }
};

// One row of the transition table: a script run on a settled, hidden element, then the state,
// callback counts and visibility it must leave behind.
struct StateCase {
    const char* name;
    std::function<void(UiTestScene&, ControlStateController&)> script;
    State state;
    int bringIns;
    int dismisses;
    bool active;  // the element's object after the script
};

// Frames: a tween of 0.2 s ends in the 4th to 5th frame after it starts; 8 frames are plenty.
const std::vector<StateCase> kCases = {
    {"bring-in ends Active",
     [](UiTestScene& s, ControlStateController& c) {
         c.BringIn();
         s.Tick(8);
     },
     State::Active, 1, 0, true},
    {"bring-in is still running after one frame",
     [](UiTestScene& s, ControlStateController& c) {
         c.BringIn();
         s.Tick(1);
     },
     State::BringIn, 0, 0, true},
    {"a second BringIn does nothing",
     [](UiTestScene& s, ControlStateController& c) {
         // The repeat comes while the first bring-in is running; it neither restarts it nor adds a
         // second callback.
         c.BringIn();
         s.Tick(2);
         c.BringIn();
         s.Tick(8);
     },
     State::Active, 1, 0, true},
    {"Dismiss on an Inactive element does nothing",
     [](UiTestScene& s, ControlStateController& c) {
         // The element is already hidden, so no transition starts and no callback runs, unlike
         // DismissImmediate in the next case.
         c.Dismiss();
         s.Tick(8);
     },
     State::Inactive, 0, 0, false},
    {"DismissImmediate ends Inactive at once with its callback",
     [](UiTestScene&, ControlStateController& c) { c.DismissImmediate(); }, State::Inactive, 0, 1, false},
    {"BringInImmediate completes one frame later",
     [](UiTestScene& s, ControlStateController& c) {
         // The state changes at once, but completion is left to the next step; the case after this
         // one looks before that step.
         c.BringInImmediate();
         s.Tick(1);
     },
     State::Active, 1, 0, true},
    {"BringInImmediate is BringIn until that frame",
     [](UiTestScene&, ControlStateController& c) { c.BringInImmediate(); }, State::BringIn, 0, 0, true},
    {"a full dismiss hides the element",
     [](UiTestScene& s, ControlStateController& c) {
         c.BringIn();
         s.Tick(8);
         c.Dismiss();
         s.Tick(8);
     },
     State::Inactive, 1, 1, false},
    {"Dismiss during BringIn cuts the bring-in",
     [](UiTestScene& s, ControlStateController& c) {
         // The bring-in that was cut off never completes, so its callback must not run: the counts
         // are 0 and 1.
         c.BringIn();
         s.Tick(1);
         c.Dismiss();
         s.Tick(8);
     },
     State::Inactive, 0, 1, false},
    {"BringIn during Dismiss brings it back",
     [](UiTestScene& s, ControlStateController& c) {
         // The two bring-ins both complete, one before the dismiss and one after it. The dismiss
         // is cut off after a frame and reports nothing, hence 2 and 0.
         c.BringIn();
         s.Tick(8);
         c.Dismiss();
         s.Tick(1);
         c.BringIn();
         s.Tick(8);
     },
     State::Active, 2, 0, true},
    {"a second Dismiss does nothing",
     [](UiTestScene& s, ControlStateController& c) {
         c.BringIn();
         s.Tick(8);
         c.Dismiss();
         s.Tick(1);
         // A repeat while leaving is ignored, so the dismiss callback runs once.
         c.Dismiss();
         s.Tick(8);
     },
     State::Inactive, 1, 1, false},
};

TEST(ControlStateController, Transitions) {
    for (const StateCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // A fresh scene for each case keeps tweens and counts from leaking into the next.
        UiTestScene s;
        ControlStateController* ctrl = s.Element("Element");
        Recorder rec;
        rec.Attach(*ctrl);
        s.Tick(1);  // the element settles hidden, as an unused menu does
        ASSERT_FALSE(ctrl->gameObject().activeSelf());
        c.script(s, *ctrl);
        EXPECT_EQ(ctrl->State(), c.state);
        EXPECT_EQ(rec.bringIn, c.bringIns);
        EXPECT_EQ(rec.dismiss, c.dismisses);
        EXPECT_EQ(ctrl->gameObject().activeSelf(), c.active);
        // Dismissed() covers leaving as well as gone, so it is already true while the dismiss
        // tweens run.
        EXPECT_EQ(ctrl->Dismissed(), c.state == State::Dismiss || c.state == State::Inactive);
    }
}

TEST(ControlStateController, CollectingDisablesTheGroupsOfAnInactiveElement) {
    UiTestScene s;
    engine::GameObject* obj = s.scene->CreateObject("Element");
    auto* bring = UiTestScene::AddTween(*obj, 2);
    auto* other = UiTestScene::AddTween(*obj, 7);  // outside both groups: left alone
    auto* ctrl = obj->AddComponent<ControlStateController>();
    EXPECT_TRUE(ctrl->tweensCollected());
    EXPECT_FALSE(bring->enabled());
    EXPECT_TRUE(other->enabled());
    // The tween of group 7 is collected too; belonging to neither group just means the controller
    // does not switch it off.
    EXPECT_EQ(ctrl->tweens.size(), 2u);
}

// The flag is set in the constructor because AddComponent collects the tweens before it returns;
// setting it on the finished component would come too late.
struct WithChildTweens : ControlStateController {
    WithChildTweens() { findTweenersInChildren = true; }
};

TEST(ControlStateController, ChildTweensAreCollectedOnRequestAndHoldTheTransition) {
    UiTestScene s;
    engine::GameObject* obj = s.scene->CreateObject("Dialog");
    UiTestScene::AddTween(*obj, 2);
    // At roughly 0.05 s a frame this tween needs about 12 frames: it is still running after 8 and
    // done after 18.
    engine::TweenScale* slow = UiTestScene::AddTween(*obj->CreateChild("panel"), 2, 0.6f);
    auto* ctrl = obj->AddComponent<WithChildTweens>();
    // The own tween comes twice: once from the object, once from the subtree.
    ASSERT_EQ(ctrl->tweens.size(), 3u);
    ctrl->BringIn();
    s.Tick(8);  // the own tween has ended, the child's has not
    // The transition waits for the slowest tween of its group, so the finished one on the object
    // itself is not enough.
    EXPECT_EQ(ctrl->State(), State::BringIn);
    EXPECT_TRUE(slow->enabled());
    s.Tick(10);
    EXPECT_EQ(ctrl->State(), State::Active);
}

TEST(ControlStateController, ALoopingGroupTweenIsReportedAndDoesNotHoldTheTransition) {
    UiTestScene s;
    engine::GameObject* obj = s.scene->CreateObject("Root");
    engine::GameObject* child = obj->CreateChild("Glow");
    // A looping tween has no end; if the transition waited for it, the element would stay in
    // BringIn for good.
    UiTestScene::AddTween(*child, 2, 0.2f, engine::UITweener::Style::Loop);
    UiTestScene::AddTween(*obj, 2);
    auto* ctrl = obj->AddComponent<WithChildTweens>();
    // The report comes at collection, before any transition is started.
    EXPECT_TRUE(s.log.Contains(
        " UI TWEEN Style is not set to ONCE. \n Tweener Object name =  Glow \n Root Game object nameRoot"));
    ctrl->BringIn();
    s.Tick(8);
    EXPECT_EQ(ctrl->State(), State::Active);
}

TEST(ControlStateController, CollidersFollowTheState) {
    UiTestScene s;
    engine::GameObject* obj = s.scene->CreateObject("Menu");
    UiTestScene::AddTween(*obj, 2);
    // The group 1 tween gives the dismiss something to run, so the element is still leaving when
    // the button is checked.
    UiTestScene::AddTween(*obj, 1);
    auto* button = obj->CreateChild("CloseAction")->AddComponent<engine::UIEventListener>();
    // Set in the constructor for the same reason as WithChildTweens above: the colliders are
    // gathered while the component is being added.
    struct Flagged : ControlStateController {
        Flagged() { modifyActiveStateOfColliders = true; }
    };
    auto* ctrl = obj->AddComponent<Flagged>();
    ASSERT_EQ(ctrl->colliders.size(), 1u);
    ctrl->BringIn();
    EXPECT_TRUE(button->enabled());
    s.Tick(8);
    ctrl->Dismiss();
    EXPECT_FALSE(button->enabled());  // no clicks while it leaves
    // Returning in the middle of a dismiss gives the clicks back in the same call, without waiting
    // for a frame.
    ctrl->BringInImmediate();
    EXPECT_TRUE(button->enabled());
}

TEST(ControlStateController, ADismissedElementIsLeftAtFullOpacity) {
    UiTestScene s;
    engine::GameObject* obj = s.scene->CreateObject("Menu");
    auto* widget = obj->AddComponent<engine::UIWidget>();
    auto* panel = obj->AddComponent<engine::UIPanel>();
    UiTestScene::AddTween(*obj, 2);
    UiTestScene::AddTween(*obj, 1);
    auto* ctrl = obj->AddComponent<ControlStateController>();
    ctrl->BringIn();
    s.Tick(8);
    ctrl->Dismiss();
    // Set after Dismiss() and before the ticks, so the full opacity found below must come from the
    // completed dismiss. Without that reset the menu would come back invisible if its bring-in
    // does not fade.
    widget->SetAlpha(0.0f);  // as a fade-out leaves it
    panel->alpha = 0.0f;
    s.Tick(8);
    EXPECT_FALSE(obj->activeSelf());
    EXPECT_FLOAT_EQ(widget->alpha(), 1.0f);
    EXPECT_FLOAT_EQ(panel->alpha, 1.0f);
    EXPECT_FALSE(ctrl->enabled());  // stops stepping until the next transition
}

TEST(ControlStateController, AHandlerMayRemoveItselfWhileTheCallbackRuns) {
    UiTestScene s;
    ControlStateController* ctrl = s.Element("Element");
    int first = 0;
    int second = 0;
    // Declared ahead of the handler and captured by reference: Add() returns the id only after the
    // handler exists, and the handler reads it when it runs.
    int id = 0;
    id = ctrl->OnDismissComplete.Add([&](ControlStateController* c) {
        ++first;
        // Removing the running handler must not make the callback skip the one after it, which is
        // why second counts both calls.
        c->OnDismissComplete.Remove(id);
    });
    ctrl->OnDismissComplete.Add([&](ControlStateController*) { ++second; });
    ctrl->DismissImmediate();
    // The element is Inactive by now, yet DismissImmediate still runs its callback: second reaches
    // 2, while first stays at 1 because it removed itself.
    ctrl->DismissImmediate();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
}

}  // namespace
