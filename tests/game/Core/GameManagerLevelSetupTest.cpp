// Building a level: grid and deck placement, holding slots and cubes, colors, and teardown.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "Core/GameManager.h"
#include "game/Core/MatchFixture.h"

namespace QuorvelTest {
namespace {

using Engine::Vector3;
using Quorvel::BlockController;
using Quorvel::LevelData;
using Quorvel::PigController;
using Quorvel::PigInfo;

// Checks what LoadLevel builds from a LevelData: the tests put a level into gm->levels, load it,
// then read back the manager's lists, the children of the containers, and the log. Some loads run
// through RunInFrame, so that objects destroyed by the load are still pending while the new ones
// are laid out. Positions are computed in floats, so they go through ExpectNear, which allows 1e-5
// on each axis and reports the axes separately.
void ExpectNear(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

using GameManagerLevelSetup = MatchTest;

// Three rows of two columns with a spacing of 1 put column c at x = c - 0.5 and row r at z = r -
// 1. The first row therefore lies at the lowest z, and the grid's middle sits on the container's
// origin.
TEST_F(GameManagerLevelSetup, GridIsCentredWithColumnsAlongXAndRowsAlongZ) {
    LevelData level = MakeLevel("Grid", {{1, 2}, {3, 1}, {2, 3}});
    level.gridSize = 1.0f;
    level.blockScale = 0.8f;
    gm->levels.push_back(level);
    gm->LoadLevel(0);

    struct Cell {
        int code;
        Vector3 position;
    };
    // Listed row by row, because activeBlocks is expected in that order: entry 3 is row 1, column
    // 1, with code 1 at (0.5, 0, 0).
    const std::vector<Cell> expected = {{1, {-0.5f, 0, -1}}, {2, {0.5f, 0, -1}}, {3, {-0.5f, 0, 0}},
                                        {1, {0.5f, 0, 0}},   {2, {-0.5f, 0, 1}}, {3, {0.5f, 0, 1}}};
    // The sizes are asserted rather than expected, since the loop below indexes activeBlocks by
    // the expected count.
    ASSERT_EQ(gm->activeBlocks.size(), expected.size());
    ASSERT_EQ(blockContainer->GetChildCount(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("block " + std::to_string(i));
        BlockController* block = gm->activeBlocks[i].Get();
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->GetNode()->GetParent(), blockContainer);
        EXPECT_EQ(block->colorCode, expected[i].code);
        ExpectNear(block->GetNode()->GetLocalPosition(), expected[i].position);
        ExpectNear(block->GetNode()->GetLocalScale(), {0.8f, 0.8f, 0.8f});
    }
}

// A 0 is a gap, while a negative code such as -2 still makes a block. Gaps keep their place in the
// centring: with three columns, two rows and a spacing of 2, row 1, column 2 lands at x = (2 - 1)
// * 2 = 2 and z = (1 - 0.5) * 2 = 1.
TEST_F(GameManagerLevelSetup, EmptyCellsGetNoBlockAndNonPositiveScaleBecomesOne) {
    LevelData level = MakeLevel("Sparse", {{0, 4, 0}, {0, 0, -2}});
    level.gridSize = 2.0f;
    // Used as it stands, a scale of 0 would shrink the blocks to nothing, so setup replaces it
    // with 1.
    level.blockScale = 0.0f;
    gm->levels.push_back(level);
    gm->LoadLevel(0);

    ASSERT_EQ(gm->activeBlocks.size(), 2u);
    ExpectNear(gm->activeBlocks[0]->GetNode()->GetLocalPosition(), {0.0f, 0.0f, -1.0f});
    ExpectNear(gm->activeBlocks[1]->GetNode()->GetLocalPosition(), {2.0f, 0.0f, 1.0f});
    EXPECT_EQ(gm->activeBlocks[1]->colorCode, -2);
    ExpectNear(gm->activeBlocks[0]->GetNode()->GetLocalScale(), {1.0f, 1.0f, 1.0f});
}

// Columns are centred along x, but rows are not centred along z: row 0 stands at z = 0 and row r
// at 1.1 * r behind it. The columns hold 3, 1 and 2 pigs, so a mix-up of column and row would
// show.
TEST_F(GameManagerLevelSetup, DeckColumnsAreCentredAndPigsStandBehindTheFront) {
    LevelData level = MakeLevel("Deck", {{1}}, {{{1, 3}, {2, 4}, {3, 5}}, {{4, 6}}, {{2, 7}, {1, 8}}});
    level.deckColSpacing = 1.4f;
    level.deckRowSpacing = 1.1f;
    gm->levels.push_back(level);
    gm->LoadLevel(0);

    // Column c of three stands at (c - 1) * 1.4.
    const std::vector<float> columnX = {-1.4f, 0.0f, 1.4f};
    ASSERT_EQ(gm->deckColumns.size(), 3u);
    EXPECT_EQ(deckContainer->GetChildCount(), 6u);
    for (std::size_t ci = 0; ci < gm->deckColumns.size(); ++ci) {
        const auto& source = level.deck[ci].pigs;
        ASSERT_EQ(gm->deckColumns[ci].size(), source.size());
        for (std::size_t ri = 0; ri < source.size(); ++ri) {
            SCOPED_TRACE("pig " + std::to_string(ci) + "/" + std::to_string(ri));
            PigController* pig = gm->deckColumns[ci][ri].Get();
            ASSERT_NE(pig, nullptr);
            EXPECT_EQ(pig->GetNode()->GetParent(), deckContainer);
            EXPECT_EQ(pig->colorCode, source[ri].c);
            EXPECT_EQ(pig->ammo, source[ri].a);
            EXPECT_EQ(pig->colIndex, static_cast<int>(ci));
            EXPECT_EQ(pig->rowIndex, static_cast<int>(ri));
            ExpectNear(pig->GetNode()->GetLocalPosition(), {columnX[ci], 0.0f, 1.1f * ri});
            // Compares the angle between the two rotations instead of their components, because a
            // quaternion and its negation describe the same rotation.
            EXPECT_NEAR(Engine::Quaternion::Angle(pig->GetNode()->GetLocalRotation(),
                                                  Engine::Quaternion::Euler(0.0f, 180.0f, 0.0f)),
                        0.0f, 1e-2f);
        }
    }
}

// An empty column keeps its index and its width. Column 2 stays at x = 1.4; if the gap were
// dropped, two columns would be centred at -0.7 and 0.7, and colIndex would no longer match the
// level's deck.
TEST_F(GameManagerLevelSetup, EmptyDeckColumnsStayAsEmptyLists) {
    gm->levels.push_back(MakeLevel("Gaps", {{1}}, {{{1, 1}}, {}, {{2, 2}}}));
    gm->LoadLevel(0);

    ASSERT_EQ(gm->deckColumns.size(), 3u);
    EXPECT_TRUE(gm->deckColumns[1].empty());
    ExpectNear(gm->deckColumns[2][0]->GetNode()->GetLocalPosition(), {1.4f, 0.0f, 0.0f});
}

TEST_F(GameManagerLevelSetup, HoldingSlotCountComesFromTheLevelWithFiveForNonPositive) {
    struct Case {
        int holdingCount;
        std::size_t slots;
    };
    // All cases load on the same manager, so the slot list has to shrink from 5 to 2 and then grow
    // to 7, not just be filled once.
    for (const Case& c : {Case{0, 5}, Case{-3, 5}, Case{2, 2}, Case{7, 7}}) {
        SCOPED_TRACE("holdingCount " + std::to_string(c.holdingCount));
        LevelData level = MakeLevel("Slots", {{1}});
        level.holdingCount = c.holdingCount;
        // Replaces the whole catalogue, so index 0 is the current case's level each time.
        gm->levels.assign(1, level);
        gm->LoadLevel(0);
        ASSERT_EQ(gm->holdingPigs.size(), c.slots);
        EXPECT_TRUE(std::all_of(gm->holdingPigs.begin(), gm->holdingPigs.end(),
                                [](const auto& pig) { return pig == nullptr; }));
    }
}

// Codes count from 1, so code 3 takes the third palette entry, teal. Code 7 lies past the end and
// must look like an object whose Init got no color; the 0 makes no block, which leaves two blocks
// to compare.
TEST_F(GameManagerLevelSetup, OnlyCodesWithAPaletteEntryGetThePaletteColor) {
    const Engine::Color teal{0.1f, 0.6f, 0.6f, 1.0f};
    LevelData level = MakeLevel("Palette", {{3, 7, 0}}, {{{3, 1}, {7, 1}}});
    level.palette = {Engine::Color::Red(), Engine::Color::Green(), teal};
    gm->levels.push_back(level);
    gm->LoadLevel(0);

    // What a block and a pig of code 7 look like when level setup passes them no color.
    Engine::Node* loneBlock = world.Instantiate(*blockTemplate);
    auto* referenceBlock = loneBlock->GetComponent<BlockController>();
    referenceBlock->colorCode = 7;
    // The code is set before Init, as the reference has to show what Init makes of code 7 without
    // a color.
    referenceBlock->Init(std::nullopt);
    Engine::Node* lonePig = world.Instantiate(*pigTemplate);
    auto* referencePig = lonePig->GetComponent<PigController>();
    referencePig->colorCode = 7;
    referencePig->Init(std::nullopt);

    auto colorOf = [](Engine::Node* node) { return node->GetComponent<Engine::MeshRenderer>()->GetColor(); };
    ASSERT_EQ(gm->activeBlocks.size(), 2u);
    EXPECT_EQ(colorOf(gm->activeBlocks[0]->GetNode()), teal);
    EXPECT_EQ(colorOf(gm->activeBlocks[1]->GetNode()), colorOf(loneBlock));
    // Rules out that code 7 was clamped to the last palette entry.
    EXPECT_NE(colorOf(gm->activeBlocks[1]->GetNode()), teal);
    EXPECT_EQ(colorOf(gm->deckColumns[0][0]->GetNode()), teal);
    EXPECT_EQ(colorOf(gm->deckColumns[0][1]->GetNode()), colorOf(lonePig));
}

// The values differ from one another, so a setting copied into the wrong field is caught. The
// containers start off-centre: loading sets their x to 0 but keeps y and z, which belong to the
// scene's layout.
TEST_F(GameManagerLevelSetup, CopiesSettingsAndResetsContainersAndMatchState) {
    LevelData level = MakeLevel("Settings", {{1}});
    level.maxTraces = 9;
    level.slotSpacing = 2.5f;
    level.gridSize = 0.7f;
    level.beltCornerRadius = 0.9f;
    level.trayStackSpacing = 0.3f;
    level.deckColSpacing = 1.7f;
    level.deckRowSpacing = 1.3f;
    level.holdingSpacing = 1.9f;
    gm->levels.push_back(level);
    blockContainer->SetLocalPosition({3.0f, 1.0f, 2.0f});
    deckContainer->SetLocalPosition({-4.0f, 0.5f, 8.0f});
    holdingContainer->SetLocalPosition({1.5f, -1.0f, 6.0f});
    // Both flags are raised first, otherwise the checks for false below would pass without any
    // reset.
    gm->isGameOver = true;
    gm->isHandPickerActive = true;
    gm->LoadLevel(0);

    EXPECT_EQ(gm->maxTraces, 9);
    // The available count starts at the level's maximum.
    EXPECT_EQ(gm->availableTraces, 9);
    EXPECT_FLOAT_EQ(gm->slotSpacing, 2.5f);
    EXPECT_FLOAT_EQ(gm->gridSize, 0.7f);
    EXPECT_FLOAT_EQ(gm->beltCornerRadius, 0.9f);
    EXPECT_FLOAT_EQ(gm->trayStackSpacing, 0.3f);
    EXPECT_FLOAT_EQ(gm->deckColSpacing, 1.7f);
    EXPECT_FLOAT_EQ(gm->deckRowSpacing, 1.3f);
    EXPECT_FLOAT_EQ(gm->holdingSpacing, 1.9f);
    EXPECT_FALSE(gm->isGameOver);
    EXPECT_FALSE(gm->isHandPickerActive);
    ExpectNear(blockContainer->GetLocalPosition(), {0.0f, 1.0f, 2.0f});
    ExpectNear(deckContainer->GetLocalPosition(), {0.0f, 0.5f, 8.0f});
    ExpectNear(holdingContainer->GetLocalPosition(), {0.0f, -1.0f, 6.0f});
}

// Any index outside the catalogue, including -1 and the first one past the end (2 of 2), builds
// level 0. currentLevelIndex then holds the level actually built, not the one requested.
TEST_F(GameManagerLevelSetup, StoresTheLevelNameAndFallsBackToLevelZeroBeyondTheEnd) {
    gm->levels = {MakeLevel("First", {{1}}), MakeLevel("Second", {{1, 1}})};
    struct Case {
        int requested;
        int built;
        const char* name;
    };
    for (const Case& c :
         {Case{1, 1, "Second"}, Case{2, 0, "First"}, Case{40, 0, "First"}, Case{-1, 0, "First"}}) {
        SCOPED_TRACE("index " + std::to_string(c.requested));
        // The last three cases log the same text, so a message left from the case before would
        // hide a missing one.
        log.Clear();
        gm->LoadLevel(c.requested);
        EXPECT_EQ(gm->currentLevelIndex, c.built);
        EXPECT_EQ(Engine::Prefs::GetString("CurrentLevelName"), c.name);
        EXPECT_TRUE(log.Contains(std::string("[GameManager] Loading level: ") + c.name +
                                 " (Index: " + std::to_string(c.built) + ")"));
        // The fallback is silent: no warning is logged for an index out of range.
        EXPECT_TRUE(log.Texts(Engine::LogLevel::Warning).empty());
    }
}

// With no levels there is nothing to fall back to, so the load stops with an error before it
// clears the scene. The requested index 3 is still stored.
TEST_F(GameManagerLevelSetup, AnEmptyCatalogueLogsAndClearsNothing) {
    Engine::Node* leftover = world.CreateNode("OldBlock", blockContainer);
    gm->LoadLevel(3);

    EXPECT_EQ(gm->currentLevelIndex, 3);
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error),
              std::vector<std::string>{"[GameManager] No levels assigned in GameManager!"});
    // Destruction takes effect at the end of a frame, so a step is needed before the surviving
    // child proves anything.
    world.Step(DT);
    EXPECT_EQ(blockContainer->GetChildCount(), 1u);
    EXPECT_EQ(blockContainer->GetChild(0), leftover);
}

// Reloading must replace blocks and pigs but reuse the holding cubes. Five cubes for four slots
// also check that the surplus cube does not come back into the container on the second load.
TEST_F(GameManagerLevelSetup, LoadingTheSameLevelTwiceLeavesOneSetAndFreshCounts) {
    AddHoldingCubes({-3.0f, -1.0f, 1.0f, 3.0f, 5.0f});
    LevelData level = MakeLevel("Twice", {{1, 2}, {2, 1}}, {{{1, 2}, {2, 2}}, {{1, 1}}});
    level.holdingCount = 4;
    gm->levels.push_back(level);
    gm->LoadLevel(0);
    world.Step(DT);

    // Leave a pig in a holding slot and one in flight, spend power-ups, then rebuild inside a frame.
    world.Instantiate(*pigTemplate, gm->holdingCubes[1].Get());
    world.Instantiate(*pigTemplate);
    // Each power-up is spent before the reload, so the starting counts checked below can only come
    // from a reset. The extra tray also raises maxTraces, which has to return to the level's 5.
    gm->ActivateShuffle();
    gm->ActivateExtraTray();
    gm->ActivateSuperShoot();
    gm->ToggleHandPicker();
    gm->UseHandPicker();
    RunInFrame([&] { gm->LoadLevel(0); });
    world.Step(DT);

    EXPECT_EQ(blockContainer->GetChildCount(), 4u);
    ASSERT_EQ(gm->activeBlocks.size(), 4u);
    for (const auto& block : gm->activeBlocks) {
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->GetNode()->GetParent(), blockContainer);
    }
    EXPECT_EQ(deckContainer->GetChildCount(), 3u);
    // Three deck pigs remain in the whole world: the old deck, the pig in the slot and the loose
    // one are all gone.
    EXPECT_EQ(world.FindObjectsOfType<PigController>(true).size(), 3u);
    // The cube in slot 1 is the same node that carried the name before, while the pig placed under
    // it was removed.
    EXPECT_EQ(world.FindNode("HoldingCube_1", true), gm->holdingCubes[1].Get());
    EXPECT_EQ(gm->holdingCubes.size(), 4u);
    EXPECT_EQ(holdingContainer->GetChildCount(), 4u);
    EXPECT_EQ(gm->holdingCubes[1]->GetChildCount(), 0u);
    EXPECT_EQ(gm->holdingPigs.size(), 4u);
    EXPECT_EQ(gm->handPickerCount, 3);
    EXPECT_EQ(gm->shuffleCount, 3);
    EXPECT_EQ(gm->superShootCount, 1);
    EXPECT_EQ(gm->trayCount, 3);
    EXPECT_EQ(gm->maxTraces, 5);
    EXPECT_EQ(gm->availableTraces, 5);
}

