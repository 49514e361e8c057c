// The block editor's palette: one button per distinct block color, the color creator recoloring
// the blocks of the edited color live, and the removal of all blocks of a color.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Game/BlockContainerEdit.h"
#include "UI/ColorPaletteManager.h"
#include "UI/CreateColor.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/MeshRenderer.h"
#include "engine/Slider.h"
#include "engine/Text.h"
#include "engine/UiModule.h"
#include "engine/World.h"
#include "game/FrameAction.h"

namespace QuorvelTest {
namespace {

using Engine::Color;
using Quorvel::ColorPaletteManager;

constexpr Color RED{1, 0, 0, 1};
constexpr Color BLUE{0, 0, 1, 1};

// Compares channel by channel with a tolerance, for colors that went through the hue conversion
// and may be off by a rounding. Where a color must be carried over unaltered the tests use ==
// instead.
void ExpectColor(Color actual, Color expected, float tolerance = 1e-6f) {
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
    EXPECT_NEAR(actual.a, expected.a, tolerance);
}

/// The block container with its blocks, the palette with its list and panel, and the color creator
/// whose sliders the scene connects to UpdateColor().
class PaletteScene {
public:
    static constexpr float DT = 1.0f / 60.0f;

    // Members are destroyed in reverse order, so the world, declared first, outlives the button
    // template. The raw pointers below own nothing: they point at nodes and components created in
    // this world.
    Engine::World world;
    Engine::LogCapture log;
    std::unique_ptr<Engine::Node> buttonTemplate = Engine::World::CreateTemplate("ColorButton");
    Engine::Node* blocks = nullptr;
    Engine::Node* list = nullptr;
    Engine::Node* panel = nullptr;
    Quorvel::CreateColor* creator = nullptr;
    Engine::Slider* hue = nullptr;
    Engine::Slider* brightness = nullptr;
    Engine::Button* closeButton = nullptr;
    Engine::Button* removeButton = nullptr;
    ColorPaletteManager* palette = nullptr;

    // The console setting is shared by the whole process, so it is read before being switched off,
    // and the destructor puts it back for the tests that follow.
    PaletteScene() : consoleWasEnabled(Engine::Log::IsConsoleEnabled()) {
        Engine::Log::SetConsoleEnabled(false);
        buttonTemplate->AddComponent<Engine::Image>();
        buttonTemplate->AddComponent<Engine::Button>();
        // The mark starts hidden, so a button shows as unselected until the palette switches its
        // mark on.
        Engine::World::CreateTemplateChild(*buttonTemplate, ColorPaletteManager::SELECTED_MARK_NAME)
            ->SetActive(false);

        blocks = world.CreateNode("BlockContainer");
        // Only its node matters here: the grid itself is laid out by its own tests.
        blocks->AddComponent<Quorvel::BlockContainerEdit>()->SetEnabled(false);

        Engine::Node* ui = world.CreateNode("ColorizeTab");
        list = world.CreateNode("ColorList", ui);
        panel = world.CreateNode("ColorPickerPanel", ui);
        creator = panel->AddComponent<Quorvel::CreateColor>();
        hue = world.CreateNode("HueSlider", panel)->AddComponent<Engine::Slider>();
        brightness = world.CreateNode("BrightnessSlider", panel)->AddComponent<Engine::Slider>();
        // Setting a slider's value in a test runs UpdateColor at once, and from there the new
        // color reaches the palette and the blocks. That is why tests can check block colors right
        // after SetValue, without a Step between.
        const Engine::Handle<Quorvel::CreateColor> target(creator);
        hue->onValueChanged.AddPersistentListener(target, &Quorvel::CreateColor::UpdateColor);
        brightness->onValueChanged.AddPersistentListener(target, &Quorvel::CreateColor::UpdateColor);
        creator->hueSlider = hue;
        creator->brightnessSlider = brightness;
        closeButton = MakeButton("ClosePicker", panel);
        removeButton = MakeButton("RemoveColor", panel);

        // The fields are filled in after the component is added but before any frame runs. A test
        // that wants a part missing, or an extra one such as the + template, changes the field
        // before its first Step.
        palette = ui->AddComponent<ColorPaletteManager>();
        palette->colorListContainer = list;
        palette->colorButtonTemplate = buttonTemplate.get();
        palette->colorPickerPanel = panel;
        palette->createColorPicker = creator;
        palette->closePickerButton = closeButton;
        palette->removeColorButton = removeButton;
        palette->blockContainer = blocks->GetComponent<Quorvel::BlockContainerEdit>();
    }

