/*
 * Runs the editor's player setup stage end to end on a throwaway scene and checks what it leaves
 * on the pigs, blocks, panels and popups. A test fills the scene with colored blocks and with
 * pigs, then either calls SetupPlayers directly or presses the setup button, which also applies
 * the minimum block and color checks. The deal turns block counts into pig ammo, so the central
 * invariant is that the pigs of a color together hold as many shots as there are blocks of it.
 * Because the deal draws from the engine's global random state, tests seed it right before
 * dealing, and the helpers total the result or predict the shuffle. The later tests click pigs in
 * the scene and edit them through the popup that opens.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Core/CameraController.h"
#include "Core/CameraFocusController.h"
#include "UI/BlockEditorTabManager.h"
#include "engine/Random.h"
#include "game/Game/PlayerSetupFixture.h"

using Quorvel::PigController;
using Quorvel::PigEditorPopup;
using Quorvel::PlayerSetupManager;
using Quorvel::Testing::PlayerSetupScene;

namespace {

using Engine::Color;

// Orders colors channel by channel (r, then g, b, a) so that they can be map keys. The comparison
// is exact, so two colors that differ slightly in one channel count as different keys.
struct ColorKey {
    bool operator()(const Color& a, const Color& b) const {
        return std::tie(a.r, a.g, a.b, a.a) < std::tie(b.r, b.g, b.b, b.a);
    }
};

// Sum of the ammo of the pigs showing each color.
std::map<Color, int, ColorKey> AmmoByColor(const std::vector<PigController*>& pigs) {
    std::map<Color, int, ColorKey> sums;
    // A new key starts at 0, so the first pig of a color adds to zero. A color that no pig shows
    // has no entry, and a test that looks it up with [] reads 0.
    for (const PigController* pig : pigs) sums[PlayerSetupScene::ColorOf(*pig)] += pig->ammo;
    return sums;
}

// The pigs in the order the setup shuffles them, for the seed it is about to use: one key per pig
// drawn in child order, then a stable sort.
std::vector<PigController*> ShuffledOrder(const std::vector<PigController*>& pigs, std::uint32_t seed) {
    // Repeats the draws that the setup will make, so the result holds only if `pigs` is in child
    // order and exactly one value is drawn per pig before anything else is drawn.
    Engine::Random::InitState(seed);
    std::vector<std::pair<float, PigController*>> keyed;
    for (PigController* pig : pigs) keyed.emplace_back(Engine::Random::Value(), pig);
    // Compares the keys alone. Sorting whole pairs would break ties by pointer value, while the
    // stable sort leaves pigs with equal keys in child order.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<PigController*> order;
    for (auto& entry : keyed) order.push_back(entry.second);
    // Rewinds the generator that the prediction just advanced. The caller must run SetupPlayers
    // next, with no random draw in between, or the real shuffle will differ from the returned
    // order.
    Engine::Random::InitState(seed);
    return order;
}

// Ammo and its label are separate values, so a deal that changes `ammo` without refreshing the
// text shows up here.
void ExpectLabelsShowAmmo(const std::vector<PigController*>& pigs) {
    for (const PigController* pig : pigs) EXPECT_EQ(pig->ammoText->text, std::to_string(pig->ammo));
}

}  // namespace

TEST(PlayerSetup, StartHidesThePanelAndTheMessagePopup) {
    PlayerSetupScene scene;
    // The first frame runs the manager's Start, which does the hiding; before it the panel and
    // popup states mean nothing.
    scene.Step();
    EXPECT_FALSE(scene.panel->IsActiveSelf());
    EXPECT_FALSE(scene.messagePopup->IsActiveSelf());
    EXPECT_TRUE(scene.buttonContainer->IsActiveSelf());
    EXPECT_FALSE(scene.manager->playersAreSetUp);
    EXPECT_EQ(scene.manager->minBlocksRequired, 5);
    EXPECT_EQ(scene.manager->minColorsRequired, 2);
    EXPECT_FLOAT_EQ(scene.manager->popupDuration, 1.0f);
}

TEST(PlayerSetup, CheckConditionsCountsActiveBlocksAndDistinctColors) {
    struct Case {
        int red, blue, inactive, minColors;
        bool ok;
        std::string message;
    };
    // Both limits are inclusive: 3 + 2 blocks in two colors meets 5 and 2 exactly. The block count
    // is checked first, so 2 + 2 = 4 reports missing blocks. In the fourth row 3 + 1 = 4 are
    // active, and the fifth, inactive block would wrongly reach 5 if it were counted. The last row
    // shows that the number in the color message follows minColorsRequired.
    const std::vector<Case> cases{
        {2, 2, 0, 2, false, "First Set Up Blocks"},
        {10, 0, 0, 2, false, "Add min. 2 different colors to blocks"},
        {3, 2, 0, 2, true, ""},
        {3, 1, 1, 2, false, "First Set Up Blocks"},  // the inactive block does not count
        {4, 4, 0, 3, false, "Add min. 3 different colors to blocks"},
    };
    for (const Case& c : cases) {
        PlayerSetupScene scene;
        scene.manager->minColorsRequired = c.minColors;
        scene.AddBlocks(PlayerSetupScene::RED, c.red);
        scene.AddBlocks(PlayerSetupScene::BLUE, c.blue);
        for (int i = 0; i < c.inactive; ++i) scene.AddBlock(PlayerSetupScene::GREEN)->SetActive(false);
        // Starts with leftover text so that the passing case proves the message is cleared and not
        // merely left untouched.
        std::string message = "stale";
        EXPECT_EQ(scene.manager->CheckConditions(message), c.ok) << c.red << "/" << c.blue;
        EXPECT_EQ(message, c.message) << c.red << "/" << c.blue;
    }
}

TEST(PlayerSetup, CheckConditionsFailsWithAnEmptyMessageWithoutBlockContainer) {
    PlayerSetupScene scene;
    // With no container there is nothing to count, so the check fails before it reaches either of
    // its two messages.
    scene.manager->blockContainer = nullptr;
    std::string message = "stale";
    EXPECT_FALSE(scene.manager->CheckConditions(message));
    EXPECT_EQ(message, "");
}

TEST(PlayerSetup, AFailedOpenShowsItsMessageForOneSecondAndLeavesTheStageClosed) {
    struct Case {
        int red, blue;
        std::string message;
    };
    for (const Case& c :
         {Case{2, 2, "First Set Up Blocks"}, Case{10, 0, "Add min. 2 different colors to blocks"}}) {
        PlayerSetupScene scene;
        scene.AddBlocks(PlayerSetupScene::RED, c.red);
        scene.AddBlocks(PlayerSetupScene::BLUE, c.blue);
        scene.AddPigs(2);
        // Start must run before the click, since it hides the message popup and would otherwise
        // hide the message just shown.
        scene.Step();

        scene.setupButton->Click();
        EXPECT_EQ(scene.messageText->text, c.message);
        EXPECT_TRUE(scene.messagePopup->IsActiveSelf());
        EXPECT_FALSE(scene.panel->IsActiveSelf());
        EXPECT_TRUE(scene.buttonContainer->IsActiveSelf());
        EXPECT_FALSE(scene.manager->playersAreSetUp);

        scene.Step(54);  // 0.9 s
        EXPECT_TRUE(scene.messagePopup->IsActiveSelf()) << c.message;
        // 54 + 7 = 61 frames, about 1.017 s. The extra frame past 60 keeps the check clear of
        // rounding in the summed frame times.
        scene.Step(7);  // past 1 s
        EXPECT_FALSE(scene.messagePopup->IsActiveSelf()) << c.message;
    }
}

TEST(PlayerSetup, TheFirstMessageRoutineHidesThePopupEvenAfterALaterPress) {
    PlayerSetupScene scene;
    scene.Step();
    scene.setupButton->Click();
    scene.Step(30);
    scene.setupButton->Click();  // shown again after 0.5 s
    // The first press's second ends at frame 60, and this stops at frame 61, only 31 frames (about
    // 0.52 s) after the second press. The popup is already hidden, so a new press neither cancels
    // nor extends the timer that is running.
    scene.Step(31);
    EXPECT_FALSE(scene.messagePopup->IsActiveSelf());
}

TEST(PlayerSetup, OpeningShowsThePanelStopsTheGameRigFocusesTheCameraAndSetsUp) {
    PlayerSetupScene scene;
    Engine::Node* rigNode = scene.world.CreateNode("GameCamera");
    auto* rig = rigNode->AddComponent<Quorvel::CameraController>();
    Engine::Node* focusNode = scene.world.CreateNode("EditorCamera");
    auto* focus = focusNode->AddComponent<Quorvel::CameraFocusController>();
    Engine::Node* target = scene.world.CreateNode("PlayersTarget");
    target->SetPosition({0, 5, 5});
    focus->playersTarget = target;
    scene.manager->mainCameraController = rig;
    scene.manager->cameraController = focus;
    auto* tabs = scene.world.CreateNode("Tabs")->AddComponent<Quorvel::BlockEditorTabManager>();
    Engine::Node* spawnPanel = scene.world.CreateNode("SpawnPanel");
    Engine::Node* colorizePanel = scene.world.CreateNode("ColorizePanel");
    tabs->spawnPropertiesPanel = spawnPanel;
    tabs->colorizePropertiesPanel = colorizePanel;
    scene.AddBlocks(PlayerSetupScene::RED, 3);
    scene.AddBlocks(PlayerSetupScene::BLUE, 2);
    const std::vector<PigController*> pigs = scene.AddPigs(2);
    scene.Step();
    // Guards the check after Back: the colorize panel has to start hidden for its later appearance
    // to prove that closing the stage switched tabs.
    ASSERT_FALSE(colorizePanel->IsActiveSelf());  // the tabs open on the spawn tab

    scene.setupButton->Click();
    EXPECT_TRUE(scene.panel->IsActiveSelf());
    EXPECT_FALSE(scene.buttonContainer->IsActiveSelf());
    EXPECT_FALSE(rig->IsEnabled());
    EXPECT_TRUE(focus->isMoving);
    EXPECT_EQ(focus->targetPosition, (Engine::Vector3{0, 5, 5}));
    EXPECT_TRUE(scene.manager->playersAreSetUp);
    EXPECT_FALSE(scene.messagePopup->IsActiveSelf());
    // Two pigs and two colors give each color one pig, which takes the color's whole count, so the
    // totals are known without fixing a seed.
    EXPECT_EQ(AmmoByColor(pigs)[PlayerSetupScene::RED], 3);
    EXPECT_EQ(AmmoByColor(pigs)[PlayerSetupScene::BLUE], 2);

    // Gives the rig a target of its own first, so that finding it at the default position
    // afterwards shows that Back resets it as well as enabling it.
    rig->SetTarget(true);
    scene.backButton->Click();
    EXPECT_FALSE(scene.panel->IsActiveSelf());
    EXPECT_TRUE(scene.buttonContainer->IsActiveSelf());
    EXPECT_TRUE(rig->IsEnabled());
    EXPECT_EQ(rig->targetPos, rig->defaultPos);
    EXPECT_TRUE(colorizePanel->IsActiveSelf());
    // Closing the stage does not undo the deal; the flag stays set.
    EXPECT_TRUE(scene.manager->playersAreSetUp);
}

TEST(PlayerSetup, WithoutAButtonContainerTheSetupButtonItselfHidesAndShows) {
    PlayerSetupScene scene;
    // With the container unset, the manager falls back to toggling the button's own node, and Back
    // has to bring that same node back.
    scene.manager->setupButtonContainer = nullptr;
    scene.AddBlocks(PlayerSetupScene::RED, 3);
    scene.AddBlocks(PlayerSetupScene::BLUE, 2);
    scene.Step();
    scene.setupButton->Click();
    EXPECT_FALSE(scene.setupButton->GetNode()->IsActiveSelf());
    scene.backButton->Click();
    EXPECT_TRUE(scene.setupButton->GetNode()->IsActiveSelf());
}

// Checks the dealing rule over 40 seeds. The first pigs in shuffled order take the colors in turn,
// which guarantees each color a pig when there are enough pigs; the remaining pigs get a color by
// chance. Here one pig is surely red and one surely blue, so red ends with one to three of the
// four.
TEST(PlayerSetup, SevenRedThreeBlueOverFourPigs) {
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        PlayerSetupScene scene;
        std::vector<Engine::Node*> blockNodes;
        for (int i = 0; i < 10; ++i)
            blockNodes.push_back(scene.AddBlock(i < 7 ? PlayerSetupScene::RED : PlayerSetupScene::BLUE));
        const std::vector<PigController*> pigs = scene.AddPigs(4);
        const std::vector<PigController*> order = ShuffledOrder(pigs, seed);

        scene.manager->SetupPlayers();

        // Codes are 1-based positions in the list of available colors, which follows the order in
        // which colors first appear among the blocks: red is 1, blue is 2.
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(blockNodes[i]->GetComponent<Quorvel::BlockController>()->colorCode, i < 7 ? 1 : 2);
        EXPECT_EQ(scene.manager->cachedAvailableColors,
                  (std::vector<Color>{PlayerSetupScene::RED, PlayerSetupScene::BLUE}));
        EXPECT_EQ(PlayerSetupScene::ColorOf(*order[0]), PlayerSetupScene::RED) << "seed " << seed;
        EXPECT_EQ(order[0]->colorCode, 1);
        EXPECT_EQ(PlayerSetupScene::ColorOf(*order[1]), PlayerSetupScene::BLUE) << "seed " << seed;
        EXPECT_EQ(order[1]->colorCode, 2);

        int redPigs = 0;
        for (const PigController* pig : pigs) {
            const bool red = PlayerSetupScene::ColorOf(*pig) == PlayerSetupScene::RED;
            EXPECT_EQ(pig->colorCode, red ? 1 : 2);
            redPigs += red ? 1 : 0;
        }
        auto sums = AmmoByColor(pigs);
        EXPECT_EQ(sums[PlayerSetupScene::RED], 7) << "seed " << seed;
        EXPECT_EQ(sums[PlayerSetupScene::BLUE], 3) << "seed " << seed;
        // Neither color can have more than three pigs, and there are 7 red and 3 blue blocks, so
        // there is a shot for each pig.
        for (const PigController* pig : pigs) EXPECT_GE(pig->ammo, 1) << "seed " << seed;
        // Three red pigs leave order[1] as the only blue one, so blue's split is no longer random
        // and its ammo can be checked exactly.
        if (redPigs == 3) {
            EXPECT_EQ(order[1]->ammo, 3) << "blue's single pig takes all three";
        }
        ExpectLabelsShowAmmo(pigs);
        EXPECT_TRUE(scene.manager->playersAreSetUp);
    }
}

TEST(PlayerSetup, TwoBlocksOverThreePigsLeaveAtLeastOnePigEmpty) {
    for (std::uint32_t seed = 1; seed <= 60; ++seed) {
        PlayerSetupScene scene;
        scene.AddBlocks(PlayerSetupScene::RED, 2);
        const std::vector<PigController*> pigs = scene.AddPigs(3);
        // Preset ammo that the deal must overwrite; a pig skipped with its old 9 would break the
        // total of 2.
        for (PigController* pig : pigs) pig->ammo = 9;
        Engine::Random::InitState(seed);
        scene.manager->SetupPlayers();

        int total = 0, empty = 0;
        for (const PigController* pig : pigs) {
            EXPECT_EQ(PlayerSetupScene::ColorOf(*pig), PlayerSetupScene::RED);
            EXPECT_GE(pig->ammo, 0);
            total += pig->ammo;
            empty += pig->ammo == 0 ? 1 : 0;
        }
        EXPECT_EQ(total, 2) << "seed " << seed;
        // Two shots can reach at most two of the three pigs. A split of 2, 0, 0 is also allowed,
        // hence "at least one" and not "exactly one".
        EXPECT_GE(empty, 1) << "seed " << seed;
        ExpectLabelsShowAmmo(pigs);
    }
}

TEST(PlayerSetup, RandomizeKeepsEveryColorsTotalOverManySeeds) {
    PlayerSetupScene scene;
    const std::map<Color, int, ColorKey> blocksOf{
        {PlayerSetupScene::RED, 9}, {PlayerSetupScene::BLUE, 4}, {PlayerSetupScene::GREEN, 3}};
    for (const auto& [color, count] : blocksOf) scene.AddBlocks(color, count);
    const std::vector<PigController*> pigs = scene.AddPigs(7);
    scene.Step();
    // This click already deals once, so the first randomize press below works on pigs that hold
    // colors and ammo from an earlier deal.
    scene.setupButton->Click();  // the randomize button lives on the open stage's panel
    ASSERT_TRUE(scene.panel->IsActiveSelf());

    std::set<std::vector<int>> outcomes;
    // The same pigs are dealt again 300 times without a reset. The totals can stay at 9, 4 and 3
    // only if each deal starts from the block counts and replaces the previous ammo instead of
    // adding to it.
    for (std::uint32_t seed = 0; seed < 300; ++seed) {
        Engine::Random::InitState(seed);
        scene.randomizeButton->Click();

        auto sums = AmmoByColor(pigs);
        std::map<Color, int, ColorKey> pigsOf;
        for (const PigController* pig : pigs) ++pigsOf[PlayerSetupScene::ColorOf(*pig)];
        ASSERT_EQ(pigsOf.size(), 3u) << "seven pigs take every one of three colors";
        for (const auto& [color, count] : blocksOf) {
            EXPECT_EQ(sums[color], count) << "seed " << seed;
            // A color with fewer blocks than pigs cannot give each of them a shot, so the minimum
            // of 1 is checked only where it is possible.
            if (count < pigsOf[color]) continue;
            for (const PigController* pig : pigs) {
                if (PlayerSetupScene::ColorOf(*pig) == color) {
                    EXPECT_GE(pig->ammo, 1) << "seed " << seed;
                }
            }
        }
        ExpectLabelsShowAmmo(pigs);
        std::vector<int> outcome;
        // Flattens the deal to code and ammo pairs in child order, so two deals count as the same
        // outcome only if they match pig for pig.
        for (const PigController* pig : pigs) outcome.insert(outcome.end(), {pig->colorCode, pig->ammo});
        outcomes.insert(outcome);
    }
    EXPECT_GT(outcomes.size(), 50u) << "randomize deals new colors and ammo";
}

// Requires the random part of the deal to respect the block counts: a color must not receive more
// pigs than it has blocks while the picture as a whole has enough. With {3, 1, 1, 1} and six pigs
// the only valid deal is three red pigs and one of each other color, one shot apiece. With {30, 2,
// 1, 1} and 17 pigs, at most four pigs may be non-red, so at least 13 must be red.
TEST(PlayerSetup, EveryDealtPigHasAShotWhileThePictureHasBlocksEnough) {
    struct Case {
        std::vector<int> blocks;  // per color: red, blue, green, yellow
        int pigs;
    };
    const Color colors[] = {PlayerSetupScene::RED, PlayerSetupScene::BLUE, PlayerSetupScene::GREEN,
                            PlayerSetupScene::YELLOW};
    for (const Case& c :
         {Case{{30, 2, 1, 1}, 17}, Case{{5, 5, 1}, 9}, Case{{3, 1, 1, 1}, 6}, Case{{2, 2}, 4}}) {
        PlayerSetupScene scene;
        for (std::size_t k = 0; k < c.blocks.size(); ++k) scene.AddBlocks(colors[k], c.blocks[k]);
        const std::vector<PigController*> pigs = scene.AddPigs(c.pigs);
        for (std::uint32_t seed = 1; seed <= 60; ++seed) {
            // Adds the pig count and seed to a failure message, since the checks inside the loop
            // do not name them.
            SCOPED_TRACE("pigs " + std::to_string(c.pigs) + ", seed " + std::to_string(seed));
            Engine::Random::InitState(seed);
            scene.manager->SetupPlayers();
            auto sums = AmmoByColor(pigs);
            for (std::size_t k = 0; k < c.blocks.size(); ++k) EXPECT_EQ(sums[colors[k]], c.blocks[k]);
            for (const PigController* pig : pigs) ASSERT_GE(pig->ammo, 1);
        }
    }
}

TEST(PlayerSetup, MoreColorsThanPigsLeavesTheLastColorsWithoutPigs) {
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        PlayerSetupScene scene;
        scene.AddBlocks(PlayerSetupScene::RED, 4);
        scene.AddBlocks(PlayerSetupScene::BLUE, 3);
        scene.AddBlocks(PlayerSetupScene::GREEN, 2);
        scene.AddBlocks(PlayerSetupScene::YELLOW, 1);
        const std::vector<PigController*> pigs = scene.AddPigs(2);
        const std::vector<PigController*> order = ShuffledOrder(pigs, seed);
        scene.manager->SetupPlayers();

        // All four colors are still listed although only two are dealt. Red and blue cover 4 + 3
        // of the ten blocks; the three green and yellow blocks get no shots.
        EXPECT_EQ(scene.manager->cachedAvailableColors.size(), 4u);
        EXPECT_EQ(PlayerSetupScene::ColorOf(*order[0]), PlayerSetupScene::RED);
        EXPECT_EQ(order[0]->ammo, 4);
        EXPECT_EQ(order[0]->colorCode, 1);
        EXPECT_EQ(PlayerSetupScene::ColorOf(*order[1]), PlayerSetupScene::BLUE);
        EXPECT_EQ(order[1]->ammo, 3);
        EXPECT_EQ(order[1]->colorCode, 2);
    }
}

// Surrounds one valid block color and one valid pig with near misses: an inactive block, a
// renderer without a controller, a controller without a renderer, an inactive pig and a deck child
// that is no pig. Each carries a color, code or ammo that would change, or would enter the color
// list, if the setup picked it up.
TEST(PlayerSetup, OnlyActivePigsAndBlocksWithRendererAndControllerTakePart) {
    PlayerSetupScene scene;
    scene.AddBlocks(PlayerSetupScene::RED, 3);
    Engine::Node* inactive = scene.AddBlock(PlayerSetupScene::BLUE);
    inactive->SetActive(false);
    Engine::Node* bare = scene.world.CreateNode("Bare", scene.blocks);
    bare->AddComponent<Engine::MeshRenderer>()->SetColor(PlayerSetupScene::GREEN);
    auto* noRenderer =
        scene.world.CreateNode("NoRenderer", scene.blocks)->AddComponent<Quorvel::BlockController>();
    // 7 and 8 lie outside the codes this deal can hand out, so any write to these controllers
    // would be visible.
    noRenderer->colorCode = 7;
    inactive->GetComponent<Quorvel::BlockController>()->colorCode = 8;

    PigController* active = scene.AddPig();
    PigController* sleeping = scene.AddPig({0, -50, 0}, PlayerSetupScene::YELLOW);
    sleeping->GetNode()->SetActive(false);
    sleeping->ammo = 5;
    sleeping->colorCode = 4;
    scene.world.CreateNode("NotAPig", scene.deck)
        ->AddComponent<Engine::MeshRenderer>()
        ->SetColor(PlayerSetupScene::YELLOW);

    scene.manager->SetupPlayers();
    EXPECT_EQ(scene.manager->cachedAvailableColors, (std::vector<Color>{PlayerSetupScene::RED}));
    EXPECT_EQ(active->ammo, 3);
    EXPECT_EQ(active->colorCode, 1);
    EXPECT_EQ(sleeping->ammo, 5);
    EXPECT_EQ(sleeping->colorCode, 4);
    EXPECT_EQ(PlayerSetupScene::ColorOf(*sleeping), PlayerSetupScene::YELLOW);
    EXPECT_EQ(PlayerSetupScene::ColorOf(*scene.deck->Find("NotAPig")), PlayerSetupScene::YELLOW);
    EXPECT_EQ(noRenderer->colorCode, 7);
    EXPECT_EQ(inactive->GetComponent<Quorvel::BlockController>()->colorCode, 8);
}

TEST(PlayerSetup, MissingContainersOrPigsOrColors) {
    {  // no deck container: nothing at all
        PlayerSetupScene scene;
        Engine::Node* block = scene.AddBlock(PlayerSetupScene::RED);
        scene.manager->deckContainer = nullptr;
        scene.manager->SetupPlayers();
        // The missing deck stops the setup before the blocks are coded, so the block keeps code 0
        // and the flag stays false.
        EXPECT_FALSE(scene.manager->playersAreSetUp);
        EXPECT_EQ(block->GetComponent<Quorvel::BlockController>()->colorCode, 0);
    }
    {  // no pigs: the blocks are coded, the setup counts as done
        PlayerSetupScene scene;
        Engine::Node* block = scene.AddBlock(PlayerSetupScene::RED);
        scene.manager->SetupPlayers();
        EXPECT_TRUE(scene.manager->playersAreSetUp);
        EXPECT_EQ(block->GetComponent<Quorvel::BlockController>()->colorCode, 1);
        // Coding the blocks and filling the color list are separate steps: with no pigs the block
        // still gets code 1, but the list stays empty.
        EXPECT_TRUE(scene.manager->cachedAvailableColors.empty());
    }
    {  // pigs but no block colors: the pigs keep what they have
        PlayerSetupScene scene;
        PigController* pig = scene.AddPig({0, -50, 0}, PlayerSetupScene::BLUE);
        pig->ammo = 4;
        pig->colorCode = 2;
        scene.manager->SetupPlayers();
        EXPECT_TRUE(scene.manager->playersAreSetUp);
        EXPECT_EQ(pig->ammo, 4);
        EXPECT_EQ(pig->colorCode, 2);
        EXPECT_EQ(PlayerSetupScene::ColorOf(*pig), PlayerSetupScene::BLUE);
        EXPECT_TRUE(scene.manager->cachedAvailableColors.empty());
    }
}

TEST(PlayerSetup, ClickLinesForABlockAPigAndNothing) {
    struct Case {
        Engine::Vector3 point;
        std::vector<std::string> lines;
        bool opens;
    };
    // The second case hits "Body", the pig's child that carries the collider, while the controller
    // is reported on Pig_0, so the lookup has to climb from the hit object to its parents.
    const std::vector<Case> cases{
        {{-4, 0, 0},
         {"LevelEditorClick: Attempting raycast...", "LevelEditorClick: Hit Block_0",
          "LevelEditorClick: Hit object has no PigController."},
         false},
        {{4, 0, 0},
         {"LevelEditorClick: Attempting raycast...", "LevelEditorClick: Hit Body",
          "LevelEditorClick: Found PigController on Pig_0"},
         true},
        {{0, 6, 0},
         {"LevelEditorClick: Attempting raycast...", "LevelEditorClick: Raycast hit nothing."},
         false},
    };
    for (const Case& c : cases) {
        PlayerSetupScene scene;
        scene.AddBlock(PlayerSetupScene::RED, {-4, 0, 0});
        scene.AddPig({4, 0, 0});
        scene.Step();
        // Opens the panel directly, because a single block would not pass the setup button's
        // minimum of five. It comes after the step, since Start hides the panel.
        scene.panel->SetActive(true);
        scene.log.Clear();
        scene.ClickAt(c.point);
        EXPECT_EQ(scene.log.Texts(Engine::LogLevel::Info), c.lines);
        EXPECT_EQ(scene.manager->activePopup != nullptr, c.opens);
        EXPECT_EQ(scene.LivePopups().size(), c.opens ? 1u : 0u);
    }
}

TEST(PlayerSetup, ClicksAreIgnoredWhileTheStageIsClosed) {
    PlayerSetupScene scene;
    scene.AddPig({4, 0, 0});
    scene.Step();
    scene.ClickAt({4, 0, 0});
    // Even the "Attempting raycast" line is absent, so the closed stage is detected before any ray
    // is cast.
    EXPECT_TRUE(scene.log.Entries().empty());
    EXPECT_EQ(scene.manager->activePopup, nullptr);
}

TEST(PlayerSetup, ThePopupOpensNextToThePigWithItsColorsAndAmmo) {
    PlayerSetupScene scene;
    scene.AddBlocks(PlayerSetupScene::RED, 3);
    scene.AddBlocks(PlayerSetupScene::BLUE, 2);
    PigController* pig = scene.AddPig({4, 0, 0});
    scene.Step();
    scene.setupButton->Click();
    ASSERT_EQ(pig->ammo, 3) << "the single pig takes the first color, red";

    scene.ClickAt({4, 0, 0});
    PigEditorPopup* popup = scene.manager->activePopup.Get();
    ASSERT_NE(popup, nullptr);
    Engine::Node* node = popup->GetNode();
    EXPECT_EQ(node->GetParent(), scene.canvasNode);
    const Engine::Vector3 local = node->GetLocalPosition();
    // The expected place is the pig's (4, 0, 0) shifted by (1.5, -1, 0).
    EXPECT_NEAR(local.x, 5.5f, 1e-4f);
    EXPECT_NEAR(local.y, -1.0f, 1e-4f);
    EXPECT_NEAR(local.z, 0.0f, 1e-4f);
    EXPECT_EQ(node->GetLocalScale(), (Engine::Vector3{0.02f, 0.02f, 0.02f}));
    EXPECT_EQ(node->GetLocalRotation(), Engine::Quaternion::Identity());
    EXPECT_TRUE(node->IsActiveSelf());
    EXPECT_EQ(popup->ammoInput->GetText(), "3");
    // The popup offers all colors found on the blocks, in list order, and not just the red that
    // this pig was dealt.
    ASSERT_EQ(popup->colorsContainer->GetChildCount(), 2u);
    EXPECT_EQ(popup->colorsContainer->GetChild(0)->GetComponent<Engine::Image>()->color,
              PlayerSetupScene::RED);
    EXPECT_EQ(popup->colorsContainer->GetChild(1)->GetComponent<Engine::Image>()->color,
              PlayerSetupScene::BLUE);
}

TEST(PlayerSetup, ASecondPigsPopupReplacesTheFirstAndTheFirstPigKeepsItsEdit) {
    PlayerSetupScene scene;
    scene.AddBlocks(PlayerSetupScene::RED, 3);
    scene.AddBlocks(PlayerSetupScene::BLUE, 2);
    PigController* first = scene.AddPig({4, 0, 0});
    PigController* second = scene.AddPig({6, 0, 0});
    scene.Step();
    scene.setupButton->Click();
    // The shuffle is not seeded here, so either pig may hold red's 3 or blue's 2; the value is
    // read instead of assumed.
    const std::int32_t secondAmmo = second->ammo;

    scene.ClickAt({4, 0, 0});
    // Kept as a handle and not a raw pointer, because a handle compares equal to nullptr once its
    // popup is destroyed.
    const Engine::Handle<PigEditorPopup> firstPopup = scene.manager->activePopup;
    ASSERT_NE(firstPopup, nullptr);
    // Setting the text writes straight through to the pig and its label. The edit is not limited
    // by the picture: 12 is more than the five blocks present.
    firstPopup->ammoInput->SetText("12");
    EXPECT_EQ(first->ammo, 12);
    EXPECT_EQ(first->ammoText->text, "12");

    scene.ClickAt({6, 0, 0});
    EXPECT_EQ(firstPopup, nullptr) << "the first popup is gone";
    ASSERT_NE(scene.manager->activePopup, nullptr);
    EXPECT_EQ(scene.LivePopups().size(), 1u);
    EXPECT_EQ(scene.manager->activePopup->ammoInput->GetText(), std::to_string(secondAmmo));
    scene.manager->activePopup->ammoInput->SetText("3");
    EXPECT_EQ(second->ammo, 3);
    // Editing the second popup must leave the first pig alone, so each popup's callback is tied to
    // the pig it was opened for.
    EXPECT_EQ(first->ammo, 12);
}

TEST(PlayerSetup, APopupColorChangeKeepsTheColorCode) {
    PlayerSetupScene scene;
    scene.AddBlocks(PlayerSetupScene::RED, 3);
    scene.AddBlocks(PlayerSetupScene::BLUE, 2);
    PigController* pig = scene.AddPig({4, 0, 0});
    scene.Step();
    scene.setupButton->Click();
    ASSERT_EQ(pig->colorCode, 1);

    scene.manager->ShowPigPopup(pig);
    Engine::Node* blueButton = scene.manager->activePopup->colorsContainer->GetChild(1);
    blueButton->GetComponent<Engine::Button>()->Click();
    // Picking a swatch changes only the shown color. The code stays at the 1 that the deal
    // assigned for red, so after such an edit color and code no longer follow the same list
    // position.
    EXPECT_EQ(PlayerSetupScene::ColorOf(*pig), PlayerSetupScene::BLUE);
    EXPECT_EQ(pig->colorCode, 1);
    EXPECT_EQ(pig->ammo, 3);
}

TEST(PlayerSetup, ASecondClickAndBackWhileAPopupIsOpenAreHarmless) {
    PlayerSetupScene scene;
    scene.AddBlocks(PlayerSetupScene::RED, 3);
    scene.AddBlocks(PlayerSetupScene::BLUE, 2);
    scene.AddPig({4, 0, 0});
    scene.Step();
    scene.setupButton->Click();
    scene.ClickAt({4, 0, 0});
    const Engine::Handle<PigEditorPopup> popup = scene.manager->activePopup;
    ASSERT_NE(popup, nullptr);

    scene.log.Clear();
    scene.ClickAt({0, 6, 0});
    EXPECT_EQ(scene.log.Texts(Engine::LogLevel::Info),
              (std::vector<std::string>{"LevelEditorClick: Attempting raycast...",
                                        "LevelEditorClick: Raycast hit nothing."}));
    // A click that hits nothing does not dismiss the popup.
    EXPECT_EQ(scene.manager->activePopup, popup.Get());

    scene.backButton->Click();
    scene.Step();
    EXPECT_NE(popup, nullptr) << "closing the stage leaves the popup alone";
    EXPECT_FALSE(scene.panel->IsActiveSelf());
    scene.ClickAt({4, 0, 0});
    // The click lands on the pig, so with the stage open it would replace the popup with a new
    // one; the unchanged pointer shows it was ignored.
    EXPECT_EQ(scene.manager->activePopup, popup.Get()) << "no clicks while closed";
}

TEST(PlayerSetup, ThePopupsCallbacksOutliveNoPig) {
    PlayerSetupScene scene;
    scene.AddBlocks(PlayerSetupScene::RED, 3);
    scene.AddBlocks(PlayerSetupScene::BLUE, 2);
    PigController* pig = scene.AddPig({4, 0, 0});
    scene.Step();
    scene.setupButton->Click();
    scene.manager->ShowPigPopup(pig);
    PigEditorPopup* popup = scene.manager->activePopup.Get();
    scene.world.Destroy(pig->GetNode());
    // Destruction is deferred, so the flush is what makes the pig really gone before the callbacks
    // fire.
    scene.world.FlushDestroyed();
    // The popup hangs under the canvas and outlives the pig. Its text and color callbacks must
    // notice that their pig is dead and do nothing; a raw pointer to the pig held in them would
    // dangle here.
    popup->ammoInput->SetText("8");
    popup->colorsContainer->GetChild(0)->GetComponent<Engine::Button>()->Click();
    EXPECT_TRUE(popup->GetNode()->IsActiveSelf());
}

TEST(PlayerSetup, WithoutACanvasThePopupIsRefusedWithAnError) {
    PlayerSetupScene scene;
    PigController* pig = scene.AddPig({4, 0, 0});
    scene.Step();
    scene.manager->ShowPigPopup(pig);
    const Engine::Handle<PigEditorPopup> old = scene.manager->activePopup;
    ASSERT_NE(old, nullptr);

    // Removes only the Canvas component; the node and the popup under it stay, so it is the next
    // ShowPigPopup call that has to get rid of the old popup.
    scene.world.Destroy(scene.canvasNode->GetComponent<Engine::Canvas>());
    scene.world.FlushDestroyed();
    scene.manager->ShowPigPopup(pig);
    scene.world.FlushDestroyed();
    EXPECT_EQ(scene.log.Texts(Engine::LogLevel::Error),
              (std::vector<std::string>{"PlayerSetupManager is not attached to a Canvas!"}));
    // Closing the old popup comes before the canvas check, so a refused request still leaves no
    // popup open.
    EXPECT_EQ(old, nullptr) << "the old popup still goes";
    EXPECT_TRUE(scene.LivePopups().empty());
}
