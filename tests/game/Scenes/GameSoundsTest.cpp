// Every sound event of the game, on the scene and screens the app builds, heard through the
// recording backend: which clip plays, at which volume, and nothing else in that moment.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Core/GameManager.h"
#include "Core/SoundManager.h"
#include "Game/PigController.h"
#include "Scenes/GameScene.h"
#include "Scenes/GameUi.h"
#include "UI/MainMenu.h"
#include "engine/AudioBackend.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Collider.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Resources.h"
#include "engine/UiModule.h"
#include "engine/World.h"

namespace {

using Quorvel::GameManager;

// Triggers the game's sound events one at a time and compares what the recording backend heard
// with a table. For each row a new Game is built, brought to the moment before the event, its
// record cleared, and the event triggered. Instant events must match the full list of plays in
// order, while timed ones step frames until the awaited clip is heard and check the volume of its
// first play. Two further tests cover rapid shots and the sound manager across a scene load.
constexpr float DT = 1.0f / 60.0f;

/// The app's game scene with its screens on the first shipped level, started and on the HUD.
class Game {
public:
    // The new preferences store goes in before the keys are written, and the backend before the
    // scene is built, so that start-up sees both. The closing click on the play button makes a
    // sound of its own, which is why tests clear the record before measuring.
    Game() {
        Engine::Prefs::Install(Engine::PrefsStore());
        Engine::Prefs::SetString("CurrentLevelName", "Level1");
        // Explained already, so that a press uses the power-up at once.
        for (const char* key : {Quorvel::MainMenu::SEEN_HAND_PICKER_KEY,
                                Quorvel::MainMenu::SEEN_SUPER_SHOOT_KEY, Quorvel::MainMenu::SEEN_TRAY_KEY})
            Engine::Prefs::SetInt(key, 1);
        auto backend = std::make_unique<Engine::SilentAudioBackend>();
        // The plain pointer has to be taken before the move, which leaves the unique_ptr empty. It
        // is borrowed: installing another backend later means it must not be used any more.
        audio = backend.get();
        Engine::AudioBackend::Install(std::move(backend));
        world.SetScreenSize(540, 960);
        gm = Quorvel::BuildGameScene(world);
        Quorvel::BuildGameUi(world, gm);
        world.Step(DT);
        Click("PlayButton");
    }

    // Hands the click straight to the button component, with no screen position involved. The
    // click is only queued, so the step is what delivers it. If the name is not found, the failure
    // is recorded and no frame runs.
    void Click(const std::string& name) {
        Engine::Node* node = world.FindNode(name);
        ASSERT_NE(node, nullptr) << name;
        world.GetModule<Engine::UiModule>().QueueClick(node->GetComponent<Engine::Button>());
        world.Step(DT);
    }

    /// A finger tap on the deck pig in column col, row row.
    void TapPig(int col, int row) {
        // Row 0 is the front of the column. The pig must exist at that place when the tap is made,
        // as at() throws for an index out of range.
        const Quorvel::PigController* pig = gm->deckColumns.at(col).at(row).Get();
        ASSERT_NE(pig, nullptr);
        // The tap goes through the real pointer path, so the collider's centre is projected to
        // pixels. Aiming at the node's position instead could miss the collider.
        const Engine::Vector3 centre =
            pig->GetNode()->GetComponentInChildren<Engine::Collider>()->GetWorldVolume().center;
        const Engine::Vector3 s = Engine::Camera::Main()->WorldToScreenPoint(centre);
        world.QueuePointerMove({s.x, s.y});
        // Press and release are queued at the same point and handled in one step, which makes this
        // a tap and not a drag.
        world.QueuePointerDown({s.x, s.y});
        world.QueuePointerUp({s.x, s.y});
        world.Step(DT);
    }

    void Win() {
        // An empty list is what a finished picture looks like to the win check, so no blocks have
        // to be shot.
        gm->activeBlocks.clear();
        gm->CheckWinCondition();
        world.Step(DT);
    }

    /// Steps frames until a clip of that name plays (false after `seconds` without it).
    bool StepUntilPlayed(const std::string& clip, float seconds) {
        // The limit is game time, not real time: 20 seconds is about 1200 frames. The record is
        // checked before stepping, so a clip that has already played returns at once without
        // running a frame.
        for (int frame = 0; frame < static_cast<int>(seconds / DT); ++frame) {
            if (audio->CountPlays(clip) > 0) return true;
            world.Step(DT);
        }
        // Catches a clip that played in the very last step, after the loop's final check.
        return audio->CountPlays(clip) > 0;
    }

