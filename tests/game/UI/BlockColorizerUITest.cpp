// The colorizer's control panel: mirroring the colorizer into the controls, the value mapping of
// the offset and scale sliders, the colors slider, the new-colors button and the master switch.

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

#include "UI/BlockColorizerUI.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Random.h"
#include "engine/Slider.h"
#include "engine/Text.h"
#include "engine/Toggle.h"
#include "engine/UiModule.h"
#include "game/Game/EditorGridFixture.h"

namespace QuorvelTest {
namespace {

using Engine::Color;
using Quorvel::BlockColorizer;
using Quorvel::BlockColorizerUI;
using Quorvel::Testing::EditorStage;

// Drives the panel over a real colorizer on a small grid and checks both directions of the link:
// colorizer values shown in the controls, and control changes written back. The sliders hold
// mapped values: an offset is negated, and a scale becomes 5.1 minus its absolute value. The first
// Step starts the panel, so a test sets up the colorizer and any absent control before it. Later
// input goes either through the UI queue, which needs another Step, or straight into a control or
// handler, which acts at once.
constexpr Color GREEN{0, 1, 0, 1};
constexpr Color WHITE{1, 1, 1, 1};

/// A 2 x 2 stage and a full colorizer panel; nothing has started until the first Step.
class ColorizerPanel {
public:
    EditorStage stage{2, 2};
    BlockColorizerUI* ui = nullptr;
    Engine::Slider* colors = nullptr;
    Engine::Slider* offsetX = nullptr;
    Engine::Slider* offsetY = nullptr;
    Engine::Slider* scaleX = nullptr;
    Engine::Slider* scaleY = nullptr;
    Engine::Text* colorsText = nullptr;
    Engine::Text* offsetXText = nullptr;
    Engine::Text* offsetYText = nullptr;
    Engine::Text* scaleXText = nullptr;
    Engine::Text* scaleYText = nullptr;
    Engine::Button* newColors = nullptr;
    Engine::Toggle* toggle = nullptr;

    // Without the colorizer, just the panel's reference stays empty; the stage still has its
    // colorizer, so a test can check that it was left alone.
    explicit ColorizerPanel(bool withColorizer = true) {
        // One solid color makes a repaint easy to recognise: whatever palette is picked from this
        // image, a block it covers turns green.
        stage.colorizer->sourceImage = EditorStage::SolidImage("Green", 2, 2, GREEN);
        Engine::Node* panel = stage.world.CreateNode("ColorizePanel");
        ui = panel->AddComponent<BlockColorizerUI>();
        if (withColorizer) ui->blockColorizer = stage.colorizer;
        colors = MakeSlider("ColorsSlider", panel, 1.0f, 32.0f, true);
        offsetX = MakeSlider("OffsetXSlider", panel, -1.0f, 1.0f, false);
        offsetY = MakeSlider("OffsetYSlider", panel, -1.0f, 1.0f, false);
        scaleX = MakeSlider("ScaleXSlider", panel, 0.1f, 5.0f, false);
        scaleY = MakeSlider("ScaleYSlider", panel, 0.1f, 5.0f, false);
        colorsText = MakeText("ColorsText", panel);
        offsetXText = MakeText("OffsetXText", panel);
        offsetYText = MakeText("OffsetYText", panel);
        scaleXText = MakeText("ScaleXText", panel);
        scaleYText = MakeText("ScaleYText", panel);
        Engine::Node* buttonNode = stage.world.CreateNode("NewColorsButton", panel);
        buttonNode->AddComponent<Engine::Image>();
        newColors = buttonNode->AddComponent<Engine::Button>();
        toggle = stage.world.CreateNode("ColorizeToggle", panel)->AddComponent<Engine::Toggle>();

        // The references must be in place before the first Step, because the panel mirrors values
        // and adds its listeners when it starts.
        ui->maxColorsSlider = colors;
        ui->maxColorsText = colorsText;
        ui->offsetXSlider = offsetX;
        ui->offsetYSlider = offsetY;
        ui->scaleXSlider = scaleX;
        ui->scaleYSlider = scaleY;
        ui->offsetXText = offsetXText;
        ui->offsetYText = offsetYText;
        ui->scaleXText = scaleXText;
        ui->scaleYText = scaleYText;
        ui->pickNewColorsButton = newColors;
        ui->canColorizeToggle = toggle;
    }