// Cubes are assigned to slots by their x position, not by scene order, and those left over on the
// right are switched off rather than destroyed. Three decoys check which nodes count as cubes: a
// cube's child, a node under a foreign parent, and a pig.
TEST_F(GameManagerLevelSetup, SevenCubesForFiveSlotsHideTheTwoRightmost) {
    // Scene order is deliberately not the x order.
    std::vector<Engine::Node*> cubes = AddHoldingCubes({2.0f, -6.0f, 9.0f, 0.5f, -1.0f, 7.5f, 4.0f});
    world.CreateNode("HoldingCubeMesh", cubes[3]);  // a part of a cube, not a cube of its own
    Engine::Node* elsewhere = world.CreateNode("Shelf");
    world.CreateNode("HoldingCube_Spare", elsewhere);  // under an unrelated parent: not a slot
    // A pig that happens to carry the name; it would take slot 0 if it counted as a cube.
    Engine::Node* pigCube = world.CreateNode("HoldingCube_Pig");
    pigCube->SetPosition({-10.0f, 0.0f, 0.0f});
    pigCube->AddComponent<PigController>();
    // A handle turns null when its node is destroyed, so it can be checked at the end, where the
    // raw pointer would dangle.
    Engine::Handle<Engine::Node> pigCubeHandle = pigCube;
    gm->levels.push_back(MakeLevel("Holding", {{1}}));
    // Inside a frame, so that the pig is still in the scene (its destruction pending) while the cubes are
    // laid out.
    RunInFrame([&] { gm->LoadLevel(0); });

    // x order: -6 (1), -1 (4), 0.5 (3), 2 (0), 4 (6), 7.5 (5), 9 (2).
    const std::vector<int> slotOrder = {1, 4, 3, 0, 6};
    // Five slots 1.4 apart around 0: slot i stands at (i - 2) * 1.4.
    const std::vector<float> slotX = {-2.8f, -1.4f, 0.0f, 1.4f, 2.8f};
    ASSERT_EQ(gm->holdingCubes.size(), 5u);
    for (std::size_t i = 0; i < slotOrder.size(); ++i) {
        SCOPED_TRACE("slot " + std::to_string(i));
        Engine::Node* cube = gm->holdingCubes[i].Get();
        EXPECT_EQ(cube, cubes[slotOrder[i]]);
        EXPECT_EQ(cube->GetParent(), holdingContainer);
        EXPECT_TRUE(cube->IsActiveSelf());
        ExpectNear(cube->GetLocalPosition(), {slotX[i], -0.05f, 0.0f});
    }
    EXPECT_FALSE(cubes[5]->IsActiveSelf());
    EXPECT_FALSE(cubes[2]->IsActiveSelf());
    // Had the mesh been taken for a cube, it would have been moved to a slot position.
    ExpectNear(cubes[3]->Find("HoldingCubeMesh")->GetLocalPosition(), {0.0f, 0.0f, 0.0f});
    EXPECT_EQ(elsewhere->GetChildCount(), 1u);
    EXPECT_EQ(pigCubeHandle, nullptr);
}

