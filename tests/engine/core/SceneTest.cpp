// The frame order, ownership and weak handles of the scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "tests/support/alloc/AllocationCounter.h"

using namespace engine;

namespace {

// Shared by all tracers, so entries stand in the order the scene made the calls. SetUp empties it
// for each test.
std::vector<std::string> g_Trace;

// Appends "tag:Callback" from every overridden step, which lets a test compare a whole frame with
// a list of strings.
class Tracer : public Component {
public:
    std::string tag = "t";
    void Awake() override { g_Trace.push_back(tag + ":Awake"); }
    void OnEnable() override { g_Trace.push_back(tag + ":OnEnable"); }
    void Start() override { g_Trace.push_back(tag + ":Start"); }
    void FixedUpdate() override { g_Trace.push_back(tag + ":FixedUpdate"); }
    void Update() override { g_Trace.push_back(tag + ":Update"); }
    void LateUpdate() override { g_Trace.push_back(tag + ":LateUpdate"); }
    void OnDisable() override { g_Trace.push_back(tag + ":OnDisable"); }
    void OnDestroy() override { g_Trace.push_back(tag + ":OnDestroy"); }
};

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        g_Trace.clear();
    }
    Scene scene;
};

TEST_F(SceneTest, FrameRunsItsPhasesInOrder) {
    auto* t = scene.CreateObject("a")->AddComponent<Tracer>();
    // A zero delay does not run the call on the spot. It waits for the tick and falls between
    // Update and LateUpdate.
    t->Invoke("late", 0.0f, [] { g_Trace.push_back("invoke"); });
    // 0.02 s of game time makes exactly one fixed step, so FixedUpdate appears once in the
    // expected list.
    scene.Tick(0.02f);
    const std::vector<std::string> expected = {"t:Awake",  "t:OnEnable", "t:Start",     "t:FixedUpdate",
                                               "t:Update", "invoke",     "t:LateUpdate"};
    EXPECT_EQ(g_Trace, expected);
}

TEST_F(SceneTest, FixedStepsFollowGameTime) {
    auto* t = scene.CreateObject("a")->AddComponent<Tracer>();
    // A frame of zero length runs Start without any fixed step, and the counts below begin from a
    // clean trace.
    scene.Tick(0.0f);  // Start
    g_Trace.clear();
    // 0.1 s divided into steps of 0.02 s gives 5.
    scene.Tick(0.1f);
    EXPECT_EQ(std::count(g_Trace.begin(), g_Trace.end(), "t:FixedUpdate"), 5);
    g_Trace.clear();
    Time::timeScale = 0.5f;
    // At half speed 0.05 s of game time passes: two steps of 0.02 s, with 0.01 s left over.
    scene.Tick(0.1f);
    EXPECT_EQ(std::count(g_Trace.begin(), g_Trace.end(), "t:FixedUpdate"), 2);  // 0.05 s of game time
    (void)t;
}

TEST_F(SceneTest, DestroyIsDeferredToTheEndOfTheFrameAndRefsReadNull) {
    GameObject* parent = scene.CreateObject("parent");
    GameObject* child = parent->CreateChild("child");
    auto* c = child->AddComponent<Tracer>();
    Ref<GameObject> parentRef(parent);
    Ref<Tracer> tracerRef(c);
    // Only the parent is named, yet the child and its component go with it, as the tracer's null
    // handle and its OnDestroy entry show.
    Destroy(parent);
    EXPECT_TRUE(parentRef);  // still there until the frame ends
    scene.Tick(0.02f);
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(tracerRef);
    EXPECT_EQ(tracerRef.Get(), nullptr);
    EXPECT_EQ(scene.objectCount(), 0);
    EXPECT_NE(std::find(g_Trace.begin(), g_Trace.end(), "t:OnDestroy"), g_Trace.end());
}

// Asks for its own destruction from inside Update, while the scene is still going through the
// frame.
class SelfDestroyer : public Component {
public:
    int updates = 0;
    void Update() override {
        ++updates;
        Destroy(&gameObject());
        Destroy(&gameObject());  // twice is harmless
    }
};

// Asks for another destruction while the scene is already destroying. The Ref reads null if the
// other object went first, where a raw pointer would dangle.
class DestroyOther : public Component {
public:
    Ref<GameObject> other;
    void OnDestroy() override { Destroy(other.Get()); }
};

