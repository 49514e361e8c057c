#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/World.h"

using namespace Engine;

namespace {

std::vector<std::string>* journal = nullptr;

void Note(const std::string& s) {
    if (journal) journal->push_back(s);
}

class Recorder : public Behaviour {
public:
    std::string tag = "r";
    void Awake() override { Note(tag + ".Awake"); }
    void OnEnable() override { Note(tag + ".OnEnable"); }
    void Start() override { Note(tag + ".Start"); }
    void Update() override {
        Note(tag + ".Update");
        if (spawnOnUpdate) {
            spawnOnUpdate = false;
            auto* child = GetWorld()->CreateNode("spawned")->AddComponent<Recorder>();
            child->tag = "s";
        }
    }
    void LateUpdate() override { Note(tag + ".LateUpdate"); }
    void OnDisable() override { Note(tag + ".OnDisable"); }
    void OnDestroy() override { Note(tag + ".OnDestroy"); }
    bool spawnOnUpdate = false;
};

Routine RecordLoop(std::string tag) {
    for (;;) {
        Note(tag + ".routine");
        co_await NextFrame{};
    }
}

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override { journal = &log; }
    void TearDown() override { journal = nullptr; }
    std::vector<std::string> log;
    World world;
};

}  // namespace

TEST_F(WorldTest, FrameRunsUpdateThenRoutinesThenLateUpdate) {
    auto* r = world.CreateNode("a")->AddComponent<Recorder>();
    r->StartRoutine(RecordLoop("r"));
    log.clear();
    world.Step(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"r.Start", "r.Update", "r.routine", "r.LateUpdate"}));
    log.clear();
    world.Step(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"r.Update", "r.routine", "r.LateUpdate"}));
}

TEST_F(WorldTest, AwakeAndOnEnableRunAtCreationAndObjectsCreatedMidFrameStartNextFrame) {
    auto* r = world.CreateNode("a")->AddComponent<Recorder>();
    EXPECT_EQ(log, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    r->spawnOnUpdate = true;
    world.Step(0.1f);
    log.clear();
    world.Step(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"s.Start", "r.Update", "s.Update", "r.LateUpdate", "s.LateUpdate"}));
}

TEST_F(WorldTest, AwakeIsDeferredUntilTheNodeIsActivated) {
    Node* n = world.CreateNode("a");
    n->SetActive(false);
    n->AddComponent<Recorder>();
    world.Step(0.1f);
    EXPECT_TRUE(log.empty());
    n->SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
}

TEST_F(WorldTest, DisabledBehaviourAndInactiveNodeGetNoCallbacks) {
    auto* r = world.CreateNode("a")->AddComponent<Recorder>();
    auto* child = world.CreateNode("child", world.CreateNode("parent"))->AddComponent<Recorder>();
    child->tag = "c";
    r->SetEnabled(false);
    child->GetNode()->GetParent()->SetActive(false);
    EXPECT_FALSE(child->GetNode()->IsActiveInHierarchy());
    EXPECT_TRUE(child->GetNode()->IsActiveSelf());
    log.clear();
    world.Step(0.1f);
    EXPECT_TRUE(log.empty());
}

TEST_F(WorldTest, DestroyedNodeIsFoundUntilTheEndOfItsFrameThenHandlesReadNone) {
    class Destroyer : public Behaviour {
    public:
        Handle<Node> victim;
        bool foundAfterDestroy = false;
        void Update() override {
            GetWorld()->Destroy(victim.Get());
            foundAfterDestroy = GetWorld()->FindNode("victim") != nullptr && victim != nullptr;
        }
    };
    Node* victim = world.CreateNode("victim");
    auto* childRec = world.CreateNode("child", victim)->AddComponent<Recorder>();
    Handle<Recorder> childHandle(childRec);
    auto* d = world.CreateNode("d")->AddComponent<Destroyer>();
    d->victim = victim;
    Handle<Node> handle(victim);
    world.Step(0.1f);
    EXPECT_TRUE(d->foundAfterDestroy);
    EXPECT_TRUE(handle == nullptr);
    EXPECT_TRUE(childHandle == nullptr);
    EXPECT_EQ(world.FindNode("victim"), nullptr);
    EXPECT_EQ(world.FindNode("child"), nullptr);
    EXPECT_NE(std::find(log.begin(), log.end(), "r.OnDestroy"), log.end());
}

