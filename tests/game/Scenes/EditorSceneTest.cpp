// The editor scene as the app builds it: the stage shows the picture as the game will (upright, row
// 0 at the bottom, column 0 at the left), stays inside the screen band between the bars, follows
// its sliders, takes pointer input on the per-column sliders standing in the 3D scene, and its
// screens open, recolor and go home.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>

#include "Core/CameraController.h"
#include "Core/GameManager.h"
#include "Game/BlockColorizer.h"
#include "Game/BlockContainerEdit.h"
#include "Game/DeckContainerEdit.h"
#include "Game/HoldingContainerEdit.h"
#include "Game/PigController.h"
#include "Game/PlayerSetupManager.h"
#include "UI/PigEditorPopup.h"
#include "engine/Image.h"
#include "Scenes/EditorScene.h"
#include "UI/ColorPaletteManager.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/InputField.h"
#include "engine/MeshRenderer.h"
#include "engine/RectTransform.h"
#include "engine/Slider.h"
#include "engine/Text.h"
#include "engine/Texture.h"
#include "engine/Toggle.h"
#include "engine/UiModule.h"
#include "engine/World.h"
#include "../GameTestEnvironment.h"

namespace {

using Engine::Vector2;
using Engine::Vector3;
using namespace Quorvel;

constexpr float DT = 1.0f / 60.0f;

class EditorSceneTest : public ::testing::Test {
protected:
    QuorvelTest::GameTestEnvironment environment;

    EditorSceneTest() {
        world.SetScreenSize(540, 960);
        world.RegisterScene("Game", [this](Engine::World&) { ++gameScenesBuilt; });
        world.RegisterScene("Editor", [](Engine::World& w) { BuildEditorScene(w); });
        world.LoadScene("Editor");
        Frames(2);
        grid = world.FindObjectOfType<BlockContainerEdit>();
        deck = world.FindObjectOfType<DeckContainerEdit>();
        colorizer = world.FindObjectOfType<BlockColorizer>();
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step(DT);
    }
    Engine::UiModule& Ui() { return world.GetModule<Engine::UiModule>(); }
    template <class T>
    T* Control(const std::string& name) {
        Engine::Node* node = world.FindNode(name);
        return node ? node->GetComponent<T>() : nullptr;
    }
    void SetSlider(const std::string& name, float value) {
        auto* slider = Control<Engine::Slider>(name);
        ASSERT_NE(slider, nullptr) << name;
        Ui().QueueSliderValue(slider, value);
        Frames(1);
    }
    Vector3 Screen(const Engine::Node& node) const {
        return Engine::Camera::Main()->WorldToScreenPoint(node.GetPosition());
    }
    // The free band between the top bar and the bottom panel, window pixels.
    std::pair<float, float> Band() {
        Ui().UpdateLayout();
        const Engine::Rect top =
            world.FindNode("TopBar")->GetComponent<Engine::RectTransform>()->GetScreenRect();
        const Engine::Rect bottom =
            world.FindNode("BottomPanel")->GetComponent<Engine::RectTransform>()->GetScreenRect();
        return {top.y + top.height, bottom.y};
    }

