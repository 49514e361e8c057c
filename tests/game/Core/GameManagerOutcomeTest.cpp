// Win and loss, and the four power-ups.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "Core/CameraController.h"
#include "Core/GameManager.h"
#include "Core/SoundManager.h"
#include "UI/MainMenu.h"
#include "engine/AudioClip.h"
#include "engine/AudioSource.h"
#include "engine/Random.h"
#include "game/Core/MatchFixture.h"

namespace QuorvelTest {
namespace {

using Engine::Vector3;
using Quorvel::BlockController;
using Quorvel::PigController;
using Quorvel::PigInfo;

// Plays matches to their end and spends the power-ups, then checks the manager's flags and counts,
// the menu panels and the sounds. The fixture wires a menu and a sound manager into the scene, and
// Load rebuilds the match from one level, which also refills the power-up counts between cases.
// Actions that destroy blocks run through RunInFrame. Sounds are told apart by clip name, so Clip
// makes a short silent clip that carries nothing but its name.
std::shared_ptr<Engine::AudioClip> Clip(const std::string& name) {
    return Engine::AudioClip::Create(name, 8000, 1, std::vector<float>(8, 0.0f));
}

class GameManagerOutcome : public MatchTest {
protected:
    GameManagerOutcome() {
        menu = world.CreateNode("Menu")->AddComponent<Quorvel::MainMenu>();
        // The menu component is disabled and its panels are hidden, so a panel found active later
        // was opened in the course of the match.
        menu->SetEnabled(false);
        menu->levelClearedPanel = world.CreateNode("LevelCleared");
        menu->gameOverPanel = world.CreateNode("GameOver");
        menu->levelClearedPanel->SetActive(false);
        menu->gameOverPanel->SetActive(false);
        gm->uiController = menu;

        Engine::Node* soundNode = world.CreateNode("Sound");
        auto* sound = soundNode->AddComponent<Quorvel::SoundManager>();
        sound->sfxSource = soundNode->AddComponent<Engine::AudioSource>();
        sound->jumpClip = Clip("jump");
        sound->popClip = Clip("pop");
        sound->winClip = Clip("win");
        sound->loseClip = Clip("lose");
    }

    // Replaces the catalogue with this one level, so index 0 is right on repeated calls, and loads
    // inside a frame, as a reload during play would.
    void Load(const Quorvel::LevelData& level) {
        gm->levels.assign(1, level);
        RunInFrame([&] { gm->LoadLevel(0); });
    }

    std::vector<std::size_t> ColumnSizes() const {
        std::vector<std::size_t> sizes;
        for (const auto& column : gm->deckColumns) sizes.push_back(column.size());
        return sizes;
    }