    ~PaletteScene() { Engine::Log::SetConsoleEnabled(consoleWasEnabled); }

    Engine::Button* MakeButton(const std::string& name, Engine::Node* parent) {
        Engine::Node* node = world.CreateNode(name, parent);
        node->AddComponent<Engine::Image>();
        return node->AddComponent<Engine::Button>();
    }

    /// A block whose color renderer sits on the block itself or, with onChild, on a child part.
    Engine::MeshRenderer* AddBlock(Color color, bool onChild = false) {
        Engine::Node* block = world.CreateNode("Block", blocks);
        // With onChild the returned renderer's GetNode() is the "Body" part and not the block
        // itself, which matters to callers that keep the node.
        Engine::Node* part = onChild ? world.CreateNode("Body", block) : block;
        auto* renderer = part->AddComponent<Engine::MeshRenderer>();
        renderer->SetColor(color);
        return renderer;
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Step(DT);
    }

    /// A tap on the button, dispatched in the next frame as the UI does it.
    void Click(Engine::Button* button) {
        // The click is only queued here; the Step after it dispatches it and runs a whole frame,
        // so what a test reads after Click already includes that frame's scan.
        world.GetModule<Engine::UiModule>().QueueClick(button);
        Step();
    }

    // Button k stands for uniqueColors[k], because the row keeps the order of the list. A +
    // button, when there is one, comes after them.
    Engine::Image* ButtonImage(std::size_t k) const {
        return list->GetChild(k)->GetComponent<Engine::Image>();
    }

private:
    bool consoleWasEnabled;
};

// Deriving from the scene as well gives each TEST_F a fresh world and lets it name the scene's
// members directly. The plain TEST cases build a PaletteScene themselves, to get a new one for
// every round of a loop.
class PaletteTest : public ::testing::Test, public PaletteScene {};

TEST_F(PaletteTest, ListsEachBlockColorOnceInOrderOfFirstAppearance) {
    // Opened on purpose, so that finding it closed below shows that the first frame closes it.
    panel->SetActive(true);
    AddBlock(RED);
    AddBlock(RED, true);
    AddBlock(BLUE);
    AddBlock(RED);
    AddBlock(Color::Green())->GetNode()->SetActive(false);  // inactive blocks do not count
    // A child without any renderer has no color to list and must be passed over.
    world.CreateNode("NoRenderer", blocks);
    Step();

    EXPECT_FALSE(panel->IsActiveSelf());
    EXPECT_EQ(palette->currentColorIndex, -1);
    EXPECT_EQ(palette->uniqueColors, (std::vector<Color>{RED, BLUE}));
    ASSERT_EQ(list->GetChildCount(), 2u);
    EXPECT_EQ(ButtonImage(0)->color, RED);
    EXPECT_EQ(ButtonImage(1)->color, BLUE);

    // The same set of colors leaves the row alone.
    const Engine::Handle<Engine::Node> first(list->GetChild(0));
    // A handle reads null once its node is destroyed, so the match below means the very same
    // button survived two more scans and was not replaced.
    Step(2);
    EXPECT_EQ(list->GetChild(0), first.Get());

    // A new color rebuilds it; the old buttons go at the end of the frame.
    AddBlock(Color::Yellow());
    Step();
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(palette->uniqueColors, (std::vector<Color>{RED, BLUE, Color::Yellow()}));
    // Three and not five: the two old buttons are gone by the time the Step returns.
    ASSERT_EQ(list->GetChildCount(), 3u);
    EXPECT_EQ(ButtonImage(2)->color, Color::Yellow());
}

TEST_F(PaletteTest, RebuildAndOpenInOneFrameTintTheNewButtons) {
    AddBlock(RED);
    Step(2);
    auto* runner = world.CreateNode("FrameAction")->AddComponent<FrameAction>();
    // This runs in the middle of a frame, while the old row still stands. The children are then
    // old red, new red, new blue, so child 1 is not the button of entry 1; the palette must tint
    // the button it made for the entry and not go by position in the list.
    runner->action = [this] {
        AddBlock(BLUE);
        palette->ScanColors();  // the old button waits for the end of the frame to go
        palette->OpenColorPicker(1);
        hue->SetValue(0.5f);
    };
    Step();
    ASSERT_EQ(list->GetChildCount(), 2u);
    EXPECT_EQ(creator->previewImage, ButtonImage(1));
    EXPECT_EQ(ButtonImage(1)->color, palette->uniqueColors[1]);
    // Hue 0.5 at full saturation and brightness is cyan, (0, 1, 1).
    ExpectColor(ButtonImage(1)->color, Color::Cyan());
    EXPECT_EQ(ButtonImage(0)->color, RED);
}

TEST_F(PaletteTest, ClickingAColorOpensTheCreatorOnIt) {
    std::vector<Engine::MeshRenderer*> reds = {AddBlock(RED), AddBlock(RED, true), AddBlock(RED)};
    Engine::MeshRenderer* blue = AddBlock(BLUE);
    Step(2);

    Click(list->GetChild(0)->GetComponent<Engine::Button>());
    EXPECT_TRUE(panel->IsActiveSelf());
    EXPECT_EQ(palette->currentColorIndex, 0);
    EXPECT_EQ(palette->currentColor, RED);
    // Pure red has hue 0 and brightness 1, so the sliders must take these values from the clicked
    // color.
    EXPECT_FLOAT_EQ(hue->GetValue(), 0.0f);
    EXPECT_FLOAT_EQ(brightness->GetValue(), 1.0f);
    EXPECT_EQ(creator->finalColor, RED);
    // The clicked color is the brush's now, and its button is marked.
    EXPECT_TRUE(palette->hasSelectedColor);
    EXPECT_EQ(palette->selectedColor, RED);
    EXPECT_TRUE(list->GetChild(0)->Find(ColorPaletteManager::SELECTED_MARK_NAME)->IsActiveSelf());
    EXPECT_FALSE(list->GetChild(1)->Find(ColorPaletteManager::SELECTED_MARK_NAME)->IsActiveSelf());
    EXPECT_EQ(creator->previewImage, ButtonImage(0));
    // Opening moves the sliders, whose listeners recolor blocks; that must not shift any block,
    // even by a rounding, hence the exact comparison.
    for (Engine::MeshRenderer* red : reds) EXPECT_EQ(red->GetColor(), RED);
    EXPECT_EQ(blue->GetColor(), BLUE);
    EXPECT_EQ(palette->uniqueColors, (std::vector<Color>{RED, BLUE}));

    Click(closeButton);
    EXPECT_FALSE(panel->IsActiveSelf());
    EXPECT_EQ(palette->currentColorIndex, -1);
    hue->SetValue(0.5f);  // the creator is not edited any more
    for (Engine::MeshRenderer* red : reds) EXPECT_EQ(red->GetColor(), RED);
}

// A helper that returns a value cannot use ASSERT, so a text that does not parse is reported as a
// failure and the color is returned all the same.
Color Hex(const char* text) {
    Color c;
    EXPECT_TRUE(Color::TryParseHex(text, c)) << text;
    return c;
}

TEST(PaletteOpening, OpeningTheCreatorLeavesEveryColorAsItIs) {
    struct OpenCase {
        const char* name;
        Color color;
    };
    // These colors do not survive being rebuilt from hue and brightness alone. Tan has a
    // saturation of (151 - 92) / 151, about 0.39, which the scene has no slider for; greys and
    // white have no hue; black keeps neither hue nor saturation; and the empty color has an alpha
    // of 0.2.
    const OpenCase cases[] = {
        {"tan", Hex("#977F5C")},      {"grey", Hex("#808080")},
        {"lavender", Hex("#C9BDF2")}, {"colorizer's empty color", {0.1f, 0.1f, 0.1f, 0.2f}},
        {"white", Color::White()},    {"black", Color::Black()},
    };
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(c.name);
        PaletteScene f;
        Engine::MeshRenderer* a = f.AddBlock(c.color);
        Engine::MeshRenderer* b = f.AddBlock(c.color, true);
        Engine::MeshRenderer* blue = f.AddBlock(BLUE);
        f.Step(2);

        // Called directly and not through Click, so the checks below see the state before any
        // further frame.
        f.palette->OpenColorPicker(0);
        EXPECT_EQ(a->GetColor(), c.color);
        EXPECT_EQ(b->GetColor(), c.color);
        EXPECT_EQ(blue->GetColor(), BLUE);
        EXPECT_EQ(f.palette->currentColor, c.color);
        EXPECT_EQ(f.palette->uniqueColors[0], c.color);
        EXPECT_EQ(f.ButtonImage(0)->color, c.color);

        const Engine::Handle<Engine::Node> button(f.list->GetChild(0));
        f.Step();
        // The scan after opening must find the same set of colors. A tiny change in a block's
        // color would rebuild the row and replace this button.
        EXPECT_EQ(f.list->GetChild(0), button.Get());
        EXPECT_EQ(f.palette->currentColorIndex, 0);
        EXPECT_EQ(a->GetColor(), c.color);
    }
}

TEST_F(PaletteTest, ThePlusMakesANewColorThatJoinsTheRowSelected) {
    std::unique_ptr<Engine::Node> plus = Engine::World::CreateTemplate("AddColorButton");
    plus->AddComponent<Engine::Image>();
    plus->AddComponent<Engine::Button>();
    palette->addColorButtonTemplate = plus.get();
    Engine::MeshRenderer* red = AddBlock(RED);
    Step(2);
    ASSERT_EQ(list->GetChildCount(), 2u);  // red, then +
    Click(list->GetChild(1)->GetComponent<Engine::Button>());
    EXPECT_TRUE(panel->IsActiveSelf());
    EXPECT_TRUE(palette->IsPickerOpen());
    // The index is -1 although the panel is open, because a color in the making has no entry yet.
    // IsPickerOpen() and not the index tells whether the creator is in use.
    EXPECT_EQ(palette->currentColorIndex, -1);

    hue->SetValue(2.0f / 3.0f);  // the new color turns blue; no block changes
    EXPECT_EQ(red->GetColor(), RED);
    ExpectColor(palette->madeColor, BLUE);
    Click(closeButton);
    EXPECT_FALSE(palette->IsPickerOpen());
    // Closing adds the new color to the list at once, while its button is checked after one more
    // frame.
    ASSERT_EQ(palette->uniqueColors.size(), 2u);
    ExpectColor(palette->uniqueColors[1], BLUE);
    ExpectColor(palette->selectedColor, BLUE);
    Step();
    ASSERT_EQ(list->GetChildCount(), 3u);  // red, blue, +
    EXPECT_FALSE(list->GetChild(0)->Find(ColorPaletteManager::SELECTED_MARK_NAME)->IsActiveSelf());
    EXPECT_TRUE(list->GetChild(1)->Find(ColorPaletteManager::SELECTED_MARK_NAME)->IsActiveSelf());
    // It stays in the row while no block has it.
    Step(3);
    // A scan that went by the blocks alone would have dropped the blue by now.
    EXPECT_EQ(palette->uniqueColors.size(), 2u);

    // The back key drops a new color instead.
    Click(list->GetChild(2)->GetComponent<Engine::Button>());
    hue->SetValue(1.0f / 3.0f);
    palette->CancelColorPicker();
    Step();
    EXPECT_FALSE(palette->IsPickerOpen());
    // The dropped green leaves both the list and the earlier selection as they were.
    EXPECT_EQ(palette->uniqueColors.size(), 2u);
    ExpectColor(palette->selectedColor, BLUE);
}

TEST_F(PaletteTest, DraggingTheHueCarriesTheSameBlocksAlong) {
    std::vector<Engine::MeshRenderer*> reds = {AddBlock(RED), AddBlock(RED, true), AddBlock(RED)};
    Engine::MeshRenderer* blue = AddBlock(BLUE);
    Step(2);
    palette->OpenColorPicker(0);
    const Engine::Handle<Engine::Node> button(list->GetChild(0));

    // The blocks change color with every value, so each step has to find them by the color the
    // previous one gave them: red first, then the color of hue 0.1, then that of 0.2, and so on.
    for (float h : {0.1f, 0.2f, 0.3f, 0.45f, 0.5f}) {
        SCOPED_TRACE(h);
        hue->SetValue(h);
        const Color expected = Quorvel::CreateColor::ColorFromHsb(h, 1.0f, 1.0f);
        for (Engine::MeshRenderer* red : reds) EXPECT_EQ(red->GetColor(), expected);
        EXPECT_EQ(blue->GetColor(), BLUE);
        EXPECT_EQ(palette->uniqueColors[0], expected);
        EXPECT_EQ(ButtonImage(0)->color, expected);
        Step();
        // The row is not rebuilt during a drag, since the entry is recolored together with its
        // blocks and the scan finds nothing new.
        EXPECT_EQ(list->GetChild(0), button.Get());
    }
    brightness->SetValue(0.75f);
    // Cyan at brightness 0.75: each of its two full channels drops to 0.75 and red stays 0.
    ExpectColor(reds[0]->GetColor(), {0.0f, 0.75f, 0.75f, 1.0f});
    // currentColor keeps the color the creator was opened on, not the one reached by dragging.
    EXPECT_EQ(palette->currentColor, RED);
}

TEST(PaletteNearColors, NearlyEqualColorsAreListedTwiceAndRecoloredTogether) {
    const Color nearRed{1.0f, 0.0f, 1e-6f, 1.0f};  // squared distance 1e-12, below the tolerance
    // Both entries are tried, because the result must not depend on which of the two colors is
    // being edited.
    for (int entry : {0, 1}) {
        SCOPED_TRACE("editing entry " + std::to_string(entry));
        PaletteScene f;
        Engine::MeshRenderer* a = f.AddBlock(RED);
        Engine::MeshRenderer* b = f.AddBlock(nearRed);
        f.Step(2);
        EXPECT_EQ(f.palette->uniqueColors, (std::vector<Color>{RED, nearRed}));
        EXPECT_EQ(f.list->GetChildCount(), 2u);

        f.palette->OpenColorPicker(entry);
        f.hue->SetValue(1.0f / 3.0f);
        const Color green = Quorvel::CreateColor::ColorFromHsb(1.0f / 3.0f, 1.0f, 1.0f);
        EXPECT_EQ(a->GetColor(), green);
        EXPECT_EQ(b->GetColor(), green);
    }
    {
        SCOPED_TRACE("removal, without a creator to merge them first");
        PaletteScene f;
        f.palette->createColorPicker = nullptr;
        // The nodes are held by handles because they are about to be destroyed; a raw pointer
        // could not be checked afterwards.
        const Engine::Handle<Engine::Node> a(f.AddBlock(RED)->GetNode());
        const Engine::Handle<Engine::Node> b(f.AddBlock(nearRed)->GetNode());
        const Engine::Handle<Engine::Node> blue(f.AddBlock(BLUE)->GetNode());
        f.Step(2);
        // Entry 1 is the near red, so the pure red block has to go by the tolerance. Blue, at a
        // squared distance of 2 from red, must stay.
        f.palette->OpenColorPicker(1);
        f.palette->RemoveCurrentColorBlocks();
        f.Step();
        EXPECT_EQ(a, nullptr);
        EXPECT_EQ(b, nullptr);
        EXPECT_NE(blue, nullptr);
    }
}

TEST_F(PaletteTest, RemovingAColorDestroysItsBlocksAndDropsItOneFrameLater) {
    std::vector<Engine::MeshRenderer*> reds = {AddBlock(RED), AddBlock(RED)};
    const Engine::Handle<Engine::Node> blue(AddBlock(BLUE)->GetNode());
    // This handle holds the "Body" part, so its turning null shows that a block goes together with
    // its children.
    const Engine::Handle<Engine::Node> blueWithPart(AddBlock(BLUE, true)->GetNode());
    Step(2);
    palette->OpenColorPicker(1);

    Click(removeButton);
    EXPECT_EQ(blue, nullptr);
    EXPECT_EQ(blueWithPart, nullptr);
    EXPECT_FALSE(panel->IsActiveSelf());
    EXPECT_EQ(palette->currentColorIndex, -1);
    // The scan of the removal's own frame still met the blocks.
    EXPECT_EQ(palette->uniqueColors, (std::vector<Color>{RED, BLUE}));
    Step();
    // Removal takes several frames: the blocks go at the end of the first, the next scan drops the
    // color, and the row is checked one frame after that.
    EXPECT_EQ(palette->uniqueColors, (std::vector<Color>{RED}));
    Step();
    EXPECT_EQ(list->GetChildCount(), 1u);

    // Pressed again with the panel closed: nothing happens.
    palette->RemoveCurrentColorBlocks();
    Step();
    EXPECT_EQ(blocks->GetChildCount(), 2u);
    for (Engine::MeshRenderer* red : reds) EXPECT_EQ(red->GetColor(), RED);
}

TEST_F(PaletteTest, IgnoresBadIndicesAndEventsWhileClosed) {
    Engine::MeshRenderer* red = AddBlock(RED);
    AddBlock(BLUE);
    // Moving the slider while the panel is closed must touch no block. The value also serves as a
    // mark: a refused opening below must leave it at 0.3.
    hue->SetValue(0.3f);
    Step(2);
    // Below the range, the first index past a list of two, and far outside.
    for (int index : {-1, 2, 100}) {
        SCOPED_TRACE(index);
        palette->OpenColorPicker(index);
        EXPECT_FALSE(panel->IsActiveSelf());
        EXPECT_EQ(palette->currentColorIndex, -1);
        EXPECT_FLOAT_EQ(hue->GetValue(), 0.3f);
    }
    // The change is sent both through the creator's event and by a direct call, and with the panel
    // closed neither may recolor anything.
    creator->OnColorChanged.Invoke(Color::Green());
    palette->OnColorChanged(Color::Green());
    EXPECT_EQ(red->GetColor(), RED);
    EXPECT_EQ(palette->uniqueColors, (std::vector<Color>{RED, BLUE}));
    EXPECT_EQ(ButtonImage(0)->color, RED);
}

TEST_F(PaletteTest, OpenPanelWhoseEntryLeftTheListDoesNothing) {
    const Engine::Handle<Engine::Node> red(AddBlock(RED)->GetNode());
    Engine::MeshRenderer* blue = AddBlock(BLUE);
    Step(2);
    palette->OpenColorPicker(1);
    world.Destroy(red.Get());
    // The node goes at the end of the first frame, and the scan of the second one drops its color.
    Step(2);
    ASSERT_EQ(palette->uniqueColors, (std::vector<Color>{BLUE}));
    // The index still says 1 while the list has one entry left, so both calls below must check the
    // range before they use it.
    EXPECT_EQ(palette->currentColorIndex, 1);

    hue->SetValue(0.5f);
    palette->RemoveCurrentColorBlocks();
    Step();
    EXPECT_EQ(blue->GetColor(), BLUE);
    EXPECT_EQ(palette->uniqueColors, (std::vector<Color>{BLUE}));
}

TEST_F(PaletteTest, WorksWithoutItsOptionalParts) {
    AddBlock(RED);
    palette->createColorPicker = nullptr;
    palette->closePickerButton = nullptr;
    palette->removeColorButton = nullptr;
    palette->colorButtonTemplate = nullptr;
    Step(2);
    EXPECT_EQ(palette->uniqueColors, (std::vector<Color>{RED}));
    // Without a template no buttons are made, yet the scan still fills uniqueColors.
    EXPECT_EQ(list->GetChildCount(), 0u);
    palette->OpenColorPicker(0);
    EXPECT_TRUE(panel->IsActiveSelf());
    palette->OnColorChanged(BLUE);
    EXPECT_EQ(blocks->GetChild(0)->GetComponent<Engine::MeshRenderer>()->GetColor(), BLUE);
    // The block is blue by now, so the removal has to look for the color as edited and not for the
    // red the panel was opened on.
    palette->RemoveCurrentColorBlocks();
    Step();
    EXPECT_EQ(blocks->GetChildCount(), 0u);

    // Without the block container and the list there is nothing to scan or tint.
    palette->blockContainer = nullptr;
    palette->colorListContainer = nullptr;
    Step();
    // These calls mainly have to get through without a container or a list; the panel must still
    // end up closed.
    palette->OpenColorPicker(0);
    palette->OnColorChanged(RED);
    palette->RemoveCurrentColorBlocks();
    palette->CloseColorPicker();
    Step();
    EXPECT_FALSE(panel->IsActiveSelf());
}

TEST_F(PaletteTest, TheTwoColorsOfAConfusablePairShareALetteredMark) {
    // Sea green and magenta look alike with deuteranopia; the blue stands apart from both.
    const Color green{0.3f, 0.7f, 0.5f, 1.0f}, magenta{0.95f, 0.1f, 0.5f, 1.0f}, blue{0.2f, 0.3f, 0.9f, 1.0f};
    // The blue goes in between the pair, so the mark cannot come from the two colors being
    // neighbors in the row.
    AddBlock(green);
    AddBlock(blue);
    AddBlock(magenta);
    Step();
    ASSERT_EQ(list->GetChildCount(), 3u);
    // Gives an empty text for a button without a mark, so that "no mark" can be compared like a
    // letter.
    auto letter = [&](std::size_t k) -> std::string {
        const Engine::Node* mark = list->GetChild(k)->Find("ConfusableMark");
        if (!mark) return "";
        return mark->Find("Letter")->GetComponent<Engine::Text>()->text;
    };
    // The two partners share one letter, which ties them together; the blue has no partner and
    // gets none.
    EXPECT_EQ(letter(0), "A");
    EXPECT_EQ(letter(1), "");
    EXPECT_EQ(letter(2), "A");
}

}  // namespace
}  // namespace QuorvelTest
