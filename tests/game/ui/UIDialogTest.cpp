// The dialog's life: registered when created, brought in by Show, dismissed by CloseAction, then off
// the back-key stack, OnClose run once and destroyed; and the back key acting on the top dialog.
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Ref.h"
#include "game/ui/shell/UIDialog.h"
#include "tests/game/ui/UiTestScene.h"

namespace {

using State = ControlStateController::ControlState;
using uitest::UiTestScene;

class CountingDialog : public UIDialog {
public:
    int closeActions = 0;
    void CloseAction() override {
        ++closeActions;
        UIDialog::CloseAction();
    }
};

struct DialogScene : UiTestScene {
    engine::GameObject* popup = scene->CreateObject("popup");

    // A dialog as its template builds it: the animated panel below the dialog's root.
    CountingDialog* Dialog(bool withController = true) {
        engine::GameObject* obj = popup->CreateChild("Dialog");
        if (withController) {
            engine::GameObject* panel = obj->CreateChild("panel");
            AddTween(*panel, 2);
            AddTween(*panel, 1);
            panel->AddComponent<ControlStateController>();
        }
        return obj->AddComponent<CountingDialog>();
    }
    BackKeyManager& Stack() { return BackKeyManager::Instance(); }
    // No shell here: the key is checked as the shell's frame would.
    void Back() {
        engine::Input::BackKeyUp();
        Stack().CheckBackKey();
        Tick();
    }
};

TEST(UIDialog, LivesFromCreationToTheEndOfItsDismiss) {
    DialogScene s;
    CountingDialog* dialog = s.Dialog();
    engine::Ref<engine::GameObject> obj(&dialog->gameObject());
    int closed = 0;
    dialog->OnClose = [&closed] { ++closed; };
    ASSERT_TRUE(dialog->controller);
    EXPECT_EQ(dialog->controller->gameObject().name(), "panel");
    EXPECT_TRUE(s.Stack().isHasDialog());

    dialog->Show();
    s.Tick(8);
    EXPECT_EQ(dialog->controller->State(), State::Active);

    dialog->CloseAction();
    EXPECT_EQ(dialog->controller->State(), State::Dismiss);
    EXPECT_TRUE(s.Stack().isHasDialog());  // still on the stack while it leaves
    dialog->CloseAction();                 // a second close during the dismiss changes nothing
    s.Tick(8);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(obj);
    EXPECT_FALSE(s.Stack().isHasDialog());
}

TEST(UIDialog, WithoutAControllerItShowsByActivationAndClosesAtOnce) {
    DialogScene s;
    CountingDialog* dialog = s.Dialog(false);
    EXPECT_TRUE(s.log.Contains("popup dont have ControlStateController"));
    engine::Ref<engine::GameObject> obj(&dialog->gameObject());
    int closed = 0;
    dialog->OnClose = [&closed] { ++closed; };
    dialog->gameObject().SetActive(false);
    dialog->Show();
    EXPECT_TRUE(obj->activeSelf());
    dialog->Close();
    EXPECT_EQ(closed, 1);
    s.Tick(1);
    EXPECT_FALSE(obj);
    EXPECT_FALSE(s.Stack().isHasDialog());
}

TEST(UIDialog, CloseImmediateSkipsTheAnimation) {
    DialogScene s;
    CountingDialog* dialog = s.Dialog();
    engine::Ref<engine::GameObject> obj(&dialog->gameObject());
    int closed = 0;
    dialog->OnClose = [&closed] { ++closed; };
    dialog->Show();
    s.Tick(2);
    dialog->CloseImmediate();
    s.Tick(1);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(obj);
    EXPECT_FALSE(s.Stack().isHasDialog());
}

TEST(BackKey, ClosesTheTopDialogUnlessItIsNoBack) {
    struct Case {
        const char* name;
        bool topNoBack;
        int topCloses;
        int belowCloses;
    };
    for (const Case c : {Case{"top closes", false, 1, 0}, Case{"noBack swallows the key", true, 0, 0}}) {
        SCOPED_TRACE(c.name);
        DialogScene s;
        CountingDialog* below = s.Dialog();
        CountingDialog* top = s.Dialog();
        top->noBack = c.topNoBack;
        below->Show();
        top->Show();
        s.Tick(8);
        s.Back();
        EXPECT_EQ(top->closeActions, c.topCloses);
        EXPECT_EQ(below->closeActions, c.belowCloses);
    }
}

TEST(BackKey, ASecondKeyDuringTheDismissReachesTheSameDialog) {
    DialogScene s;
    CountingDialog* below = s.Dialog();
    CountingDialog* top = s.Dialog();
    below->Show();
    top->Show();
    s.Tick(8);
    s.Back();
    s.Back();
    EXPECT_EQ(top->closeActions, 2);
    EXPECT_EQ(below->closeActions, 0);
    s.Tick(8);
    s.Back();  // the top one is gone: the next key closes the one below
    EXPECT_EQ(below->closeActions, 1);
}

TEST(BackKeyStack, AddsAnObjectOnceAndNamesItsDialogType) {
    DialogScene s;
    CountingDialog* dialog = s.Dialog();
    s.Stack().AddToStack(&dialog->gameObject());
    ASSERT_EQ(s.Stack()._stack.size(), 1u);
    EXPECT_EQ(s.Stack()._stack[0]._type, "(anonymous namespace)::CountingDialog");
    engine::GameObject* plain = s.scene->CreateObject("Plain");
    s.Stack().AddToStack(plain);
    ASSERT_EQ(s.Stack()._stack.size(), 2u);
    EXPECT_EQ(s.Stack()._stack[1]._type, "");
    EXPECT_FLOAT_EQ(s.Stack()._stack[1]._depth, 2.0f);
    s.Stack().RemoveFromStack(plain);
    s.Stack().RemoveFromStack(plain);
    EXPECT_EQ(s.Stack()._stack.size(), 1u);
}

// Depths 1, 2, 3; the entries of depth 1 and 2 close; a new dialog gets depth 2 (count + 1) and goes
// below the entry of depth 3, so the back key closes the older dialog first.
TEST(BackKeyStack, ANewDialogCanLandBelowAnOlderOne) {
    DialogScene s;
    CountingDialog* first = s.Dialog();
    CountingDialog* second = s.Dialog();
    CountingDialog* third = s.Dialog();
    s.Stack().RemoveFromStack(&first->gameObject());
    s.Stack().RemoveFromStack(&second->gameObject());
    CountingDialog* fresh = s.Dialog();
    ASSERT_EQ(s.Stack()._stack.size(), 2u);
    EXPECT_EQ(s.Stack()._stack[0]._obj.Get(), &fresh->gameObject());
    EXPECT_FLOAT_EQ(s.Stack()._stack[0]._depth, 2.0f);
    EXPECT_EQ(s.Stack()._stack[1]._obj.Get(), &third->gameObject());
    third->Show();
    fresh->Show();
    s.Tick(8);
    s.Back();
    EXPECT_EQ(third->closeActions, 1);
    EXPECT_EQ(fresh->closeActions, 0);
}

// With a reference object the depth is a distance, so any order of arrival can be tested.
TEST(BackKeyStack, InsertionKeepsAscendingDepth) {
    struct Case {
        std::vector<float> arrivals;
        std::vector<float> expected;
        int newestAt;  // index of the last arrival in the result
    };
    const std::vector<Case> cases = {
        {{1, 2, 3}, {1, 2, 3}, 2},
        {{3, 2, 1}, {1, 2, 3}, 0},
        {{1, 3, 2}, {1, 2, 3}, 1},
        {{1, 2, 3, 2}, {1, 2, 2, 3}, 1},  // an equal depth goes before its twin
        {{5, 1, 4, 2, 3}, {1, 2, 3, 4, 5}, 2},
        {{10, 20, 30, 40, 50, 60, 70, 80, 45}, {10, 20, 30, 40, 45, 50, 60, 70, 80}, 4},
        {{10, 20, 30, 40, 50, 60, 70, 80, 5}, {5, 10, 20, 30, 40, 50, 60, 70, 80}, 0},
        {{10, 20, 30, 40, 50, 60, 70, 80, 75}, {10, 20, 30, 40, 50, 60, 70, 75, 80}, 7},
        {{10, 20, 30, 40, 50, 60, 70, 80, 15}, {10, 15, 20, 30, 40, 50, 60, 70, 80}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arrivals));
        UiTestScene s;
        BackKeyManager& stack = BackKeyManager::Instance();
        engine::GameObject* cam = s.scene->CreateObject("UICam");
        stack.UIRefCam = cam;
        engine::GameObject* last = nullptr;
        for (float depth : c.arrivals) {
            last = s.scene->CreateObject("Popup");
            last->transform().localPosition = glm::vec3(0.0f, 0.0f, depth);
            stack.AddToStack(last);
        }
        stack.UIRefCam = nullptr;
        std::vector<float> depths;
        int newest = -1;
        for (size_t i = 0; i < stack._stack.size(); ++i) {
            depths.push_back(stack._stack[i]._depth);
            if (stack._stack[i]._obj.Get() == last) {
                newest = static_cast<int>(i);
            }
        }
        EXPECT_EQ(depths, c.expected);
        EXPECT_EQ(newest, c.newestAt);
    }
}

TEST(BackKeyStack, EntriesOfDestroyedObjectsAreDropped) {
    UiTestScene s;
    BackKeyManager& stack = BackKeyManager::Instance();
    engine::GameObject* obj = s.scene->CreateObject("Popup");
    stack.AddToStack(obj);
    engine::Destroy(obj);
    EXPECT_FALSE(stack.isHasDialog());
    EXPECT_FALSE(stack.PopFromStack().has_value());
    stack.ProcessPopups();  // nothing to act on
}

}  // namespace