    Quorvel::MainMenu* menu = nullptr;
};

// The win is decided when the last block leaves activeBlocks, not when its node disappears. Once
// decided, further win checks and a late game over must change nothing and play no second sound.
TEST_F(GameManagerOutcome, TheLastBlockWinsOnceWhileItStillPops) {
    Load(MakeLevel("Two", {{1, 2}}));
    ASSERT_EQ(gm->activeBlocks.size(), 2u);
    // Handles, because the blocks leave activeBlocks at once but their nodes live on until the pop
    // ends; a handle shows that moment by turning null.
    Engine::Handle<BlockController> first = gm->activeBlocks[0];
    Engine::Handle<BlockController> last = gm->activeBlocks[1];

    RunInFrame([&] { first->DestroyBlock(); });
    EXPECT_FALSE(gm->isGameOver);
    RunInFrame([&] { last->DestroyBlock(); });
    EXPECT_TRUE(gm->isGameOver);
    EXPECT_TRUE(gm->activeBlocks.empty());
    EXPECT_NE(last, nullptr);  // still popping
    EXPECT_TRUE(menu->levelClearedPanel->IsActiveSelf());

    gm->CheckWinCondition();
    gm->TriggerGameOver();
    // Long enough for the pop to finish, and for a wrongly repeated win or loss to be heard.
    StepSeconds(0.5f);
    EXPECT_EQ(last, nullptr);
    EXPECT_EQ(audio->CountPlays("win"), 1);
    EXPECT_EQ(audio->CountPlays("lose"), 0);
    EXPECT_FALSE(menu->gameOverPanel->IsActiveSelf());
}

// The first outcome stands: emptying activeBlocks would normally win, but the match is already
// over.
TEST_F(GameManagerOutcome, ALossStaysWhenTheLastBlockGoesAfterIt) {
    Load(MakeLevel("One", {{1}}));
    gm->TriggerGameOver();
    RunInFrame([&] { gm->activeBlocks[0]->DestroyBlock(); });

    EXPECT_TRUE(gm->isGameOver);
    EXPECT_TRUE(menu->gameOverPanel->IsActiveSelf());
    EXPECT_FALSE(menu->levelClearedPanel->IsActiveSelf());
    EXPECT_EQ(audio->CountPlays("lose"), 1);
    EXPECT_EQ(audio->CountPlays("win"), 0);
}

// A check with blocks still standing is harmless, so it may be called at any time during a match.
TEST_F(GameManagerOutcome, StandingBlocksDecideNothingAndALevelWithoutBlocksIsWonAtItsStart) {
    Load(MakeLevel("Standing", {{1, 1}}));
    gm->CheckWinCondition();
    StepSeconds(0.5f);
    EXPECT_FALSE(gm->isGameOver);
    EXPECT_FALSE(menu->levelClearedPanel->IsActiveSelf());

    // Nothing could ever end a match without blocks.
    Load(MakeLevel("Empty", {}));
    EXPECT_TRUE(gm->isGameOver);
    EXPECT_TRUE(menu->levelClearedPanel->IsActiveSelf());
    EXPECT_FALSE(menu->gameOverPanel->IsActiveSelf());
}

// Both holding slots are occupied by hand, so the deck pig finds no place when it returns, and
// that ends the match with a single loss.
TEST_F(GameManagerOutcome, AReturningPigWithNoFreeSlotLosesTheMatch) {
    Quorvel::LevelData level = MakeLevel("Full", {{1}}, {{{2, 3}}});
    level.holdingCount = 2;
    Load(level);
    for (std::size_t i = 0; i < gm->holdingPigs.size(); ++i) {
        Engine::Node* node = world.Instantiate(*pigTemplate, holdingContainer);
        node->SetLocalPosition({3.0f * static_cast<float>(i), 0.0f, 0.0f});
        auto* holder = node->GetComponent<PigController>();
        // A held pig is recorded on both sides: its own state and index, and the manager's list,
        // where a non-null entry marks the slot as taken.
        holder->state = Quorvel::PigState::Holding;
        holder->holdingIndex = static_cast<int>(i);
        gm->holdingPigs[i] = holder;
    }
    PigController* pig = gm->deckColumns[0][0].Get();
    RunInFrame([&] { pig->ReturnToHolding(); });

    EXPECT_TRUE(gm->isGameOver);
    EXPECT_TRUE(log.Contains("[PigController] No holding slots available!"));
    EXPECT_TRUE(menu->gameOverPanel->IsActiveSelf());
    EXPECT_EQ(audio->CountPlays("lose"), 1);
}

// Adds a camera to the scene and loads a level with one block and one pig. The tests compare
// targetPos, the point the camera heads for, so they need not wait for any movement.
class GameManagerHandPicker : public GameManagerOutcome {
protected:
    GameManagerHandPicker() {
        Engine::Node* cameraNode = world.CreateNode("Camera");
        camera = cameraNode->AddComponent<Quorvel::CameraController>();
        Load(MakeLevel("Picker", {{1}}, {{{1, 1}}}));
    }

