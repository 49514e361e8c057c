// The color symbols: twelve shapes that differ from each other over much of their area, the code
// to shape rule, and the marks in the game scene: hidden while the setting is off, on every block
// and pig in its own code's shape once the eye is switched on (also on a level built afterwards),
// hidden again when it is switched off, the choice kept in the preferences.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Core/GameManager.h"
#include "Game/BlockController.h"
#include "Game/PigController.h"
#include "Scenes/GameScene.h"
#include "Scenes/GameUi.h"
#include "UI/MainMenu.h"
#include "Utils/ColorSymbolMark.h"
#include "Utils/ColorSymbols.h"
#include "engine/Button.h"
#include "engine/MeshRenderer.h"
#include "engine/Prefs.h"
#include "engine/UiModule.h"
#include "engine/World.h"
#include "../GameTestEnvironment.h"

namespace {

using Quorvel::ColorSymbols;

TEST(ColorSymbols, EveryTwoShapesDifferOverATwentiethOfTheSquare) {
    constexpr int N = 48;
    std::vector<std::vector<bool>> masks;
    for (int shape = 0; shape < ColorSymbols::SHAPE_COUNT; ++shape) {
        std::vector<bool> mask;
        int inside = 0;
        for (int y = 0; y < N; ++y)
            for (int x = 0; x < N; ++x) {
                const bool in = ColorSymbols::Distance(shape, {(x + 0.5f) / N * 2.0f - 1.0f,
                                                               (y + 0.5f) / N * 2.0f - 1.0f}) < 0.0f;
                mask.push_back(in);
                inside += in;
            }
        EXPECT_GT(inside, N * N / 8) << "shape " << shape << " is too thin to read";
        masks.push_back(mask);
    }
    for (std::size_t a = 0; a < masks.size(); ++a)
        for (std::size_t b = a + 1; b < masks.size(); ++b) {
            int differ = 0;
            for (std::size_t k = 0; k < masks[a].size(); ++k) differ += masks[a][k] != masks[b][k];
            EXPECT_GT(differ, N * N / 20) << "shapes " << a << " and " << b << " look alike";
        }
}

TEST(ColorSymbols, CodesOneToTwelveTakeTheTwelveShapesAndThenStartAgain) {
    struct Case {
        int code, shape;
    };
    for (const Case c :
         {Case{0, -1}, Case{-3, -1}, Case{1, 0}, Case{4, 3}, Case{12, 11}, Case{13, 0}, Case{25, 0}})
        EXPECT_EQ(ColorSymbols::ShapeOf(c.code), c.shape) << c.code;
}

class SymbolScene : public ::testing::Test {
protected:
    QuorvelTest::GameTestEnvironment environment;

    SymbolScene() {
        world.SetScreenSize(540, 960);
        gm = Quorvel::BuildGameScene(world);
        menu = Quorvel::BuildGameUi(world, gm);
        world.Step(DT);
    }

    /// Checks every mark of a standing block or deck pig: shown or not, and in its code's shape.
    void ExpectMarks(bool shown, const std::string& when) {
        int checked = 0;
        for (const Quorvel::ColorSymbolMark* mark : world.FindObjectsOfType<Quorvel::ColorSymbolMark>()) {
            const Engine::Node& node = *mark->GetNode();
            int code = 0;
            if (const auto* block = node.GetComponentInParent<Quorvel::BlockController>())
                code = block->colorCode;
            else if (const auto* pig = node.GetComponentInParent<Quorvel::PigController>())
                code = pig->colorCode;
            const auto* renderer = node.GetComponent<Engine::MeshRenderer>();
            ASSERT_NE(renderer, nullptr);
            EXPECT_EQ(renderer->IsEnabled(), shown) << when << ", code " << code;
            if (shown)
                EXPECT_EQ(renderer->GetMesh(), ColorSymbols::Quad(ColorSymbols::ShapeOf(code))) << when;
            ++checked;
        }
        EXPECT_GT(checked, 20) << when;
    }

    void Click(const char* name) {
        world.GetModule<Engine::UiModule>().QueueClick(world.FindNode(name)->GetComponent<Engine::Button>());
        world.Step(DT);
    }

    static constexpr float DT = 1.0f / 60.0f;
    Engine::World world;
    Quorvel::GameManager* gm = nullptr;
    Quorvel::MainMenu* menu = nullptr;
};

TEST_F(SymbolScene, TheEyeShowsEveryBlocksAndPigsShapeAndHidesThemAgain) {
    menu->OnLevelSelected(9);  // four colors
    world.Step(DT);
    ExpectMarks(false, "off by default");
    Click("SymbolsButton");
    EXPECT_EQ(Engine::Prefs::GetInt("ColorSymbols"), 1);
    ExpectMarks(true, "switched on");
    menu->OnLevelSelected(2);
    world.Step(DT);
    ExpectMarks(true, "a level built while on");
    Click("SymbolsButton");
    EXPECT_EQ(Engine::Prefs::GetInt("ColorSymbols"), 0);
    ExpectMarks(false, "switched off");
}

}  // namespace