TEST_F(SceneTest, DestroyFromUpdateAndFromOnDestroy) {
    auto* s = scene.CreateObject("self")->AddComponent<SelfDestroyer>();
    Ref<SelfDestroyer> ref(s);
    GameObject* victim = scene.CreateObject("victim");
    auto* chain = scene.CreateObject("chain")->AddComponent<DestroyOther>();
    chain->other = victim;
    Ref<GameObject> victimRef(victim);
    // The victim is never destroyed by the test itself. Its request comes from the chain's
    // OnDestroy at the end of the tick, and that same pass must still take it.
    Destroy(&chain->gameObject());
    scene.Tick(0.02f);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(victimRef);  // destroyed in the same pass
    EXPECT_EQ(scene.objectCount(), 0);
}

TEST_F(SceneTest, InactiveObjectsSkipUpdatesAndLeaveOnEnableOnDisable) {
    GameObject* root = scene.CreateObject("root");
    auto* t = root->CreateChild("child")->AddComponent<Tracer>();
    scene.Tick(0.02f);
    g_Trace.clear();
    // Switching off the root reaches the child's component through the hierarchy. OnDisable comes
    // once, and the following tick adds nothing.
    root->SetActive(false);
    EXPECT_FALSE(t->isActiveAndEnabled());
    scene.Tick(0.02f);
    EXPECT_EQ(g_Trace, std::vector<std::string>{"t:OnDisable"});
    g_Trace.clear();
    root->SetActive(true);
    // Coming back gives OnEnable alone, within the SetActive call; Awake and Start are not
    // repeated.
    EXPECT_EQ(g_Trace, std::vector<std::string>{"t:OnEnable"});
}

// The kept active-in-hierarchy flag against a walk up the parents, through every kind of change.
TEST_F(SceneTest, ActiveInHierarchyFollowsActivationAndReparenting) {
    GameObject* a = scene.CreateObject("a");
    GameObject* b = a->CreateChild("b");
    GameObject* c = b->CreateChild("c");
    GameObject* d = scene.CreateObject("d");
    GameObject* e = d->CreateChild("e");
    const std::vector<GameObject*> all{a, b, c, d, e};
    // The reference answer: an object is active only if it and all its ancestors have their own
    // flag set.
    auto walked = [](const GameObject* o) {
        for (; o != nullptr; o = o->parent()) {
            if (!o->activeSelf()) {
                return false;
            }
        }
        return true;
    };
    // The order matters, since each step starts from the state the earlier ones left. For example,
    // step 0 switches b off and c with it, and step 1 moves c under the active e, so c is active
    // again. Step 7 puts e under the inactive b and step 8 switches b back on, which must reach e.
    const std::vector<std::function<void()>> steps{
        [&] { b->SetActive(false); },        [&] { c->SetParent(e); },
        [&] { d->SetActive(false); },        [&] { c->SetActive(false); },
        [&] { c->SetParent(nullptr); },      [&] { d->SetActive(true); },
        [&] { c->SetActive(true); },         [&] { e->SetParent(b); },
        [&] { b->SetActive(true); },         [&] { a->SetActive(false); },
        [&] { scene.CreateObject("f", e); }, [&] { e->SetParent(nullptr); },
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        steps[i]();
        for (GameObject* o : all) {
            EXPECT_EQ(o->activeInHierarchy(), walked(o)) << o->name() << " after step " << i;
        }
    }
    // f was created under e while a, above it, was off, and it became active when e moved to the
    // top. It is not in the checked list, so it is checked here.
    GameObject* f = e->FindChild("f");
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->activeInHierarchy());
    // a is still off from step 9, so the move must switch off e and, below it, f.
    e->SetParent(a);
    EXPECT_FALSE(f->activeInHierarchy());
}

