// The two pickers: CreateColor (hue, saturation and brightness wired by the scene, a hex field; it
// opens on a color without changing it) and BlockColorPicker (one-slider brightness model, wires
// itself, always shows the pure hue).

#include <gtest/gtest.h>

#include <vector>

#include "UI/BlockColorPicker.h"
#include "UI/CreateColor.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Slider.h"
#include "engine/UiModule.h"
#include "engine/World.h"

namespace QuorvelTest {
namespace {

using Engine::Color;
using Quorvel::BlockColorPicker;
using Quorvel::CreateColor;

// Alpha is compared along with the other channels, so a result that should be opaque must have
// alpha 1. The wider 1e-5 that some callers pass leaves room for rounding in hue arithmetic, as a
// hue of 1/3 has no exact float.
void ExpectColor(Color actual, Color expected, float tolerance = 1e-6f) {
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
    EXPECT_NEAR(actual.a, expected.a, tolerance);
}

/// One picker of type T on a node with its two sliders and a preview image; `connect` binds both
/// sliders' value changes to UpdateColor() as the editor scene does for CreateColor.
template <class T>
class PickerScene {
public:
    Engine::World world;
    T* picker = nullptr;
    Engine::Slider* hue = nullptr;
    Engine::Slider* brightness = nullptr;
    Engine::Image* preview = nullptr;
    std::vector<Color> events;

    // Tests that leave connect false add no slider listener of their own, so a color event after a
    // slider moves proves that the picker hooked itself up.
    explicit PickerScene(bool connect = false) {
        Engine::Node* node = world.CreateNode("Picker");
        picker = node->AddComponent<T>();
        hue = world.CreateNode("Hue", node)->AddComponent<Engine::Slider>();
        brightness = world.CreateNode("Brightness", node)->AddComponent<Engine::Slider>();
        preview = world.CreateNode("Preview", node)->AddComponent<Engine::Image>();
        // The sliders must be assigned before the Step at the end: it starts the picker, and one
        // that wires its own sliders at start needs them by then.
        picker->hueSlider = hue;
        picker->brightnessSlider = brightness;
        picker->previewImage = preview;
        if (connect) {
            hue->onValueChanged.AddPersistentListener(Engine::Handle<T>(picker), &T::UpdateColor);
            brightness->onValueChanged.AddPersistentListener(Engine::Handle<T>(picker), &T::UpdateColor);
        }
        // Captures this, so the scene has to stay where it was built. Added before the Step, it
        // would also record a color announced during start.
        picker->OnColorChanged.AddListener([this](Color c) { events.push_back(c); });
        world.Step(1.0f / 60.0f);
    }
};

/// The creator as the editor builds it: three sliders connected to UpdateColor(), a hex field and
/// a preview, started.
class CreatorScene {
public:
    Engine::World world;
    CreateColor* creator = nullptr;
    Engine::Slider* hue = nullptr;
    Engine::Slider* saturation = nullptr;
    Engine::Slider* brightness = nullptr;
    Engine::InputField* hex = nullptr;
    Engine::Image* preview = nullptr;
    std::vector<Color> events;