    // Input queued here takes effect during the next Step, as a player's would, and not at the
    // call.
    Engine::UiModule& Ui() { return stage.world.GetModule<Engine::UiModule>(); }

private:
    Engine::Slider* MakeSlider(const std::string& name, Engine::Node* parent, float min, float max,
                               bool whole) {
        auto* slider = stage.world.CreateNode(name, parent)->AddComponent<Engine::Slider>();
        slider->SetMaxValue(max);
        slider->SetMinValue(min);
        slider->SetWholeNumbers(whole);
        return slider;
    }
    Engine::Text* MakeText(const std::string& name, Engine::Node* parent) {
        return stage.world.CreateNode(name, parent)->AddComponent<Engine::Text>();
    }
};

}  // namespace

// The values differ from one another in size and sign, so a swapped axis or a lost minus sign
// shows up in the sliders.
TEST(BlockColorizerUI, StartMirrorsTheColorizerWithoutWritingBack) {
    ColorizerPanel p;
    p.stage.colorizer->overlayOffset = {0.25f, -0.1f};
    p.stage.colorizer->overlayScale = {1.0f, 2.0f};
    p.stage.colorizer->maxColors = 7;
    p.stage.colorizer->canColorize = true;
    p.stage.Step();

    EXPECT_FLOAT_EQ(p.colors->GetValue(), 7.0f);
    EXPECT_FLOAT_EQ(p.offsetX->GetValue(), -0.25f);
    EXPECT_FLOAT_EQ(p.offsetY->GetValue(), 0.1f);
    // 5.1 - 1.0 = 4.1 across and 5.1 - 2.0 = 3.1 up and down: a larger overlay scale means a
    // smaller slider value.
    EXPECT_FLOAT_EQ(p.scaleX->GetValue(), 4.1f);
    EXPECT_FLOAT_EQ(p.scaleY->GetValue(), 3.1f);
    EXPECT_EQ(p.colorsText->text, "7");
    // Labels show the slider's number with two decimals, not the colorizer's, so the sign is the
    // negated one.
    EXPECT_EQ(p.offsetXText->text, "-0.25");
    EXPECT_EQ(p.offsetYText->text, "0.10");
    EXPECT_EQ(p.scaleXText->text, "4.10");
    EXPECT_EQ(p.scaleYText->text, "3.10");
    EXPECT_TRUE(p.toggle->GetIsOn());
    EXPECT_FALSE(p.ui->isUpdatingUI);
    // Mirroring leaves the colorizer exactly as it was.
    EXPECT_EQ(p.stage.colorizer->overlayOffset, (Engine::Vector2{0.25f, -0.1f}));
    // Exact comparison on purpose: sending a scale through 5.1 - s and back can change its last
    // bits, so even a harmless-looking write-back could show here.
    EXPECT_EQ(p.stage.colorizer->overlayScale, (Engine::Vector2{1.0f, 2.0f}));
    EXPECT_EQ(p.stage.colorizer->maxColors, 7);
}

TEST(BlockColorizerUI, ScaleLabelsShowTheSliderValueAfterItsClamp) {
    ColorizerPanel p;
    p.stage.colorizer->overlayScale = {0.05f, -1.5f};  // 5.05 is beyond the slider; |-1.5| gives 3.6
    p.stage.Step();
    EXPECT_FLOAT_EQ(p.scaleX->GetValue(), 5.0f);
    EXPECT_EQ(p.scaleXText->text, "5.00");
    EXPECT_FLOAT_EQ(p.scaleY->GetValue(), 3.6f);
    EXPECT_EQ(p.scaleYText->text, "3.60");
    // Negating a zero offset gives a floating-point minus zero, which plain two-decimal formatting
    // would print as -0.00; the label has to read 0.00.
    EXPECT_EQ(p.offsetXText->text, "0.00");
}

TEST(BlockColorizerUI, DraggingASliderWritesTheMappedValueAndItsLabel) {
    // Slider and label are pointers to members because each case builds its own panel; the table
    // has to name a control before any panel exists. Offset and scale hold the full expected
    // state, so the axes that were not dragged are checked too.
    struct DragCase {
        const char* what;
        Engine::Slider* ColorizerPanel::*slider;
        float value;
        Engine::Vector2 offset, scale;
        Engine::Text* ColorizerPanel::*label;
        const char* text;
    };
    // The scale rows run the mapping backwards: 5.1 - 4.6 = 0.5 and 5.1 - 3.1 = 2.
    const DragCase cases[] = {
        {"offset x 0.3",
         &ColorizerPanel::offsetX,
         0.3f,
         {-0.3f, 0},
         {1, 1},
         &ColorizerPanel::offsetXText,
         "0.30"},
        {"offset y -0.5",
         &ColorizerPanel::offsetY,
         -0.5f,
         {0, 0.5f},
         {1, 1},
         &ColorizerPanel::offsetYText,
         "-0.50"},
        {"scale y 4.6",
         &ColorizerPanel::scaleY,
         4.6f,
         {0, 0},
         {1, 0.5f},
         &ColorizerPanel::scaleYText,
         "4.60"},
        {"scale x 3.1", &ColorizerPanel::scaleX, 3.1f, {0, 0}, {2, 1}, &ColorizerPanel::scaleXText, "3.10"},
    };
    for (const DragCase& c : cases) {
        ColorizerPanel p;
        p.stage.colorizer->canColorize = true;
        p.stage.Step();
        // With the switch on, the first Step may already have painted the blocks, so they are
        // whitened to make the repaint after the drag visible.
        p.stage.PaintAll(WHITE);

        p.Ui().QueueSliderValue(p.*c.slider, c.value);
        p.stage.Step();
        EXPECT_NEAR(p.stage.colorizer->overlayOffset.x, c.offset.x, 1e-6f) << c.what;
        EXPECT_NEAR(p.stage.colorizer->overlayOffset.y, c.offset.y, 1e-6f) << c.what;
        EXPECT_NEAR(p.stage.colorizer->overlayScale.x, c.scale.x, 1e-6f) << c.what;
        EXPECT_NEAR(p.stage.colorizer->overlayScale.y, c.scale.y, 1e-6f) << c.what;
        EXPECT_EQ((p.*c.label)->text, c.text) << c.what;
        // The colorizer saw the change in the same frame (the UI event comes first) and repainted.
        EXPECT_EQ(p.stage.colorizer->lastOffset, p.stage.colorizer->overlayOffset) << c.what;
        EXPECT_EQ(p.stage.colorizer->lastScale, p.stage.colorizer->overlayScale) << c.what;
        // Checks that a repaint happened, not which color it gave, since the offset and scale move
        // the image differently in each case.
        EXPECT_NE(p.stage.BlockColor(0), WHITE) << c.what;
    }
}

TEST(BlockColorizerUI, TheColorsSliderSetsARoundedCountWithinOneToThirtyTwo) {
    ColorizerPanel p;
    p.stage.Step();
    // This first value takes the whole route through the slider; the table below calls the handler
    // directly.
    p.Ui().QueueSliderValue(p.colors, 6.0f);
    p.stage.Step();
    EXPECT_EQ(p.stage.colorizer->maxColors, 6);
    EXPECT_EQ(p.colorsText->text, "6");

    struct CountCase {
        float value;
        int maxColors;
    };
    // Halves go to the even neighbour, so 2.5 gives 2 while 3.5 gives 4. The values far out of
    // range must end at 1 or 32.
    const CountCase cases[] = {{2.5f, 2},   {3.5f, 4},  {0.0f, 1}, {-3.0f, 1},
                               {40.0f, 32}, {1e9f, 32}, {-1e9f, 1}};
    for (const CountCase& c : cases) {
        // The slider itself holds whole numbers from 1 to 32, so it would hide these inputs;
        // calling the handler shows that it rounds and clamps by itself.
        p.ui->OnMaxColorsChanged(c.value);
        EXPECT_EQ(p.stage.colorizer->maxColors, c.maxColors) << c.value;
        EXPECT_EQ(p.colorsText->text, std::to_string(c.maxColors)) << c.value;
    }
}

TEST(BlockColorizerUI, AColorCountChangedElsewhereReachesThePanelWithinAFrame) {
    ColorizerPanel p;
    p.stage.Step();
    // All three fields change together, so the test shows that the panel catches up in one Step,
    // not which field sets it off.
    p.stage.colorizer->maxColors = 9;
    p.stage.colorizer->overlayOffset = {0.5f, 0.3f};
    p.stage.colorizer->overlayScale = {2.0f, 3.0f};
    p.stage.Step();
    EXPECT_FLOAT_EQ(p.colors->GetValue(), 9.0f);
    EXPECT_EQ(p.colorsText->text, "9");
    EXPECT_FLOAT_EQ(p.offsetX->GetValue(), -0.5f);
    EXPECT_FLOAT_EQ(p.offsetY->GetValue(), -0.3f);
    // 5.1 - 2 = 3.1 and 5.1 - 3 = 2.1, the same mapping as at the start.
    EXPECT_FLOAT_EQ(p.scaleX->GetValue(), 3.1f);
    EXPECT_FLOAT_EQ(p.scaleY->GetValue(), 2.1f);
    EXPECT_EQ(p.offsetYText->text, "-0.30");
    EXPECT_EQ(p.scaleYText->text, "2.10");
    // The re-mirror fired the panel's handlers; they wrote nothing back.
    EXPECT_EQ(p.stage.colorizer->maxColors, 9);
    EXPECT_EQ(p.stage.colorizer->overlayOffset, (Engine::Vector2{0.5f, 0.3f}));
    EXPECT_EQ(p.stage.colorizer->overlayScale, (Engine::Vector2{2.0f, 3.0f}));
    EXPECT_FALSE(p.ui->isUpdatingUI);

    // Without a change, nothing is re-mirrored: a label edited by hand stays.
    p.colorsText->text = "edited";
    p.stage.Step();
    EXPECT_EQ(p.colorsText->text, "edited");
}

TEST(BlockColorizerUI, TheNewColorsButtonAsksForANewSeed) {
    ColorizerPanel p;
    p.stage.colorizer->canColorize = true;
    p.stage.Step();
    p.stage.PaintAll(WHITE);

    // The same state is set twice: once to learn the number the generator will give, once so that
    // the click draws it. This holds as long as the seed is the first draw in that Step and uses
    // the range 0 to 10000.
    Engine::Random::InitState(31);
    const int expectedSeed = Engine::Random::Range(0, 10000);
    Engine::Random::InitState(31);
    p.Ui().QueueClick(p.newColors);
    p.stage.Step();

    EXPECT_EQ(p.stage.colorizer->colorSeed, expectedSeed);
    // The request is used up within the Step; left set, it would ask for another seed on the next
    // frame.
    EXPECT_FALSE(p.stage.colorizer->pickNewColors);
    EXPECT_EQ(p.stage.BlockColor(0), GREEN);
}

TEST(BlockColorizerUI, TurningTheSwitchOnPaintsAtOnceAndOffLeavesTheBlocks) {
    ColorizerPanel p;
    p.stage.Step();
    EXPECT_FALSE(p.toggle->GetIsOn());
    EXPECT_EQ(p.stage.BlockColor(0), EditorStage::TEMPLATE_COLOR);

    // No Step follows, so both the flag and the paint must come from the toggle's own change
    // handler.
    p.toggle->SetIsOn(true);
    EXPECT_TRUE(p.stage.colorizer->canColorize);
    for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(p.stage.BlockColor(k), GREEN) << "painted at once";

    p.toggle->SetIsOn(false);
    EXPECT_FALSE(p.stage.colorizer->canColorize);
    p.stage.colorizer->maxColors = 3;  // a change that would repaint if the switch were on
    p.stage.Step();
    for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(p.stage.BlockColor(k), GREEN) << "left as they were";
}

TEST(BlockColorizerUI, AMissingColorizerIsReportedAndNothingIsWired) {
    ColorizerPanel p(/*withColorizer=*/false);
    p.stage.Step();
    EXPECT_EQ(p.stage.log.Texts(Engine::LogLevel::Error),
              (std::vector<std::string>{"BlockColorizer reference missing!"}));
    // The panel gives up before adding listeners, so later input cannot reach a handler that would
    // use the absent colorizer.
    EXPECT_EQ(p.colors->onValueChanged.GetListenerCount(), 0u);
    EXPECT_EQ(p.offsetX->onValueChanged.GetListenerCount(), 0u);
    EXPECT_EQ(p.newColors->onClick.GetListenerCount(), 0u);
    EXPECT_EQ(p.toggle->onValueChanged.GetListenerCount(), 0u);
    EXPECT_EQ(p.colorsText->text, "");

    // The slider still moves, but nothing listens: the colorizer keeps its count of 5 and the
    // label stays empty.
    p.colors->SetValue(12.0f);
    p.stage.Step();
    EXPECT_EQ(p.stage.colorizer->maxColors, 5);
    EXPECT_EQ(p.colorsText->text, "");
}

TEST(BlockColorizerUI, AMissingSliderLeavesItsAxisUnchanged) {
    ColorizerPanel p;
    // Both references are cleared before the first Step, so the panel starts with one slider for
    // each pair of axes.
    p.ui->offsetYSlider = nullptr;
    p.ui->scaleXSlider = nullptr;
    p.stage.colorizer->overlayOffset = {0.0f, 0.4f};
    p.stage.colorizer->overlayScale = {3.0f, 1.0f};
    p.stage.Step();
    // Without a slider the label shows a fixed 1.00, not the mapped value, which for a scale of 3
    // would be 2.10. The offset label likewise reads 0.00 instead of -0.40.
    EXPECT_EQ(p.scaleXText->text, "1.00");

    p.offsetX->SetValue(0.2f);
    EXPECT_FLOAT_EQ(p.stage.colorizer->overlayOffset.x, -0.2f);
    // The fallback shown in the label must not be written back: a zero here would wipe out the 0.4
    // that the colorizer already had.
    EXPECT_FLOAT_EQ(p.stage.colorizer->overlayOffset.y, 0.4f);
    EXPECT_EQ(p.offsetXText->text, "0.20");
    EXPECT_EQ(p.offsetYText->text, "0.00");

    p.scaleY->SetValue(4.6f);
    // Likewise, mapping the fallback 1.00 back would give 5.1 - 1 = 4.1; the axis keeps its 3
    // while the dragged one becomes 5.1 - 4.6 = 0.5.
    EXPECT_FLOAT_EQ(p.stage.colorizer->overlayScale.x, 3.0f);
    EXPECT_FLOAT_EQ(p.stage.colorizer->overlayScale.y, 0.5f);
    EXPECT_EQ(p.scaleXText->text, "1.00");
    EXPECT_EQ(p.scaleYText->text, "4.60");
}

}  // namespace QuorvelTest