// A type that leaves a step to the base is not called for it again; one that overrides is, each frame.
TEST_F(SceneTest, StepsLeftToTheBaseAreSkippedAndOverridesStillRun) {
    // Overrides LateUpdate alone, so its other steps are left to the base.
    struct OnlyLate : Component {
        int late = 0;
        void LateUpdate() override { ++late; }
    };
    auto* late = scene.CreateObject("late")->AddComponent<OnlyLate>();
    auto* t = scene.CreateObject("traced")->AddComponent<Tracer>();
    for (int i = 0; i < 3; ++i) {
        scene.Tick(0.02f);
    }
    EXPECT_EQ(late->late, 3);
    EXPECT_EQ(std::count(g_Trace.begin(), g_Trace.end(), "t:Update"), 3);
    // Disabled and enabled again, the component keeps its skips and its calls.
    t->SetEnabled(false);
    // The tracer rests in this frame while the other component runs; the next frame has it the
    // other way round.
    scene.Tick(0.02f);
    t->SetEnabled(true);
    late->gameObject().SetActive(false);
    scene.Tick(0.02f);
    late->gameObject().SetActive(true);
    scene.Tick(0.02f);
    // Three frames, then one missed and two run in the last three, makes 5 for each component.
    EXPECT_EQ(late->late, 5);
    EXPECT_EQ(std::count(g_Trace.begin(), g_Trace.end(), "t:Update"), 5);
    // Moved under an inactive parent it rests; moved out again it runs.
    GameObject* shelf = scene.CreateObject("shelf");
    shelf->SetActive(false);
    t->gameObject().SetParent(shelf);
    scene.Tick(0.02f);
    t->gameObject().SetParent(nullptr);
    scene.Tick(0.02f);
    // One more than before: the frame under the shelf does not count, the one after leaving it
    // does.
    EXPECT_EQ(std::count(g_Trace.begin(), g_Trace.end(), "t:Update"), 6);
}

TEST_F(SceneTest, InstantiateNamesTheCloneAndAwakesAfterTheTreeIsBuilt) {
    // The prefab adds this component before it creates "Box", so Awake finds the child only if it
    // is held back until the builder has finished.
    struct Finder : Component {
        bool sawChild = false;
        void Awake() override { sawChild = gameObject().FindChild("Box") != nullptr; }
    };
    Resources::Register("Actor/Role01", [](GameObject& root) {
        root.AddComponent<Finder>();
        root.CreateChild("Box");
    });
    GameObject* a = Instantiate(Resources::Load("Actor/Role01"));
    ASSERT_NE(a, nullptr);
    // The clone is named after the last part of the path, with "(Clone)" added.
    EXPECT_EQ(a->name(), "Role01(Clone)");
    EXPECT_TRUE(a->GetComponent<Finder>()->sawChild);
    EXPECT_EQ(Resources::Load("Actor/Missing"), nullptr);
    // A missing prefab loads as null, and Instantiate passes the null on.
    EXPECT_EQ(Instantiate(Resources::Load("Actor/Missing")), nullptr);
    // Prefab registrations are static and would otherwise remain for later tests.
    Resources::ClearPrefabs();
}

TEST_F(SceneTest, TransformsComposeThroughTheHierarchy) {
    GameObject* parent = scene.CreateObject("p");
    parent->transform().localPosition = {10, 0, 0};
    parent->transform().SetLocalEulerAngles({0, 90, 0});
    GameObject* child = parent->CreateChild("c");
    child->transform().localPosition = {0, 0, 1};
    // A turn of 90 degrees about Y carries the child's offset (0, 0, 1) to (1, 0, 0); added to the
    // parent's 10 that gives x = 11.
    const glm::vec3 p = child->transform().position();
    EXPECT_NEAR(p.x, 11.0f, 1e-5f);
    EXPECT_NEAR(p.z, 0.0f, 1e-5f);
    // To keep the world pose, the local position is rewritten from (0, 0, 1) to (11, 0, 0).
    child->SetParent(nullptr);  // keeps its world pose
    EXPECT_NEAR(child->transform().localPosition.x, 11.0f, 1e-5f);
    EXPECT_EQ(scene.Find("c"), child);
}

