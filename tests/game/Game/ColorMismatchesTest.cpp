/*
 * Compares, color by color, the number of blocks in a container with the ammo of the pigs in the
 * deck, and checks which differences are reported and in what order. An expected entry holds the
 * color, the block count and the ammo sum. The first tests set up both sides by hand; the last one
 * lets the setup button fill the pigs and then changes one through its popup.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "Game/ColorMismatches.h"
#include "game/Game/PlayerSetupFixture.h"

using Quorvel::ColorMismatch;
using Quorvel::FindColorMismatches;
using Quorvel::PigController;
using Quorvel::Testing::PlayerSetupScene;

namespace {

constexpr Engine::Color RED = PlayerSetupScene::RED;
constexpr Engine::Color BLUE = PlayerSetupScene::BLUE;
constexpr Engine::Color GREEN = PlayerSetupScene::GREEN;
constexpr Engine::Color YELLOW = PlayerSetupScene::YELLOW;

// The pigs share one spot, because color and ammo are what the comparison looks at.
PigController* AddPig(PlayerSetupScene& scene, Engine::Color color, int ammo) {
    PigController* pig = scene.AddPig({0, -50, 0}, color);
    pig->ammo = ammo;
    return pig;
}

}  // namespace

TEST(ColorMismatches, ListsBlockColorsFirstThenPigOnlyColorsAndDropsMatches) {
    PlayerSetupScene scene;
    scene.AddBlocks(BLUE, 2);
    scene.AddBlocks(RED, 4);
    scene.AddBlocks(GREEN, 3);
    // Joins the two earlier blue blocks to make 3. Blue keeps the first place it got from them,
    // ahead of red.
    scene.AddBlock(BLUE);
    AddPig(scene, YELLOW, 2);  // only pigs show yellow
    AddPig(scene, RED, 3);
    AddPig(scene, GREEN, 1);
    AddPig(scene, GREEN, 2);  // green matches: 3 and 3
    AddPig(scene, BLUE, 5);
    AddPig(scene, Engine::Color::White(), 0);  // a color nobody counts: 0 and 0

    EXPECT_EQ(FindColorMismatches(*scene.blocks, *scene.deck),
              (std::vector<ColorMismatch>{{BLUE, 3, 5}, {RED, 4, 3}, {YELLOW, 0, 2}}));
}

TEST(ColorMismatches, InactiveBlocksAndPigsAndNodesWithoutTheirPartsDoNotCount) {
    PlayerSetupScene scene;
    scene.AddBlocks(RED, 2);
    // If this block counted, red would stand at 3 against 2 and be listed.
    scene.AddBlock(RED)->SetActive(false);
    scene.world.CreateNode("NoRenderer", scene.blocks);
    AddPig(scene, RED, 2);
    AddPig(scene, RED, 7)->GetNode()->SetActive(false);
    // It shows blue but has no PigController, so blue must not turn up in the result.
    scene.world.CreateNode("NotAPig", scene.deck)->AddComponent<Engine::MeshRenderer>()->SetColor(BLUE);
    EXPECT_TRUE(FindColorMismatches(*scene.blocks, *scene.deck).empty());
}

TEST(ColorMismatches, AnEmptyStageHasNoMismatches) {
    PlayerSetupScene scene;
    EXPECT_TRUE(FindColorMismatches(*scene.blocks, *scene.deck).empty());
}

TEST(ColorMismatches, AColorsBulletsSumWithoutWrapping) {
    PlayerSetupScene scene;
    scene.AddBlocks(RED, 1);
    AddPig(scene, RED, std::numeric_limits<std::int32_t>::max());
    // The two add up to 4294967294, which would wrap to -2 in 32 bits. The reported sum stops at
    // the largest 32-bit value instead.
    AddPig(scene, RED, std::numeric_limits<std::int32_t>::max());
    AddPig(scene, BLUE, std::numeric_limits<std::int32_t>::max());
    // There are no blue blocks either, so 0 against 0 is a match and blue is not listed.
    AddPig(scene, BLUE, std::numeric_limits<std::int32_t>::min() + 1);  // sums to exactly 0
    EXPECT_EQ(FindColorMismatches(*scene.blocks, *scene.deck),
              (std::vector<ColorMismatch>{{RED, 1, std::numeric_limits<std::int32_t>::max()}}));
}

TEST(ColorMismatches, AfterThePopupEditsAPigsAmmo) {
    // The first pig's ammo is replaced by what is typed; text that is no number changes nothing.
    for (const char* typed : {"5", "-3", "x"}) {
        PlayerSetupScene scene;
        scene.AddBlocks(RED, 7);
        scene.AddBlocks(BLUE, 3);
        std::vector<PigController*> pigs;
        for (int i = 0; i < 4; ++i) pigs.push_back(scene.AddPig({2.0f * i, 0, 0}));
        scene.Step();
        // The click gives the four pigs colors and ammo that add up to 7 red and 3 blue, the
        // balance that the edit then upsets.
        scene.setupButton->Click();
        ASSERT_TRUE(FindColorMismatches(*scene.blocks, *scene.deck).empty());

        PigController* pig = pigs[0];
        // The test does not assume which color the first pig was given, so it reads color and ammo
        // before the edit.
        const bool red = PlayerSetupScene::ColorOf(*pig) == RED;
        const std::int32_t before = pig->ammo;
        scene.ClickAt({0, 0, 0});
        ASSERT_NE(scene.manager->activePopup, nullptr);
        // The new text takes effect at once; no step or confirmation comes before the checks.
        scene.manager->activePopup->ammoInput->SetText(typed);

        const std::vector<ColorMismatch> found = FindColorMismatches(*scene.blocks, *scene.deck);
        const auto parsed = Quorvel::PigEditorPopup::ParseAmmo(typed);
        // The typed number may happen to equal the ammo already there, which leaves the balance
        // intact.
        if (!parsed || *parsed == before) {
            EXPECT_TRUE(found.empty()) << typed;
            EXPECT_EQ(pig->ammo, before);
            continue;
        }
        EXPECT_EQ(pig->ammo, *parsed);
        const std::int32_t blocks = red ? 7 : 3;
        // The other pigs keep their ammo, so the sum moves by the edit alone: a red pig going from
        // 3 to 5 gives 7 - 3 + 5 = 9 against 7 blocks.
        EXPECT_EQ(found, (std::vector<ColorMismatch>{{red ? RED : BLUE, blocks, blocks - before + *parsed}}))
            << typed;
    }
}