TEST_F(WorldTest, LookupsFollowTreeOrderAndActiveFlags) {
    Node* root = world.CreateNode("root");
    Node* a = world.CreateNode("a", root);
    Node* b = world.CreateNode("b", root);
    auto* ra = a->AddComponent<Recorder>();
    auto* rb = b->AddComponent<Recorder>();
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(), ra);
    a->SetActive(false);
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(), rb);
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(true), ra);
    EXPECT_EQ(world.FindObjectsOfType<Recorder>().size(), 1u);
    EXPECT_EQ(world.FindObjectsOfType<Recorder>(true).size(), 2u);
    EXPECT_EQ(ra->GetComponentInParent<Recorder>(), ra);
    Node* leaf = world.CreateNode("leaf", b);
    EXPECT_EQ(leaf->GetComponentInParent<Recorder>(), rb);
    EXPECT_EQ(root->Find("b/leaf"), leaf);
}

TEST_F(WorldTest, TimeAdvancesScaledAndUnscaled) {
    world.Time().timeScale = 0.5f;
    world.Step(0.2f);
    world.Step(0.2f);
    EXPECT_FLOAT_EQ(world.Time().deltaTime, 0.1f);
    EXPECT_NEAR(world.Time().gameClock, 0.2, 1e-6);
    EXPECT_NEAR(world.Time().unscaledTime, 0.4, 1e-6);
    EXPECT_EQ(world.Time().frameCount, 2u);
}

TEST_F(WorldTest, PointerEventsAreThisFrameOnly) {
    world.QueuePointerDown({10, 20});
    world.QueuePointerUp({12, 22});
    world.Step(0.1f);
    EXPECT_TRUE(world.Pointer().pressedThisFrame);
    EXPECT_TRUE(world.Pointer().releasedThisFrame);
    EXPECT_EQ(world.Pointer().position, Vector2(12, 22));
    world.Step(0.1f);
    EXPECT_FALSE(world.Pointer().pressedThisFrame);
    EXPECT_FALSE(world.Pointer().releasedThisFrame);
}

TEST_F(WorldTest, TheBackKeyIsDownForTheFrameItWasPressedIn) {
    world.Step(0.1f);
    EXPECT_FALSE(world.Pointer().backThisFrame);
    world.QueueBackPress();
    world.QueueBackPress();  // two presses before a frame are one
    EXPECT_FALSE(world.Pointer().backThisFrame);
    world.Step(0.1f);
    EXPECT_TRUE(world.Pointer().backThisFrame);
    world.Step(0.1f);
    EXPECT_FALSE(world.Pointer().backThisFrame);
}

TEST_F(WorldTest, SceneChangeKeepsPersistentRootsOnly) {
    world.RegisterScene("one", [](World& w) { w.CreateNode("fromOne"); });
    world.RegisterScene("two", [](World& w) { w.CreateNode("fromTwo"); });
    world.LoadScene("one");
    Node* keeper = world.CreateNode("keeper");
    world.DontDestroyOnLoad(keeper);
    world.LoadScene("two");
    EXPECT_EQ(world.FindNode("fromOne"), nullptr);
    EXPECT_NE(world.FindNode("fromTwo"), nullptr);
    EXPECT_EQ(world.FindNode("keeper"), keeper);
    EXPECT_EQ(world.GetSceneName(), "two");
}

TEST_F(WorldTest, ReparentingKeepsWorldPoseOrLocalValues) {
    Node* p = world.CreateNode("p");
    p->SetLocalPosition({10, 0, 0});
    p->SetLocalScale({2, 2, 2});
    Node* n = world.CreateNode("n");
    n->SetLocalPosition({12, 0, 0});
    n->SetParent(p, true);
    EXPECT_NEAR(n->GetLocalPosition().x, 1.0f, 1e-5f);
    EXPECT_NEAR(n->GetPosition().x, 12.0f, 1e-5f);
    Node* m = world.CreateNode("m");
    m->SetLocalPosition({1, 0, 0});
    m->SetParent(p, false);
    EXPECT_NEAR(m->GetPosition().x, 12.0f, 1e-5f);
}