    Engine::World world;
    BlockContainerEdit* grid = nullptr;
    DeckContainerEdit* deck = nullptr;
    BlockColorizer* colorizer = nullptr;
    int gameScenesBuilt = 0;
};

TEST_F(EditorSceneTest, StageIsBuiltWithTheEditorsUnitsAndASettingsOnlyMatch) {
    ASSERT_NE(grid, nullptr);
    ASSERT_NE(deck, nullptr);
    EXPECT_EQ(grid->spawnedBlocks.size(), 100u);  // 10 x 10 at start
    EXPECT_EQ(grid->rowsSlider->GetMaxValue(), 20.0f);
    EXPECT_EQ(grid->colsSlider->GetMaxValue(), 20.0f);
    EXPECT_FLOAT_EQ(deck->Pitch(), 1.4f);  // holding gap 0.5 + pig width 0.9, as in the game
    const auto* holding = world.FindObjectOfType<HoldingContainerEdit>();
    EXPECT_FLOAT_EQ(holding->cubeWidth + holding->spacingSlider->GetValue(), 1.4f);
    EXPECT_EQ(deck->pigCountSliders.size(), 3u);
    // The match controller is there for its settings only: disabled, no catalogue, no level.
    GameManager* gm = GameManager::Instance.Get();
    ASSERT_NE(gm, nullptr);
    EXPECT_FALSE(gm->IsEnabled());
    EXPECT_TRUE(gm->levels.empty());
    SetSlider("TraysSlider", 9.0f);
    EXPECT_EQ(gm->maxTraces, 9);
    EXPECT_EQ(world.FindNode("TraysText")->GetComponent<Engine::Text>()->text, "9");
}

TEST_F(EditorSceneTest, PictureShowsUprightWithRowZeroAtTheBottomLeft) {
    SetSlider("RowsSlider", 4.0f);
    SetSlider("ColsSlider", 6.0f);
    const auto block = [&](int r, int c) {
        return Screen(*grid->spawnedBlocks[static_cast<std::size_t>(r * 6 + c)]);
    };
    // Screen y grows downwards: row 0 lies lowest, column 0 leftmost.
    EXPECT_GT(block(0, 0).y, block(3, 0).y + 10.0f);
    EXPECT_LT(block(0, 0).x, block(0, 5).x - 10.0f);
    // The deck stands nearer to the camera than the picture: below it on screen.
    float lowestBlock = 0.0f;
    for (const auto& b : grid->spawnedBlocks) lowestBlock = std::max(lowestBlock, Screen(*b).y);
    for (const auto& pig : deck->spawnedPigs) EXPECT_GT(Screen(*pig).y, lowestBlock);
}

TEST_F(EditorSceneTest, WholeStageStaysBetweenTheBarsForEverySliderEnd) {
    struct Case {
        float rows, cols, size, columns, pigs;
    };
    for (const Case& c : {Case{1, 1, 0.5f, 1, 1}, Case{20, 20, 2.0f, 5, 9}, Case{20, 3, 1.0f, 5, 1},
                          Case{2, 20, 1.3f, 1, 9}}) {
        SetSlider("RowsSlider", c.rows);
        SetSlider("ColsSlider", c.cols);
        SetSlider("SizeSlider", c.size);
        SetSlider("DeckColumnsSlider", c.columns);
        for (const auto& slider : deck->pigCountSliders) {
            Ui().QueueSliderValue(slider.Get(), c.pigs);
        }
        Frames(200);  // the camera glides to its new place
        const auto [top, bottom] = Band();
        const float width = static_cast<float>(world.ScreenWidth());
        SCOPED_TRACE("rows " + std::to_string(c.rows) + " cols " + std::to_string(c.cols) + " size " +
                     std::to_string(c.size) + " columns " + std::to_string(c.columns));
        EXPECT_EQ(grid->spawnedBlocks.size(), static_cast<std::size_t>(c.rows * c.cols));
        auto inside = [&](const Engine::Node& node, const char* what) {
            const Vector3 p = Screen(node);
            EXPECT_GT(p.y, top) << what;
            EXPECT_LT(p.y, bottom) << what;
            EXPECT_GT(p.x, 0.0f) << what;
            EXPECT_LT(p.x, width) << what;
        };
        for (const auto& b : grid->spawnedBlocks) inside(*b, "block");
        for (const auto& pig : deck->spawnedPigs) inside(*pig, "pig");
        for (const auto& slider : deck->pigCountSliders) {
            std::array<Vector2, 4> corners;
            ASSERT_TRUE(Engine::RectTransform::ScreenCornersOf(*slider->GetNode(), corners));
            for (const Vector2& corner : corners) {
                EXPECT_GT(corner.y, top);
                EXPECT_LT(corner.y, bottom);
            }
        }
    }
}

TEST_F(EditorSceneTest, PerColumnSlidersInTheSceneTakeThePointer) {
    Engine::Slider* slider = deck->pigCountSliders[0].Get();
    ASSERT_NE(slider, nullptr);
    std::array<Vector2, 4> corners;
    ASSERT_TRUE(Engine::RectTransform::ScreenCornersOf(*slider->GetNode(), corners));
    // A press at the right end of the track, as a finger would.
    const Vector2 rightEnd = (corners[2] + corners[3]) * 0.5f + (corners[0] - corners[3]) * 0.02f;
    world.QueuePointerMove(rightEnd);
    world.QueuePointerDown(rightEnd);
    world.QueuePointerUp(rightEnd);
    Frames(1);
    EXPECT_EQ(slider->GetValue(), 9.0f);
    EXPECT_EQ(deck->spawnedPigs.size(), 9u + 3u + 3u);
    const Engine::Node* label = slider->GetNode()->GetChild(0);
    EXPECT_EQ(label->GetComponent<Engine::Text>()->text, "Col 1: 9");
    // Each column's slider has its own name, numbered as its label counts.
    for (int column = 1; column <= 3; ++column)
        EXPECT_EQ(world.FindNode("PigCountSlider" + std::to_string(column)),
                  deck->pigCountSliders[static_cast<std::size_t>(column - 1)]->GetNode());
}

TEST_F(EditorSceneTest, ColorizingAShippedPictureFillsThePaletteRow) {
    ASSERT_NE(colorizer->sourceImage, nullptr) << "the first shipped picture is chosen at start";
    Ui().QueueClick(Control<Engine::Button>("ColorizeTabButton"));
    Frames(1);
    Ui().QueueToggle(Control<Engine::Toggle>("ColorizeToggle"), true);
    Frames(1);
    SetSlider("ColorsSlider", 4.0f);
    Frames(3);
    EXPECT_TRUE(colorizer->canColorize);
    EXPECT_EQ(colorizer->maxColors, 4);
    const auto* palette = world.FindObjectOfType<ColorPaletteManager>();
    ASSERT_NE(palette, nullptr);
    // The shipped pictures are cut out: their background cells stay empty.
    EXPECT_TRUE(colorizer->transparentIsEmpty);
    EXPECT_TRUE(Control<Engine::Toggle>("TransparentIsEmptyToggle")->GetIsOn());
    std::size_t empty = 0;
    // Exactly the colors of the blocks on show, one button each, then the + button.
    std::vector<Engine::Color> stage;
    for (const auto& b : grid->spawnedBlocks) {
        if (!b->IsActiveSelf()) {
            ++empty;
            continue;
        }
        const Engine::Color c = b->GetComponentInChildren<Engine::MeshRenderer>(true)->GetColor();
        if (std::find(stage.begin(), stage.end(), c) == stage.end()) stage.push_back(c);
    }
    EXPECT_GT(empty, 0u);
    EXPECT_EQ(palette->uniqueColors, stage);
    EXPECT_LE(stage.size(), 4u);  // four picture colors, no empty color
    EXPECT_EQ(world.FindNode("PaletteRow")->GetChildCount(), stage.size() + 1);
    EXPECT_NE(world.FindNode("AddColorButton"), nullptr);

    // A palette button opens the color creator over the bottom panel.
    Ui().QueueClick(world.FindNode("PaletteRow")->GetChild(0)->GetComponent<Engine::Button>());
    Frames(1);
    Engine::Node* picker = world.FindNode("ColorPickerPanel");
    ASSERT_NE(picker, nullptr);
    // It covers the whole bottom panel, the tab row included: nothing there takes a tap through it.
    for (const char* below : {"SpawnTabButton", "SetupPlayersButton", "PainterTabButton", "ColorsSlider"}) {
        Vector2 at;
        ASSERT_TRUE(Ui().TryGetScreenCenter(*world.FindNode(below, true), at)) << below;
        const Engine::Node* hit = Ui().HitTest(at);
        while (hit && hit != picker) hit = hit->GetParent();
        EXPECT_EQ(hit, picker) << below;
    }
    Ui().QueueClick(Control<Engine::Button>("ClosePickerButton"));
    Frames(1);
    EXPECT_EQ(world.FindNode("ColorPickerPanel"), nullptr);
}

TEST_F(EditorSceneTest, ColorCreatorStartsHiddenAndHomeGoesToTheGame) {
    EXPECT_EQ(world.FindNode("ColorPickerPanel", true)->IsActiveSelf(), false);
    EXPECT_EQ(world.FindNode("MessagePopup"), nullptr);
    EXPECT_NE(world.FindNode("SpawnPanel"), nullptr);
    EXPECT_EQ(world.FindNode("ColorizePanel"), nullptr);
    Ui().QueueClick(Control<Engine::Button>("HomeButton"));
    Frames(1);
    EXPECT_EQ(gameScenesBuilt, 1);
}

}  // namespace