    Quorvel::CameraController* camera = nullptr;
};

// Toggling is free; a use is spent by UseHandPicker alone. Three rounds of two toggles give six
// pop sounds and leave the count at 3.
TEST_F(GameManagerHandPicker, ArmingAndDisarmingSpendNothingAndMoveTheCamera) {
    for (int round = 0; round < 3; ++round) {
        gm->ToggleHandPicker();
        EXPECT_TRUE(gm->isHandPickerActive);
        EXPECT_EQ(camera->targetPos, camera->pickerPos);
        gm->ToggleHandPicker();
        EXPECT_FALSE(gm->isHandPickerActive);
        EXPECT_EQ(camera->targetPos, camera->defaultPos);
    }
    EXPECT_EQ(gm->handPickerCount, 3);
    EXPECT_EQ(audio->CountPlays("pop"), 6);
}

TEST_F(GameManagerHandPicker, UsingTheArmedPickerSpendsOneUseAndMovesTheCameraBack) {
    gm->ToggleHandPicker();
    gm->UseHandPicker();

    EXPECT_FALSE(gm->isHandPickerActive);
    EXPECT_EQ(gm->handPickerCount, 2);
    EXPECT_EQ(camera->targetPos, camera->defaultPos);
    EXPECT_EQ(audio->CountPlays("jump"), 1);
}

// Arming needs a use left, but disarming must work at zero, or an armed picker could get stuck.
TEST_F(GameManagerHandPicker, WithNoUsesLeftOnlyDisarmingWorks) {
    gm->handPickerCount = 0;
    gm->ToggleHandPicker();
    EXPECT_FALSE(gm->isHandPickerActive);
    EXPECT_EQ(audio->CountPlays("pop"), 0);

    // Set directly, since a toggle cannot arm the picker with no uses left.
    gm->isHandPickerActive = true;
    gm->ToggleHandPicker();
    EXPECT_FALSE(gm->isHandPickerActive);
    EXPECT_EQ(camera->targetPos, camera->defaultPos);
}

TEST_F(GameManagerHandPicker, ANewLevelDisarmsThePickerAndResetsTheCamera) {
    gm->ToggleHandPicker();
    RunInFrame([&] { gm->LoadLevel(0); });

    EXPECT_FALSE(gm->isHandPickerActive);
    EXPECT_EQ(camera->targetPos, camera->defaultPos);
}

// Pigs per column before the shuffle, and the column sizes expected after it.
struct ShuffleCase {
    std::vector<int> before;
    std::vector<std::size_t> after;
};

// Pigs are dealt one per column in turn, so sizes differ by at most one and the earlier columns
// get the extras: 4 pigs over 3 columns give 2, 1, 1, even if they all stood in the last column.
TEST_F(GameManagerOutcome, ShuffleDealsTheDeckRoundRobinOverAllColumns) {
    const std::vector<ShuffleCase> cases = {{{3, 1, 0}, {2, 1, 1}},
                                            {{0, 0, 4}, {2, 1, 1}},
                                            {{5}, {5}},
                                            {{1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}},
                                            {{6, 0}, {3, 3}}};
    for (const ShuffleCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.before));
        std::vector<std::vector<PigInfo>> deck;
        // Ammo runs on across the columns and serves as a unique mark for each pig.
        int ammo = 1;
        for (int count : c.before) {
            deck.emplace_back();
            for (int i = 0; i < count; ++i) deck.back().emplace_back(1, ammo++);
        }
        Load(MakeLevel("Shuffle", {{1}}, deck));
        Engine::Random::InitState(7);
        gm->ActivateShuffle();

        // Each Load sets the count back to 3, so it is 2 after the one shuffle in every case.
        EXPECT_EQ(gm->shuffleCount, 2);
        EXPECT_EQ(ColumnSizes(), c.after);
        std::vector<int> ammos;
        for (std::size_t ci = 0; ci < gm->deckColumns.size(); ++ci) {
            for (std::size_t ri = 0; ri < gm->deckColumns[ci].size(); ++ri) {
                PigController* pig = gm->deckColumns[ci][ri].Get();
                EXPECT_EQ(pig->colIndex, static_cast<int>(ci));
                EXPECT_EQ(pig->rowIndex, static_cast<int>(ri));
                ammos.push_back(pig->ammo);
            }
        }
        // The order is random and not the point here. Sorted, the marks must read 1 to n, which
        // shows that no pig was lost or dealt twice.
        std::sort(ammos.begin(), ammos.end());
        std::vector<int> expected(ammos.size());
        for (std::size_t i = 0; i < expected.size(); ++i) expected[i] = static_cast<int>(i) + 1;
        EXPECT_EQ(ammos, expected);
    }
}