// World matrices are remembered between reads: every kind of change must still show in the next read.
TEST_F(SceneTest, WorldPoseFollowsEveryChangeAfterAnEarlierRead) {
    GameObject* root = scene.CreateObject("root");
    GameObject* mid = root->CreateChild("mid");
    GameObject* leaf = mid->CreateChild("leaf");
    leaf->transform().localPosition = {0, 0, 1};
    // Each read refreshes the remembered matrix, so the next change has something stale to
    // replace.
    auto leafAt = [&] { return leaf->transform().position(); };
    auto near = [](glm::vec3 a, glm::vec3 b) { return glm::length(a - b) < 1e-5f; };

    EXPECT_TRUE(near(leafAt(), {0, 0, 1}));
    root->transform().localPosition = {5, 0, 0};  // a grandparent's field
    EXPECT_TRUE(near(leafAt(), {5, 0, 1}));
    mid->transform().SetLocalEulerAngles({0, 90, 0});  // the parent's rotation
    // The turn sends the leaf's offset along X, giving 5 + 1 = 6. Doubling the scale below makes
    // it 5 + 2 = 7.
    EXPECT_TRUE(near(leafAt(), {6, 0, 0}));
    mid->transform().localScale = {2, 2, 2};  // the parent's scale
    EXPECT_TRUE(near(leafAt(), {7, 0, 0}));
    leaf->transform().localPosition = {0, 0, 0};  // its own field
    EXPECT_TRUE(near(leafAt(), {5, 0, 0}));

    GameObject* other = scene.CreateObject("other");
    other->transform().localPosition = {0, 100, 0};
    leaf->SetParent(other, false);  // a new parent, the local fields kept
    EXPECT_TRUE(near(leafAt(), {0, 100, 0}));
    // Takes leaf along as its child, so leafAt must not be called from here on.
    scene.Destroy(other);
    scene.Tick(0.0f);  // a parent replaced by a new object that may reuse its memory
    GameObject* again = scene.CreateObject("again");
    again->transform().localPosition = {0, -3, 0};
    GameObject* child = again->CreateChild("child");
    EXPECT_TRUE(near(child->transform().position(), {0, -3, 0}));
}

// Accepts a single message name and answers false to others. The argument is copied because a
// string_view does not own its text.
class Receiver : public Component {
public:
    std::string got;
    bool OnMessage(std::string_view method, std::string_view arg) override {
        if (method != "VideoAdsClosedCallBack") {
            return false;
        }
        got = std::string(arg);
        return true;
    }
};

TEST_F(SceneTest, PostedMessagesArriveInTheNextFrame) {
    auto* r = scene.CreateObject("Platform")->AddComponent<Receiver>();
    scene.PostMessage("Platform", "VideoAdsClosedCallBack", "video");
    // Posting only queues the message, so nothing has arrived before the tick.
    EXPECT_EQ(r->got, "");
    scene.Tick(0.02f);
    EXPECT_EQ(r->got, "video");
}

// Pooled objects destroyed a few at a time (one taking another along from its OnDestroy) and a host
// message in the same frames: once the first such frame has grown the scene's lists, a frame allocates
// nothing.
TEST_F(SceneTest, DestroysAndMessagesOfASteadyFrameAllocateNothing) {
    std::vector<GameObject*> made;
    made.reserve(24);
    // Each round makes three objects: a, its child, and b, which goes when a's OnDestroy asks for
    // it.
    for (int i = 0; i < 12; ++i) {
        GameObject* first = scene.CreateObject("a");
        // Disabled, so its Update never runs and the child goes only when its parent is destroyed.
        first->CreateChild("child")->AddComponent<SelfDestroyer>()->SetEnabled(false);
        GameObject* second = scene.CreateObject("b");
        first->AddComponent<DestroyOther>()->other = second;
        made.push_back(first);
    }
    auto* receiver = scene.CreateObject("Platform")->AddComponent<Receiver>();
    scene.Tick(0.02f);
    auto frame = [&](size_t i) {
        Destroy(made[i]);
        scene.PostMessage("Platform", "VideoAdsClosedCallBack", "video");
        // Emptied so that a message left over from the frame before cannot pass for a new one.
        receiver->got.clear();
        // Opened after Destroy and PostMessage, so only what the tick itself allocates is counted.
        const test::AllocationScope tick;
        scene.Tick(0.02f);
        return tick.Made();
    };
    frame(0);  // grows the lists
    for (size_t i = 1; i < made.size(); ++i) {
        EXPECT_EQ(frame(i), 0u) << "frame " << i;
        EXPECT_EQ(receiver->got, "video");
    }
    // Only the message receiver is left: all twelve trees and their partners are gone.
    EXPECT_EQ(scene.objectCount(), 1);
}

}  // namespace