    CreatorScene() {
        Engine::Node* node = world.CreateNode("Creator");
        creator = node->AddComponent<CreateColor>();
        hue = world.CreateNode("Hue", node)->AddComponent<Engine::Slider>();
        saturation = world.CreateNode("Saturation", node)->AddComponent<Engine::Slider>();
        brightness = world.CreateNode("Brightness", node)->AddComponent<Engine::Slider>();
        hex = world.CreateNode("Hex", node)->AddComponent<Engine::InputField>();
        preview = world.CreateNode("Preview", node)->AddComponent<Engine::Image>();
        creator->hueSlider = hue;
        creator->saturationSlider = saturation;
        creator->brightnessSlider = brightness;
        creator->hexField = hex;
        creator->previewImage = preview;
        for (Engine::Slider* slider : {hue, saturation, brightness})
            slider->onValueChanged.AddPersistentListener(Engine::Handle<CreateColor>(creator),
                                                         &CreateColor::UpdateColor);
        creator->OnColorChanged.AddListener([this](Color c) { events.push_back(c); });
        world.Step(1.0f / 60.0f);
    }
};

// A text that fails to parse is reported but doesn't stop the test: gtest's ASSERT macros return
// without a value, so a function returning a Color can only use EXPECT.
Color Hex(const char* text) {
    Color c;
    EXPECT_TRUE(Color::TryParseHex(text, c)) << text;
    return c;
}

TEST(CreateColor, HueSaturationAndBrightnessGiveTheOpaqueHsvColor) {
    struct HsbCase {
        float h, s, b;
        Color color;
    };
    // In HSV the brightness is the largest channel and saturation pulls the others down from it:
    // hue 0, s 0.5, b 1 gives red 1 and 1 * (1 - 0.5) = 0.5 for green and blue. Brightness 0 is
    // black whatever the hue and saturation. The last row is out of range: -1 clamps to saturation
    // 0 and 2 to brightness 1, which is white.
    const HsbCase cases[] = {
        {0.0f, 1.0f, 1.0f, Color::Red()},
        {1.0f / 3.0f, 1.0f, 1.0f, Color::Green()},
        {0.0f, 0.0f, 0.5f, {0.5f, 0.5f, 0.5f, 1.0f}},
        {0.0f, 0.5f, 1.0f, {1.0f, 0.5f, 0.5f, 1.0f}},
        {2.0f / 3.0f, 1.0f, 0.5f, {0.0f, 0.0f, 0.5f, 1.0f}},
        {0.7f, 0.3f, 0.0f, Color::Black()},
        {0.0f, -1.0f, 2.0f, Color::White()},
    };
    for (const HsbCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "hsb " << c.h << ", " << c.s << ", " << c.b);
        ExpectColor(CreateColor::ColorFromHsb(c.h, c.s, c.b), c.color, 1e-5f);
    }
}

TEST(CreateColor, OpeningOnAColorLeavesItAsItIsUntilASliderMoves) {
    struct OpenCase {
        const char* name;
        Color color;
        const char* hex;
    };
    // The hex text rounds to 8 bits and leaves alpha out: 0.1 * 255 = 25.5 becomes 26, which is
    // 1A, and the alpha of 0.2 doesn't show.
    const OpenCase cases[] = {
        {"tan", Hex("#977F5C"), "#977F5C"},
        {"grey", Hex("#808080"), "#808080"},
        {"lavender", Hex("#C9BDF2"), "#C9BDF2"},
        {"the colorizer's empty color", {0.1f, 0.1f, 0.1f, 0.2f}, "#1A1A1A"},
        {"white", Color::White(), "#FFFFFF"},
        {"black", Color::Black(), "#000000"},
    };
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(c.name);
        CreatorScene scene;
        auto* target = scene.world.CreateNode("ListButton")->AddComponent<Engine::Image>();
        scene.creator->SetColor(c.color, target);
        // SetColor() moves connected sliders, yet no event may come out. Had they notified
        // UpdateColor(), it would have replaced the given color with one rebuilt from HSV, with
        // other last bits perhaps and with alpha 1 instead of 0.2. That is also why the next check
        // compares exactly.
        EXPECT_TRUE(scene.events.empty());
        EXPECT_EQ(scene.creator->finalColor, c.color);
        EXPECT_EQ(target->color, c.color);
        EXPECT_EQ(scene.hex->GetText(), c.hex);
        // The sliders stand on the color: they give it back, so the first move starts from it.
        ExpectColor(CreateColor::ColorFromHsb(scene.hue->GetValue(), scene.saturation->GetValue(),
                                              scene.brightness->GetValue()),
                    {c.color.r, c.color.g, c.color.b, 1.0f}, 1e-5f);
        if (scene.brightness->GetValue() == 0.0f) continue;  // black: there is no darker
        scene.brightness->SetValue(scene.brightness->GetValue() * 0.5f);
        ASSERT_EQ(scene.events.size(), 1u);
        // With hue and saturation unchanged, halving the brightness halves red, green and blue
        // alike: the tan's red goes from 151/255 = 0.592 to 0.296. The result is opaque even when
        // the color opened on was not.
        ExpectColor(scene.events[0], {c.color.r * 0.5f, c.color.g * 0.5f, c.color.b * 0.5f, 1.0f}, 1e-5f);
    }
}

TEST(CreateColor, ASaturationStripMakesMutedColorsAndGreys) {
    CreatorScene scene;
    scene.creator->SetColor(Color::Red(), nullptr);
    scene.saturation->SetValue(0.0f);
    ASSERT_EQ(scene.events.size(), 1u);
    EXPECT_EQ(scene.events[0], Color::White());
    scene.brightness->SetValue(0.5f);
    ExpectColor(scene.events.back(), {0.5f, 0.5f, 0.5f, 1.0f});
    scene.saturation->SetValue(0.5f);
    // Green and blue are 0.5 * (1 - 0.5) = 0.25. In the hex field 0.5 * 255 = 127.5 rounds to 128
    // (80) and 0.25 * 255 = 63.75 to 64 (40).
    ExpectColor(scene.events.back(), {0.5f, 0.25f, 0.25f, 1.0f});
    EXPECT_EQ(scene.hex->GetText(), "#804040");
}

