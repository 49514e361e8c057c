/*
 * Drives a World frame by frame and checks the order of callbacks, activation, lookups, time,
 * input, scene changes, reparenting and destruction. Most fixture tests attach Recorder
 * behaviours, which write their tag and callback name through a global journal into the fixture's
 * log; the test clears the log, calls Step and compares what was noted. Destroy takes effect at
 * the end of a step or in FlushDestroyed, so the destruction tests act between the request and
 * that point and then read Handles, since raw pointers to freed nodes must not be used. Tests at
 * the end cover callback flags, stamps across threads and sibling order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <cstdint>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/World.h"

using namespace Engine;

namespace {

// Behaviours are created by AddComponent with no arguments, so they reach the running test's log
// through this pointer. It is null outside a fixture test.
std::vector<std::string>* journal = nullptr;

void Note(const std::string& s) {
    // The fixture's world is destroyed after TearDown has cleared the pointer, so callbacks that
    // run during that destruction are dropped here.
    if (journal) journal->push_back(s);
}

class Recorder : public Behaviour {
public:
    // Tests change the tag after AddComponent returns. On an active node Awake and OnEnable have
    // run by then, so they are noted under "r" whatever the later tag.
    std::string tag = "r";
    void Awake() override { Note(tag + ".Awake"); }
    void OnEnable() override { Note(tag + ".OnEnable"); }
    void Start() override { Note(tag + ".Start"); }
    void Update() override {
        Note(tag + ".Update");
        if (spawnOnUpdate) {
            // Cleared before spawning, so a single child is made however many frames follow.
            spawnOnUpdate = false;
            auto* child = GetWorld()->CreateNode("spawned")->AddComponent<Recorder>();
            // The new child has noted its Awake as "r" already; its Start and later callbacks use
            // "s".
            child->tag = "s";
        }
    }
    void LateUpdate() override { Note(tag + ".LateUpdate"); }
    void OnDisable() override { Note(tag + ".OnDisable"); }
    void OnDestroy() override { Note(tag + ".OnDestroy"); }
    bool spawnOnUpdate = false;
};

// The tag is taken by value, so the coroutine keeps its own copy while suspended; a reference to
// the caller's temporary would dangle after the first wait.
Routine RecordLoop(std::string tag) {
    for (;;) {
        Note(tag + ".routine");
        // Hands control back until the next frame. Without it the loop would not end; with it a
        // frame adds one note.
        co_await NextFrame{};
    }
}

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override { journal = &log; }
    void TearDown() override { journal = nullptr; }
    // Declared before the world, so it is destroyed after it.
    std::vector<std::string> log;
    World world;
};

}  // namespace

TEST_F(WorldTest, FrameRunsUpdateThenRoutinesThenLateUpdate) {
    auto* r = world.CreateNode("a")->AddComponent<Recorder>();
    r->StartRoutine(RecordLoop("r"));
    // Drops the notes of creation, so the comparison covers exactly one frame.
    log.clear();
    world.Step(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"r.Start", "r.Update", "r.routine", "r.LateUpdate"}));
    log.clear();
    world.Step(0.1f);
    // Start belongs to the first frame alone; the routine goes on between Update and LateUpdate.
    EXPECT_EQ(log, (std::vector<std::string>{"r.Update", "r.routine", "r.LateUpdate"}));
}

TEST_F(WorldTest, AwakeAndOnEnableRunAtCreationAndObjectsCreatedMidFrameStartNextFrame) {
    auto* r = world.CreateNode("a")->AddComponent<Recorder>();
    EXPECT_EQ(log, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    r->spawnOnUpdate = true;
    // The child is spawned during this frame's Update; the log is cleared afterwards, so only the
    // following frame is compared.
    world.Step(0.1f);
    log.clear();
    world.Step(0.1f);
    // s.Start comes before r.Update although r is the older: pending Starts run ahead of the
    // frame's Updates.
    EXPECT_EQ(log,
              (std::vector<std::string>{"s.Start", "r.Update", "s.Update", "r.LateUpdate", "s.LateUpdate"}));
}

TEST_F(WorldTest, AwakeIsDeferredUntilTheNodeIsActivated) {
    Node* n = world.CreateNode("a");
    // Has to come before AddComponent, which would otherwise run Awake on the spot.
    n->SetActive(false);
    n->AddComponent<Recorder>();
    world.Step(0.1f);
    EXPECT_TRUE(log.empty());
    n->SetActive(true);
    // Activation itself runs both callbacks; no Step lies between.
    EXPECT_EQ(log, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
}

TEST_F(WorldTest, DisabledBehaviourAndInactiveNodeGetNoCallbacks) {
    auto* r = world.CreateNode("a")->AddComponent<Recorder>();
    auto* child = world.CreateNode("child", world.CreateNode("parent"))->AddComponent<Recorder>();
    child->tag = "c";
    r->SetEnabled(false);
    // Switches off the parent, not the child, so the child's own flag stays on while its state in
    // the hierarchy is off. The two checks below tell these apart.
    child->GetNode()->GetParent()->SetActive(false);
    EXPECT_FALSE(child->GetNode()->IsActiveInHierarchy());
    EXPECT_TRUE(child->GetNode()->IsActiveSelf());
    // Switching off may have noted callbacks of its own. What matters is that the next frame adds
    // none, not even the pending Start.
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
            // Runs right after Destroy in the same Update: the request just marks the node, so
            // both the lookup and the handle must still reach it.
            foundAfterDestroy = GetWorld()->FindNode("victim") != nullptr && victim != nullptr;
        }
    };
    Node* victim = world.CreateNode("victim");
    auto* childRec = world.CreateNode("child", victim)->AddComponent<Recorder>();
    // The handle is made while the recorder is alive. After the step childRec must not be used,
    // but the handle can still be compared with nullptr.
    Handle<Recorder> childHandle(childRec);
    auto* d = world.CreateNode("d")->AddComponent<Destroyer>();
    d->victim = victim;
    Handle<Node> handle(victim);
    world.Step(0.1f);
    // Reading through d is fine because its node was not under the victim.
    EXPECT_TRUE(d->foundAfterDestroy);
    EXPECT_TRUE(handle == nullptr);
    EXPECT_TRUE(childHandle == nullptr);
    EXPECT_EQ(world.FindNode("victim"), nullptr);
    EXPECT_EQ(world.FindNode("child"), nullptr);
    EXPECT_NE(std::find(log.begin(), log.end(), "r.OnDestroy"), log.end());
}

// AnyObjectOfType asks of the objects FindObjectsOfType lists, in its order, and stops at the
// first that passes.
TEST_F(WorldTest, AnyObjectOfTypeTestsWhatFindObjectsOfTypeListsUntilOnePasses) {
    Node* root = world.CreateNode("root");
    for (const char* tag : {"a", "b", "c"}) world.CreateNode(tag, root)->AddComponent<Recorder>()->tag = tag;
    world.CreateNode("plain", root);
    root->GetChild(1)->SetActive(false);  // "b"
    // asked holds the tags the predicate should see, in order, up to and including the match. For
    // "c" without inactive objects that is a, c: b is skipped because its node is off.
    const struct {
        std::string wanted;
        bool includeInactive;
        bool found;
        std::vector<std::string> asked;
    } cases[] = {
        {"a", false, true, {"a"}},
        {"c", false, true, {"a", "c"}},
        {"b", false, false, {"a", "c"}},
        {"b", true, true, {"a", "b"}},
        {"none", true, false, {"a", "b", "c"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> asked;
        const bool found = world.AnyObjectOfType<Recorder>(
            [&](const Recorder& r) {
                asked.push_back(r.tag);
                return r.tag == c.wanted;
            },
            c.includeInactive);
        EXPECT_EQ(found, c.found) << c.wanted;
        EXPECT_EQ(asked, c.asked) << c.wanted;
        std::vector<std::string> listed;
        for (const Recorder* r : world.FindObjectsOfType<Recorder>(c.includeInactive)) listed.push_back(r->tag);
        // The search stops at its match, so asked may be shorter than listed; only that many
        // leading tags are compared.
        EXPECT_TRUE(std::equal(asked.begin(), asked.end(), listed.begin())) << c.wanted;
    }
}

TEST_F(WorldTest, LookupsFollowTreeOrderAndActiveFlags) {
    Node* root = world.CreateNode("root");
    Node* a = world.CreateNode("a", root);
    Node* b = world.CreateNode("b", root);
    auto* ra = a->AddComponent<Recorder>();
    auto* rb = b->AddComponent<Recorder>();
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(), ra);
    a->SetActive(false);
    // With a off, the search moves on to the next active match in tree order; passing true brings
    // ra back as the first.
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(), rb);
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(true), ra);
    EXPECT_EQ(world.FindObjectsOfType<Recorder>().size(), 1u);
    EXPECT_EQ(world.FindObjectsOfType<Recorder>(true).size(), 2u);
    // The search upwards begins at the component's own node, so ra finds itself even though its
    // node is inactive.
    EXPECT_EQ(ra->GetComponentInParent<Recorder>(), ra);
    Node* leaf = world.CreateNode("leaf", b);
    EXPECT_EQ(leaf->GetComponentInParent<Recorder>(), rb);
    // The path is relative to root and names one child per part.
    EXPECT_EQ(root->Find("b/leaf"), leaf);
}

TEST_F(WorldTest, TimeAdvancesScaledAndUnscaled) {
    world.Time().timeScale = 0.5f;
    world.Step(0.2f);
    world.Step(0.2f);
    // deltaTime is one frame's 0.2 times the scale of 0.5. The clocks add up two frames: 0.2
    // scaled and 0.4 unscaled.
    EXPECT_FLOAT_EQ(world.Time().deltaTime, 0.1f);
    EXPECT_NEAR(world.Time().gameClock, 0.2, 1e-6);
    EXPECT_NEAR(world.Time().unscaledTime, 0.4, 1e-6);
    EXPECT_EQ(world.Time().frameCount, 2u);
}

TEST_F(WorldTest, PointerEventsAreThisFrameOnly) {
    world.QueuePointerDown({10, 20});
    // Press and release are queued before the same step, so a tap shorter than a frame must show
    // both flags in it.
    world.QueuePointerUp({12, 22});
    world.Step(0.1f);
    EXPECT_TRUE(world.Pointer().pressedThisFrame);
    EXPECT_TRUE(world.Pointer().releasedThisFrame);
    // The position is that of the last event queued.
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
    // Queued input becomes visible when a step begins its frame, not at the moment it is queued.
    EXPECT_FALSE(world.Pointer().backThisFrame);
    world.Step(0.1f);
    EXPECT_TRUE(world.Pointer().backThisFrame);
    world.Step(0.1f);
    EXPECT_FALSE(world.Pointer().backThisFrame);
}

TEST_F(WorldTest, SceneChangeKeepsPersistentRootsOnly) {
    // Registering stores the builder; its nodes appear when LoadScene runs it.
    world.RegisterScene("one", [](World& w) { w.CreateNode("fromOne"); });
    world.RegisterScene("two", [](World& w) { w.CreateNode("fromTwo"); });
    world.LoadScene("one");
    Node* keeper = world.CreateNode("keeper");
    // The mark has to be set before the next LoadScene, which removes the unmarked roots of the
    // scene being left.
    world.DontDestroyOnLoad(keeper);
    world.LoadScene("two");
    EXPECT_EQ(world.FindNode("fromOne"), nullptr);
    EXPECT_NE(world.FindNode("fromTwo"), nullptr);
    // Compares pointers, so the node must be the same object and not a copy with the same name.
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
    // Keeping the world pose: (12 - 10) / 2 = 1, as the parent sits at 10 with scale 2.
    EXPECT_NEAR(n->GetLocalPosition().x, 1.0f, 1e-5f);
    EXPECT_NEAR(n->GetPosition().x, 12.0f, 1e-5f);
    Node* m = world.CreateNode("m");
    m->SetLocalPosition({1, 0, 0});
    m->SetParent(p, false);
    // Keeping the local values: 10 + 1 x 2 = 12, so the node moves in the world.
    EXPECT_NEAR(m->GetPosition().x, 12.0f, 1e-5f);
}

// Pigs move in and out of holding cubes: a destruction takes the node and its descendants as they
// are when it takes effect, and a node that left a doomed subtree in time is an ordinary node again.
TEST_F(WorldTest, DestructionTakesTheSubtreeAsItIsWhenItTakesEffect) {
    Node* cube = world.CreateNode("cube");
    Node* pig = world.CreateNode("pig", cube);
    auto* pigRecorder = pig->AddComponent<Recorder>();
    pigRecorder->tag = "pig";
    Node* other = world.CreateNode("other");
    Node* stray = world.CreateNode("stray", other);
    stray->AddComponent<Recorder>()->tag = "stray";
    Node* asked = world.CreateNode("asked", cube);
    Handle<Node> cubeHandle(cube), pigHandle(pig), strayHandle(stray), askedHandle(asked);
    Handle<Recorder> pigRecorderHandle(pigRecorder);

    world.Destroy(cube);
    world.Destroy(asked);  // asked for on its own too: it goes wherever it is by then
    // pig was not asked to go itself; it is pending because its parent is, and the answer changes
    // below when the parent does.
    EXPECT_TRUE(pig->IsDestroyPending());
    pig->SetParent(nullptr);
    asked->SetParent(other);
    stray->SetParent(cube);
    EXPECT_FALSE(pig->IsDestroyPending());
    EXPECT_TRUE(stray->IsDestroyPending());
    // asked has left the cube, but the request made for it directly goes with it, unlike pig's
    // inherited one.
    EXPECT_TRUE(asked->IsDestroyPending());
    log.clear();
    world.Step(0.1f);
    EXPECT_TRUE(cubeHandle == nullptr);
    EXPECT_TRUE(strayHandle == nullptr);
    EXPECT_TRUE(askedHandle == nullptr);
    // stray had moved to the cube and asked was destroyed here, so neither may remain in the child
    // list.
    EXPECT_EQ(other->GetChildCount(), 0u);
    // The rest of the test works on pig, so it stops here if the node did not survive.
    ASSERT_EQ(pigHandle.Get(), pig);
    EXPECT_NE(std::find(log.begin(), log.end(), "stray.OnDestroy"), log.end());
    EXPECT_EQ(std::find(log.begin(), log.end(), "pig.OnDestroy"), log.end());
    EXPECT_FALSE(pig->IsDestroyPending());

    // The survivor's components and the survivor itself can be destroyed later like any other.
    world.Destroy(pigRecorder);
    world.Step(0.1f);
    // Destroying a component leaves its node in place, as the next check confirms.
    EXPECT_TRUE(pigRecorderHandle == nullptr);
    ASSERT_EQ(pigHandle.Get(), pig);
    auto* late = pig->AddComponent<Recorder>();
    late->tag = "late";
    Handle<Recorder> lateHandle(late);
    world.Destroy(pig);
    log.clear();
    world.Step(0.1f);
    EXPECT_TRUE(pigHandle == nullptr);
    EXPECT_TRUE(lateHandle == nullptr);
    EXPECT_NE(std::find(log.begin(), log.end(), "late.OnDestroy"), log.end());
}

// A component asked to go in the frame its node's subtree was doomed goes alone when its node
// leaves that subtree before the frame ends.
TEST_F(WorldTest, AComponentDestroyedInsideADoomedSubtreeThatItsNodeLeavesStillGoes) {
    Node* cube = world.CreateNode("cube");
    Node* pig = world.CreateNode("pig", cube);
    Handle<Recorder> recorder(pig->AddComponent<Recorder>());
    world.Destroy(cube);
    // The cube's request covers this component already. The separate request must still be
    // recorded, or leaving the cube would cancel both.
    world.Destroy(recorder.Get());
    pig->SetParent(nullptr);
    world.Step(0.1f);
    EXPECT_TRUE(recorder == nullptr);
    EXPECT_EQ(world.FindNode("pig"), pig);
}

// What OnDestroy does to the tree while a destruction takes effect: a doomed child it moves out is
// still freed (its callbacks have run), and a node it hangs under a doomed one goes along with its
// own callbacks.
TEST_F(WorldTest, NodesMovedByOnDestroyCallbacksAreFreedOrTakenAlong) {
    class Mover : public Recorder {
    public:
        Handle<Node> out, in, into, to;
        void OnDestroy() override {
            // Notes the callback before moving anything, so the log shows it whatever the moves
            // lead to.
            Recorder::OnDestroy();
            // Handles are tested first because a node may be gone when this runs; an empty pair
            // skips its move.
            if (out && to) out->SetParent(to.Get());
            if (in && into) in->SetParent(into.Get());
        }
    };
    Node* doomed = world.CreateNode("doomed");
    Node* child = world.CreateNode("child", doomed);
    child->AddComponent<Recorder>()->tag = "child";
    Node* keeper = world.CreateNode("keeper");
    Node* bystander = world.CreateNode("bystander");
    bystander->AddComponent<Recorder>()->tag = "bystander";
    auto* mover = doomed->AddComponent<Mover>();
    mover->tag = "mover";
    mover->out = child;
    mover->to = keeper;
    mover->in = bystander;
    mover->into = doomed;
    Handle<Node> childHandle(child), bystanderHandle(bystander);
    world.Destroy(doomed);
    // Cleared after the request, so the OnDestroy notes found below come from the step.
    log.clear();
    world.Step(0.1f);
    EXPECT_TRUE(childHandle == nullptr);
    EXPECT_TRUE(bystanderHandle == nullptr);
    // child was moved under keeper while being destroyed. It must leave that list too, or keeper
    // would hold a pointer to a freed node.
    EXPECT_EQ(keeper->GetChildCount(), 0u);
    EXPECT_EQ(world.FindNode("bystander"), nullptr);
    EXPECT_NE(std::find(log.begin(), log.end(), "child.OnDestroy"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "bystander.OnDestroy"), log.end());
}

namespace {
// These bodies are empty because the test asks which callbacks a type declares, not what they do.
struct OnlyLate : Engine::Behaviour {
    void LateUpdate() override {}
};
struct OnlyUpdate : Engine::Behaviour {
    void Update() override {}
};
// Overrides LateUpdate itself and gets Update from its base, so the result must hold both flags;
// looking at the type's own members alone would miss one.
struct BothFromBase : OnlyUpdate {
    void LateUpdate() override {}
};
// Start is not a callback run every frame, so this type yields no flags.
struct NoCallbacks : Engine::Behaviour {
    void Start() override {}
};
}  // namespace

TEST(WorldFrame, ABehaviourIsListedOnlyForTheCallbacksItsTypeDeclares) {
    using Engine::Component;
    // The flags are worked out from the type alone, so no behaviour or world is created here.
    struct Case {
        const char* type;
        std::uint8_t declared;
        std::uint8_t expected;
    };
    const Case cases[] = {
        {"only LateUpdate", Engine::detail::DeclaredFrameCallbacks<OnlyLate>(), Component::CALLS_LATE_UPDATE},
        {"only Update", Engine::detail::DeclaredFrameCallbacks<OnlyUpdate>(), Component::CALLS_UPDATE},
        {"Update inherited, LateUpdate own", Engine::detail::DeclaredFrameCallbacks<BothFromBase>(),
         Component::CALLS_UPDATE | Component::CALLS_LATE_UPDATE},
        {"neither", Engine::detail::DeclaredFrameCallbacks<NoCallbacks>(), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.declared, c.expected) << c.type;
}

// Worlds stepped on several threads at once (the solver's) stamp their moves side by side: no
// stamp is handed out twice, so a cache keyed on a node's stamp never takes a move for none.
TEST(NodeStamps, NodesMovedOnManyThreadsAtOnceNeverShareAStamp) {
    constexpr int THREADS = 4, MOVES = 50000;
    // Sized before the threads start, so the outer vector is not reallocated while they run. Each
    // thread appends to its own inner vector, which is why no lock is needed.
    std::vector<std::vector<std::uint64_t>> stamps(THREADS);
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t)
        threads.emplace_back([&stamps, t] {
            Engine::Node node("Mover");
            (void)node.GetPosition();  // a new node is dirty until first read
            for (int i = 0; i < MOVES; ++i) {
                // The position differs from the last one in every pass, so each is a real move.
                node.SetLocalPosition({static_cast<float>(i + 1), 0.0f, 0.0f});
                stamps[t].push_back(node.GetTransformStamp());
                (void)node.GetPosition();  // clean again, so that the next move stamps anew
            }
        });
    // All threads must have finished before their vectors are read.
    for (std::thread& thread : threads) thread.join();
    std::set<std::uint64_t> all;
    for (const std::vector<std::uint64_t>& mine : stamps) all.insert(mine.begin(), mine.end());
    // The set drops duplicates, so a single shared stamp would make it smaller than 4 x 50000 =
    // 200000.
    EXPECT_EQ(all.size(), static_cast<std::size_t>(THREADS * MOVES));
}

// A behaviour's Update and LateUpdate run exactly in the frames its node is active in the
// hierarchy, whichever way that changes: its own flag, an ancestor's, a new parent, a clone.
TEST_F(WorldTest, BehavioursRunExactlyWhileTheirNodeIsActiveInTheHierarchy) {
    Node* root = world.CreateNode("root");
    Node* inactive = world.CreateNode("inactive");
    inactive->SetActive(false);
    Node* node = world.CreateNode("node", root);
    node->AddComponent<Recorder>();
    Node* late = world.CreateNode("late", inactive);
    auto* lateRecorder = late->AddComponent<Recorder>();
    lateRecorder->tag = "l";
    std::unique_ptr<Node> templateRoot = World::CreateTemplate("template");
    // The clone takes over this flag, so it arrives inactive and its behaviour stays silent until
    // it is switched on.
    templateRoot->SetActive(false);
    World::CreateTemplateChild(*templateRoot, "inner")->AddComponent<Recorder>()->tag = "t";
    // Set by one case and used by a later one; the lambdas capture it by reference to see the new
    // value.
    Node* clone = nullptr;
    struct Case {
        const char* what;
        std::function<void()> change;
        std::vector<std::string> updated;  // tags that get Update in the next frame
    };
    // The cases build on each other: each starts from the tree the previous one left, so their
    // order matters and none can be taken out alone. Switching on the inactive node, for example,
    // wakes both l and the r that was moved there one case earlier.
    const std::vector<Case> cases = {
        {"as made", [] {}, {"r"}},
        {"root off", [&] { root->SetActive(false); }, {}},
        {"root on", [&] { root->SetActive(true); }, {"r"}},
        {"own flag off", [&] { node->SetActive(false); }, {}},
        {"moved under an inactive node, own flag on", [&] {
             node->SetParent(inactive);
             node->SetActive(true);
         }, {}},
        {"that node on", [&] { inactive->SetActive(true); }, {"l", "r"}},
        {"moved back under root", [&] {
             inactive->SetActive(false);
             node->SetParent(root);
         }, {"r"}},
        {"an inactive clone", [&] { clone = world.Instantiate(*templateRoot, root); }, {"r"}},
        {"the clone on", [&] { clone->SetActive(true); }, {"r", "t"}},
        {"the clone's parent off", [&] { root->SetActive(false); }, {}},
    };
    for (const Case& c : cases) {
        c.change();
        world.Step(0.1f);  // runs Start for what just woke
        log.clear();
        world.Step(0.1f);
        std::vector<std::string> updated, lateUpdated;
        for (const std::string& entry : log) {
            const std::string tag = entry.substr(0, entry.find('.'));
            // The dot is part of the test: "r.LateUpdate" ends with "Update" but not with
            // ".Update".
            if (entry.ends_with(".Update")) updated.push_back(tag);
            if (entry.ends_with(".LateUpdate")) lateUpdated.push_back(tag);
        }
        // Sorted because the cases are about who runs, not in which order.
        std::sort(updated.begin(), updated.end());
        std::sort(lateUpdated.begin(), lateUpdated.end());
        EXPECT_EQ(updated, c.updated) << c.what;
        EXPECT_EQ(lateUpdated, c.updated) << c.what;
    }
}

// Siblings destroyed together leave their list, and the survivors keep their order, whether a
// few go (found by address) or many (found by their flags), in the scene's roots or under a node.
TEST_F(WorldTest, DestroyedSiblingsLeaveAndTheRestKeepTheirOrder) {
    // Doomed positions among twenty siblings: one, both ends, neighbours, every other one up to
    // 16, and none, where the list must stay whole.
    const std::vector<std::vector<int>> cases = {{5}, {0, 19}, {1, 2, 3}, {0, 2, 4, 6, 8, 10, 12, 14, 16}, {}};
    for (bool underParent : {true, false}) {
        for (const std::vector<int>& doomed : cases) {
            // A world of its own per case, so no siblings are left over from the one before.
            World scene;
            Node* parent = underParent ? scene.CreateNode("parent") : nullptr;
            std::vector<Node*> nodes;
            for (int i = 0; i < 20; ++i) nodes.push_back(scene.CreateNode("n" + std::to_string(i), parent));
            std::vector<std::string> expected;
            for (int i = 0; i < 20; ++i)
                if (std::find(doomed.begin(), doomed.end(), i) == doomed.end()) expected.push_back("n" + std::to_string(i));
            for (int i : doomed) scene.Destroy(nodes[static_cast<std::size_t>(i)]);
            // Carries out the requests without running a frame.
            scene.FlushDestroyed();
            std::vector<std::string> names;
            if (parent) {
                for (Node* child : parent->GetChildren()) names.push_back(child->GetName());
            } else {
                // Without a parent the nodes are all roots with no children, so the list of all
                // nodes is the list of roots.
                for (Node* root : scene.GetAllNodes(true)) names.push_back(root->GetName());
            }
            EXPECT_EQ(names, expected) << (underParent ? "children, " : "roots, ") << doomed.size() << " doomed";
        }
    }
}