    Engine::World world;
    Engine::SilentAudioBackend* audio = nullptr;
    GameManager* gm = nullptr;
};

struct Play {
    std::string clip;
    float volume;
};

// One row of the table. A null `awaited` marks an instant event, judged by `plays`; otherwise
// `plays` is left empty and the last two fields are used. Their defaults let instant rows leave
// them out.
struct Case {
    const char* event;
    std::function<void(Game&)> before;   ///< brings the game to the moment before the event
    std::function<void(Game&)> trigger;  ///< makes it happen (timed events: nothing, they follow `before`)
    std::vector<Play> plays;             ///< instant events: every sound of that moment, in order
    const char* awaited = nullptr;       ///< timed events: the clip whose first play is the event
    float awaitedVolume = 0.0f;
};

void Nothing(Game&) {}

class GameSounds : public ::testing::Test {
protected:
    // Sets only what is process-wide. The world, preferences and backend belong to Game, so that
    // one test can build many of them.
    GameSounds() {
        Engine::Log::SetConsoleEnabled(false);
        Engine::Resources::SetDataFolder(QUORVEL_ASSETS_DIR);
    }
    ~GameSounds() override {
        Engine::Resources::SetDataFolder(previousDataFolder);
        Engine::Log::SetConsoleEnabled(consoleWasOn);
    }