TEST(CreateColor, AColorTypedInTheHexFieldTakesEffectAndMovesTheSliders) {
    struct HexCase {
        const char* typed;
        bool valid;
        Color color;
    };
    // Six digits are accepted with or without # and in either case. For the rejected texts the
    // color expected is the red set before, so a bad entry changes nothing.
    const HexCase cases[] =
        {
            {"#3366CC", true, Hex("#3366CC")},  {"977f5c", true, Hex("#977F5C")},
            {"#12", false, Color::Red()},       {"#GG0000", false, Color::Red()},
            {"#11223344", false, Color::Red()},  // the field takes colors without alpha
            {"", false, Color::Red()},
        };
    for (const HexCase& c : cases) {
        SCOPED_TRACE(c.typed);
        CreatorScene scene;
        scene.creator->SetColor(Color::Red(), nullptr);
        scene.world.GetModule<Engine::UiModule>().QueueText(scene.hex, c.typed);
        scene.world.GetModule<Engine::UiModule>().QueueEndEdit(scene.hex);
        scene.world.Step(1.0f / 60.0f);
        EXPECT_EQ(scene.creator->finalColor, c.color);
        EXPECT_EQ(scene.preview->color, c.color);
        // If the three connected sliders notified as they moved, an accepted color would count
        // more than one event.
        EXPECT_EQ(scene.events.size(), c.valid ? 1u : 0u);  // the sliders moved silently
        // Leaving the field with anything else shows the color on show again.
        EXPECT_EQ(scene.hex->GetText(), Color::ToHexRGBA(c.color).substr(0, 7));
        ExpectColor(CreateColor::ColorFromHsb(scene.hue->GetValue(), scene.saturation->GetValue(),
                                              scene.brightness->GetValue()),
                    c.color, 1e-5f);
    }
}

TEST(CreateColor, UpdateColorNeedsHueAndBrightness) {
    CreatorScene scene;
    scene.creator->SetColor(Color::Blue(), nullptr);
    scene.creator->hueSlider = nullptr;
    // The slider's listener still calls UpdateColor(), which gives up without a hue slider. The
    // slider itself keeps 0.2, and the second half of the test relies on that.
    scene.brightness->SetValue(0.2f);
    EXPECT_EQ(scene.creator->finalColor, Color::Blue());
    EXPECT_TRUE(scene.events.empty());
    // Without a saturation slider the colors are fully saturated.
    scene.creator->hueSlider = scene.hue;
    scene.creator->saturationSlider = nullptr;
    // The scene's listener on this slider is still there, so moving it triggers UpdateColor(), but
    // the creator no longer reads its value and takes saturation as 1. With hue 2/3 from the blue
    // and brightness 0.2 from above the result is (0, 0, 0.2); reading the 0 would have given
    // grey.
    scene.saturation->SetValue(0.0f);
    ASSERT_EQ(scene.events.size(), 1u);
    ExpectColor(scene.events[0], {0.0f, 0.0f, 0.2f, 1.0f});
}

TEST(CreateColor, RandomizeSetsHueThenBrightnessFromTheSharedGenerator) {
    // Draws the expected pair from a known seed. The same seed is set again right before
    // RandomizeColors(), so random numbers drawn while the scene is built can't shift the
    // sequence.
    Engine::Random::InitState(1234);
    const float h = Engine::Random::Value();
    const float b = Engine::Random::Value();

    CreatorScene scene;
    scene.creator->SetColor(Color::Red(), nullptr);
    Engine::Random::InitState(1234);
    scene.creator->RandomizeColors();
    EXPECT_FLOAT_EQ(scene.hue->GetValue(), h);
    EXPECT_FLOAT_EQ(scene.brightness->GetValue(), b);
    ASSERT_FALSE(scene.events.empty());
    // Saturation is 1 because the creator was opened on red and randomizing leaves that slider
    // alone. Only the last event is sure to carry both new values.
    ExpectColor(scene.events.back(), CreateColor::ColorFromHsb(h, 1.0f, b), 1e-6f);
}

struct TakeOverCase {
    const char* name;
    Color color;
    float hue;
    float brightness;
    Color result;
};

struct ModelCase {
    float hue;
    float brightness;
    Color color;
};