namespace {

// Back pressed before the camera reached the players: the game rig takes the camera home, and the
// glide to the players does not pull against it.
TEST_F(EditorSceneTest, BackBeforeTheGlideEndsReturnsTheCameraToTheStage) {
    Ui().QueueClick(Control<Engine::Button>("ColorizeTabButton"));
    Frames(1);
    Ui().QueueToggle(Control<Engine::Toggle>("ColorizeToggle"), true);
    Frames(1);
    const Vector3 home = Engine::Camera::Main()->GetNode()->GetPosition();
    Ui().QueueClick(Control<Engine::Button>("SetupPlayersButton"));
    Frames(5);
    ASSERT_NE(world.FindNode("PlayersPanel"), nullptr) << "the pig setup opened";
    EXPECT_GT(Vector3::Distance(Engine::Camera::Main()->GetNode()->GetPosition(), home), 0.1f);
    Ui().QueueClick(Control<Engine::Button>("BackButton"));
    Frames(300);
    EXPECT_LT(Vector3::Distance(Engine::Camera::Main()->GetNode()->GetPosition(), home), 0.05f);
}

}  // namespace

namespace {

// On a wide window the tool panel stands at the right and the whole stage shows left of it.
TEST_F(EditorSceneTest, OnAWideWindowTheStageShowsBesideTheToolPanel) {
    world.SetScreenSize(1280, 720);
    Frames(200);
    Ui().UpdateLayout();
    const Engine::Rect panel = world.FindNode("BottomPanel")->GetComponent<Engine::RectTransform>()->GetScreenRect();
    EXPECT_GT(panel.x, 400.0f) << "at the right";
    EXPECT_LT(panel.y, 150.0f) << "from under the top bar down";
    const Engine::Rect top = world.FindNode("TopBar")->GetComponent<Engine::RectTransform>()->GetScreenRect();
    auto inside = [&](const Engine::Node& node) {
        const Vector3 p = Screen(node);
        EXPECT_GT(p.x, 0.0f);
        EXPECT_LT(p.x, panel.x);
        EXPECT_GT(p.y, top.y + top.height);
        EXPECT_LT(p.y, 720.0f);
    };
    for (const auto& block : grid->spawnedBlocks) inside(*block);
    for (const auto& pig : deck->spawnedPigs) inside(*pig);
    // Back to a tall window: the panel under the stage again.
    world.SetScreenSize(540, 960);
    Frames(2);
    Ui().UpdateLayout();
    EXPECT_LT(world.FindNode("BottomPanel")->GetComponent<Engine::RectTransform>()->GetScreenRect().x, 1.0f);
}

}  // namespace

