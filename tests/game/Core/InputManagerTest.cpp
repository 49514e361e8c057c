/*
 * Taps pigs, a block and empty space in a small scene built in code and checks how the game
 * reacts. TapScene fills the match controller by hand and steps once, so start-up is over and the
 * log is empty before a test begins. A tap is a world point projected to the screen and queued as
 * pointer events; the next world.Step runs the frame in which the handler acts on them. The tests
 * then read the captured log, the pigs' states, the deck columns, the slot list, the traces and
 * the recorded sounds. The console switch, the audio backend and the haptics counters are reached
 * through static calls and outlive a single scene, so they are set anew where a test depends on
 * them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Core/GameManager.h"
#include "Core/InputManager.h"
#include "Core/SoundManager.h"
#include "Game/PigController.h"
#include "engine/AudioBackend.h"
#include "engine/AudioClip.h"
#include "engine/AudioSource.h"
#include "engine/Camera.h"
#include "engine/Collider.h"
#include "engine/Haptics.h"
#include "engine/Log.h"
#include "engine/MeshRenderer.h"
#include "engine/World.h"

using Quorvel::GameManager;
using Quorvel::PigController;
using Quorvel::PigState;

namespace {

constexpr float DT = 1.0f / 60.0f;
const std::string RELEASED = "🖱️ Mouse Click Released!";

/// A deck of two columns under a top-down main camera, a tap handler and a sound manager.
class TapScene {
public:
    TapScene() {
        // This switch is static, so it stays off for the whole lifetime of the scene and the
        // destructor turns it back on for the tests that follow.
        Engine::Log::SetConsoleEnabled(false);
        auto backend = std::make_unique<Engine::SilentAudioBackend>();
        // The raw pointer has to be taken before the move below, which leaves backend empty.
        // Afterwards it only observes: the installed backend owns the object, and the tests read
        // the recorded plays through it.
        audio = backend.get();
        Engine::AudioBackend::Install(std::move(backend));

        Engine::Node* soundNode = world.CreateNode("SoundManager");
        auto* sound = soundNode->AddComponent<Quorvel::SoundManager>();
        sound->sfxSource = soundNode->AddComponent<Engine::AudioSource>();
        // Eighty zero samples at 8000 per second make 10 ms of mono silence. The clip's name is
        // what matters, because the tests count plays by it.
        sound->popClip = Engine::AudioClip::Create("pop", 8000, 1, std::vector<float>(80, 0.0f));
        sound->jumpClip = Engine::AudioClip::Create("jump", 8000, 1, std::vector<float>(80, 0.0f));

        Engine::Node* cameraNode = world.CreateNode("MainCamera");
        cameraNode->SetPosition({0, 20, 0});
        cameraNode->SetEulerAngles({90, 0, 0});  // looking straight down, +z up the screen
        camera = cameraNode->AddComponent<Engine::Camera>();
        camera->isMain = true;

        pigTemplate->AddComponent<PigController>();
        // The collider sits on a child and the controller on its parent. A ray therefore reports
        // "PigBody", and the handler has to get from there to the pig that owns it, which is why
        // the expected lines name two different nodes.
        Engine::Node* body = Engine::World::CreateTemplateChild(*pigTemplate, "PigBody");
        body->AddComponent<Engine::MeshRenderer>();
        body->AddComponent<Engine::SphereCollider>()->SetRadius(0.4f);

        Engine::Node* gmNode = world.CreateNode("GameManager");
        gm = gmNode->AddComponent<GameManager>();
        // With the controller disabled, nothing fills its fields at start-up, so the containers,
        // templates, traces, slots and columns that a launch works with are all set by hand below.
        gm->SetEnabled(false);  // no catalogue start-up
        gm->deckContainer = world.CreateNode("Deck");
        gm->deckContainer->SetPosition({0, 0, -5});
        gm->holdingContainer = world.CreateNode("Holding");
        gm->holdingContainer->SetPosition({0, 0, 5});
        gm->trayEquipPos = world.CreateNode("TrayEquip");
        gm->trayEquipPos->SetPosition({-4, 0, 0});
        gm->trayStackPosition = world.CreateNode("TrayStack");
        gm->trayTemplate = trayTemplate.get();
        gm->pigTemplate = pigTemplate.get();
        gm->availableTraces = gm->maxTraces;
        // Five empty slots. Pigs launched from the deck are appended behind them, so a launched
        // deck pig is found at index 5.
        gm->holdingPigs.assign(5, nullptr);
        // The columns must exist before the loop below, since AddDeckPig indexes into them without
        // growing the list.
        gm->deckColumns.resize(2);
        for (int col = 0; col < 2; ++col)
            for (int row = 0; row < 3; ++row) deck[col].push_back(AddDeckPig(col, row));

        world.CreateNode("Input")->AddComponent<Quorvel::InputManager>();
        // This frame also makes the tap handler log its start message. Clearing the log afterwards
        // lets the tests compare the whole log with the lines of their own tap.
        world.Step(DT);  // Start of everything
        log.Clear();
    }

    ~TapScene() { Engine::Log::SetConsoleEnabled(true); }

    // Instantiates a pig under the deck and registers it at the back of its column. Rows have to
    // be added in the order 0, 1, 2, because the place in the column comes from push_back while
    // rowIndex comes from the argument, and the two must agree.
    PigController* AddDeckPig(int col, int row) {
        Engine::Node* node = world.Instantiate(*pigTemplate, gm->deckContainer.Get());
        node->SetName("Pig_" + std::to_string(col) + "_" + std::to_string(row));
        auto* pig = node->GetComponent<PigController>();
        pig->colorCode = 1;
        pig->ammo = 3;
        pig->colIndex = col;
        pig->rowIndex = row;
        pig->Init();
        // Centres two columns on the container: column 0 lies half a spacing to the left (0 - 0.5)
        // and column 1 half a spacing to the right (1 - 0.5). Row 0 is at local z 0 and later rows
        // go towards +z.
        node->SetLocalPosition({gm->deckColSpacing * (col - 0.5f), 0, gm->deckRowSpacing * row});
        gm->deckColumns[static_cast<std::size_t>(col)].push_back(pig);
        return pig;
    }

    /// A pig outside the deck at a world point, its behaviour switched off so that it stays put.
    PigController* AddStillPig(PigState state, Engine::Vector3 position) {
        // The pig gets no parent and is entered in neither the deck columns nor the slot list. A
        // test that needs it in a slot has to put it there itself.
        Engine::Node* node = world.Instantiate(*pigTemplate, position, Engine::Quaternion::Identity());
        node->SetName("StillPig");
        auto* pig = node->GetComponent<PigController>();
        pig->state = state;
        pig->SetEnabled(false);
        return pig;
    }

    // Projects with the camera's current pose and drops the depth, since pointer events take only
    // x and y.
    Engine::Vector2 ScreenOf(Engine::Vector3 worldPoint) const {
        Engine::Vector3 s = camera->WorldToScreenPoint(worldPoint);
        return {s.x, s.y};
    }
    /// Press and release over a world point within one frame.
    void TapAt(Engine::Vector3 worldPoint) {
        // Both events are queued before the single Step, so the handler meets the press and the
        // release in one frame. Nothing happens to a pig until that Step runs.
        world.QueuePointerDown(ScreenOf(worldPoint));
        world.QueuePointerUp(ScreenOf(worldPoint));
        world.Step(DT);
    }
    void Tap(PigController* pig) { TapAt(pig->GetNode()->GetPosition()); }

    /// The log lines of the tap handler (those of the match controller left out).
    std::vector<std::string> TapLines() const {
        std::vector<std::string> lines;
        // rfind with start position 0 can only match at the beginning of the text, so this is a
        // prefix test: a line that merely mentions the tag further on is kept.
        for (const auto& entry : log.Entries())
            if (entry.text.rfind("[GameManager]", 0) != 0) lines.push_back(entry.text);
        return lines;
    }
    // The three lines expected whenever a tap reaches a pig, in logging order: the release, the
    // node that the ray met, then the node that holds the controller. The name is read from the
    // pig, so the pig must still exist when this is called.
    static std::vector<std::string> HitLines(PigController* pig) {
        return {RELEASED, "🎯 RAY HIT: PigBody", "🐷 Found PigController on: " + pig->GetNode()->GetName()};
    }
    // Copies the sizes by value, so that a snapshot taken before a tap can be compared with the
    // columns after it.
    std::vector<std::size_t> ColumnSizes() const {
        std::vector<std::size_t> sizes;
        for (const auto& column : gm->deckColumns) sizes.push_back(column.size());
        return sizes;
    }

    // Members are destroyed in reverse order, so both templates go before the world. The templates
    // are created by their initialisers, before the constructor body runs, which is why the body
    // can already add components to them. The plain pointers own nothing.
    Engine::World world;
    Engine::LogCapture log;
    Engine::SilentAudioBackend* audio = nullptr;
    Engine::Camera* camera = nullptr;
    GameManager* gm = nullptr;
    std::unique_ptr<Engine::Node> pigTemplate = Engine::World::CreateTemplate("Pig");
    std::unique_ptr<Engine::Node> trayTemplate = Engine::World::CreateTemplate("Tray");
    // The pigs by their original column and row. A launch changes gm->deckColumns but not this
    // table, so tests can still name a pig by the place it started from.
    std::vector<PigController*> deck[2];
};

}  // namespace

TEST(TapStart, TheTapHandlerAnnouncesItselfOnceAtSceneStart) {
    Engine::World world;
    Engine::LogCapture log;
    world.CreateNode("Input")->AddComponent<Quorvel::InputManager>();
    // Three frames, so that a message logged on each update instead of once at the start would
    // show up as extra entries.
    for (int i = 0; i < 3; ++i) world.Step(DT);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].level, Engine::LogLevel::Info);
    EXPECT_EQ(log.Entries()[0].text, "✅ InputManager Script has started running!");
}

TEST(TapRefused, EachRefusedTapLogsExactlyItsLinesAndChangesNothing) {
    using L = Engine::LogLevel;
    // What the tap is aimed at. The loop below creates the block or the moving pig when a case
    // asks for it; the two deck targets are already in the scene.
    enum class Target { Air, Block, FrontPig, SecondPig, MovingPig };
    struct Case {
        std::string name;
        std::function<void(TapScene&)> setup;
        Target target;
        PigState movingState;  // for Target::MovingPig
        bool pigFound;         // the lines begin with the mouse, hit and found lines of the pig
        std::vector<Engine::LogEntry> tail;
    };
    // The table also fixes the order of the handler's checks. Match over, no camera and no
    // controller end the tap before any ray line, so their tails start with the release line. The
    // checks for traces and for the front of the line come after the pig was found, so pigFound
    // supplies the first three lines and the tail holds only the reason. A pig in motion is
    // ignored without a reason line, which leaves exactly three.
    const Case cases[] = {
        {"nothing under the pointer",
         {},
         Target::Air,
         PigState::Deck,
         false,
         {{L::Info, RELEASED}, {L::Info, "💨 Raycast hit nothing (Air)."}}},
        {"a block",
         {},
         Target::Block,
         PigState::Deck,
         false,
         {{L::Info, RELEASED},
          {L::Info, "🎯 RAY HIT: Block"},
          {L::Info, "⚠️ Hit object 'Block' has no PigController."}}},
        {"match over",
         [](TapScene& t) { t.gm->isGameOver = true; },
         Target::FrontPig,
         PigState::Deck,
         false,
         {{L::Info, RELEASED}, {L::Info, "⚠️ Click ignored: Game Over state is true."}}},
        {"no main camera",
         [](TapScene& t) { t.camera->isMain = false; },
         Target::FrontPig,
         PigState::Deck,
         false,
         {{L::Info, RELEASED}, {L::Error, "❌ CRITICAL: No Camera tagged 'MainCamera' found!"}}},
        {"no match controller",
         [](TapScene& t) {
             // The extra frame lets the destruction take effect before the tap, and the log is
             // cleared so that only the tap's own lines are compared. The pigs hang under the deck
             // container, not under this node, so the front pig is still there to be tapped.
             t.world.Destroy(t.gm->GetNode());
             t.world.Step(DT);
             t.log.Clear();
         },
         Target::FrontPig,
         PigState::Deck,
         false,
         {{L::Info, RELEASED}, {L::Error, "❌ GameManager.Instance is NULL!"}}},
        {"no traces left",
         [](TapScene& t) { t.gm->availableTraces = 0; },
         Target::FrontPig,
         PigState::Deck,
         true,
         {{L::Info, "No traces left!"}}},
        {"second pig of a column",
         {},
         Target::SecondPig,
         PigState::Deck,
         true,
         {{L::Info, "Pig is not at front of line."}}},
        {"jumping pig", {}, Target::MovingPig, PigState::Jumping, true, {}},
        {"pig on the belt", {}, Target::MovingPig, PigState::OnBelt, true, {}},
        {"returning pig", {}, Target::MovingPig, PigState::Returning, true, {}},
        {"pig hopping between slots", {}, Target::MovingPig, PigState::JumpingToHolding, true, {}},
    };
    for (const Case& c : cases) {
        TapScene scene;
        if (c.setup) c.setup(scene);
        // Read through the instance handle and not through scene.gm, because one case has
        // destroyed the controller and scene.gm would then point at a dead object. When it is
        // null, the comparisons with the state before the tap are skipped.
        Quorvel::GameManager* gm = GameManager::Instance.Get();
        const int traces = gm ? gm->availableTraces : 0;
        const std::vector<std::size_t> columns = gm ? scene.ColumnSizes() : std::vector<std::size_t>{};
        const std::size_t slots = gm ? gm->holdingPigs.size() : 0;

        PigController* hitPig = nullptr;
        switch (c.target) {
            case Target::Air:
                scene.TapAt({3, 0, 0});
                break;
            case Target::Block: {
                Engine::Node* block = scene.world.CreateNode("Block");
                block->SetPosition({3, 0, 0});
                block->AddComponent<Engine::BoxCollider>();
                scene.world.Step(DT);
                scene.TapAt({3, 0, 0});
                break;
            }
            case Target::FrontPig:
                scene.Tap(hitPig = scene.deck[0][0]);
                break;
            case Target::SecondPig:
                scene.Tap(hitPig = scene.deck[1][1]);
                break;
            case Target::MovingPig:
                hitPig = scene.AddStillPig(c.movingState, {3, 0, 0});
                scene.world.Step(DT);
                scene.Tap(hitPig);
                break;
        }

        // Joins the shared pig lines and the case's tail. For "no traces left" that gives 3 + 1 =
        // 4 entries, for a jumping pig 3 + 0 = 3.
        std::vector<Engine::LogEntry> expected;
        if (c.pigFound) {
            for (const std::string& line : TapScene::HitLines(hitPig)) expected.push_back({L::Info, line});
        }
        expected.insert(expected.end(), c.tail.begin(), c.tail.end());
        // Compares the raw log and not TapLines, so a refused tap must not make the match
        // controller log anything either. The assertion on the size also keeps the index below
        // within both lists.
        ASSERT_EQ(scene.log.Entries().size(), expected.size()) << c.name;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(scene.log.Entries()[i].text, expected[i].text) << c.name;
            EXPECT_EQ(scene.log.Entries()[i].level, expected[i].level) << c.name;
        }

        EXPECT_EQ(scene.audio->GetPlays().size(), 0u) << c.name;
        if (hitPig) {
            EXPECT_EQ(hitPig->state, c.target == Target::MovingPig ? c.movingState : PigState::Deck)
                << c.name;
        }
        if (gm) {
            EXPECT_EQ(gm->availableTraces, traces) << c.name;
            EXPECT_EQ(scene.ColumnSizes(), columns) << c.name;
            EXPECT_EQ(gm->holdingPigs.size(), slots) << c.name;
        }
    }
}

TEST(TapRefused, PressingAndHoldingDoesNothingUntilTheRelease) {
    TapScene scene;
    PigController* front = scene.deck[0][0];
    scene.world.QueuePointerDown(scene.ScreenOf(front->GetNode()->GetPosition()));
    // Thirty frames are half a second of holding, with no new pointer event in between.
    for (int i = 0; i < 30; ++i) scene.world.Step(DT);
    EXPECT_TRUE(scene.log.Entries().empty());
    EXPECT_EQ(front->state, PigState::Deck);

    scene.world.QueuePointerUp(scene.ScreenOf(front->GetNode()->GetPosition()));
    scene.world.Step(DT);
    EXPECT_EQ(front->state, PigState::Jumping);
}

TEST(TapLaunch, AFrontDeckPigLeavesItsColumnTakesATraceAndTheOthersMoveUp) {
    TapScene scene;
    PigController* front = scene.deck[0][0];
    scene.Tap(front);

    EXPECT_EQ(scene.TapLines(), TapScene::HitLines(front));
    EXPECT_EQ(front->state, PigState::Jumping);
    // Column 0 held rows 0, 1, 2 and now holds the former rows 1 and 2, renumbered 0 and 1. The
    // assertion guards the two index reads below.
    ASSERT_EQ(scene.gm->deckColumns[0].size(), 2u);
    EXPECT_EQ(scene.gm->deckColumns[0][0].Get(), scene.deck[0][1]);
    EXPECT_EQ(scene.gm->deckColumns[0][1].Get(), scene.deck[0][2]);
    EXPECT_EQ(scene.deck[0][1]->rowIndex, 0);
    EXPECT_EQ(scene.deck[0][2]->rowIndex, 1);
    EXPECT_EQ(scene.gm->deckColumns[1].size(), 3u);
    // The deck pig is appended to the slot list; the five slots stay as they were.
    ASSERT_EQ(scene.gm->holdingPigs.size(), 6u);
    EXPECT_EQ(scene.gm->holdingPigs[5].Get(), front);
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(scene.gm->holdingPigs[static_cast<std::size_t>(i)]);
    EXPECT_EQ(scene.gm->availableTraces, scene.gm->maxTraces - 1);
    // An assertion, because the next lines call front() on the list of plays, which needs at least
    // one entry.
    ASSERT_EQ(scene.audio->CountPlays("pop"), 1);
    EXPECT_FLOAT_EQ(scene.audio->GetPlays().front().volume, 1.0f);
    EXPECT_EQ(scene.audio->GetPlays().front().clipName, "pop")
        << "the pop comes before the tray's jump sound";
    EXPECT_EQ(scene.gm->handPickerCount, 3);

    // 45 frames are 0.75 s, enough for the jump to end and the pig to be on the belt.
    for (int i = 0; i < 45; ++i) scene.world.Step(DT);
    EXPECT_EQ(front->state, PigState::OnBelt);
}

TEST(TapLaunch, AnArmedHandPickerLaunchesAnyDeckPigAndIsSpentOnIt) {
    struct Case {
        int row;
        std::vector<int> remainingRows;  // deck rows (original) left in column 0, in order
    };
    // Each case names the row tapped and the rows that stay. Tapping row 1 leaves the former rows
    // 0 and 2, which must then carry rowIndex 0 and 1. Row 0 is included to show that the picker
    // is spent even on a pig that could have left without it.
    const Case cases[] = {{1, {0, 2}}, {2, {0, 1}}, {0, {1, 2}}};
    for (const Case& c : cases) {
        TapScene scene;
        // Sets the flag directly. The count starts at 3 and must be 2 after the tap, so the charge
        // is taken at the launch.
        scene.gm->isHandPickerActive = true;
        PigController* picked = scene.deck[0][static_cast<std::size_t>(c.row)];
        scene.Tap(picked);

        EXPECT_EQ(scene.TapLines(), TapScene::HitLines(picked)) << "row " << c.row;
        EXPECT_EQ(picked->state, PigState::Jumping) << "row " << c.row;
        EXPECT_FALSE(scene.gm->isHandPickerActive) << "row " << c.row;
        EXPECT_EQ(scene.gm->handPickerCount, 2) << "row " << c.row;
        ASSERT_EQ(scene.gm->deckColumns[0].size(), c.remainingRows.size());
        for (std::size_t k = 0; k < c.remainingRows.size(); ++k) {
            PigController* pig = scene.deck[0][static_cast<std::size_t>(c.remainingRows[k])];
            EXPECT_EQ(scene.gm->deckColumns[0][k].Get(), pig) << "row " << c.row;
            EXPECT_EQ(pig->rowIndex, static_cast<int>(k)) << "row " << c.row;
        }
        EXPECT_EQ(scene.gm->holdingPigs.back().Get(), picked);
    }
}

TEST(TapLaunch, AHoldingPigLeavesItsSlotWithoutATraceOrTheHandPicker) {
    TapScene scene;
    PigController* holder = scene.AddStillPig(PigState::Holding, {2, 0, 5});
    // The pig's index and the slot list have to name the same slot; both are set by hand because
    // this pig never went through the deck.
    holder->holdingIndex = 2;
    scene.gm->holdingPigs[2] = holder;
    // No traces and an armed picker together make the case strict: the launch must work at zero
    // traces, and the picker must be neither switched off nor counted down.
    scene.gm->availableTraces = 0;
    scene.gm->isHandPickerActive = true;
    scene.world.Step(DT);
    scene.log.Clear();

    scene.Tap(holder);
    EXPECT_EQ(scene.TapLines(), TapScene::HitLines(holder));
    EXPECT_EQ(holder->state, PigState::Jumping);
    EXPECT_FALSE(scene.gm->holdingPigs[2]) << "the slot is free again";
    // The slot is emptied in place and not erased, so the list keeps its five entries and the
    // other slots keep their numbers. Unlike a deck pig, a holding pig is not appended either.
    EXPECT_EQ(scene.gm->holdingPigs.size(), 5u);
    EXPECT_TRUE(scene.gm->isHandPickerActive);
    EXPECT_EQ(scene.gm->handPickerCount, 3);
    EXPECT_EQ(scene.gm->availableTraces, 0);
    EXPECT_EQ(scene.audio->CountPlays("pop"), 1);
}

TEST(TapLaunch, TwoFrontPigsTappedWithinHalfASecondBothLeaveButOnlyTheFirstUsesATrace) {
    TapScene scene;
    scene.Tap(scene.deck[0][0]);
    // 17 frames pass here and the second tap's own frame makes 18, which is 18 / 60 = 0.3 s after
    // the first.
    for (int i = 0; i < 17; ++i) scene.world.Step(DT);  // 0.3 s later
    scene.Tap(scene.deck[1][0]);
    EXPECT_EQ(scene.deck[0][0]->state, PigState::Jumping);
    EXPECT_EQ(scene.deck[1][0]->state, PigState::Jumping);
    EXPECT_EQ(scene.gm->availableTraces, scene.gm->maxTraces - 1);
    // The match controller turns down the second request as a duplicate, so no second trace is
    // taken. The handler launches the pig all the same, which is why both states are Jumping and
    // two pops are heard.
    EXPECT_EQ(scene.log.Count("[GameManager] Blocked duplicate call."), 1);
    EXPECT_EQ(scene.audio->CountPlays("pop"), 2);
}

TEST(TapFeel, ALaunchBuzzesShortlyARefusedTapLongerAndAMissNotAtAll) {
    struct Case {
        std::string name;
        std::function<void(TapScene&)> tap;
        int requests;
        int milliseconds;
    };
    // Each row gives the expected number of vibration requests and the length of the last one in
    // milliseconds: 15 for a launch, 40 for a refusal. The miss expects 0 and 0, the values left
    // by the reset.
    const Case cases[] = {
        {"a front pig leaves", [](TapScene& t) { t.Tap(t.deck[0][0]); }, 1, 15},
        {"a pig behind the front", [](TapScene& t) { t.Tap(t.deck[0][2]); }, 1, 40},
        {"no trace left",
         [](TapScene& t) {
             t.gm->availableTraces = 0;
             t.Tap(t.deck[1][0]);
         },
         1, 40},
        {"nothing under the finger",
         [](TapScene& t) {
             t.TapAt({30.0f, 0.0f, 30.0f});
         },
         0, 0},
    };
    for (const Case& c : cases) {
        TapScene scene;
        // The counters are static and would carry over from the previous case. Resetting after the
        // scene is built also drops anything its start-up may have requested.
        Engine::Haptics::Reset();
        c.tap(scene);
        EXPECT_EQ(Engine::Haptics::RequestCount(), c.requests) << c.name;
        EXPECT_EQ(Engine::Haptics::LastMilliseconds(), c.milliseconds) << c.name;
    }
}

TEST(TapTargets, APressOnThePigBehindInsideTheFrontPigsRectangleMeansTheFrontPigUnlessThePickerIsArmed) {
    struct Case {
        bool picker;
        int launchedRow;  // the row of column 0 that leaves
    };
    // Without the picker the tap counts for the front pig, row 0, although the ray meets the pig
    // behind. With the picker armed the pig under the ray, row 1, is taken.
    for (const Case c : {Case{false, 0}, Case{true, 1}}) {
        TapScene scene;
        if (c.picker) scene.gm->ToggleHandPicker();
        PigController* front = scene.deck[0][0];
        // The pig behind lies further along +z, so the offset of -0.36 below leads towards the
        // front pig. It stays within the collider radius of 0.4, so the ray still meets the pig
        // behind.
        PigController* behind = scene.deck[0][1];
        // On the near edge of the pig behind, where the front pig's rectangle still reaches.
        const Engine::Vector3 at = behind->GetNode()->GetPosition() + Engine::Vector3{0.0f, 0.0f, -0.36f};
        scene.TapAt(at);
        const std::vector<std::string> lines = scene.TapLines();
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[1], "🎯 RAY HIT: PigBody") << "the ray meets the pig behind";
        // Comparing two booleans checks both directions at once: the pig that should leave is
        // jumping and the other one is not.
        EXPECT_EQ(front->state == PigState::Jumping, c.launchedRow == 0) << "picker " << c.picker;
        EXPECT_EQ(behind->state == PigState::Jumping, c.launchedRow == 1) << "picker " << c.picker;
    }
}
