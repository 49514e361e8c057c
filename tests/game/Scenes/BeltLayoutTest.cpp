// The belt fitted to the picture in play: the same belt for every picture up to 16 x 16 cells, a
// grown one for bigger pictures, with the side next to the holding row kept in place.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/GameManager.h"
#include "Data/LevelData.h"
#include "Scenes/BeltLayout.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/World.h"

namespace {

using Engine::Vector3;
using Quorvel::BeltLayout;
using Quorvel::GameManager;

Quorvel::LevelData Picture(int cols, int rows, float blockScale = 1.0f) {
    Quorvel::LevelData level;
    level.blockScale = blockScale;
    for (int r = 0; r < rows; ++r) level.layoutRows.push_back(Quorvel::LevelRow{std::vector<int>(cols, 1)});
    return level;
}

class BeltLayoutTest : public ::testing::Test {
protected:
    BeltLayoutTest() {
        Engine::Prefs::Install(Engine::PrefsStore());
        gm = world.CreateNode("GameManager")->AddComponent<GameManager>();
        gm->SetEnabled(false);  // the catalogue is filled here, not from the packaged files
        for (int i = 0; i < 4; ++i) gm->beltCorners.emplace_back(world.CreateNode("Corner" + std::to_string(i)));
        gm->trayEquipPos = world.CreateNode("Equip");
        gm->trayUnequipPos = world.CreateNode("Unequip");
        gm->blockContainer = world.CreateNode("Blocks");
        gm->superPigFightPoint = world.CreateNode("Fight");
        layout = world.CreateNode("Belt")->AddComponent<BeltLayout>();
        layout->beltModel = world.CreateNode("BeltModel");
    }

    void Play(Quorvel::LevelData level, float cornerRadius = 1.5f) {
        gm->levels = {std::move(level)};
        gm->currentLevelIndex = 0;
        gm->beltCornerRadius = cornerRadius;
        world.Step(1.0f / 60.0f);
    }

    Vector3 Corner(int i) const { return gm->beltCorners[static_cast<std::size_t>(i)]->GetPosition(); }

    Engine::World world;
    Engine::LogCapture log;
    GameManager* gm = nullptr;
    BeltLayout* layout = nullptr;
};

TEST_F(BeltLayoutTest, CornersFitThePictureWithTheNearSideKept) {
    struct Case {
        int cols, rows;
        float blockScale, radius;
        float halfWidth, halfDepth;
    };
    const Case cases[] = {
        {8, 8, 1.0f, 1.5f, 6.4f, 6.4f},       // small pictures share the default belt
        {16, 16, 1.0f, 1.5f, 6.4f, 6.4f},     // the largest that fits it: 9.6 units + 1.6 each side
        {40, 40, 1.0f, 1.5f, 13.6f, 13.6f},   // 24 units + 1.6 each side
        {40, 10, 1.0f, 1.5f, 13.6f, 6.4f},    // grows only along the axis that needs it
        {16, 16, 1.0f, 3.0f, 7.9f, 7.9f},     // a wide corner keeps the straight pieces past the cells
        {16, 16, 2.0f, 1.5f, 6.66f, 6.66f},   // blocks of 1.12 overhang their 0.6 cells by 0.26
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cols) + " x " + std::to_string(c.rows) + " radius " + std::to_string(c.radius));
        Play(Picture(c.cols, c.rows, c.blockScale), c.radius);
        const float nearZ = layout->nearSideZ;
        const float middleZ = nearZ - c.halfDepth;
        // Travel order: near +x, near -x, far -x, far +x.
        const Vector3 expected[4] = {{c.halfWidth, 0.0f, nearZ},
                                     {-c.halfWidth, 0.0f, nearZ},
                                     {-c.halfWidth, 0.0f, nearZ - 2.0f * c.halfDepth},
                                     {c.halfWidth, 0.0f, nearZ - 2.0f * c.halfDepth}};
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(Corner(i).x, expected[i].x, 1e-4f) << "corner " << i;
            EXPECT_NEAR(Corner(i).y, expected[i].y, 1e-4f) << "corner " << i;
            EXPECT_NEAR(Corner(i).z, expected[i].z, 1e-4f) << "corner " << i;
        }
        EXPECT_NEAR(gm->blockContainer->GetPosition().z, middleZ, 1e-4f);
        EXPECT_NEAR(gm->superPigFightPoint->GetPosition().z, middleZ + layout->fightPointOffset.z, 1e-4f);
    }
}

TEST_F(BeltLayoutTest, BoardingAndLeavingPointsSitAtTheStartOfTheBeltPath) {
    for (int side : {10, 40}) {
        SCOPED_TRACE(side);
        Play(Picture(side, side));
        const Vector3 start = gm->GetSmoothPathPoint(0.0f);
        EXPECT_LT(Vector3::Distance(gm->trayEquipPos->GetPosition(), start), 1e-4f);
        EXPECT_LT(Vector3::Distance(gm->trayUnequipPos->GetPosition(), start), 1e-4f);
        EXPECT_LT(Vector3::Distance(gm->GetSmoothPathPoint(1.0f), start), 1e-3f);
    }
}

TEST_F(BeltLayoutTest, BeltModelFollowsTheFit) {
    Play(Picture(8, 8));
    const std::size_t smallModel = layout->beltModel->GetChildCount();
    EXPECT_GT(smallModel, 8u);  // four belt pieces, four rails and the rollers
    Play(Picture(40, 40));
    world.Step(1.0f / 60.0f);  // the old pieces go at the end of the frame that replaced them
    EXPECT_GT(layout->beltModel->GetChildCount(), smallModel);
    Play(Picture(8, 8));
    world.Step(1.0f / 60.0f);
    EXPECT_EQ(layout->beltModel->GetChildCount(), smallModel);
}

}  // namespace