// Each level is loaded over the previous one and then run for 30 steps, so failures in the first
// frames count as well as those in setup.
TEST_F(GameManagerLevelSetup, AnyLevelContentBuildsAndPlaysWithoutFailing) {
    std::vector<std::vector<int>> big(60, std::vector<int>(60, 0));
    // Each row of 60 holds every remainder of 5 twelve times, so 12 cells are empty and 48 filled,
    // which gives 60 * 48 = 2880 blocks.
    for (int r = 0; r < 60; ++r)
        for (int c = 0; c < 60; ++c) big[r][c] = (r * 7 + c) % 5;
    struct Case {
        const char* name;
        LevelData level;
        std::size_t blocks;
    };
    std::vector<Case> cases = {
        {"empty deck", MakeLevel("a", {{1, 2}}), 2},
        {"zero and negative ammo", MakeLevel("b", {{1}}, {{{1, 0}, {1, -4}}}), 1},
        {"codes without palette", MakeLevel("c", {{99, -5, 2147483647}}, {{{-7, 1}, {1000, 2}}}), 3},
        {"one by one", MakeLevel("d", {{3}}, {{{3, 1}}}), 1},
        {"sixty by sixty", MakeLevel("e", big, {{{1, 3}}, {{2, 3}}}), 2880},
        {"no grid", MakeLevel("f", {}, {{{1, 1}}}), 0},
        {"ragged rows", MakeLevel("g", {{1, 1, 1}, {1}, {}}), 4},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.level.maxTraces = 0;
        gm->levels.assign(1, c.level);
        RunInFrame([&] { gm->LoadLevel(0); });
        EXPECT_EQ(gm->activeBlocks.size(), c.blocks);
        for (int i = 0; i < 30; ++i) world.Step(DT);
        EXPECT_EQ(gm->isGameOver, c.blocks == 0) << "only a level without blocks is over, won at its start";
    }
}

// Both counts are the largest int. The slots are cut to 10000 with one warning, while maxTraces is
// kept as given.
TEST_F(GameManagerLevelSetup, AnAbsurdHoldingCountIsBoundedInsteadOfExhaustingMemory) {
    LevelData level = MakeLevel("Huge", {{1}});
    level.holdingCount = 2147483647;
    level.maxTraces = 2147483647;
    gm->levels.push_back(level);
    gm->LoadLevel(0);

    EXPECT_EQ(gm->holdingPigs.size(), 10000u);
    EXPECT_EQ(log.Texts(Engine::LogLevel::Warning).size(), 1u);
    // One more tray would overflow the int, so the count has to stay at its maximum. The visible
    // trays are capped separately, at 20.
    gm->ActivateExtraTray();
    EXPECT_EQ(gm->maxTraces, 2147483647);
    EXPECT_EQ(gm->availableTraces, 2147483647);
    EXPECT_EQ(gm->trayVisuals.size(), 20u);
}

}  // namespace
}  // namespace QuorvelTest