TEST_F(EditorSceneTest, AValueLabelTakesATypedNumberWhenTheFieldIsLeft) {
    auto* field = Control<Engine::InputField>("SizeText");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->GetText(), "1.00");
    struct Case {
        const char* typed;
        float size;  // the slider afterwards: clamped to 0.5 .. 2 and snapped to 0.05
        const char* shown;
    } cases[] = {{"1.5", 1.5f, "1.50"}, {" 1,72 ", 1.7f, "1.70"}, {"9", 2.0f, "2.00"}, {"big", 2.0f, "2.00"},
                 {"", 2.0f, "2.00"},    {"0.5e", 2.0f, "2.00"}, {"-1", 0.5f, "0.50"}};
    for (const Case& c : cases) {
        Ui().QueueText(field, c.typed);
        Frames(1);
        Ui().QueueEndEdit(field);
        Frames(2);
        EXPECT_NEAR(grid->sizeSlider->GetValue(), c.size, 1e-4f) << c.typed;
        EXPECT_EQ(field->GetText(), c.shown) << c.typed;
    }
}

TEST_F(EditorSceneTest, EachDeckColumnsCountHasAMinusAndAPlusInThePanel) {
    ASSERT_EQ(deck->pigCountSliders.size(), 3u);
    EXPECT_TRUE(world.FindNode("PigCountColumn3"));
    EXPECT_FALSE(world.FindNode("PigCountColumn4")) << "no group for a column the deck does not have";
    struct Press {
        const char* button;
        int column;  // 0-based
        float count;
    } presses[] = {{"PigCountPlus1", 0, 4.0f}, {"PigCountPlus1", 0, 5.0f}, {"PigCountMinus3", 2, 2.0f},
                   {"PigCountMinus3", 2, 1.0f}};
    for (const Press& p : presses) {
        Ui().QueueClick(Control<Engine::Button>(p.button));
        Frames(1);
        EXPECT_EQ(deck->pigCountSliders[static_cast<std::size_t>(p.column)]->GetValue(), p.count) << p.button;
    }
    EXPECT_EQ(deck->spawnedPigs.size(), 5u + 3u + 1u);
    EXPECT_EQ(world.FindNode("PigCountText1")->GetComponent<Engine::Text>()->text, "5");
    // At the end of the range the button is greyed and a press does nothing.
    EXPECT_FALSE(Control<Engine::Button>("PigCountMinus3")->interactable);
    Ui().QueueClick(Control<Engine::Button>("PigCountMinus3"));
    Frames(1);
    EXPECT_EQ(deck->pigCountSliders[2]->GetValue(), 1.0f);
    SetSlider("DeckColumnsSlider", 5.0f);
    Frames(1);
    EXPECT_TRUE(world.FindNode("PigCountColumn5"));
}