// Fixes the exact use of the random generator, so a seed reproduces a shuffle. Another order of
// draws, or an additional draw in between, can change the result.
TEST_F(GameManagerOutcome, ShuffleFollowsTheSharedGeneratorFromTheFront) {
    Load(MakeLevel("Order", {{1}}, {{{1, 1}, {1, 2}, {1, 3}}, {{1, 4}}}));
    // The deck read column by column, front to back: 1, 2, 3 from the first column, then 4.
    std::vector<int> order = {1, 2, 3, 4};
    Engine::Random::InitState(11);
    // Position i swaps with one drawn from i to 3; the upper bound 4 is excluded.
    for (int i = 0; i < 4; ++i) std::swap(order[i], order[Engine::Random::Range(i, 4)]);
    // Seeded again, so ActivateShuffle draws the same numbers as the loop above.
    Engine::Random::InitState(11);
    gm->ActivateShuffle();

    // Pig k of the shuffled list goes to column k mod 2, row k div 2.
    for (int k = 0; k < 4; ++k) EXPECT_EQ(gm->deckColumns[k % 2][k / 2]->ammo, order[k]);
}

// Four rounds against three trays, three shuffles and one super shot: from the round where a count
// reaches 0, further calls change nothing and make no sound.
TEST_F(GameManagerOutcome, PowerUpsStopWhenTheirUsesRunOut) {
    // The test keeps ownership of the template, which has to live until the last
    // ActivateSuperShoot call.
    std::unique_ptr<Engine::Node> superPig = Engine::World::CreateTemplate("SuperPig");
    gm->superPigTemplate = superPig.get();
    Quorvel::LevelData level = MakeLevel("Uses", {{1}}, {{{1, 1}}, {{2, 1}}});
    level.maxTraces = 5;
    Load(level);
    // Moved after Load, because loading sets the container's x back to 0.
    blockContainer->SetPosition({1.0f, 2.0f, 3.0f});

    for (int use = 1; use <= 4; ++use) {
        SCOPED_TRACE("use " + std::to_string(use));
        gm->ActivateExtraTray();
        gm->ActivateShuffle();
        gm->ActivateSuperShoot();
        // The fourth use is refused, so trays end at 0 and traces at 5 + 3 = 8.
        const int granted = std::min(use, 3);
        EXPECT_EQ(gm->trayCount, 3 - granted);
        EXPECT_EQ(gm->maxTraces, 5 + granted);
        EXPECT_EQ(gm->availableTraces, 5 + granted);
        EXPECT_EQ(gm->shuffleCount, 3 - granted);
        EXPECT_EQ(gm->superShootCount, 0);
    }
    world.Step(DT);
    EXPECT_EQ(gm->trayVisuals.size(), 8u);
    EXPECT_EQ(trayStack->GetChildCount(), 8u);
    std::vector<Engine::Node*> superPigs;
    for (const auto& root : world.GetRootNodes())
        if (root->GetName() == "SuperPig") superPigs.push_back(root.get());
    ASSERT_EQ(superPigs.size(), 1u);
    // The super pig appears at the block container's position plus (0, -5, 6).
    EXPECT_EQ(superPigs[0]->GetPosition(), (Vector3{1.0f, -3.0f, 9.0f}));
    // 3 extra trays + 3 shuffles + 1 super shot.
    EXPECT_EQ(audio->CountPlays("jump"), 7);
}

}  // namespace
}  // namespace QuorvelTest