TEST(BlockColorPicker, HueAndBrightnessRunFromBlackThroughThePureHueToWhite) {
    // Below 0.5 the pure hue is scaled by 2 * brightness: 0.25 gives half red. Above it the hue is
    // mixed with white by 2 * brightness - 1: 0.75 gives 0.5 for red's missing channels, and 0.9
    // lifts cyan's red to 0.8. Values outside 0 to 1 clamp to black and white.
    const ModelCase cases[] = {
        {0.0f, 0.25f, {0.5f, 0.0f, 0.0f, 1.0f}},
        {0.0f, 0.75f, {1.0f, 0.5f, 0.5f, 1.0f}},
        {0.0f, 0.0f, Color::Black()},
        {0.0f, 0.5f, Color::Red()},
        {0.0f, 1.0f, Color::White()},
        {1.0f / 3.0f, 0.5f, Color::Green()},
        {2.0f / 3.0f, 0.25f, {0.0f, 0.0f, 0.5f, 1.0f}},
        {0.5f, 0.9f, {0.8f, 1.0f, 1.0f, 1.0f}},
        {0.0f, -1.0f, Color::Black()},
        {0.0f, 2.0f, Color::White()},
    };
    for (const ModelCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "hue " << c.hue << ", brightness " << c.brightness);
        ExpectColor(CreateColor::ColorFromHueBrightness(c.hue, c.brightness), c.color, 1e-5f);
    }
}

// ---- BlockColorPicker ---------------------------------------------------------------------------

TEST(BlockColorPicker, WiresItsOwnSlidersAtStart) {
    PickerScene<BlockColorPicker> scene;
    scene.hue->SetValue(1.0f / 3.0f);
    ASSERT_EQ(scene.events.size(), 1u);
    // The brightness slider starts at 0, so the first event is black despite the green hue.
    EXPECT_EQ(scene.events[0], CreateColor::ColorFromHueBrightness(1.0f / 3.0f, 0.0f));
    scene.brightness->SetValue(0.5f);
    ASSERT_EQ(scene.events.size(), 2u);
    ExpectColor(scene.events[1], Color::Green());
    EXPECT_EQ(scene.preview->color, scene.events[1]);
}

TEST(BlockColorPicker, SetColorShowsThePureHueOfTheColor) {
    // Only the hue survives: the dark blue's 0.4 and the pink's paleness are dropped because the
    // brightness goes to 0.5. White and grey have no hue, so they land on hue 0, red, and the
    // grey's alpha of 0.2 becomes 1.
    const TakeOverCase cases[] = {
        {"dark blue", {0.0f, 0.0f, 0.4f, 1.0f}, 2.0f / 3.0f, 0.5f, Color::Blue()},
        {"pink", {1.0f, 0.5f, 0.5f, 1.0f}, 0.0f, 0.5f, Color::Red()},
        {"white", Color::White(), 0.0f, 0.5f, Color::Red()},
        {"grey", {0.5f, 0.5f, 0.5f, 0.2f}, 0.0f, 0.5f, Color::Red()},
    };
    for (const TakeOverCase& c : cases) {
        SCOPED_TRACE(c.name);
        PickerScene<BlockColorPicker> scene;
        auto* target = scene.world.CreateNode("ListButton")->AddComponent<Engine::Image>();
        scene.picker->SetColor(c.color, target);
        EXPECT_NEAR(scene.hue->GetValue(), c.hue, 1e-6f);
        EXPECT_FLOAT_EQ(scene.brightness->GetValue(), 0.5f);
        ASSERT_FALSE(scene.events.empty());
        ExpectColor(scene.events.back(), c.result, 1e-5f);
        EXPECT_EQ(scene.picker->previewImage, target);
        EXPECT_EQ(target->color, scene.events.back());
    }
}

TEST(BlockColorPicker, DoesNothingWithoutASlider) {
    PickerScene<BlockColorPicker> scene;
    // Gray marks the preview as untouched: neither SetColor() nor the slider handler may repaint
    // it while the hue slider is missing.
    scene.preview->color = Color::Gray();
    scene.picker->hueSlider = nullptr;
    scene.picker->SetColor(Color::Blue(), nullptr);
    EXPECT_FLOAT_EQ(scene.brightness->GetValue(), 0.5f);
    // The brightness slider's own handler and SetColor both reach UpdateColor, which stops.
    EXPECT_TRUE(scene.events.empty());
    EXPECT_EQ(scene.preview->color, Color::Gray());
    scene.picker->UpdateColor();
    scene.picker->RandomizeColors();
    EXPECT_TRUE(scene.events.empty());
}

TEST(BlockColorPicker, RandomizeSetsHueThenBrightnessFromTheSharedGenerator) {
    Engine::Random::InitState(99);
    const float h = Engine::Random::Value();
    const float b = Engine::Random::Value();

    PickerScene<BlockColorPicker> scene;
    // Seeded only after the scene exists, so the next two numbers drawn are those of
    // RandomizeColors(): hue first, brightness second.
    Engine::Random::InitState(99);
    scene.picker->RandomizeColors();
    EXPECT_FLOAT_EQ(scene.hue->GetValue(), h);
    EXPECT_FLOAT_EQ(scene.brightness->GetValue(), b);
    ASSERT_FALSE(scene.events.empty());
    EXPECT_EQ(scene.events.back(), CreateColor::ColorFromHueBrightness(h, b));
}

}  // namespace
}  // namespace QuorvelTest