class EditorPigsTest : public EditorSceneTest {
protected:
    EditorPigsTest() {
        Ui().QueueClick(Control<Engine::Button>("ColorizeTabButton"));
        Frames(1);
        Ui().QueueToggle(Control<Engine::Toggle>("ColorizeToggle"), true);
        Frames(1);
        SetSlider("ColorsSlider", 4.0f);
        Frames(3);
        setup = world.FindObjectOfType<PlayerSetupManager>();
    }
    void Click(const std::string& name) {
        auto* button = Control<Engine::Button>(name);
        ASSERT_NE(button, nullptr) << name;
        Ui().QueueClick(button);
        Frames(1);
    }
    PigController* Pig(std::size_t k) { return deck->spawnedPigs[k]->GetComponent<PigController>(); }
    std::vector<std::int32_t> Ammo() {
        std::vector<std::int32_t> ammo;
        for (std::size_t k = 0; k < deck->spawnedPigs.size(); ++k) ammo.push_back(Pig(k)->ammo);
        return ammo;
    }
    bool Shows(const std::string& name) {
        Engine::Node* node = world.FindNode(name, true);
        return node && node->IsActiveInHierarchy();
    }
    PlayerSetupManager* setup = nullptr;
};

TEST_F(EditorPigsTest, ThePopupMarksItsPigsColorStepsItsAmmoClosesAndFollowsRandomize) {
    Click("SetupPlayersButton");
    ASSERT_TRUE(setup->playersAreSetUp);
    PigController* pig = Pig(1);
    setup->ShowPigPopup(pig);
    Frames(1);
    PigEditorPopup* popup = setup->activePopup.Get();
    ASSERT_NE(popup, nullptr);
    const Engine::Color color = pig->GetNode()->GetComponentInChildren<Engine::MeshRenderer>()->GetColor();
    // Exactly one color button wears the mark: the pig's own color.
    auto marked = [&] {
        std::vector<Engine::Color> colors;
        for (Engine::Node* b : popup->colorsContainer->GetChildren())
            if (Engine::Node* mark = b->Find(PigEditorPopup::CURRENT_MARK_NAME); mark && mark->IsActiveSelf())
                colors.push_back(b->GetComponent<Engine::Image>()->color);
        return colors;
    };
    EXPECT_EQ(marked(), std::vector<Engine::Color>{color});
    // Choosing another color moves the mark.
    Engine::Node* other = nullptr;
    for (Engine::Node* b : popup->colorsContainer->GetChildren())
        if (b->GetComponent<Engine::Image>()->color != color) other = b;
    ASSERT_NE(other, nullptr);
    Ui().QueueClick(other->GetComponent<Engine::Button>());
    Frames(1);
    EXPECT_EQ(marked(), std::vector<Engine::Color>{other->GetComponent<Engine::Image>()->color});

    // - and + step the ammo through the field, not below 0.
    const std::int32_t start = pig->ammo;
    struct Step {
        const char* button;
        int times;
    } steps[] = {{"AmmoPlusButton", 3}, {"AmmoMinusButton", 1}};
    std::int32_t expected = start;
    for (const Step& s : steps)
        for (int i = 0; i < s.times; ++i) {
            Click(s.button);
            expected += std::string(s.button) == "AmmoPlusButton" ? 1 : -1;
            EXPECT_EQ(pig->ammo, expected);
            EXPECT_EQ(popup->ammoInput->GetText(), std::to_string(expected));
        }
    for (int i = 0; i < expected + 2; ++i) Click("AmmoMinusButton");
    EXPECT_EQ(pig->ammo, 0);

    // RANDOMIZE deals again and the open popup shows what its pig got.
    Click("RandomizeButton");
    EXPECT_EQ(popup->ammoInput->GetText(), std::to_string(pig->ammo));
    // The close button hides it; BACK closes a popup left open.
    Click("PigPopupCloseButton");
    EXPECT_FALSE(popup->GetNode()->IsActiveSelf());
    setup->ShowPigPopup(pig);
    Frames(1);
    ASSERT_TRUE(setup->activePopup->GetNode()->IsActiveSelf());
    Click("BackButton");
    EXPECT_FALSE(setup->activePopup->GetNode()->IsActiveSelf());
}