    // These two are read by their initialisers, which run before the constructor body changes the
    // settings. Moving the reads into the body after those calls would save the test's own values.
    const std::string previousDataFolder = Engine::Resources::GetDataFolder();
    const bool consoleWasOn = Engine::Log::IsConsoleEnabled();
};

TEST_F(GameSounds, EveryEventPlaysItsClipAtItsVolume) {
    const Play pop{"pop", 1.0f};
    const Play whoosh{"whoosh", 1.0f};
    // Level1: column 0 holds a pink, a blue and a pink pig, column 1 two pink ones.
    const std::vector<Case> cases = {
        {"menu button", Nothing, [](Game& g) { g.Click("HomeButton"); }, {pop}},
        {"level button",
         [](Game& g) { g.Click("HomeButton"); },
         [](Game& g) { g.Click("LevelButton2"); },
         {pop}},
        {"play button",
         [](Game& g) { g.Click("HomeButton"); },
         [](Game& g) { g.Click("PlayButton"); },
         {pop}},
        {"popup close button (then the shuffle it explains)",
         [](Game& g) { g.Click("ShuffleButton"); },
         [](Game& g) { g.Click("ShuffleCloseButton"); },
         {pop, whoosh}},
        {"result button", [](Game& g) { g.Win(); }, [](Game& g) { g.Click("ContinueButton"); }, {pop}},
        {"retry button",
         [](Game& g) { g.gm->TriggerGameOver(); },
         [](Game& g) { g.Click("RetryButton"); },
         {pop}},
        {"match won", Nothing, [](Game& g) { g.Win(); }, {{"win", 1.0f}}},
        {"match lost", Nothing, [](Game& g) { g.gm->TriggerGameOver(); }, {{"lose", 1.0f}}},
        {"pig tapped and launched, with its tray sent to the belt",
         Nothing,
         [](Game& g) { g.TapPig(0, 0); },
         {pop, whoosh}},
        {"extra tray used", Nothing, [](Game& g) { g.gm->ActivateExtraTray(); }, {whoosh}},
        {"super shoot used", Nothing, [](Game& g) { g.gm->ActivateSuperShoot(); }, {whoosh}},
        {"shuffle used", Nothing, [](Game& g) { g.gm->ActivateShuffle(); }, {whoosh}},
        {"hand picker turned on", Nothing, [](Game& g) { g.gm->ToggleHandPicker(); }, {pop}},
        {"hand picker turned off",
         [](Game& g) { g.gm->ToggleHandPicker(); },
         [](Game& g) { g.gm->ToggleHandPicker(); },
         {pop}},
        {"hand picker used on a pig (and the tap, and its tray)",
         [](Game& g) { g.gm->ToggleHandPicker(); },
         [](Game& g) { g.TapPig(0, 1); },
         {whoosh, pop, whoosh}},
        {"tap on a pig behind the front of its column",
         Nothing,
         [](Game& g) { g.TapPig(0, 1); },
         {{"nudge", 0.5f}}},
        {"explainer closed with not now",
         [](Game& g) { g.Click("ShuffleButton"); },
         [](Game& g) { g.Click("ShuffleNotNowButton"); },
         {pop}},
        {"home on a result panel",
         [](Game& g) { g.Win(); },
         [](Game& g) { g.Click("ClearedHomeButton"); },
         {pop}},
        {"pig fires", [](Game& g) { g.TapPig(0, 0); }, Nothing, {}, "shoot", 0.6f},
        {"bullet hits a block", [](Game& g) { g.TapPig(0, 0); }, Nothing, {}, "pop", 1.0f},
        {"tray sent back to the stack", [](Game& g) { g.TapPig(0, 0); }, Nothing, {}, "whoosh", 1.0f},
        {"super pig fires", [](Game& g) { g.gm->ActivateSuperShoot(); }, Nothing, {}, "shoot", 0.6f},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        // A new game per row keeps one event's state and sounds out of the next. It is destroyed
        // at the end of the pass, on `continue` too.
        Game game;
        c.before(game);
        // Drops the sounds of the setup. In the row for the returning tray, the tap has already
        // played a whoosh; without this line that one would be taken for the tray's return.
        game.audio->ClearPlays();
        c.trigger(game);
        // A reference to the backend's own record, not a copy, so plays added by later steps are
        // visible in the loop below.
        const std::vector<Engine::AudioPlayRecord>& plays = game.audio->GetPlays();
        if (c.awaited) {
            // A failed ASSERT here ends the whole test, so the remaining rows are not run.
            ASSERT_TRUE(game.StepUntilPlayed(c.awaited, 20.0f)) << "never heard " << c.awaited;
            for (const Engine::AudioPlayRecord& play : plays) {
                // Other clips may sound while waiting and are passed over; only the first play of
                // the awaited clip is judged.
                if (play.clipName != c.awaited) continue;
                EXPECT_FLOAT_EQ(play.volume, c.awaitedVolume);
                break;
            }
            continue;
        }
        // The sizes must agree before the loop indexes both lists. This also catches an extra
        // sound that the table does not expect.
        ASSERT_EQ(plays.size(), c.plays.size());
        for (std::size_t i = 0; i < plays.size(); ++i) {
            EXPECT_EQ(plays[i].clipName, c.plays[i].clip) << "sound " << i;
            EXPECT_FLOAT_EQ(plays[i].volume, c.plays[i].volume) << "sound " << i;
        }
    }
}

TEST_F(GameSounds, TenShotsInQuickSuccessionPlayTenOverlappingSounds) {
    Game game;
    Quorvel::SoundManager* sound = Quorvel::SoundManager::Instance.Get();
    ASSERT_NE(sound, nullptr);
    game.audio->ClearPlays();
    // No step between the calls, so the frame number cannot advance and none of the shots may be
    // dropped or merged.
    for (int i = 0; i < 10; ++i) sound->PlayShoot();
    ASSERT_EQ(game.audio->CountPlays("shoot"), 10);
    // All ten start within one frame, each far shorter than the clip: they can only overlap.
    for (const Engine::AudioPlayRecord& play : game.audio->GetPlays()) {
        EXPECT_EQ(play.frame, game.audio->GetPlays().front().frame);
        // 0.05 seconds is three frames at this step, so sounds that start in the same frame are
        // still playing together.
        EXPECT_GT(play.clip->GetLength(), 0.05f);
    }
}

TEST_F(GameSounds, ASecondSoundManagerInALaterSceneRemovesItsOwnNode) {
    Game game;
    Quorvel::SoundManager* first = Quorvel::SoundManager::Instance.Get();
    ASSERT_NE(first, nullptr);
    // Builds scene and screens the same way as the Game constructor, which brings a second sound
    // manager into the world. The load does not update game.gm, so the test leaves it alone from
    // here on.
    game.world.RegisterScene("Game",
                             [](Engine::World& w) { Quorvel::BuildGameUi(w, Quorvel::BuildGameScene(w)); });
    game.world.LoadScene("Game");
    game.world.Step(DT);
    // The first manager has to outlive the load and remain the shared instance, and the count
    // below shows that the newcomer is gone.
    EXPECT_EQ(Quorvel::SoundManager::Instance.Get(), first);
    EXPECT_EQ(game.world.FindObjectsOfType<Quorvel::SoundManager>().size(), 1u);
}

}  // namespace