TEST_F(EditorPigsTest, PigsDealsOnlyTheFirstTimeAndAsksBeforeDealingOverPigsThatNoLongerAddUp) {
    Click("SetupPlayersButton");
    ASSERT_TRUE(setup->PigsAddUp());
    EXPECT_FALSE(Shows("DealAgainPopup"));
    Click("BackButton");
    // Reopened with nothing changed: the same pigs, nothing asked.
    const std::vector<std::int32_t> dealt = Ammo();
    Click("SetupPlayersButton");
    EXPECT_EQ(Ammo(), dealt);
    EXPECT_FALSE(Shows("DealAgainPopup"));
    // A pig edited by hand: reopening asks, and KEEP THEM keeps the edit.
    Pig(0)->ammo += 5;
    const std::vector<std::int32_t> edited = Ammo();
    Click("BackButton");
    Click("SetupPlayersButton");
    EXPECT_TRUE(Shows("DealAgainPopup"));
    EXPECT_EQ(Ammo(), edited) << "nothing is dealt before the author answers";
    Click("KeepPigsButton");
    EXPECT_FALSE(Shows("DealAgainPopup"));
    EXPECT_EQ(Ammo(), edited);
    // Asked again, DEAL AGAIN deals: every color adds up once more.
    Click("BackButton");
    Click("SetupPlayersButton");
    ASSERT_TRUE(Shows("DealAgainPopup"));
    Click("DealAgainButton");
    EXPECT_FALSE(Shows("DealAgainPopup"));
    EXPECT_TRUE(setup->PigsAddUp());
}

TEST_F(EditorPigsTest, EscapeClosesThePopupFirstAndThenThePigSetup) {
    Click("SetupPlayersButton");
    setup->ShowPigPopup(Pig(0));
    Frames(1);
    Engine::KeyPress escape;
    ASSERT_TRUE(Engine::KeyPress::Parse("escape", escape));
    Ui().QueueKeyPress(escape);
    Frames(1);
    EXPECT_FALSE(setup->activePopup->GetNode()->IsActiveSelf());
    EXPECT_TRUE(Shows("PlayersPanel"));
    Ui().QueueKeyPress(escape);
    Frames(1);
    EXPECT_FALSE(Shows("PlayersPanel"));
}
